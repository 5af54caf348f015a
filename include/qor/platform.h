// Everything the members take from the operating system and its runtime goes
// through Platform: message boxes, beep, pending messages, keystrokes,
// numbered files, program start, the clock, the mapping of Windows paths and
// the desktop's windows.
//
// Threads: one platform serves every object given it, on whatever thread the
// object runs, so its members may be called from several threads at once.
// LinuxPlatform's are safe for that: the numbered files and the registry
// store of a prefix are one per process and lock themselves, the rest keeps
// no state. A host's own platform that objects on several threads share
// must be as safe. setCurrentPlatform is for the start, before objects on
// other threads use the current platform.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qor/export.h"
#include "qor/files.h"
#include "qor/host.h"
#include "qor/profile.h"
#include "qor/registry.h"
#include "qor/services.h"
#include "qor/text.h"

namespace qor {

enum class MsgIcon { None, Exclamation, Critical, Question, Information };
enum class MsgButtons { OK, YesNo };
enum class MsgResult { OK = 1, Yes = 6, No = 7 };

// The answer when nobody is there to give one: OK, or No to a question, so
// that an unattended run never agrees to anything.
constexpr MsgResult safeAnswer(MsgButtons buttons) {
  return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::OK;
}

class QOR_API Platform : public SystemServices {
 public:
  ~Platform() override = default;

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
  double now() override = 0;
  // The values the user set under HKEY_CURRENT_USER\Control Panel\International
  // of this platform's registry, in the order the Control Panel applies them;
  // none when the prefix or its registry was not made yet (nothing is made
  // for it) or cannot be read.
  std::vector<std::pair<Text, Text>> userRegionalFields() override;
  // A modal list window: its caption, Tag text and aHelp_INI setting, and the
  // lines of its list (Lst_Lista) in the order added; returns when it closes.
  virtual void listWindow(const Text& caption, const Text& tag, const Text& help,
                          const std::vector<Text>& lines) = 0;
  // The host path of a Windows path (C:\ in the prefix's drive_c, another
  // drive through QOR_DRIVE_<letter>, "\" to "/", POSIX paths unchanged);
  // 76 path not found for a drive that is not mapped. Inside drive_c each
  // part is found as Windows finds it, without regard to case, and one that
  // matches nothing is kept as written; C:\windows is drive_c/windows in
  // any spelling. Every member that names a file or folder comes here.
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
