#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace qor {

namespace {

// Flushes a folder's entries (a rename in it) to the disk.
bool syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fileOperations().fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes, ssize_t (*write)(int, const void*, size_t)) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

FileOperations systemFileOperations() { return {::write, ::fsync, ::rename}; }

FileOperations& fileOperations() {
  static FileOperations operations = systemFileOperations();
  return operations;
}

bool replaceFile(const std::string& path, std::string_view bytes, mode_t mode) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + (folder.ends_with('/') ? "." : "/.") + base + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The copy has the file's mode before it holds any of the data.
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes, fileOperations().write) &&
            fileOperations().fsync(fd) == 0;
  int why = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (ok && fileOperations().rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    why = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = why;  // the step that failed, not the clean-up
    return false;
  }
  return syncFolder(folder);
}

}  // namespace qor
