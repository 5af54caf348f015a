// The application settings store: one key per application and one sub-key
// per section under HKEY_LOCAL_MACHINE\SOFTWARE\VASKEN_Tiam\, with a trace of
// every read in C:\JXRegistry_LOGz.txt, and the SAVEReg... and LOADReg...
// members that give it the calling shape of the INI members.
#include <cmath>
#include <optional>
#include <vector>

#include "core/digits.h"
#include "settings/registry_value.h"
#include "system/debug_log.h"
#include "system/windows_version.h"
#include "qor/cl_qor.h"
#include "qor/dates.h"

namespace qor {

namespace {

constexpr int32_t kStoreRoot = kHKeyLocalMachine;
constexpr TextView kStorePrefix = u"SOFTWARE\\VASKEN_Tiam\\";
constexpr TextView kTraceFile = u"C:\\JXRegistry_LOGz.txt";
constexpr TextView kReadFailed = u"JXERROR";

Text storeKey(const Variant& appl, const Variant& folder) {
  Text path(kStorePrefix);
  path += textForm(appl);
  path += u'\\';
  path += textForm(folder);
  return path;
}

// A REG_DWORD's value text, "&h" and hex digits, as the number it denotes:
// eight digits are a 32-bit two's-complement number («&hFFFFFFFB» is -5),
// fewer a positive one. False for any other text.
bool dwordText(const Text& t, double& out) {
  if (t.size() < 3 || t[0] != u'&' || (t[1] != u'h' && t[1] != u'H')) return false;
  double n = 0;
  for (size_t i = 2; i < t.size(); ++i) {
    const int d = hexDigitValue(t[i]);
    if (d < 0) return false;
    n = n * 16 + d;
  }
  out = t.size() - 2 == 8 && n >= 2147483648.0 ? n - 4294967296.0 : n;
  return true;
}

}  // namespace

Variant Cl_QOR::GetJXRegistryValue(int32_t KeyRoot, const Text& KeyName, const Text& QueryValue) {
  const SettingsScope inForce(settings());
  // The trace lines of a call are written together, in one opening of the
  // trace file, after the read: the same lines in the same order as one
  // Dbg_Log each, at a seventh of the system calls.
  std::vector<Text> lines;
  lines.reserve(7);
  auto log = [&](Text line) {
    if (std::optional<Text> l = debugLine(*this, Variant(std::move(line)))) lines.push_back(std::move(*l));
  };
  log(u"===== GetJXReg ===============");
  log(u"===== KeyRoot    :" + longText(KeyRoot));
  log(u"===== KeyName    :" + KeyName);
  log(u"===== QueryValue :" + QueryValue);
  // The value is read before the facts, which it leaves as fresh to check
  // as a look of their own would: a value found has just been read from the
  // store, so the registry's last mark tells whether they changed.
  Registry& reg = platform().registry();
  Text value;
  const bool found = readRegistryValue(reg, KeyRoot, KeyName, QueryValue, value);
  if (!found) value = kReadFailed;
  const WindowsFacts facts = windowsFacts(*this, reg, found);
  log(u"===== WinBit     :" + facts.bit);
  log(u"===== WinVersion :" + facts.version);
  log(u"===== GetJXRegistryValue      :" + value);
  writeDebugLines(*this, kTraceFile, false, lines);
  return Variant(std::move(value));
}

Variant Cl_QOR::GetJXReg(const Variant& Appl, const Variant& Folder, const Text& NomeVar,
                         const Variant& Std) {
  const SettingsScope inForce(settings());
  Variant v = GetJXRegistryValue(kStoreRoot, storeKey(Appl, Folder), NomeVar);
  // A stored "JXERROR" cannot be told from a failed read.
  if (v.text() == kReadFailed) return Std;
  return v;
}

bool Cl_QOR::SetJXReg(const Variant& Appl, const Variant& Folder, const Text& NomeVar,
                      const Variant& val, JXReg_Enum TipoVar) {
  const SettingsScope inForce(settings());
  const Text path = storeKey(Appl, Folder);
  int32_t h = 0;
  bool result = RegOpenKey(kStoreRoot, path, h);
  if (h == 0) result = RegCreateKey(kStoreRoot, path, Text(), h);
  // The handle is closed whatever happens below (an overflowing number).
  struct Close {
    Cl_QOR& o;
    int32_t& h;
    ~Close() {
      if (h) o.RegCloseKey(h);
    }
  } close{*this, h};
  if (TipoVar == JXReg_String) {
    result = RegSetStringValue(h, NomeVar, textForm(val));
  } else if (TipoVar == JXReg_Numeric) {
    if (!isNumeric(val)) {
      // A date, a text that is not a number, Null: kept as its text.
      result = RegSetStringValue(h, NomeVar, textForm(val));
    } else {
      const double d = val.isText() ? NAN : toDouble(val);
      if (std::isfinite(d) && d == std::trunc(d)) {
        result = RegSetNumericValue(h, NomeVar, kRegDword, toLong(val));
      } else {
        // A fraction, or a number held as text: kept as its text, so that
        // nothing of it is lost and the loaders read it back.
        result = RegSetStringValue(h, NomeVar, textForm(val));
      }
    }
  }
  return result;
}

int32_t Cl_QOR::SAVERegString(const Text& lpParagraf, const Text& lpKeyName, const Text& lpString,
                              const Text& lpRegINI) {
  const SettingsScope inForce(settings());
  return SetJXReg(Variant(lpRegINI), Variant(lpParagraf), lpKeyName, Variant(lpString),
                  JXReg_String)
             ? -1
             : 0;
}

Text Cl_QOR::LOADRegString(const Text& lpParagraf, const Text& lpKeyName, const Text& lpStd,
                           const Text& lpRegINI) {
  const SettingsScope inForce(settings());
  return textForm(GetJXReg(Variant(lpRegINI), Variant(lpParagraf), lpKeyName, Variant(lpStd)));
}

int32_t Cl_QOR::SAVERegInt(const Text& lpParagraf, const Text& lpKeyName, int32_t lpLong,
                           const Text& lpRegINI) {
  const SettingsScope inForce(settings());
  return SetJXReg(Variant(lpRegINI), Variant(lpParagraf), lpKeyName, Variant(lpLong),
                  JXReg_Numeric)
             ? -1
             : 0;
}

int32_t Cl_QOR::LOADRegInt(const Text& lpParagraf, const Text& lpKeyName, int32_t lpStd,
                           const Text& lpRegINI) {
  const SettingsScope inForce(settings());
  const Text t =
      textForm(GetJXReg(Variant(lpRegINI), Variant(lpParagraf), lpKeyName, Variant(lpStd)));
  double n = 0;
  if (dwordText(t, n)) return roundToLong(n);
  return toLong(Variant(t));  // type mismatch for a text that is not a number
}

int32_t Cl_QOR::SAVERegNumber(const Text& lpParagraf, const Text& lpKeyName, int32_t lpLong,
                              const Text& lpRegINI) {
  const SettingsScope inForce(settings());
  return SAVERegInt(lpParagraf, lpKeyName, lpLong, lpRegINI);
}

double Cl_QOR::LOADRegNumber(const Text& lpParagraf, const Text& lpKeyName, int32_t lpStd,
                             const Text& lpRegINI) {
  const SettingsScope inForce(settings());
  const Text t =
      textForm(GetJXReg(Variant(lpRegINI), Variant(lpParagraf), lpKeyName, Variant(lpStd)));
  double n = 0;
  if (dwordText(t, n)) return n;
  return ToNumber(Variant(t));
}

int32_t Cl_QOR::SAVERegDate(const Text& lpParagraf, const Text& lpKeyName, const Variant& lpDate,
                            const Text& lpRegINI) {
  const SettingsScope inForce(settings());
  // Kept as the date's text form under the settings of the day.
  return SetJXReg(Variant(lpRegINI), Variant(lpParagraf), lpKeyName, lpDate, JXReg_String) ? -1
                                                                                            : 0;
}

DateValue Cl_QOR::LOADRegDate(const Text& lpParagraf, const Text& lpKeyName, const Variant& lpStd,
                              const Text& lpRegINI) {
  const SettingsScope inForce(settings());
  const Text t = textForm(GetJXReg(Variant(lpRegINI), Variant(lpParagraf), lpKeyName, lpStd));
  double serial = 0;
  if (!readDate(t, serial, platform())) raise(kTypeMismatch);
  return DateValue{serial};
}

}  // namespace qor
