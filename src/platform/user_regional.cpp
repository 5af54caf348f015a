// The regional settings a user changed, as Windows keeps them in the
// registry; the regional settings lay them over the ones chosen from the
// environment.
//
// A change made through this process's registry store is noted by the store
// itself (noteRegionalChange). A change made by another process (qor reg
// import, a second host) is seen through the file: from the first read of
// the user's fields on, one thread per prefix waits on the folder of its
// registry (inotify), reads the fields again through a connection of its own
// when the database was written, and notes a change only when they differ.
// So a conversion never pays for it: it compares a counter.
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "platform/registry_path.h"
#include "platform/sqlite_registry.h"
#include "qor/platform.h"

namespace qor {

namespace {

using Fields = std::vector<std::pair<Text, Text>>;

// The order the Control Panel keeps them consistent in: the order of the
// date parts first, then the separators, which the patterns then overrule.
constexpr TextView kFields[] = {u"iDate",       u"sDate",    u"sShortDate",
                                u"sTime",       u"sTimeFormat", u"sDecimal",
                                u"sThousand",   u"s1159",    u"s2359"};

Fields readFields(Registry& reg) {
  Fields fields;
  int32_t key = 0;
  if (reg.openKey(kHKeyCurrentUser, u"Control Panel\\International", key) != kRegOk) return fields;
  for (TextView field : kFields) {
    uint32_t kind = 0;
    std::string data;
    if (reg.queryValue(key, field, kind, data) != kRegOk || kind != kRegSz) continue;
    Text value = fromAnsi(ansiFromStored(kind, data));
    if (!value.empty() && value.back() == u'\0') value.pop_back();
    fields.emplace_back(Text(field), std::move(value));
  }
  reg.closeKey(key);
  return fields;
}

// The database and its write-ahead log (what a commit writes), not the
// shared-memory index that readers touch.
bool namesTheDatabase(const inotify_event& e) {
  return e.len > 0 && (std::strcmp(e.name, "registry.db") == 0 || std::strcmp(e.name, "registry.db-wal") == 0);
}

// Waits for writes to the database files of one folder. Ends when the
// folder goes away (its watch is then removed by the system).
void watchFolder(int fd, std::string folder, Fields seen);

std::mutex& watchedMutex() {
  static std::mutex* m = new std::mutex;  // never destroyed: a watching thread may outlive main
  return *m;
}
std::set<std::string>& watchedFolders() {
  static std::set<std::string>* s = new std::set<std::string>;
  return *s;
}

// Starts watching a folder unless it is watched already; seen are the fields
// read just now.
void watch(const std::string& folder, const Fields& seen) {
  std::lock_guard lock(watchedMutex());
  if (watchedFolders().count(folder)) return;
  const int fd = ::inotify_init1(IN_CLOEXEC);
  if (fd < 0) return;
  if (::inotify_add_watch(fd, folder.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE) < 0) {
    ::close(fd);
    return;
  }
  watchedFolders().insert(folder);
  std::thread(watchFolder, fd, folder, seen).detach();
}

void watchFolder(int fd, std::string folder, Fields seen) {
  SqliteRegistry reader(registryDatabasePath(folder));
  alignas(inotify_event) char buffer[4096];
  bool gone = false;
  while (!gone) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bool written = false;
    // One commit is several writes: what comes within 20 ms is one change.
    for (ssize_t got = n;;) {
      for (ssize_t at = 0; at < got;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        written = written || namesTheDatabase(*e);
        gone = gone || (e->mask & IN_IGNORED);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
      pollfd p{fd, POLLIN, 0};
      if (gone || ::poll(&p, 1, 20) <= 0) break;
      got = ::read(fd, buffer, sizeof buffer);
      if (got <= 0) break;
    }
    if (!written || gone) continue;
    try {
      Fields now = readFields(reader);
      if (now != seen) {
        seen = std::move(now);
        noteRegionalChange();
      }
    } catch (const std::exception&) {
      // A database being replaced: the next write is read again.
    }
  }
  ::close(fd);
  std::lock_guard lock(watchedMutex());
  watchedFolders().erase(folder);
}

}  // namespace

std::vector<std::pair<Text, Text>> Platform::userRegionalFields() {
  Fields fields;
  try {
    // A machine without a prefix has no changes of the user's, and a
    // program that only converts numbers does not make one.
    const std::optional<std::string> folder = existingPrefix();
    struct stat st;
    if (!folder || ::stat(registryDatabasePath(*folder).c_str(), &st) != 0) return fields;
    fields = readFields(registry());
    watch(*folder, fields);
  } catch (const std::exception&) {
    // No prefix to be had (no home folder): the settings stay as chosen.
  }
  return fields;
}

}  // namespace qor
