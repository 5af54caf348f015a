// The private-profile functions over real INI files. A write never edits the
// file in place: under an exclusive lock on the file it writes the whole new
// version to a temporary file beside it, flushes that to the disk, renames
// it over the old one and flushes the folder (replaceFile). Readers take no
// lock: a rename is atomic, so they read one version or the other. A writer that waited for the lock checks that the
// name still leads to the file it locked; when another writer replaced it
// meanwhile, it locks the new file and reads that, so no update is lost.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_replace.h"
#include "platform/text_file.h"
#include "qor/platform.h"

namespace qor {

namespace {

// One line of an INI file as the functions see it: a section header, a
// key=value line, or anything else (comments, blank lines, stray text).
struct Line {
  enum Kind { Section, Key, Other } kind = Other;
  TextView name;   // the section or key, trimmed
  TextView value;  // a key's value, trimmed
};

Line classify(TextView raw) {
  const TextView t = trimBlanksAndTabs(raw);
  if (t.empty() || t.front() == u';') return {};
  if (t.front() == u'[') {
    const size_t close = t.find(u']');
    return {Line::Section, trimBlanksAndTabs(t.substr(1, close == TextView::npos ? TextView::npos : close - 1)), {}};
  }
  const size_t eq = t.find(u'=');
  if (eq == TextView::npos) return {};
  return {Line::Key, trimBlanksAndTabs(t.substr(0, eq)), trimBlanksAndTabs(t.substr(eq + 1))};
}

// A value in matching double or single quotes reads without them.
TextView unquoted(TextView v) {
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// The lines of a text as the system's profile functions read them: a line
// ends at CR LF, at LF or at a CR alone (a file written with CR line ends
// reads line by line, not as one line).
class LineWalk {
 public:
  explicit LineWalk(TextView text) : text_(text) {}
  bool next(TextView& line) {
    if (at_ >= text_.size()) return false;
    const size_t end = std::min(text_.find_first_of(u"\r\n", at_), text_.size());
    line = text_.substr(at_, end - at_);
    at_ = end;
    if (at_ < text_.size() && text_[at_] == u'\r') ++at_;
    if (at_ < text_.size() && text_[at_] == u'\n') ++at_;
    return true;
  }

 private:
  TextView text_;
  size_t at_ = 0;
};

struct FileText {
  TextEncoding encoding = TextEncoding::Ansi;
  bool mark = false;
  Text text;
};

FileText decodeFile(std::string_view bytes) {
  FileText f;
  size_t markLength = 0;
  f.encoding = markedEncoding(bytes, markLength);
  f.mark = markLength > 0;
  f.text = decodeText(bytes.substr(markLength), f.encoding);
  return f;
}

// ---------------------------------------------------------------- the readers' view

// A file as the readers look it up: its text decoded once, every section
// name in order (for the list of sections), and for the first section of
// each name its keys in order and the first key of each name. Names are
// looked up folded to upper case by the Windows table, which is what
// comparing them without case means. The views point into `text`, which the
// object owns and never moves.
struct ParsedFile {
  struct Key {
    TextView name, value;
  };
  struct Section {
    std::vector<Key> keys;
    std::unordered_map<Text, size_t> firstKey;  // upper(name) -> index in keys
  };
  TextEncoding encoding = TextEncoding::Ansi;
  Text text;
  std::vector<TextView> sectionNames;
  std::vector<Section> sections;               // the first section of each name
  std::unordered_map<Text, size_t> firstSection;  // upper(name) -> index in sections

  explicit ParsedFile(FileText f) : encoding(f.encoding), text(std::move(f.text)) {
    LineWalk walk(text);
    TextView raw;
    Section* current = nullptr;
    while (walk.next(raw)) {
      const Line l = classify(raw);
      if (l.kind == Line::Section) {
        sectionNames.push_back(l.name);
        const auto [at, added] = firstSection.try_emplace(upper(l.name), sections.size());
        current = added ? &sections.emplace_back() : nullptr;
      } else if (l.kind == Line::Key && current) {
        current->firstKey.try_emplace(upper(l.name), current->keys.size());
        current->keys.push_back({l.name, l.value});
      }
    }
  }
  ParsedFile(const ParsedFile&) = delete;
  ParsedFile& operator=(const ParsedFile&) = delete;

  const Section* section(TextView name) const {
    const auto it = firstSection.find(upper(name));
    return it == firstSection.end() ? nullptr : &sections[it->second];
  }
};

// The parsed files of the process, each kept with the identity of the
// version it was read from (device, inode, size, modification and change
// times to the nanosecond) and used only while a stat of the name finds that
// same version: a rename over it (every writer here) makes a new inode, and
// an editor's write in place a new time. A version read in the same clock
// tick as its last change is not kept, since a second change within that
// tick could leave every field as it was.
class ParsedFiles {
 public:
  std::shared_ptr<const ParsedFile> find(const std::string& path, const struct stat& st) {
    std::lock_guard lock(mutex_);
    const auto it = files_.find(path);
    if (it == files_.end() || !same(it->second.st, st)) return nullptr;
    return it->second.parsed;
  }
  void keep(const std::string& path, const struct stat& st, std::shared_ptr<const ParsedFile> parsed) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (!settled(st.st_mtim, now) || !settled(st.st_ctim, now)) return;
    std::lock_guard lock(mutex_);
    if (files_.size() >= kMaxFiles) files_.clear();
    files_[path] = {st, std::move(parsed)};
  }

 private:
  static constexpr size_t kMaxFiles = 64;
  struct Entry {
    struct stat st;
    std::shared_ptr<const ParsedFile> parsed;
  };
  static bool same(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
  }
  // A time at least 50 ms before now: file times advance by the kernel's
  // clock tick (a few milliseconds), so a later change gets a later time.
  static bool settled(const timespec& t, const timespec& now) {
    const int64_t ns = (static_cast<int64_t>(now.tv_sec) - t.tv_sec) * 1000000000 + (now.tv_nsec - t.tv_nsec);
    return ns > 50000000;
  }
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> files_;
};

ParsedFiles& parsedFiles() {
  static ParsedFiles files;
  return files;
}

bool readAll(int fd, std::string& bytes) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // One byte more than the file holds, so that a single read finds its end.
  bytes.resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  while (true) {
    ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
    if (got < bytes.size()) break;
    bytes.resize(bytes.size() + 4096);  // the file grew since the stat
  }
  bytes.resize(got);
  return true;
}

// The parsed file at path, read afresh unless the version kept is still the
// one there; nullptr when there is no file to read.
std::shared_ptr<const ParsedFile> parsedFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return nullptr;
  if (auto kept = parsedFiles().find(path, st)) return kept;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::string bytes;
  // The identity kept is that of the file read, taken from the open file.
  const bool ok = ::fstat(fd, &st) == 0 && readAll(fd, bytes);
  ::close(fd);
  if (!ok) return nullptr;
  auto parsed = std::make_shared<const ParsedFile>(decodeFile(bytes));
  parsedFiles().keep(path, st, parsed);
  return parsed;
}

// What the 8-bit functions see of a value read from a Unicode file.
Text throughAnsi(TextView t, TextEncoding encoding) {
  return encoding == TextEncoding::Ansi ? Text(t) : fromAnsi(toAnsi(t));
}

// Copies the names into the buffer, each ended by NUL; when they do not fit
// with the closing NUL, the list is cut to capacity - 2 characters.
int32_t copyList(const std::vector<Text>& names, Text& out, int32_t capacity) {
  for (const Text& n : names) {
    out += n;
    out += u'\0';
  }
  if (out.size() + 1 > static_cast<size_t>(capacity)) out.resize(capacity >= 2 ? static_cast<size_t>(capacity) - 2 : 0);
  return static_cast<int32_t>(out.size());
}

// The file's text after the write, or false when it stays as it is.
bool edit(Text& text, TextView section, const std::optional<Text>& key,
          const std::optional<Text>& value) {
  std::vector<TextView> lines;
  {
    LineWalk walk(text);
    TextView line;
    while (walk.next(line)) lines.push_back(line);
  }
  // The first section of that name: its header and the line after its last.
  size_t header = lines.size(), end = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line l = classify(lines[i]);
    if (l.kind != Line::Section) continue;
    if (header < lines.size()) {
      end = i;
      break;
    }
    if (equalNoCase(l.name, section)) header = i;
  }
  size_t keyLine = lines.size(), lastKey = header;
  if (key && header < lines.size()) {
    for (size_t i = header + 1; i < end; ++i) {
      const Line l = classify(lines[i]);
      if (l.kind != Line::Key) continue;
      lastKey = i;
      if (keyLine == lines.size() && equalNoCase(l.name, *key)) keyLine = i;
    }
  }

  size_t skipFrom = lines.size(), skipTo = lines.size();  // lines left out
  size_t replace = lines.size();                          // the line given a new value
  size_t insertAfter = lines.size();                      // the line a new key follows
  Text newLine;
  if (!key) {
    if (header == lines.size()) return false;
    skipFrom = header;
    skipTo = end;
  } else if (!value) {
    if (keyLine == lines.size()) return false;
    skipFrom = keyLine;
    skipTo = keyLine + 1;
  } else if (keyLine < lines.size()) {
    // The key keeps the spelling it has in the file.
    newLine = Text(classify(lines[keyLine]).name) + u'=' + *value;
    if (lines[keyLine] == newLine) return false;
    replace = keyLine;
  } else {
    newLine = *key + u'=' + *value;
    if (header < lines.size()) insertAfter = lastKey;
  }

  Text out;
  out.reserve(text.size() + newLine.size() + section.size() + 8);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i >= skipFrom && i < skipTo) continue;
    out += i == replace ? TextView(newLine) : lines[i];
    out += u"\r\n";
    if (i == insertAfter) {
      out += newLine;
      out += u"\r\n";
    }
  }
  if (key && value && header == lines.size()) {
    out += u'[';
    out += section;
    out += u"]\r\n";
    out += newLine;
    out += u"\r\n";
  }
  text = std::move(out);
  return true;
}

// Closes a descriptor when the scope ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The name of a new version beside the file: "." + base + "." and the six
// characters mkostemp puts for the X's.
constexpr size_t kTempSuffix = 6;

// Removes the new versions that writers killed before their rename left
// beside the file. Only the holder of the file's lock writes one, so while
// the caller holds it every such copy is an orphan.
void removeOrphanCopies(const std::string& folder, const std::string& base) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = "." + base + ".";
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name.size() != prefix.size() + kTempSuffix || !name.starts_with(prefix)) continue;
    const std::string_view tail = name.substr(prefix.size());
    if (!std::all_of(tail.begin(), tail.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        })) {
      continue;
    }
    struct stat st;
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
  }
  ::closedir(dir);
}

// Locks the file, applies the edit and puts the new version in its place.
int32_t rewrite(std::string path, bool removing, TextView section, const std::optional<Text>& key,
                const std::optional<Text>& value) {
  // A link is followed, so that the file it leads to is the one rewritten.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) path = resolved;
  }
  const int flags = O_RDWR | O_CLOEXEC | (removing ? 0 : O_CREAT);
  Descriptor locked{-1};
  while (true) {
    locked.fd = ::open(path.c_str(), flags, 0666);
    // Removing from a file that is not there leaves nothing to remove.
    if (locked.fd < 0) return removing && errno == ENOENT ? 1 : 0;
    while (::flock(locked.fd, LOCK_EX) != 0) {
      if (errno != EINTR) return 0;
    }
    struct stat now;
    if (::fstat(locked.fd, &st) != 0) return 0;
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) break;
    ::close(locked.fd);  // replaced while we waited: lock the file there now
    locked.fd = -1;
  }
  if (!S_ISREG(st.st_mode)) return 0;

  std::string bytes;
  if (!readAll(locked.fd, bytes)) return 0;
  FileText file = decodeFile(bytes);
  if (!edit(file.text, section, key, value)) return 1;
  bytes = encodeText(file.text, file.encoding, file.mark);

  // Copies left by writers killed before their rename go first: only the
  // holder of this lock makes one.
  const size_t slash = path.find_last_of('/');
  removeOrphanCopies(slash == std::string::npos ? "." : path.substr(0, slash),
                     slash == std::string::npos ? path : path.substr(slash + 1));
  return replaceFile(path, bytes, st.st_mode & 07777) ? 1 : 0;
}

}  // namespace

std::string FileProfile::filePath(TextView fileName) {
  const Text name = ansiName(fileName);
  if (name.empty()) return {};
  if (name.find_first_of(u"\\/:") == Text::npos) {
    return platform_->hostPath(platform_->windowsFolder() + u'\\' + name);
  }
  return platform_->hostPath(name);
}

int32_t FileProfile::getString(std::optional<TextView> section, std::optional<TextView> key,
                               TextView fallback, Text& out, int32_t capacity, TextView fileName) {
  out.clear();
  if (capacity <= 0) return 0;
  const size_t room = static_cast<size_t>(capacity) - 1;
  std::shared_ptr<const ParsedFile> file;
  try {
    const std::string path = filePath(fileName);
    if (!path.empty()) file = parsedFile(path);
  } catch (const AutomationError&) {
    // A drive that is not mapped holds no file.
  }
  static const ParsedFile kNoFile{FileText{}};
  const ParsedFile& f = file ? *file : kNoFile;

  std::vector<Text> names;
  if (!section) {
    for (TextView name : f.sectionNames) names.push_back(throughAnsi(name, f.encoding));
    return copyList(names, out, capacity);
  }
  const ParsedFile::Section* sec = f.section(trimBlanksAndTabs(ansiName(*section)));
  if (!key) {
    if (sec)
      for (const ParsedFile::Key& k : sec->keys) names.push_back(throughAnsi(k.name, f.encoding));
    return copyList(names, out, capacity);
  }
  if (sec) {
    const auto it = sec->firstKey.find(upper(trimBlanksAndTabs(ansiName(*key))));
    if (it != sec->firstKey.end()) {
      out = throughAnsi(unquoted(sec->keys[it->second].value), f.encoding);
      if (out.size() > room) out.resize(room);
      return static_cast<int32_t>(out.size());
    }
  }
  // The fallback loses its trailing blanks, as the system's function does.
  out = ansiName(fallback);
  while (!out.empty() && out.back() == u' ') out.pop_back();
  if (out.size() > room) out.resize(room);
  return static_cast<int32_t>(out.size());
}

int32_t FileProfile::writeString(std::optional<TextView> section, std::optional<TextView> key,
                                 std::optional<TextView> value, TextView fileName) {
  if (!section) return !key && !value ? 1 : 0;  // all three missing: nothing to flush
  const Text sec(trimBlanksAndTabs(ansiName(*section)));
  // Names that would change the file's structure when written back.
  if (sec.find_first_of(u"]\r\n") != Text::npos) return 0;
  std::optional<Text> k, v;
  if (key) {
    k = Text(trimBlanksAndTabs(ansiName(*key)));
    if (k->find_first_of(u"=\r\n") != Text::npos || k->starts_with(u'[') || k->starts_with(u';'))
      return 0;
  }
  if (key && value) {
    v = ansiName(*value);
    if (v->find_first_of(u"\r\n") != Text::npos) return 0;
  }
  const bool removing = !k || !v;
  try {
    const std::string path = filePath(fileName);
    if (path.empty()) return 0;
    const Text name = ansiName(fileName);
    const bool onDriveC = name.find_first_of(u"\\/:") == Text::npos ||
                          (name.size() >= 2 && (name[0] | 0x20) == u'c' && name[1] == u':');
    if (!removing && onDriveC) {
      // The Windows folder is there on every Windows machine, for a bare name
      // and for a path into it alike.
      const std::string windows = platform_->hostPath(platform_->windowsFolder());
      if (path.compare(0, windows.size() + 1, windows + '/') == 0) ::mkdir(windows.c_str(), 0700);
    }
    return rewrite(path, removing, sec, k, v);
  } catch (const AutomationError&) {
    return 0;
  }
}

}  // namespace qor
