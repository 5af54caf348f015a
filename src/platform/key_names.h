// The names of the registry: the root keys by handle and by name, the string
// kinds, and the 8-bit view of names and data. The store and the .reg files
// both use them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qor/registry.h"

namespace qor {

struct RootKey {
  int32_t handle;
  int64_t id;  // 0: a view of another key, found by its path
  const char* path;
  const char16_t* name;
  const char16_t* abbreviation;
};

// HKEY_CLASSES_ROOT is the machine's SOFTWARE\Classes; the per-user classes
// of later Windows versions are not merged in.
inline constexpr RootKey kRoots[] = {
    {kHKeyClassesRoot, 0, "HKEY_LOCAL_MACHINE\\SOFTWARE\\CLASSES", u"HKEY_CLASSES_ROOT", u"HKCR"},
    {kHKeyCurrentUser, 2, "HKEY_CURRENT_USER", u"HKEY_CURRENT_USER", u"HKCU"},
    {kHKeyLocalMachine, 1, "HKEY_LOCAL_MACHINE", u"HKEY_LOCAL_MACHINE", u"HKLM"},
    {kHKeyUsers, 3, "HKEY_USERS", u"HKEY_USERS", u"HKU"},
    {kHKeyCurrentConfig, 4, "HKEY_CURRENT_CONFIG", u"HKEY_CURRENT_CONFIG", u"HKCC"},
};

inline const RootKey* findRoot(int32_t handle) {
  for (const RootKey& r : kRoots) {
    if (r.handle == handle) return &r;
  }
  return nullptr;
}

// Windows' limits: characters of one key level and of a value name, and the
// levels of a key below its root.
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;
inline constexpr size_t kMaxKeyDepth = 512;

// The levels of a sub-key path. Final "\" are dropped ("SOFTWARE\\" is
// "SOFTWARE", as Windows opens it); a leading one or an empty level in the
// middle is kRegBadPathname, a level over 255 characters
// kRegInvalidParameter.
int32_t splitKeyLevels(TextView path, std::vector<TextView>& levels);

// What a status means, for messages: "access denied (status 5)".
std::string statusText(int32_t status);

// The levels a root stands below the hive: HKEY_CLASSES_ROOT is
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
inline size_t rootDepth(int32_t root) { return root == kHKeyClassesRoot ? 2 : 0; }

inline bool isStringKind(uint32_t kind) {
  return kind == kRegSz || kind == kRegExpandSz || kind == kRegMultiSz;
}

}  // namespace qor
