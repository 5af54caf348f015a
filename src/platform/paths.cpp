// The prefix folder that stands for the Windows machine, and the mapping of
// Windows paths to host paths: C: is the prefix's drive_c, another drive is
// the folder named by QOR_DRIVE_<letter>. Inside drive_c names are found
// without regard to case, as Windows finds them.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders.h"
#include "qor/platform.h"

namespace qor {

namespace {

std::string environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string homeFolder() {
  std::string home = environment("HOME");
  if (!home.empty()) return home;
  std::vector<char> buffer(16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return found->pw_dir;
  }
  raise(kPathNotFound);
}

// Creates the folder and any missing parent, private to the user.
void makeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      raise(kPathFileAccess);
    }
    if (slash == std::string::npos) break;
  }
  if (!isFolder(path)) raise(kPathFileAccess);
}

std::string withoutTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool isDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

void slashes(std::string& s) {
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
}

// The part of a drive path after "X:", with "." and ".." worked out as
// Windows does: ".." at the root of the drive stays there, so a Windows path
// never leaves its drive. There is no current folder per drive: "C:" and
// "C:name" start at the root.
std::string withinDrive(const std::string& rest) {
  std::vector<std::string_view> parts;
  std::string_view r(rest);
  size_t start = 0;
  while (start <= r.size()) {
    size_t slash = r.find('/', start);
    if (slash == std::string_view::npos) slash = r.size();
    std::string_view part = r.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  if (out.empty() || (!r.empty() && r.back() == '/')) out += '/';
  return out;
}

bool hasWildcard(std::string_view part) { return part.find_first_of("*?") != std::string_view::npos; }

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of a folder whose name equals part without regard to case (the
// system's case table, as the Windows file system compares names), or
// nothing. The folder is read afresh each time, never kept: another process
// may have renamed or created an entry since the last call.
std::optional<std::string> entryNoCase(const std::string& folder, std::string_view part) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  const Text wanted = fromUtf8(part);
  std::optional<std::string> found;
  while (dirent* d = ::readdir(dir)) {
    const std::string_view name = d->d_name;
    if (name != "." && name != ".." && equalNoCase(fromUtf8(name), wanted)) {
      found = std::string(name);
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// The Windows folder is the prefix's "windows" however a path spells it.
void windowsFolderSpelling(std::string& rest) {
  constexpr std::string_view kWindows = "windows";
  const std::string_view first = std::string_view(rest).substr(1, rest.find('/', 1) - 1);
  if (first.size() == kWindows.size() && equalNoCase(fromUtf8(first), u"windows")) {
    rest.replace(1, kWindows.size(), kWindows);
  }
}

// drive_c followed by a path within it ("/Dati/a.txt", "/" or "/Dati/"), each
// part spelt as the entry that exists under that name without regard to
// case; a part that matches nothing, and all after it, as given, so that a
// new file or folder is created as spelt. A path spelt as it is on disk
// costs one lstat. A part with wildcards is a pattern, never a name, and
// stays as it is.
std::string withinDriveC(const std::string& driveC, std::string rest) {
  windowsFolderSpelling(rest);
  std::string out = driveC + rest;
  if (rest == "/" || exists(out)) return out;
  out = driveC;
  bool found = true;  // whether the folder reached so far exists
  for (size_t start = 1; start < rest.size();) {
    size_t slash = rest.find('/', start);
    if (slash == std::string::npos) slash = rest.size();
    const std::string_view part = std::string_view(rest).substr(start, slash - start);
    const size_t folderEnd = out.size();
    out += '/';
    out += part;
    if (found && !hasWildcard(part) && !exists(out)) {
      const std::optional<std::string> entry = entryNoCase(out.substr(0, folderEnd), part);
      found = entry.has_value();
      if (found) out.replace(folderEnd + 1, std::string::npos, *entry);
    }
    start = slash + 1;
  }
  if (rest.back() == '/') out += '/';
  return out;
}

}  // namespace

bool isFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Where the prefix is, made or not.
std::string prefixFolder() {
  std::string p = environment("QOR_PREFIX");
  if (p.empty()) {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory
    // convention says.
    std::string data = environment("XDG_DATA_HOME");
    if (!data.empty() && data.front() == '/') {
      p = data + "/qor";
    } else {
      p = homeFolder() + "/.local/share/qor";
    }
  }
  return withoutTrailingSlashes(std::move(p));
}

}  // namespace

std::optional<std::string> Platform::existingPrefix() {
  std::string p = prefixFolder();
  if (!isFolder(p + "/drive_c")) return std::nullopt;
  return p;
}

std::string Platform::prefix() {
  std::string p = prefixFolder();
  std::string drive = p + "/drive_c";
  if (!isFolder(drive)) {
    makeFolders(p);
    if (::mkdir(drive.c_str(), 0700) != 0 && errno != EEXIST) raise(kPathFileAccess);
  }
  return p;
}

std::string Platform::hostPath(TextView windowsPath) {
  if (windowsPath.size() >= 2 && isDriveLetter(windowsPath[0]) && windowsPath[1] == u':') {
    char letter = static_cast<char>(windowsPath[0] & ~0x20);  // upper case
    std::string rest = toUtf8(windowsPath.substr(2));
    slashes(rest);
    // There is no current folder per drive: "C:" and "C:name" start at the
    // drive's root.
    if (letter == 'C') return withinDriveC(prefix() + "/drive_c", withinDrive(rest));
    std::string name = "QOR_DRIVE_";
    name += letter;
    std::string root = environment(name.c_str());
    if (root.empty()) raise(kPathNotFound);
    root = withoutTrailingSlashes(std::move(root));
    if (root == "/") root.clear();
    // A mapped drive is a host folder the user gave: Linux's rules.
    return root + withinDrive(rest);
  }
  std::string path = toUtf8(windowsPath);
  slashes(path);
  return path;
}

}  // namespace qor
