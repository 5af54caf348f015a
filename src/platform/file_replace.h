// Putting a new version of a file in the place of the old one, whole or not at
// all, and for good: written to a temporary file beside it, flushed to the
// disk, renamed over it, and the folder flushed so that the rename itself
// survives a power loss.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace qor {

// The system calls of a replacement that can fail with the old file still in
// place or the new one not yet safe. Tests put their own in the table to make
// the n-th call fail and to see the order of the calls; everything else uses
// the system's.
struct FileOperations {
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
};
FileOperations& fileOperations();
// The system's own calls, for a test to restore and to pass on to.
FileOperations systemFileOperations();

// Writes all of `bytes` to fd, again after an interruption, through `write`
// (the system's unless a caller passes the table's): false when a write
// fails, with errno saying why.
bool writeAll(int fd, std::string_view bytes, ssize_t (*write)(int, const void*, size_t) = ::write);

// Writes `bytes` to a new file beside `path` with the given mode bits, flushes
// it, renames it over `path` and flushes the folder. False when a step fails:
// before the rename the old file stays as it was and the temporary file is
// removed; after it (the folder could not be flushed) the new version stands
// but is not known to be on the disk. errno says what failed.
bool replaceFile(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace qor
