// Registry access: thin wrappers over the platform's registry functions as the
// 8-bit interface passes them (names and text data in the ANSI code page), a
// value reader that turns data into text, listings of a key's values and
// sub-keys, and a reader of a value named by one path text.
#include <cmath>
#include <cstdio>

#include "platform/key_names.h"
#include "settings/registry_value.h"
#include "qor/cl_qor.h"

namespace qor {

namespace {

// The buffers of the original calls: value data beyond 1024 bytes cannot be
// read, names longer than 1023 characters cannot be listed.
constexpr size_t kDataBuffer = 1024;
constexpr size_t kNameBuffer = 1024;

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

void appendHexByte(Text& out, uint8_t b) {
  out.push_back(kHexDigits[b >> 4]);
  out.push_back(kHexDigits[b & 15]);
}

// A value as the 8-bit query gives it: the kind and the data bytes.
struct AnsiValue {
  uint32_t kind = 0;
  std::string bytes;
};

// The sixteen-bit groups of a REG_DWORD listing, most significant first,
// with the number itself: "00000010 (0.000.000.016)".
Text dwordListing(const std::string& b) {
  Text out;
  // An odd first byte pairs with a zero.
  for (size_t end = b.size(); end > 0; end = end >= 2 ? end - 2 : 0) {
    appendHexByte(out, static_cast<uint8_t>(b[end - 1]));
    appendHexByte(out, end >= 2 ? static_cast<uint8_t>(b[end - 2]) : 0);
  }
  double n = 0;
  for (size_t k = b.size(); k-- > 0;) n = n * 256 + static_cast<uint8_t>(b[k]);
  // The number with at least ten digits, grouped by thousands.
  char digits[400];
  std::snprintf(digits, sizeof digits, "%010.0f", n);
  const std::string d(digits);
  out += u" (";
  for (size_t i = 0; i < d.size(); ++i) {
    if (i > 0 && (d.size() - i) % 3 == 0) out.push_back(regional().group);
    out.push_back(static_cast<char16_t>(d[i]));
  }
  out += u')';
  return out;
}

// A listing that cannot be read whole is an error, never a column left
// empty: out of memory (7), or a store that cannot be read (57).
void failOnFault(int32_t status) {
  if (status == kRegOutOfMemory) raise(kOutOfMemory);
  if (status == kRegIoFailed) raise(kDeviceIO);
}

}  // namespace

bool Cl_QOR::RegOpenKey(int32_t KeyRoot, const Text& KeyName, int32_t& phkResult) {
  const SettingsScope inForce(settings());
  int32_t h = 0;
  const bool ok = platform().registry().openKey(KeyRoot, ansiName(KeyName), h) == kRegOk;
  phkResult = ok ? h : 0;
  return ok;
}

bool Cl_QOR::RegCreateKey(int32_t hKey, const Text& lpszSubKeyPermanent,
                          const Text& lpszSubKeyRemovable, int32_t& phkResult) {
  const SettingsScope inForce(settings());
  if (lpszSubKeyPermanent.empty()) return false;
  TextView removable = lpszSubKeyRemovable;
  if (removable.starts_with(u'\\')) removable.remove_prefix(1);
  Text path = lpszSubKeyPermanent;
  if (!removable.empty()) {
    path += u'\\';
    path.append(removable);
  }
  int32_t h = 0;
  const bool ok = platform().registry().createKey(hKey, ansiName(path), h) == kRegOk;
  phkResult = ok ? h : 0;
  return ok;
}

bool Cl_QOR::RegCloseKey(int32_t hKey) {
  const SettingsScope inForce(settings());
  return platform().registry().closeKey(hKey) == kRegOk;
}

bool Cl_QOR::RegDeleteKey(int32_t hKey, const Text& lpszSubKey) {
  const SettingsScope inForce(settings());
  return platform().registry().deleteKey(hKey, ansiName(lpszSubKey)) == kRegOk;
}

bool Cl_QOR::RegDeleteValue(int32_t hKey, const Text& lpValueName) {
  const SettingsScope inForce(settings());
  return platform().registry().deleteValue(hKey, ansiName(lpValueName)) == kRegOk;
}

bool Cl_QOR::RegSetNumericValue(int32_t hKey, const Text& strValueName, int32_t TypeOfData,
                                int32_t lData) {
  const SettingsScope inForce(settings());
  // The four bytes of lData, low byte first, under the caller's kind.
  const auto u = static_cast<uint32_t>(lData);
  const std::string bytes{static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
                          static_cast<char>((u >> 16) & 0xff), static_cast<char>(u >> 24)};
  const auto kind = static_cast<uint32_t>(TypeOfData);
  return platform().registry().setValue(hKey, ansiName(strValueName), kind,
                                        storedFromAnsi(kind, bytes)) == kRegOk;
}

bool Cl_QOR::RegSetStringValue(int32_t hKey, const Text& strValueName, const Text& strData) {
  const SettingsScope inForce(settings());
  if (hKey == 0) return false;
  // The 8-bit text with its terminating zero.
  std::string bytes = toAnsi(strData);
  bytes.push_back('\0');
  return platform().registry().setValue(hKey, ansiName(strValueName), kRegSz,
                                        storedFromAnsi(kRegSz, bytes)) == kRegOk;
}

bool readRegistryValue(Registry& reg, int32_t KeyRoot, const Text& KeyName,
                       const Text& QueryValue, Text& Value) {
  Value.clear();
  // The key opened, its value queried and the key closed: one lookup.
  uint32_t kind = 0;
  std::string stored;
  const int32_t st =
      reg.queryKeyValue(KeyRoot, ansiName(KeyName), ansiName(QueryValue), kind, stored);
  std::string bytes = st == kRegOk ? ansiFromStored(kind, stored) : std::string();
  if (st != kRegOk || bytes.size() > kDataBuffer) return false;
  // One terminating zero is dropped, as is the zero top byte of a REG_DWORD.
  if (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  if (kind == kRegDword) {
    Value = u"&h";
    for (size_t i = bytes.size(); i-- > 0;) appendHexByte(Value, static_cast<uint8_t>(bytes[i]));
  } else {
    Value = fromAnsi(bytes);
  }
  return true;
}

bool Cl_QOR::ReadRegistryValue(int32_t KeyRoot, const Text& KeyName, const Text& QueryValue,
                               Text& Value) {
  const SettingsScope inForce(settings());
  return readRegistryValue(platform().registry(), KeyRoot, KeyName, QueryValue, Value);
}

Variant Cl_QOR::GetRegistryValue(int32_t KeyRoot, const Text& KeyName, const Text& QueryValue) {
  const SettingsScope inForce(settings());
  Text value;
  if (!ReadRegistryValue(KeyRoot, KeyName, QueryValue, value)) value.clear();
  return Variant(std::move(value));
}

Variant Cl_QOR::RegEnumValue(int32_t hKey, int32_t& NumValues) {
  const SettingsScope inForce(settings());
  Registry& reg = platform().registry();
  RegKeyInfo info;
  const uint32_t n = reg.queryInfoKey(hKey, info) == kRegOk ? info.values : 0;
  if (n < 1 || n > 0x7fffffffu) {
    NumValues = 0;
    return Variant::null();
  }
  NumValues = static_cast<int32_t>(n);
  SafeArray listing(VarType::String, {{0, 3}, {0, static_cast<int32_t>(n)}});
  for (uint32_t i = 0; i < n; ++i) {
    Text name;
    uint32_t kind = 0;
    size_t size = 0;
    // Names and sizes first: a value too large for the buffer is never read.
    const int32_t st = reg.enumValueInfo(hKey, i, name, kind, size);
    failOnFault(st);
    // A value that went since the count was taken leaves its column empty.
    if (st != kRegOk) continue;
    const Text shown = ansiName(name);
    if (shown.size() >= kNameBuffer) continue;
    const int32_t col = static_cast<int32_t>(i);
    auto put = [&](int32_t row, Text t) {
      const int32_t at[] = {row, col};
      listing.at(at) = Variant(std::move(t));
    };
    put(0, shown);
    // Data beyond the buffer is not read: the value is listed by name only.
    const size_t ansiSize = isStringKind(kind) ? (size + 1) / 2 : size;
    if (ansiSize == 0 || ansiSize > kDataBuffer) continue;
    std::string stored;
    const int32_t q = reg.queryValue(hKey, name, kind, stored);
    failOnFault(q);
    if (q != kRegOk) continue;
    const std::string bytes = ansiFromStored(kind, stored);
    if (bytes.empty() || bytes.size() > kDataBuffer) continue;
    Text data;
    if (kind == kRegBinary) {
      for (size_t k = 0; k < bytes.size(); ++k) {
        const auto b = static_cast<uint8_t>(bytes[k]);
        if (k) data.push_back(u' ');
        if (b >= 16) data.push_back(kHexDigits[b >> 4]);
        data.push_back(kHexDigits[b & 15]);
      }
      put(2, u"1");
    } else if (kind == kRegDword) {
      data = dwordListing(bytes);
      put(2, u"2");
    } else {
      data = fromAnsi(std::string_view(bytes).substr(0, bytes.size() - 1));
      put(2, u"0");
    }
    put(1, std::move(data));
  }
  return Variant(std::move(listing));
}

Variant Cl_QOR::RegEnumKey(int32_t hKey) {
  const SettingsScope inForce(settings());
  Registry& reg = platform().registry();
  RegKeyInfo info;
  const uint32_t n = reg.queryInfoKey(hKey, info) == kRegOk ? info.subKeys : 0;
  if (n < 1 || n > 0x7fffffffu) return Variant::null();
  SafeArray listing(VarType::String, {{0, static_cast<int32_t>(n)}});
  for (uint32_t i = 0; i < n; ++i) {
    Text name;
    const int32_t st = reg.enumKey(hKey, i, name);
    failOnFault(st);
    if (st == kRegOk) listing.at(static_cast<int32_t>(i)) = Variant(ansiName(name));
  }
  return Variant(std::move(listing));
}

Text Cl_QOR::RegRead(const Text& R_KeyFull, const Text& Sep) {
  const SettingsScope inForce(settings());
  const Text path = Sep != u"\\" ? SostChar(R_KeyFull, Sep, u"\\") : R_KeyFull;
  const Text rootText = GetPipeStr(path, 1, u"\\", true);
  const int32_t fields = PipeCount(path, u"\\");
  if (fields > 32767) raise(kOverflow);
  const Text valueName = GetPipeStr(path, static_cast<int16_t>(fields), u"\\", true);
  // What lies between the root's separator and the value name's.
  const size_t from = rootText.size() + 1;
  const Text rest = from < path.size() ? path.substr(from) : Text();
  const int64_t keyLength = static_cast<int64_t>(rest.size()) - static_cast<int64_t>(valueName.size()) - 1;
  if (keyLength < 0) raise(kInvalidCall);
  const Text keyPath = rest.substr(0, static_cast<size_t>(keyLength));

  int32_t root = 0;
  if (rootText == u"HKLM" || rootText == u"HKEY_LOCAL_MACHINE") {
    root = kHKeyLocalMachine;
  } else if (rootText == u"HKCU" || rootText == u"HKEY_CURRENT_USER") {
    root = kHKeyCurrentUser;
  }
  int32_t h = 0;
  if (!RegOpenKey(root, keyPath, h)) return Text();
  Text result = textForm(GetRegistryValue(root, keyPath, valueName));
  RegCloseKey(h);
  return result;
}

}  // namespace qor
