// The operating system's word size and a one-line description of it, from
// the version facts the prefix's registry keeps where Windows keeps them
// (HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion and the
// session environment), so that a prefix describes the machine its settings
// came from: `qor reg import` of that machine's keys changes the answers.
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "qor/cl_qor.h"
#include "system/windows_version.h"
#include "text/cleaning.h"

namespace qor {

namespace {

// Builds two texts from registry values, a 32bit or 64bit word and a fixed-column version line,
// and keeps them in memory per registry. Control enters through windowsFacts or the two Cl_QOR
// members, which pass the registry's current mark to one shared KeptFacts. On a miss, it calls
// readWindowsBit or windowsVersionText. The latter collects a VersionRecord first, then formats it
// through productType, editionName and versionName. Values that cannot be read become zeros or
// empty texts rather than errors.
constexpr TextView kVersionKey = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
constexpr TextView kEnvironmentKey =
    u"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr size_t kServicePackBuffer = 128;
constexpr uint32_t kPlatformNT = 2;

// One value of a key of the registry: a text (without its terminating zero)
// or a REG_DWORD; false when missing.
struct Fact {
  bool found = false;
  uint32_t number = 0;
  Text text;
};

// A key of 0 stands for one that did not open, so callers can ask for every value without checking
// the open first. A REG_DWORD fills number and leaves text empty; other kinds, and a REG_DWORD
// that is not four bytes long, fill text and leave number 0.
Fact fact(Registry& reg, int32_t key, TextView name) {
  Fact f;
  uint32_t kind = 0;
  std::string data;
  if (key == 0 || reg.queryValue(key, name, kind, data) != kRegOk) return f;
  f.found = true;
  if (kind == kRegDword && data.size() == 4) {
    // The stored bytes are little-endian, so the loop starts at the last one: 0A 00 00 00 gives
    // 10. The cast to uint8_t keeps a byte of 80 hex or more from being sign-extended over the
    // higher bits.
    for (int k = 3; k >= 0; --k) f.number = f.number << 8 | static_cast<uint8_t>(data[static_cast<size_t>(k)]);
  } else {
    f.text = fromAnsi(ansiFromStored(kind, data));
    while (!f.text.empty() && f.text.back() == u'\0') f.text.pop_back();
  }
  return f;
}

// Stops at the first character that is not a digit, so "6.1" gives 6, and an empty text gives 0.
uint32_t leadingNumber(TextView t) {
  uint32_t n = 0;
  for (char16_t c : t) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + static_cast<uint32_t>(c - u'0');
  }
  return n;
}

// The product type the system's product query gives for an edition.
uint32_t productType(TextView edition) {
  struct Edition {
    const char16_t* id;
    uint32_t type;
  };
  static const Edition kEditions[] = {
      {u"Ultimate", 1},          {u"HomeBasic", 2},
      {u"HomePremium", 3},       {u"Enterprise", 4},
      {u"HomeBasicN", 5},        {u"Business", 6},
      {u"ServerStandard", 7},    {u"ServerDatacenter", 8},
      {u"ServerSBSStandard", 9}, {u"ServerEnterprise", 10},
      {u"Starter", 11},          {u"BusinessN", 16},
      {u"ServerWeb", 17},        {u"HomePremiumN", 26},
      {u"EnterpriseN", 27},      {u"UltimateN", 28},
      {u"StarterN", 47},         {u"Professional", 48},
      {u"ProfessionalN", 49},    {u"CoreN", 98},
      {u"CoreCountrySpecific", 99}, {u"CoreSingleLanguage", 100},
      {u"Core", 101},            {u"ProfessionalWMC", 103},
      {u"Education", 121},       {u"EducationN", 122},
      {u"EnterpriseS", 125},     {u"ProfessionalWorkstation", 161},
  };
  for (const Edition& e : kEditions) {
    if (equalNoCase(edition, e.id)) return e.type;
  }
  // An edition that is missing or not in the table gives 0, which editionName then shows as
  // "Undf:0".
  return 0;
}

// What the system's extended version query and product query answer.
struct VersionRecord {
  uint32_t major = 0, minor = 0, build = 0, platformId = kPlatformNT;
  Text servicePack;  // the record's 128-character buffer, NUL padded
  uint32_t productType = 0;
};

VersionRecord versionRecord(Registry& reg) {
  int32_t key = 0;
  // With key back at 0, each fact below comes back missing and closeKey is skipped.
  if (reg.openKey(kHKeyLocalMachine, kVersionKey, key) != kRegOk) key = 0;
  VersionRecord r;
  const Fact major = fact(reg, key, u"CurrentMajorVersionNumber");
  const Fact minor = fact(reg, key, u"CurrentMinorVersionNumber");
  // The empty text tells a REG_DWORD from a value stored as text; the latter goes to the
  // CurrentVersion branch. A missing minor number counts as 0.
  if (major.found && major.text.empty()) {
    r.major = major.number;
    r.minor = minor.number;
  } else {
    // "6.1"
    const Text v = fact(reg, key, u"CurrentVersion").text;
    r.major = leadingNumber(v);
    // "6.1" has its dot at index 1, so the minor number is read from "1"; without a dot it is 0.
    const size_t dot = v.find(u'.');
    r.minor = dot == Text::npos ? 0 : leadingNumber(TextView(v).substr(dot + 1));
  }
  r.build = leadingNumber(fact(reg, key, u"CurrentBuildNumber").text);
  Text csd = fact(reg, key, u"CSDVersion").text;
  r.productType = productType(fact(reg, key, u"EditionID").text);
  if (key) reg.closeKey(key);
  // Pads to 127 characters and then adds the closing NUL, 128 in all. A longer text is not cut; it
  // just gets one NUL.
  csd.resize(std::max(csd.size(), kServicePackBuffer - 1), u'\0');
  csd.push_back(u'\0');
  r.servicePack = std::move(csd);
  return r;
}

Text hexNumber(uint32_t n) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  Text out;
  // The test comes after the first digit so that 0 gives "0". Digits come out lowest first, hence
  // the insertion at the front: 48 gives "0", then "30".
  do {
    out.insert(out.begin(), kDigits[n & 15]);
    n >>= 4;
  } while (n);
  return out;
}

Text editionName(uint32_t type) {
  switch (type) {
    case 1: case 28: case 71: return u"Ultimate";
    case 2: case 5: case 67: return u"Home Basic";
    case 3: case 26: case 68: return u"Home Premium";
    case 4: case 10: case 14: case 15: case 27: case 38: case 41: case 70: case 72: case 84:
      return u"Enterprise";
    case 6: case 16: return u"Business";
    case 7: case 13: case 36: case 40: case 52: case 53: case 79: return u"Standard Server";
    case 9: case 24: case 25: case 35: case 50: case 51: case 54: case 55: case 63:
      return u"Small Business Server";
    case 11: case 47: case 66: return u"Starter";
    case 17: case 29: return u"WEB Server";
    case 42: return u"Hyper-V";
    case 48: case 49: case 69: return u"Professional";
    case 103: return u"Professional con MediaCenter";
    default: return u"Undf:" + longText(type);
  }
}

Text versionName(uint32_t major, uint32_t minor, uint32_t build) {
  // Shown for minor numbers that have no name of their own: 6.3 gives "Windows Vista(3)".
  const Text m = u"(" + longText(minor) + u")";
  Text name;
  if (major <= 3) {
    name = u"Windows 98 or prior";
  } else if (major == 4) {
    name = u"Windows 2000";
  } else if (major == 5) {
    name = minor == 0 ? Text(u"Windows XP") : minor == 2 ? Text(u"Windows Server 2003") : u"Windows XP" + m;
  } else if (major == 6) {
    name = minor == 0 ? Text(u"Windows Vista") : minor == 1 ? Text(u"Windows Seven") : u"Windows Vista" + m;
  } else if (major == 7) {
    name = minor <= 1 ? Text(u"Windows SEVEN") : u"Windows SEVEN" + m;
  } else {
    name = u"Windows Unidentified : " + longText(major);
  }
  if (build == 2600) name = minor == 1 ? u"Windows 8.1" : u"Windows 8";
  return name;
}

Text readWindowsBit(Registry& reg) {
  // A 32-bit program learns from the emulation layer whether the system is
  // 64-bit; the system's processor tells the same.
  int32_t key = 0;
  // A key that does not open, like a missing or unknown processor name, counts as 32bit.
  if (reg.openKey(kHKeyLocalMachine, kEnvironmentKey, key) != kRegOk) return u"32bit";
  const Text arch = fact(reg, key, u"PROCESSOR_ARCHITECTURE").text;
  reg.closeKey(key);
  for (TextView wide : {u"AMD64", u"ARM64", u"IA64"}) {
    if (equalNoCase(arch, wide)) return u"64bit";
  }
  return u"32bit";
}

// For version 6.1, build 7601, Professional and "Service Pack 1", the first column is
// "Professional Windows Seven Service Pack 1" padded to 60, the second "Windows NT" padded to 12,
// and the last "Cod:7601.6.1.2.Service Pack 1;48H30".
Text windowsVersionText(Cl_QOR& o, Registry& reg) {
  const VersionRecord r = versionRecord(reg);
  // NoNul drops the character after a NUL too, so the padded service pack must stay last here, and
  // the product suffix is added only after the cleaning.
  Text code = NoNul(Variant(longText(r.build) + u"." + longText(r.major) + u"." + longText(r.minor) +
                            u"." + longText(r.platformId) + u"." + r.servicePack));
  Text edition;
  if (r.major >= 6) {
    edition = editionName(r.productType) + u" ";
    code += u";" + longText(r.productType) + u"H" + hexNumber(r.productType);
  }
  Text platformText;
  switch (r.platformId) {
    case 0: platformText = u"Windows 32s"; break;
    case 1: platformText = u"Windows 95/98"; break;
    case 2: platformText = u"Windows NT"; break;
    default: platformText = u" PlatformID Errato : " + longText(r.platformId);
  }
  Variant full(edition + versionName(r.major, r.minor, r.build) + u" " + NoNul(Variant(r.servicePack)));
  // MettiASin cuts a text longer than its field, so the field grows with the text beyond the least
  // width. The cap of 32767 keeps the cast to int16_t in range.
  const auto width = [](const Variant& v, size_t least) {
    return static_cast<int16_t>(std::min<size_t>(std::max(least, v.text().size()), 32767));
  };
  Variant plat(platformText);
  const int16_t fullWidth = width(full, 60), platWidth = width(plat, 12);
  return o.MettiASin(full, fullWidth) + u"|" + o.MettiASin(plat, platWidth) + u"|Cod:" + code + u"|";
}

// What the version members answer, kept with the registry's mark taken
// before it was read: the settings store's readers write both into their
// trace on every read, and the facts seldom change. A write anywhere in the
// registry, here or in another process, gives a new mark and a new reading.
class KeptFacts {
 public:
  // The flags bit and version say what is still wanted: each is cleared once a kept text serves
  // it, and those left set are read below.
  WindowsFacts get(Cl_QOR& o, Registry& reg, const Registry::Mark& now, bool bit, bool version) {
    WindowsFacts f;
    {
      std::lock_guard lock(mutex_);
      for (const Entry& e : entries_) {
        if (e.registry != &reg || !(e.mark == now)) continue;
        if (bit && e.bit) {
          f.bit = *e.bit;
          bit = false;
        }
        if (version && e.version) {
          f.version = *e.version;
          version = false;
        }
      }
    }
    if (!bit && !version) return f;
    // The registry is read with the mutex released, so threads that miss together may each do the
    // reading.
    if (bit) f.bit = readWindowsBit(reg);
    if (version) f.version = windowsVersionText(o, reg);
    // The search is repeated because another thread may have added or replaced entries while the
    // mutex was free.
    std::lock_guard lock(mutex_);
    Entry* e = nullptr;
    for (Entry& x : entries_)
      if (x.registry == &reg) e = &x;
    if (!e) e = &entries_.emplace_back(Entry{&reg, now, {}, {}});
    // A new mark discards both texts, even if only one was read now; otherwise the other would
    // pass as current under a mark it was not read at.
    if (!(e->mark == now)) *e = Entry{&reg, now, {}, {}};
    if (bit) e->bit = f.bit;
    if (version) e->version = f.version;
    return f;
  }

 private:
  struct Entry {
    // Only compared by address; the entry does not own the registry.
    const Registry* registry;
    Registry::Mark mark;
    // No value means not yet read under this mark, which differs from an empty text.
    std::optional<Text> bit, version;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_;
};

KeptFacts& keptFacts() {
  // One instance serves the whole process; C++ makes its first-use initialisation thread-safe.
  static KeptFacts kept;
  return kept;
}



}  // namespace

WindowsFacts windowsFacts(Cl_QOR& o, Registry& reg, bool justRead) {
  return keptFacts().get(o, reg, justRead ? reg.lastMark() : reg.mark(), true, true);
}

Text Cl_QOR::GetWindowsBit() {
  const SettingsScope inForce(settings());
  Registry& reg = platform().registry();
  // Asks for the word size alone, so a miss does not build the version line.
  return keptFacts().get(*this, reg, reg.mark(), true, false).bit;
}

Text Cl_QOR::GetWindowsVer() {
  const SettingsScope inForce(settings());
  Registry& reg = platform().registry();
  return keptFacts().get(*this, reg, reg.mark(), false, true).version;
}

}  // namespace qor
