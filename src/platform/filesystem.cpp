// The file system as the runtime's Dir, FileLen, Kill and MkDir reach it:
// Windows paths mapped into the prefix, the Windows search with its wildcards
// and its ordinary-file filter, and the runtime's error numbers.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/folders.h"
#include "qor/platform.h"

namespace qor {

namespace {

bool isWildcard(char16_t c) { return c == u'*' || c == u'?'; }

bool hasWildcard(TextView t) {
  for (char16_t c : t) {
    if (isWildcard(c)) return true;
  }
  return false;
}

// Windows refuses control characters and " < > | in a name; the runtime
// reports them as a bad file name or number.
void checkName(TextView path) {
  for (char16_t c : path) {
    if (c < 0x20 || c == u'"' || c == u'<' || c == u'>' || c == u'|') raise(kBadFileNameOrNumber);
  }
}

// A name the functions that take one exact file may be given.
void checkPlainName(TextView path) {
  checkName(path);
  if (hasWildcard(path)) raise(kBadFileNameOrNumber);
}

// * any run of characters, ? any one character, letters compared without
// case; one star backtracks at a time, so the walk is linear in practice.
bool globMatch(TextView p, TextView n) {
  size_t i = 0, j = 0;
  size_t star = TextView::npos, resume = 0;
  while (j < n.size()) {
    if (i < p.size() && p[i] == u'*') {
      star = i++;
      resume = j;
    } else if (i < p.size() && (p[i] == u'?' || upperChar(p[i]) == upperChar(n[j]))) {
      ++i;
      ++j;
    } else if (star != TextView::npos) {
      i = star + 1;
      j = ++resume;
    } else {
      return false;
    }
  }
  while (i < p.size() && p[i] == u'*') ++i;
  return i == p.size();
}

// The Windows search's reading of a pattern: besides the plain match, a
// pattern ending in ".*" also takes names without an extension ("*.*" takes
// every name), and one ending in "." takes only names without an extension.
bool windowsMatch(TextView pattern, TextView name) {
  if (pattern.back() == u'.') {
    TextView stem = pattern;
    while (!stem.empty() && stem.back() == u'.') stem.remove_suffix(1);
    return name.find(u'.') == TextView::npos && globMatch(stem, name);
  }
  if (globMatch(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
      name.find(u'.') == TextView::npos) {
    return globMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

bool isHidden(const std::string& name) { return !name.empty() && name[0] == '.'; }
bool isDotEntry(const std::string& name) { return name == "." || name == ".."; }

enum class Found { No, File, Folder };

Found kindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return Found::File;
  if (S_ISDIR(st.st_mode)) return Found::Folder;
  return Found::No;  // devices, sockets, pipes: the system's, not ordinary
}

bool accepted(Found kind, bool withFolders) {
  return kind == Found::File || (withFolders && kind == Found::Folder);
}

// An error of the search that the caller must hear of: a folder it may not
// read. A missing folder or name only means that nothing matches.
void checkSearchError(int err) {
  if (err == EACCES || err == EPERM) raise(kPathFileAccess);
}

// The host folder holding a host path and the last part of the path.
void splitHost(const std::string& host, std::string& folder, std::string& last) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    last = host;
  } else {
    folder = host.substr(0, slash + 1);
    last = host.substr(slash + 1);
  }
}

int32_t removeError(int err) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kPathNotFound;
    default:
      return kPathFileAccess;
  }
}

}  // namespace

Text Platform::findFirst(TextView windowsPath, bool withFolders) {
  checkName(windowsPath);
  const std::string host = windowsPath.empty() ? std::string() : hostPath(windowsPath);
  std::string folder, last;
  splitHost(host, folder, last);

  if (!last.empty() && last.find_first_of("*?") == std::string::npos) {
    if (isHidden(last) && !(withFolders && isDotEntry(last))) return Text();
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) {
      checkSearchError(errno);
      return Text();
    }
    return accepted(kindOf(st), withFolders) ? fromUtf8(last) : Text();
  }

  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    checkSearchError(errno);
    return Text();
  }
  const Text pattern = fromUtf8(last);
  Text found;
  while (dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (isHidden(name) && !(withFolders && isDotEntry(name))) continue;
    const Text wide = fromUtf8(name);
    if (!pattern.empty() && !windowsMatch(pattern, wide)) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), d->d_name, &st, 0) != 0) continue;  // a broken link
    if (accepted(kindOf(st), withFolders)) {
      found = wide;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

int64_t Platform::fileLength(TextView windowsPath) {
  checkPlainName(windowsPath);
  const std::string host = hostPath(windowsPath);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) {
    const int err = errno;
    raise(err == EACCES || err == EPERM ? kPathFileAccess : kFileNotFound);
  }
  if (!S_ISREG(st.st_mode)) raise(kFileNotFound);
  return static_cast<int64_t>(st.st_size);
}

void Platform::deleteFile(TextView windowsPath) {
  checkPlainName(windowsPath);
  const std::string host = hostPath(windowsPath);
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) {
      std::string folder, last;
      splitHost(host, folder, last);
      if (!isFolder(folder)) raise(kPathNotFound);
    }
    raise(removeError(err));
  }
  // A folder is not a file: the search for the file to delete finds nothing.
  if (S_ISDIR(st.st_mode)) raise(kFileNotFound);
  if (::unlink(host.c_str()) != 0) raise(removeError(errno));
}

void Platform::makeFolder(TextView windowsPath) {
  checkPlainName(windowsPath);
  const std::string host = hostPath(windowsPath);
  if (::mkdir(host.c_str(), 0777) == 0) return;
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      raise(kPathNotFound);
    default:  // EEXIST, EACCES, EROFS, ENOSPC...
      raise(kPathFileAccess);
  }
}

bool Platform::sameFile(TextView windowsPathA, TextView windowsPathB) {
  struct stat a, b;
  return ::stat(hostPath(windowsPathA).c_str(), &a) == 0 &&
         ::stat(hostPath(windowsPathB).c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace qor
