// Key paths and the 8-bit view of registry names and data.
#include "platform/key_names.h"

#include "qor/text.h"

namespace qor {

// ---------------------------------------------------------------- the 8-bit view

Text ansiName(TextView name) {
  // The name ends at its first NUL, as a C string does. The round trip through the 8-bit code page
  // then leaves only what that page can carry.
  const size_t nul = name.find(u'\0');
  if (nul != TextView::npos) name = name.substr(0, nul);
  return fromAnsi(toAnsi(name));
}

// String kinds widen each byte to one 16-bit unit, low byte first, so "A" (0x41) is stored as 41
// 00. Other kinds are copied unchanged.
std::string storedFromAnsi(uint32_t kind, std::string_view ansi) {
  if (!isStringKind(kind)) return std::string(ansi);
  std::string out;
  out.reserve(ansi.size() * 2);
  for (char b : ansi) {
    // Without the cast to uint8_t, a byte from 0x80 up could turn negative where char is signed.
    const char16_t c = ansiChar(static_cast<uint8_t>(b));
    out.push_back(static_cast<char>(c & 0xff));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

// Works unit by unit, so a surrogate pair gives two codes. For a string kind, the bytes 41 00 42
// give the code of "A", then the lone 42 as it stands.
std::string ansiFromStored(uint32_t kind, std::string_view stored) {
  if (!isStringKind(kind)) return std::string(stored);
  std::string out;
  out.reserve(stored.size() / 2 + 1);
  size_t i = 0;
  for (; i + 1 < stored.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(static_cast<uint8_t>(stored[i]) |
                                             (static_cast<uint8_t>(stored[i + 1]) << 8));
    out.push_back(static_cast<char>(ansiCode(c)));
  }
  if (i < stored.size()) out.push_back(stored[i]);  // an odd last byte stays a byte
  return out;
}

int32_t splitKeyLevels(TextView path, std::vector<TextView>& levels) {
  levels.clear();
  // This check comes before the trimming; otherwise "\" alone would shrink to an empty path and
  // pass as kRegOk with no levels.
  if (!path.empty() && path.front() == u'\\') return kRegBadPathname;
  while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  if (path.empty()) return kRegOk;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find(u'\\', start);
    const TextView level =
        path.substr(start, slash == TextView::npos ? TextView::npos : slash - start);
    // On an error return, levels still holds the levels split off before the bad one.
    if (level.empty()) return kRegBadPathname;
    if (level.size() > kMaxKeyNameLength) return kRegInvalidParameter;
    // The levels are views into the text of path, which must outlive them.
    levels.push_back(level);
    if (slash == TextView::npos) break;
    start = slash + 1;
  }
  return kRegOk;
}

std::string statusText(int32_t status) {
  const char* what = nullptr;
  switch (status) {
    case kRegNotFound: what = "no such key or value"; break;
    case kRegAccessDenied: what = "access denied"; break;
    case kRegInvalidHandle: what = "the handle is not open"; break;
    case kRegOutOfMemory: what = "out of memory"; break;
    case kRegInvalidParameter: what = "a name or path over the registry's limits"; break;
    case kRegBadPathname: what = "a path with an empty level"; break;
    case kRegIoFailed: what = "the registry database could not be read or written"; break;
    case kRegKeyDeleted: what = "the key was deleted"; break;
    default: what = "the registry refused the call"; break;
  }
  return std::string(what) + " (status " + std::to_string(status) + ")";
}

// root and subKey are written only on a match: "hkcu\Software" gives kHKeyCurrentUser and
// "Software". The sub-key is not checked here, so "HKCU\\A" leaves "\A", which splitKeyLevels
// refuses.
bool splitKeyPath(TextView path, int32_t& root, Text& subKey) {
  const size_t slash = path.find(u'\\');
  const TextView name = path.substr(0, slash);
  for (const RootKey& r : kRoots) {
    if (equalNoCase(name, r.name) || equalNoCase(name, r.abbreviation)) {
      root = r.handle;
      subKey = slash == TextView::npos ? Text() : Text(path.substr(slash + 1));
      return true;
    }
  }
  return false;
}

// A handle that is not in kRoots gives an empty text.
Text rootName(int32_t root) {
  const RootKey* r = findRoot(root);
  return r ? Text(r->name) : Text();
}

}  // namespace qor
