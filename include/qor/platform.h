// Everything the members take from the operating system and its runtime goes
// through Platform: message boxes, beep, pending messages, keystrokes,
// numbered files, program start, the clock, the mapping of Windows paths and
// the desktop's windows.
#pragma once

#include <memory>
#include <optional>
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

  // ---- file system, as the runtime's Dir, FileLen, Kill and MkDir see it.
  // Windows paths are mapped by hostPath; a name holding a character Windows
  // refuses in names (codes 0 to 31, " < > |) is a bad file name (52).
  //
  // The name of an entry matching windowsPath, or the empty text when none
  // does. The last part of the path may hold the wildcards * and ? (matched
  // without regard to case, "*.*" matching every name); a path ending in "\"
  // and the empty path stand for every entry of that folder. Only ordinary
  // files match, or folders as well with withFolders (then "." and ".." are
  // entries of every folder, as the Windows search lists them). Hidden
  // entries (a name beginning with ".") and entries that are neither a file
  // nor a folder never match.
  virtual Text findFirst(TextView windowsPath, bool withFolders);
  // The length in bytes of an ordinary file: 53 when there is none, 52 for a
  // name with wildcards.
  virtual int64_t fileLength(TextView windowsPath);
  // Deletes one file by its exact name; a name with wildcards is refused (52),
  // so that nothing is ever deleted by pattern. 53 when there is no such file,
  // 76 when its folder is missing, 75 when it may not be deleted.
  virtual void deleteFile(TextView windowsPath);
  // Creates one folder (its parent must exist): 75 when the name exists or may
  // not be created, 76 when the parent is missing.
  virtual void makeFolder(TextView windowsPath);
  // Whether two paths name one existing file (two spellings, or links).
  virtual bool sameFile(TextView windowsPathA, TextView windowsPathB);

  // ---- system facts
  // The value of an environment variable, the name compared without case as
  // Windows compares it; the variables every Windows session has (SystemRoot,
  // ProgramFiles, USERPROFILE, TEMP, ...) answer with their places in the
  // prefix when the process does not define them. The empty name is an
  // invalid argument (5), as for the runtime's Environ.
  virtual Text environmentVariable(TextView name);
  // The Windows folder and the system folder: "C:\windows" and
  // "C:\windows\system32".
  virtual Text windowsFolder();
  virtual Text systemFolder();
  // The computer's name as Windows gives it: the host name up to its first
  // ".", in upper case, at most 15 characters.
  virtual Text computerName();
  // The name of the user the process runs as.
  virtual Text userName();
  // The folder of the library's own module file (the shared library, or the
  // program it is linked into), without a final separator.
  virtual Text moduleFolder();

  // ---- network
  enum class Service {
    IpText,  // answers with the caller's public address as plain text
    IpPage,  // answers with an HTML page showing the address
  };
  // The address of a public service: QOR_IP_TEXT_URL and QOR_IP_PAGE_URL when
  // set, else the built-in defaults.
  virtual std::string serviceAddress(Service s);
  // Downloads url into a file (a Windows path), as the system's URL-to-file
  // download does: true when the whole answer (a success status, at most
  // 1 MiB) was stored; otherwise false and the file is left as it was. Only
  // http and https; time-outs from QOR_DOWNLOAD_CONNECT_TIMEOUT and
  // QOR_DOWNLOAD_TIMEOUT (seconds, 10 and 30 by default), so a silent server
  // never holds the caller longer. Raises only for a path that cannot be
  // mapped.
  virtual bool downloadToFile(const std::string& url, TextView windowsFile);

  // ---- windows of the desktop, by handle: what the list and form helpers
  // ask of the window manager. Without a window system there are no windows:
  // a message reaches nobody (0), no window is found (0), nothing moves (false).
  // A host with windows installs a platform that reaches them.
  // SendMessage: the window's answer.
  virtual int32_t sendMessage(int32_t hWnd, int32_t message, int32_t wParam, int32_t lParam);
  // SetWindowPos: insertAfter -1 topmost, -2 no longer topmost; pixels.
  virtual bool setWindowPos(int32_t hWnd, int32_t insertAfter, int32_t x, int32_t y, int32_t width,
                            int32_t height, int32_t flags);
  // FindWindow: the first top-level window of the class with that title (any
  // title when there is none), 0 when there is no such window.
  virtual int32_t findWindow(const Text& className, const std::optional<Text>& title);
  virtual bool setForegroundWindow(int32_t hWnd);
  virtual bool killTimer(int32_t hWnd, int32_t idEvent);
  // The primary display as the hosts' Screen object shows it: Width and
  // Height in twips, TwipsPerPixelX and TwipsPerPixelY. Here a 1920 by 1080
  // display at 96 dots per inch (15 twips a pixel).
  virtual std::shared_ptr<HostObject> screen();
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
