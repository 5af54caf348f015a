// Everything the members take from the operating system and its runtime goes
// through Platform: message boxes, beep, pending messages, keystrokes,
// numbered files, program start, the clock, the mapping of Windows paths and
// the desktop's windows.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

class Platform;

// ---------------------------------------------------------------- registry

// The predefined root keys, as the registry functions take them.
inline constexpr int32_t kHKeyClassesRoot = static_cast<int32_t>(0x80000000u);
inline constexpr int32_t kHKeyCurrentUser = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t kHKeyLocalMachine = static_cast<int32_t>(0x80000002u);
inline constexpr int32_t kHKeyUsers = static_cast<int32_t>(0x80000003u);
inline constexpr int32_t kHKeyCurrentConfig = static_cast<int32_t>(0x80000005u);

// Value kinds.
enum RegKind : uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegDwordBigEndian = 5,
  kRegLink = 6,
  kRegMultiSz = 7,
  kRegQword = 11,
};

// The status the registry functions return: 0 on success, otherwise the
// system's error number.
enum RegStatus : int32_t {
  kRegOk = 0,
  kRegNotFound = 2,         // no such key or value
  kRegAccessDenied = 5,     // a key with sub-keys, a root, or a database that refuses
  kRegInvalidHandle = 6,    // a handle that is not open
  kRegInvalidParameter = 87,
  kRegBadPathname = 161,    // a path beginning with "\" or with an empty level
  kRegMoreData = 234,
  kRegNoMoreItems = 259,    // an enumeration index past the last
  kRegIoFailed = 1016,      // the database could not be read or written
  kRegKeyDeleted = 1018,    // the key of an open handle was deleted
};

struct RegKeyInfo {
  uint32_t subKeys = 0;
  uint32_t maxSubKeyLen = 0;     // characters
  uint32_t values = 0;
  uint32_t maxValueNameLen = 0;  // characters
  uint32_t maxValueLen = 0;      // bytes, as stored
};

// The registry functions, with their contract: handles are 32-bit numbers
// that belong to the caller until closed (one table for the process); keys
// are created along a path; only a key without sub-keys is deleted; key and
// value names compare without case and keep the case they were created with;
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes. Names are whole
// texts; data are the bytes as the registry keeps them, the string kinds
// (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) in UTF-16LE with their terminating
// zero when the writer gave one. Sub-keys enumerate in name order, values in
// the order they were first written. Every call is one transaction.
class QOR_API Registry {
 public:
  virtual ~Registry() = default;
  // An empty subKey opens a new handle to `key` itself.
  virtual int32_t openKey(int32_t key, TextView subKey, int32_t& result) = 0;
  // Opens the key, creating it and every missing key above it.
  virtual int32_t createKey(int32_t key, TextView subKey, int32_t& result) = 0;
  virtual int32_t closeKey(int32_t key) = 0;
  // Deletes the sub-key (or `key` itself for an empty subKey) and its values;
  // kRegAccessDenied when it has sub-keys.
  virtual int32_t deleteKey(int32_t key, TextView subKey) = 0;
  virtual int32_t deleteValue(int32_t key, TextView name) = 0;
  // The empty name is the key's default (unnamed) value.
  virtual int32_t setValue(int32_t key, TextView name, uint32_t kind, std::string_view data) = 0;
  virtual int32_t queryValue(int32_t key, TextView name, uint32_t& kind, std::string& data) = 0;
  virtual int32_t queryInfoKey(int32_t key, RegKeyInfo& info) = 0;
  // Index from 0; kRegNoMoreItems past the last.
  virtual int32_t enumValue(int32_t key, uint32_t index, Text& name, uint32_t& kind,
                            std::string& data) = 0;
  virtual int32_t enumKey(int32_t key, uint32_t index, Text& name) = 0;
  // Opens the sub-key, queries the value and closes the key again, as one
  // call: the status of the open when it fails, else that of the query.
  virtual int32_t queryKeyValue(int32_t key, TextView subKey, TextView name, uint32_t& kind,
                                std::string& data);
  // Runs the calls the body makes as one transaction: all of them or, when
  // the body returns a status other than kRegOk or throws, none.
  virtual int32_t atomically(const std::function<int32_t()>& body) { return body(); }
};

// What the 8-bit registry functions pass. A name: each character through the
// ANSI code page ("?" for those it lacks), up to the first NUL. Data: the
// string kinds turn from the ANSI code page to UTF-16LE and back, one
// character per byte; the other kinds are bytes either way.
QOR_API Text ansiName(TextView name);
QOR_API std::string storedFromAnsi(uint32_t kind, std::string_view ansi);
QOR_API std::string ansiFromStored(uint32_t kind, std::string_view stored);

// A full key path: the root by its name ("HKEY_LOCAL_MACHINE", or "HKLM",
// "HKCU", "HKCR", "HKU", "HKCC"; without case) and the rest after its "\".
// False when the root is not one of them.
QOR_API bool splitKeyPath(TextView path, int32_t& root, Text& subKey);
// The full name of a root ("HKEY_LOCAL_MACHINE"), "" for another handle.
QOR_API Text rootName(int32_t root);

// .reg files, in the "Windows Registry Editor Version 5.00" form (strings,
// "hex(2)" and "hex(7)" data in UTF-16) and the "REGEDIT4" form (the same in
// the ANSI code page).
enum class RegFileFormat { Version5, Regedit4 };

// A .reg file that could not be read: the line and what is wrong with it.
class QOR_API RegFileError : public std::runtime_error {
 public:
  RegFileError(int line, const std::string& what);
  int line() const noexcept { return line_; }

 private:
  int line_;
};

// Applies a .reg file given as its bytes: UTF-16 (little or big endian) with
// its byte-order mark, UTF-8, or Windows-1252. The whole file is read before
// anything is written: a file with an error changes nothing (RegFileError).
// "[-KEY]" deletes a key with everything under it, "name"=- a value.
QOR_API void importRegFile(Registry& registry, std::string_view bytes);
// The key named by a full path and everything under it, as regedit writes it:
// the header, each key with its values in their order and then its sub-keys
// in name order, lines ended by CR LF, long hex data folded at 80 columns.
// kRegNotFound (as RegFileError with line 0) when the key is missing.
QOR_API Text exportRegFile(Registry& registry, TextView keyPath, RegFileFormat format);
// A .reg text as a file keeps it: UTF-16LE with its byte-order mark for the
// 5.00 form, Windows-1252 for REGEDIT4.
QOR_API std::string regFileBytes(TextView text, RegFileFormat format);

// ---------------------------------------------------------------- private profile

// The private-profile (INI) functions of the 8-bit interface: texts cross in
// the ANSI code page and end at their first NUL. Sections and keys compare
// without case; names and values are read trimmed of blanks and tabs, and a
// value in matching quotes without them.
class QOR_API Profile {
 public:
  virtual ~Profile() = default;
  // Copies at most capacity - 1 characters of the value into `out` and
  // returns how many; the fallback (without its trailing blanks) when the
  // file, the section or the key is missing. A missing section (nullopt)
  // lists the file's sections, a missing key the section's keys, each name
  // ended by NUL and the list by one more (cut to capacity - 2 when long).
  virtual int32_t getString(std::optional<TextView> section, std::optional<TextView> key,
                            TextView fallback, Text& out, int32_t capacity,
                            TextView fileName) = 0;
  // Nonzero when stored. A missing key removes the whole section, a missing
  // value the key. The file, the section and the key are created as needed.
  virtual int32_t writeString(std::optional<TextView> section, std::optional<TextView> key,
                              std::optional<TextView> value, TextView fileName) = 0;
};

// INI files on the real file system. A bare file name (no folder) is in the
// prefix's Windows folder (Platform::windowsFolder). Files without a byte-order mark are
// Windows-1252; a UTF-8 or UTF-16 mark is kept as found. Every write takes an
// exclusive lock on the file, writes the new version to a temporary file in
// the same folder, flushes it and renames it over the old one: a reader sees
// the old or the new version, never a part, and two writers in different
// processes never lose each other's update. Comment and other lines are kept;
// every line is written with CR LF. Names with "=", "[", "]" or line breaks
// that would change the file's structure are refused (result 0).
class QOR_API FileProfile : public Profile {
 public:
  explicit FileProfile(Platform& platform) : platform_(&platform) {}
  FileProfile(const FileProfile&) = delete;
  FileProfile& operator=(const FileProfile&) = delete;

  int32_t getString(std::optional<TextView> section, std::optional<TextView> key,
                    TextView fallback, Text& out, int32_t capacity, TextView fileName) override;
  int32_t writeString(std::optional<TextView> section, std::optional<TextView> key,
                      std::optional<TextView> value, TextView fileName) override;
  // The host path of a profile file name.
  std::string filePath(TextView fileName);

 private:
  Platform* platform_;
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
  // A modal list window: its caption, Tag text and aHelp_INI setting, and the
  // lines of its list (Lst_Lista) in the order added; returns when it closes.
  virtual void listWindow(const Text& caption, const Text& tag, const Text& help,
                          const std::vector<Text>& lines) = 0;
  // The host path of a Windows path (C:\ in the prefix's drive_c, another
  // drive through QOR_DRIVE_<letter>, "\" to "/", POSIX paths unchanged);
  // 76 path not found for a drive that is not mapped.
  virtual std::string hostPath(TextView windowsPath);
  // The prefix folder, created on first use with mode 0700.
  virtual std::string prefix();
  // The prefix folder when it was made already; nothing is created.
  virtual std::optional<std::string> existingPrefix();
  // The numbered files of the process: one table, whichever platform object
  // reaches it, as the runtime had.
  FileTable& files();
  // The registry of the prefix: the database "registry.db" in the prefix
  // folder (mode 0600), seeded from the project's prefix.reg when new. One
  // for the process per prefix folder, so that handles stay open from call
  // to call and object to object.
  virtual Registry& registry();
  // The private-profile functions.
  virtual Profile& profile() { return profile_; }
  // The primary display as the host's Screen object: Width and Height in
  // twips, TwipsPerPixelX and TwipsPerPixelY. Without a display of its own
  // the platform answers for 1920 by 1080 pixels of 15 twips.
  virtual std::shared_ptr<HostObject> screen();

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

 private:
  FileProfile profile_{*this};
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
  // On a terminal: the lines, then waits for a key; otherwise written to
  // standard error, never waiting.
  void listWindow(const Text& caption, const Text& tag, const Text& help,
                  const std::vector<Text>& lines) override;
};

// The platform objects use unless constructed with another.
QOR_API Platform& currentPlatform();
// Installs a platform for the process (nullptr restores the Linux one). The
// caller keeps it alive while it is installed.
QOR_API void setCurrentPlatform(Platform* p);


}  // namespace qor
