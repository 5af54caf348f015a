// The runtime's numbered files: the table of open files and their modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "qor/export.h"
#include "qor/text.h"

namespace qor {

enum class FileMode { Input, Output, Append, Binary };

// The runtime's table of numbered files, one per process. Texts go to and from
// the files in the ANSI code page (Windows-1252). Errors are the runtime's:
// 52 bad file name or number, 53 file not found, 54 bad file mode, 55 file
// already open, 62 input past end of file, 75 path/file access error, 76 path
// not found. Threads: every call is whole (the table locks itself), so distinct
// objects may open, use and close their numbers at the same time; openFree
// takes a number and opens it in one step.
class QOR_API FileTable {
 public:
  FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;
  ~FileTable();

  // The lowest number from 1 to 255 not in use; 67 when all are taken.
  int16_t freeFile() const;
  // path is a host path (already mapped).
  void open(int16_t number, const std::string& path, FileMode mode);
  // freeFile and open in one step, so that two threads never take the same
  // number: the number opened.
  int16_t openFree(const std::string& path, FileMode mode);
  bool isOpen(int16_t number) const;
  // Writes the text and CR LF.
  void printLine(int16_t number, TextView line);
  // Writes the text without a line end.
  void print(int16_t number, TextView text);
  // One line without its end, whatever the end: CR LF, LF or CR; 62 at the end.
  Text lineInput(int16_t number);
  bool eof(int16_t number) const;
  // Up to count bytes from the 1-based position (Binary mode), as ANSI text.
  std::string getBytes(int16_t number, int64_t position, size_t count);
  // Length of the open file in bytes.
  int64_t lof(int16_t number) const;
  void close(int16_t number);
  // Opens path (a host path) as open would, with the same refusals (a
  // folder; a file another number writes, or open elsewhere when mode
  // writes), writes the bytes and closes it again, taking no number.
  void writeWhole(const std::string& path, std::string_view bytes, FileMode mode);
  void closeAll();
  // Every file the calling thread opened: what "every open file" is for a
  // member, which must not close the files of an object on another thread.
  // With one thread it is closeAll.
  void closeAllOfThisThread();

 private:
  struct Entry;  // one open file: kept out of this header
  QOR_LOCAL void checkOpenable(const std::string& path, FileMode mode) const;
  QOR_LOCAL Entry& entry(int16_t number);
  QOR_LOCAL const Entry& entry(int16_t number) const;
  QOR_LOCAL void closeOpenedBy(std::optional<std::thread::id> opener);
  std::unique_ptr<Entry[]> files_;  // indexed by the file number
  size_t open_ = 0;                 // how many numbers are open
  mutable std::recursive_mutex mutex_;
};

}  // namespace qor
