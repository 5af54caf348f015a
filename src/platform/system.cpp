// Facts about the machine as Windows reports them: the environment with the
// variables every Windows session has, the Windows and system folders of the
// prefix, the computer and user names, the folder of the library's module.
#include <dlfcn.h>
#include <pwd.h>
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "qor/platform.h"

extern char** environ;

namespace qor {

namespace {

// The process's own variable: the exact name first, then the first whose
// name differs only in case.
bool processVariable(TextView name, Text& value) {
  const std::string wanted = toUtf8(name);
  const char* folded = nullptr;
  for (char** e = environ; e && *e; ++e) {
    const char* entry = *e;
    const char* eq = std::strchr(entry, '=');
    if (!eq) continue;
    const size_t len = static_cast<size_t>(eq - entry);
    if (len != wanted.size()) continue;
    if (std::string_view(entry, len) == wanted) {
      value = fromUtf8(eq + 1);
      return true;
    }
    if (!folded && equalNoCase(fromUtf8(std::string_view(entry, len)), name)) folded = eq + 1;
  }
  if (!folded) return false;
  value = fromUtf8(folded);
  return true;
}

}  // namespace

Text Platform::environmentVariable(TextView name) {
  if (name.empty()) raise(kInvalidCall);
  Text value;
  if (processVariable(name, value)) return value;

  // The session variables of Windows, laid out in the prefix as Windows lays
  // them out on drive C.
  const Text profile = u"C:\\users\\" + userName();
  struct Default {
    const char16_t* name;
    Text value;
  };
  const Default defaults[] = {
      {u"SystemRoot", windowsFolder()},
      {u"windir", windowsFolder()},
      {u"SystemDrive", u"C:"},
      {u"HOMEDRIVE", u"C:"},
      {u"HOMEPATH", profile.substr(2)},
      {u"USERPROFILE", profile},
      {u"APPDATA", profile + u"\\AppData\\Roaming"},
      {u"LOCALAPPDATA", profile + u"\\AppData\\Local"},
      {u"TEMP", profile + u"\\AppData\\Local\\Temp"},
      {u"TMP", profile + u"\\AppData\\Local\\Temp"},
      {u"ProgramFiles", u"C:\\Program Files"},
      {u"ProgramW6432", u"C:\\Program Files"},
      {u"ProgramFiles(x86)", u"C:\\Program Files (x86)"},
      {u"CommonProgramFiles", u"C:\\Program Files\\Common Files"},
      {u"ProgramData", u"C:\\ProgramData"},
      {u"ALLUSERSPROFILE", u"C:\\ProgramData"},
      {u"PUBLIC", u"C:\\users\\Public"},
      {u"USERNAME", userName()},
      {u"COMPUTERNAME", computerName()},
      {u"OS", u"Windows_NT"},
  };
  for (const Default& d : defaults) {
    if (equalNoCase(d.name, name)) return d.value;
  }
  return Text();
}

Text Platform::windowsFolder() { return u"C:\\windows"; }

Text Platform::systemFolder() { return u"C:\\windows\\system32"; }

Text Platform::computerName() {
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return Text();
  std::string name(host);
  name = name.substr(0, name.find('.'));
  Text t = upper(fromUtf8(name));
  if (t.size() > 15) t.resize(15);  // the longest computer name Windows keeps
  return t;
}

Text Platform::userName() {
  std::vector<char> buffer(16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name) {
    return fromUtf8(found->pw_name);
  }
  for (const char* v : {"USER", "LOGNAME"}) {
    if (const char* s = std::getenv(v); s && *s) return fromUtf8(s);
  }
  return Text();
}

Text Platform::moduleFolder() {
  std::string file;
  Dl_info info{};
  static const int anchor = 0;  // an object of this module, whichever file holds it
  if (::dladdr(&anchor, &info) != 0 && info.dli_fname && std::strchr(info.dli_fname, '/')) {
    if (char* real = ::realpath(info.dli_fname, nullptr)) {
      file = real;
      std::free(real);
    }
  }
  if (file.empty()) {
    // Linked into the program itself: the program's file.
    std::vector<char> buffer(PATH_MAX);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n > 0) file.assign(buffer.data(), static_cast<size_t>(n));
  }
  size_t slash = file.rfind('/');
  if (slash == std::string::npos) return Text();
  return fromUtf8(file.substr(0, slash == 0 ? 1 : slash));
}

}  // namespace qor
