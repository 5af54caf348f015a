// The runtime's numbered files: the table of open files and their modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "qor/export.h"
#include "qor/text.h"

namespace qor {

enum class FileMode { Input, Output, Append, Binary };

// The runtime's table of numbered files, one per process. Texts go to and from
// the files in the ANSI code page (Windows-1252). Errors are the runtime's:
// 52 bad file name or number, 53 file not found, 54 bad file mode, 55 file
// already open, 62 input past end of file, 75 path/file access error, 76 path
// not found.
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
  void closeAll();

 private:
  struct Entry;  // one open file: kept out of this header
  QOR_LOCAL Entry& entry(int16_t number);
  QOR_LOCAL const Entry& entry(int16_t number) const;
  std::unique_ptr<Entry[]> files_;  // indexed by the file number
};

}  // namespace qor
