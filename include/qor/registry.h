// The registry functions' contract: root keys, value kinds, statuses and the
// Registry interface, and the names the 8-bit functions pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "qor/export.h"
#include "qor/text.h"

namespace qor {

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
  kRegOutOfMemory = 14,     // not enough memory to carry the call out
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
  // As enumValue, with the data's size in bytes instead of the data, so that
  // listing names never reads a large value.
  virtual int32_t enumValueInfo(int32_t key, uint32_t index, Text& name, uint32_t& kind,
                                size_t& size);
  // Deletes the sub-key (or `key` itself for an empty subKey) with every key
  // and value below it; kRegAccessDenied for a root.
  virtual int32_t deleteTree(int32_t key, TextView subKey);
  // Opens the sub-key, queries the value and closes the key again, as one
  // call: the status of the open when it fails, else that of the query.
  virtual int32_t queryKeyValue(int32_t key, TextView subKey, TextView name, uint32_t& kind,
                                std::string& data);
  // Runs the calls the body makes as one transaction: all of them or, when
  // the body returns a status other than kRegOk or throws, none.
  virtual int32_t atomically(const std::function<int32_t()>& body) { return body(); }
  // A mark of the registry's state, for what a caller keeps of it: two
  // marks compare equal only when nothing was committed between them, here
  // or by another process. A registry that cannot tell gives marks that never
  // compare equal, so nothing is kept on them.
  struct Mark {
    int64_t others = -1;  // the store's count of changes to its file, by any connection
    uint64_t own = 0;     // the commits of this one
    uint64_t connection = 0;  // which connection counted them
    bool operator==(const Mark& m) const {
      return others >= 0 && others == m.others && own == m.own && connection == m.connection;
    }
  };
  virtual Mark mark() { return {}; }
  // The mark as of this registry's latest read or write, without reading
  // again: what mark() gives right after a call that went to the store (a
  // value found, say), for a caller that has just made one.
  virtual Mark lastMark() { return {}; }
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

}  // namespace qor
