// Everything the members take from the operating system and its runtime goes
// through Platform: message boxes, beep, pending messages, keystrokes,
// numbered files, program start, the clock and the mapping of Windows paths.
#pragma once

#include <memory>
#include <string>

#include "qor/automation.h"
#include "qor/export.h"

namespace qor {

enum class MsgIcon { None, Exclamation, Critical, Question, Information };
enum class MsgButtons { OK, YesNo };
enum class MsgResult { OK = 1, Yes = 6, No = 7 };

// The answer when nobody is there to give one: OK, or No to a question, so
// that an unattended run never agrees to anything.
constexpr MsgResult safeAnswer(MsgButtons buttons) {
  return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::OK;
}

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
  Entry& entry(int16_t number);
  const Entry& entry(int16_t number) const;
  std::unique_ptr<Entry[]> files_;  // indexed by the file number
};

class QOR_API Platform {
 public:
  virtual ~Platform() = default;

  // Modal box; returns the button chosen.
  virtual MsgResult messageBox(const Text& text, const Text& title, MsgIcon icon,
                               MsgButtons buttons) = 0;
  virtual void beep() = 0;
  // Lets the host's queued window messages run once.
  virtual void doEvents() = 0;
  // Keys in the runtime's notation ("{enter}"); does not wait for them.
  virtual void sendKeys(const Text& keys) = 0;
  // Splits a Windows command line by the Windows rules and starts the program
  // directly (never through a shell), not waiting for it; 53 when it cannot be
  // found. windowStyle 1 shows it normally with the focus.
  virtual void startProgram(const Text& commandLine, int32_t windowStyle) = 0;
  // Local time now, as an automation date.
  virtual double now() = 0;
  // The host path of a Windows path (C:\ in the prefix's drive_c, another
  // drive through QOR_DRIVE_<letter>, "\" to "/", POSIX paths unchanged);
  // 76 path not found for a drive that is not mapped.
  virtual std::string hostPath(TextView windowsPath);
  // The prefix folder, created on first use with mode 0700.
  virtual std::string prefix();
  // The numbered files of the process: one table, whichever platform object
  // reaches it, as the runtime had.
  FileTable& files();
};

// The Linux platform: user interface on the terminal when there is one,
// otherwise written to standard error and answered with the safe button.
class QOR_API LinuxPlatform : public Platform {
 public:
  MsgResult messageBox(const Text& text, const Text& title, MsgIcon icon,
                       MsgButtons buttons) override;
  void beep() override;
  void doEvents() override;
  void sendKeys(const Text& keys) override;
  void startProgram(const Text& commandLine, int32_t windowStyle) override;
  double now() override;
};

// The platform objects use unless constructed with another.
QOR_API Platform& currentPlatform();
// Installs a platform for the process (nullptr restores the Linux one). The
// caller keeps it alive while it is installed.
QOR_API void setCurrentPlatform(Platform* p);


}  // namespace qor
