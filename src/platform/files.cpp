// The numbered file table: files opened under a number from 1 to 511, read
// and written in the ANSI code page, as the runtime's Open, Print #,
// Line Input #, Get # and Close statements work them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/file_replace.h"
#include "platform/folders.h"
#include "qor/platform.h"

namespace qor {

namespace {

constexpr int kFirstNumber = 1;
constexpr int kLastNumber = 511;
constexpr int kLastFreeNumber = 255;  // the numbers FreeFile hands out
constexpr size_t kSlots = kLastNumber + 1;
constexpr int32_t kBadRecordNumber = 63;
constexpr int32_t kDiskFull = 61;

void checkNumber(int16_t number) {
  if (number < kFirstNumber || number > kLastNumber) raise(kBadFileNameOrNumber);
}

bool writes(FileMode mode) { return mode == FileMode::Output || mode == FileMode::Append; }

std::string parentFolder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The runtime's error for a failed open. A missing file is "file not found"
// only when its folder exists; otherwise the path itself is wrong.
int32_t openError(int err, const std::string& path, FileMode mode) {
  switch (err) {
    case ENOENT:
      if (!isFolder(parentFolder(path))) return kPathNotFound;
      return mode == FileMode::Input ? kFileNotFound : kPathFileAccess;
    case ENOTDIR:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case ENOMEM:
      return kOutOfMemory;
    default:  // EACCES, EPERM, EISDIR, EROFS, ETXTBSY, ENAMETOOLONG...
      return kPathFileAccess;
  }
}

int32_t writeError(int err) { return err == ENOSPC || err == EDQUOT ? kDiskFull : kDeviceIO; }

// The open(2) flags of a mode, and the stream mode that goes with them.
int openFlags(FileMode mode, const char*& streamMode) {
  int flags = O_CLOEXEC;  // programs we start must not inherit the table
  streamMode = "rb";
  switch (mode) {
    case FileMode::Input:
      flags |= O_RDONLY;
      break;
    case FileMode::Output:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      streamMode = "wb";
      break;
    case FileMode::Append:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      streamMode = "ab";
      break;
    case FileMode::Binary:
      flags |= O_RDWR | O_CREAT;
      streamMode = "r+b";
      break;
  }
  return flags;
}

}  // namespace

struct FileTable::Entry {
  std::FILE* file = nullptr;
  FileMode mode = FileMode::Input;
  std::string path;
  std::thread::id opener;  // the thread that opened it
};

FileTable::FileTable() : files_(std::make_unique<Entry[]>(kSlots)) {}

FileTable::~FileTable() {
  for (size_t n = 0; n < kSlots; ++n) {
    if (files_[n].file) std::fclose(files_[n].file);
  }
}

FileTable::Entry& FileTable::entry(int16_t number) {
  checkNumber(number);
  Entry& e = files_[number];
  if (!e.file) raise(kBadFileNameOrNumber);
  return e;
}

const FileTable::Entry& FileTable::entry(int16_t number) const {
  checkNumber(number);
  const Entry& e = files_[number];
  if (!e.file) raise(kBadFileNameOrNumber);
  return e;
}

int16_t FileTable::freeFile() const {
  const std::lock_guard lock(mutex_);
  for (int n = kFirstNumber; n <= kLastFreeNumber; ++n) {
    if (!files_[n].file) return static_cast<int16_t>(n);
  }
  raise(kTooManyFiles);
}

int16_t FileTable::openFree(const std::string& path, FileMode mode) {
  const std::lock_guard lock(mutex_);
  const int16_t n = freeFile();
  open(n, path, mode);
  return n;
}

bool FileTable::isOpen(int16_t number) const {
  const std::lock_guard lock(mutex_);
  return number >= kFirstNumber && number <= kLastNumber && files_[number].file != nullptr;
}

void FileTable::checkOpenable(const std::string& path, FileMode mode) const {
  // A file being written may not be opened again under another number, and a
  // file open under another number may not be opened for writing: the two
  // would overwrite each other. Compared by identity, so that two spellings
  // of one path count as the same file. Checked before opening, because
  // opening for output empties the file. With no number open there is
  // nothing to compare, and a folder is refused by the opening itself
  // (EISDIR when writing; open's own look at what it opened when reading).
  if (open_ == 0) return;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) raise(kPathFileAccess);
    for (size_t n = 0; n < kSlots; ++n) {
      const Entry& other = files_[n];
      if (!other.file || (!writes(mode) && !writes(other.mode))) continue;
      struct stat ost;
      if (::fstat(fileno(other.file), &ost) == 0 && ost.st_dev == st.st_dev &&
          ost.st_ino == st.st_ino) {
        raise(kFileAlreadyOpen);
      }
    }
  }
}

void FileTable::writeWhole(const std::string& path, std::string_view bytes, FileMode mode) {
  const std::lock_guard lock(mutex_);
  checkOpenable(path, mode);
  const char* streamMode = "";
  const int fd = ::open(path.c_str(), openFlags(mode, streamMode), 0666);
  if (fd < 0) raise(openError(errno, path, mode));
  const int error = writeAll(fd, bytes) ? 0 : errno;
  ::close(fd);
  if (error) raise(writeError(error));
}

void FileTable::open(int16_t number, const std::string& path, FileMode mode) {
  const std::lock_guard lock(mutex_);
  checkNumber(number);
  Entry& slot = files_[number];
  if (slot.file) raise(kFileAlreadyOpen);

  checkOpenable(path, mode);

  const char* streamMode = "rb";
  const int flags = openFlags(mode, streamMode);
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) raise(openError(errno, path, mode));
  // Opening a folder for reading succeeds on Linux; the runtime refuses it.
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    raise(kPathFileAccess);
  }
  std::FILE* f = ::fdopen(fd, streamMode);
  if (!f) {
    ::close(fd);
    raise(kOutOfMemory);
  }
  slot.file = f;
  ++open_;
  slot.mode = mode;
  slot.path = path;
  slot.opener = std::this_thread::get_id();
}

void FileTable::print(int16_t number, TextView text) {
  const std::lock_guard lock(mutex_);
  Entry& e = entry(number);
  if (!writes(e.mode)) raise(kBadFileMode);
  std::string bytes = toAnsi(text);
  if (std::fwrite(bytes.data(), 1, bytes.size(), e.file) != bytes.size()) {
    raise(writeError(errno));
  }
}

void FileTable::printLine(int16_t number, TextView line) {
  const std::lock_guard lock(mutex_);
  Entry& e = entry(number);
  if (!writes(e.mode)) raise(kBadFileMode);
  std::string bytes = toAnsi(line);
  bytes += "\r\n";
  if (std::fwrite(bytes.data(), 1, bytes.size(), e.file) != bytes.size()) {
    raise(writeError(errno));
  }
}

Text FileTable::lineInput(int16_t number) {
  const std::lock_guard lock(mutex_);
  Entry& e = entry(number);
  if (e.mode != FileMode::Input) raise(kBadFileMode);
  std::FILE* f = e.file;
  int c = std::getc(f);
  if (c == EOF) raise(std::ferror(f) ? kDeviceIO : kInputPastEnd);
  std::string bytes;
  while (c != EOF && c != '\n' && c != '\r') {
    bytes.push_back(static_cast<char>(c));
    c = std::getc(f);
  }
  if (c == '\r') {  // CR LF is one line end, a lone CR another
    int next = std::getc(f);
    if (next != '\n' && next != EOF) std::ungetc(next, f);
  }
  if (std::ferror(f)) raise(kDeviceIO);
  return fromAnsi(bytes);
}

bool FileTable::eof(int16_t number) const {
  const std::lock_guard lock(mutex_);
  const Entry& e = entry(number);
  if (writes(e.mode)) return true;  // a file being written is always at its end
  int c = std::getc(e.file);
  if (c == EOF) return true;
  std::ungetc(c, e.file);
  return false;
}

std::string FileTable::getBytes(int16_t number, int64_t position, size_t count) {
  const std::lock_guard lock(mutex_);
  Entry& e = entry(number);
  if (e.mode != FileMode::Binary) raise(kBadFileMode);
  if (position < 1) raise(kBadRecordNumber);
  struct stat st;
  if (::fstat(fileno(e.file), &st) != 0) raise(kDeviceIO);
  // Past the end there is nothing to read: fewer bytes come back.
  int64_t available = static_cast<int64_t>(st.st_size) - (position - 1);
  if (available <= 0 || count == 0) return {};
  size_t n = static_cast<uint64_t>(available) < count ? static_cast<size_t>(available) : count;
  if (::fseeko(e.file, static_cast<off_t>(position - 1), SEEK_SET) != 0) raise(kDeviceIO);
  std::string bytes(n, '\0');
  size_t got = std::fread(bytes.data(), 1, n, e.file);
  if (got < n && std::ferror(e.file)) raise(kDeviceIO);
  bytes.resize(got);
  return bytes;
}

int64_t FileTable::lof(int16_t number) const {
  const std::lock_guard lock(mutex_);
  const Entry& e = entry(number);
  // What is still buffered belongs to the file's length.
  if (writes(e.mode) && std::fflush(e.file) != 0) raise(writeError(errno));
  struct stat st;
  if (::fstat(fileno(e.file), &st) != 0) raise(kDeviceIO);
  return static_cast<int64_t>(st.st_size);
}

void FileTable::close(int16_t number) {
  const std::lock_guard lock(mutex_);
  checkNumber(number);
  Entry& e = files_[number];
  if (!e.file) return;  // closing a number that is not open does nothing
  int failed = std::fclose(e.file) != 0 ? errno : 0;
  e.file = nullptr;
  --open_;
  e.path.clear();
  if (failed) raise(writeError(failed));
}

void FileTable::closeAll() { closeOpenedBy(std::nullopt); }

void FileTable::closeAllOfThisThread() { closeOpenedBy(std::this_thread::get_id()); }

void FileTable::closeOpenedBy(std::optional<std::thread::id> opener) {
  const std::lock_guard lock(mutex_);
  int failed = 0;
  for (size_t n = 0; n < kSlots; ++n) {
    Entry& e = files_[n];
    if (!e.file || (opener && e.opener != *opener)) continue;
    if (std::fclose(e.file) != 0 && !failed) failed = errno;
    e.file = nullptr;
    --open_;
    e.path.clear();
  }
  if (failed) raise(writeError(failed));
}

FileTable& Platform::files() {
  static FileTable table;
  return table;
}

}  // namespace qor
