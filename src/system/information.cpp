// Facts about the machine: the standard folders, the computer and user names
// as the system's name queries give them, the theme state, the kind of
// database a connection string names, and whether the companion components
// are registered.
#include "qor/cl_qor.h"

namespace qor {

namespace {

const Text kCurrentVersion = u"Software\\Microsoft\\Windows\\CurrentVersion";
const Text kShellFolders = kCurrentVersion + u"\\Explorer\\Shell Folders";
const Text kStartupFolders = kCurrentVersion + u"\\explorer\\Shell Folders";
const Text kEnvironment = u"Environment";
const Text kThemeManager = kCurrentVersion + u"\\ThemeManager";

// The registry value a standard folder is read from.
struct FolderValue {
  int32_t root;
  const Text* key;
  const char16_t* value;
};

FolderValue folderValue(En_SysDir d) {
  switch (d) {
    case SD_Prog: return {kHKeyLocalMachine, &kCurrentVersion, u"ProgramFilesDir"};
    case SD_Temp: return {kHKeyCurrentUser, &kEnvironment, u"Temp"};
    case SD_Doc: return {kHKeyCurrentUser, &kShellFolders, u"Personal"};
    case SD_Desk: return {kHKeyCurrentUser, &kShellFolders, u"Desktop"};
    case SD_Fonts: return {kHKeyCurrentUser, &kShellFolders, u"Fonts"};
    case SD_CommFiles: return {kHKeyLocalMachine, &kCurrentVersion, u"CommonFilesDir"};
    case SD_CommStartup: return {kHKeyLocalMachine, &kStartupFolders, u"Common Startup"};
    case SD_UserStartup: return {kHKeyCurrentUser, &kStartupFolders, u"Startup"};
    default: return {kHKeyCurrentUser, &kShellFolders, u""};  // the key's unnamed value
  }
}

// The companion components, by the keys that hold their class identifiers.
const char16_t* const kComponents[] = {
    u"SOFTWARE\\Classes\\ZARud_.Chk_\\Clsid",   u"SOFTWARE\\Classes\\ZARud_.Dat_\\Clsid",
    u"SOFTWARE\\Classes\\ZARud_.Txt_\\Clsid",   u"SOFTWARE\\Classes\\DLLQor.Cl_QOR\\Clsid",
    u"SOFTWARE\\Classes\\DLLQor.Col_QOR\\Clsid",
};

// The name queries fill a buffer of 50 characters in the ANSI code page; a
// name that does not fit leaves it as it was, all NUL characters.
Text nameBuffer(const Text& name) {
  constexpr size_t kBuffer = 50;
  Text buffer(kBuffer, u'\0');
  const Text ansi = fromAnsi(toAnsi(name));
  if (ansi.size() < kBuffer) buffer.replace(0, ansi.size(), ansi);
  return buffer;
}

}  // namespace

// Only the first %name% is expanded, and what stands before it is dropped:
// «%USERPROFILE%\Desktop» is the value of USERPROFILE and «\Desktop». A lone
// "%" has no name (error 5).
Text Cl_QOR::GetSysDir(En_SysDir QualeDir, bool EndBar) {
  const SettingsScope inForce(settings());
  Text dir;
  if (QualeDir == SD_Windows) {
    dir = platform().windowsFolder();
  } else if (QualeDir == SD_Sys32) {
    dir = platform().systemFolder();
  } else {
    const FolderValue place = folderValue(QualeDir);
    dir = textForm(GetRegistryValue(place.root, *place.key, place.value));
  }
  if (!dir.empty() && dir.back() == u'\\') dir.pop_back();
  const size_t first = dir.find(u'%');
  if (first != Text::npos) {
    const size_t second = dir.find(u'%', first + 1);
    if (second == Text::npos) raise(kInvalidCall);
    const Text name = dir.substr(first + 1, second - first - 1);
    dir = platform().environmentVariable(name) + dir.substr(second + 1);
  }
  if (EndBar) dir += u'\\';
  return dir;
}

Text Cl_QOR::GetPCName() {
  const SettingsScope inForce(settings());
  Text buffer = nameBuffer(platform().computerName());
  return NoTrail(buffer);
}

Text Cl_QOR::GetWinUserName() {
  const SettingsScope inForce(settings());
  Text buffer = nameBuffer(platform().userName());
  return NoTrail(buffer);
}

// ".JET." is tested first: a Jet connection may name an SQL file.
int16_t Cl_QOR::GetProviderType(const Text& Cn_String) {
  const SettingsScope inForce(settings());
  const Text u = upper(Cn_String);
  if (u.find(u".JET.") != Text::npos) return 0;
  if (u.find(u"SQL") != Text::npos) return 1;
  return -1;
}

// The value "1" of the theme manager, or a number that reads as 1; every
// error counts as no theme.
bool Cl_QOR::Is_ThemeActive() {
  const SettingsScope inForce(settings());
  bool active = false;
  int32_t key = 0;
  try {
    RegOpenKey(kHKeyCurrentUser, kThemeManager, key);
  } catch (const AutomationError&) {
  }
  try {
    active = toDouble(GetRegistryValue(kHKeyCurrentUser, kThemeManager, u"ThemeActive")) == 1;
  } catch (const AutomationError&) {
  }
  try {
    RegCloseKey(key);
  } catch (const AutomationError&) {
  }
  return active;
}

// Each component needs its class identifier and that class's version; the
// first one missing ends the test.
bool Cl_QOR::Check_DLL() {
  const SettingsScope inForce(settings());
  try {
    for (const char16_t* key : kComponents) {
      const Text clsid = textForm(GetRegistryValue(kHKeyLocalMachine, key, Text()));
      if (clsid.empty()) return false;
      const Text version = u"CLSID\\" + clsid + u"\\VERSION";
      if (textForm(GetRegistryValue(kHKeyClassesRoot, version, Text())).empty()) return false;
    }
    return true;
  } catch (const AutomationError&) {
    return false;
  }
}

// Check_DLL, telling the user when a component is missing.
bool Cl_QOR::Test_DLL() {
  const SettingsScope inForce(settings());
  if (Check_DLL()) return true;
  platform().beep();
  platform().messageBox(
      u"Alcuni componenti necessari al programma non sono registrati.\r\n"
      u"Reinstallare il programma.",
      u"Test_DLL", MsgIcon::Exclamation, MsgButtons::OK);
  return false;
}

}  // namespace qor
