#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/sqlite_registry.h"
#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::errorOf;
using test::ScratchPrefix;

class SettingsStore : public test::ItalianTest {
 protected:
  std::string trace() const { return ScratchPrefix::read(scratch_.driveC() / "JXRegistry_LOGz.txt"); }
  // The kind and data the registry keeps for a setting of "Fatture".
  std::pair<uint32_t, std::string> stored(TextView section, TextView name) {
    int32_t h = 0;
    // Marks a setting that is not there. The data keeps this mark when the key opens but has no
    // such value, which the tests rely on.
    std::pair<uint32_t, std::string> out{99, "<none>"};
    const Text key = u"SOFTWARE\\VASKEN_Tiam\\Fatture\\" + Text(section);
    if (p.registry().openKey(kHKeyLocalMachine, key, h) != kRegOk) return out;
    p.registry().queryValue(h, name, out.first, out.second);
    p.registry().closeKey(h);
    return out;
  }
  // The bytes of a stored text: each ASCII character followed by a zero byte, as in UTF-16 with
  // the low byte first, then the closing zero. "5" becomes 35 00 00 00.
  static std::string sz(const std::string& ascii) {
    std::string out;
    for (char c : ascii + '\0') {
      out.push_back(c);
      out.push_back('\0');
    }
    return out;
  }

  ScratchPrefix scratch_;
  test::RecordingPlatform p;
  Cl_QOR o{p};
};

TEST_F(SettingsStore, WholeNumbersAreDwordsUnderTheStoreRoot) {
  EXPECT_EQ(o.SAVERegInt(u"Stampa", u"Copie", 3, u"Fatture"), -1);
  EXPECT_EQ(stored(u"Stampa", u"Copie"), std::make_pair(uint32_t{kRegDword}, std::string("\3\0\0\0", 4)));
  EXPECT_EQ(o.LOADRegInt(u"Stampa", u"Copie", 1, u"Fatture"), 3);
  EXPECT_EQ(o.LOADRegInt(u"Stampa", u"Altro", 1, u"Fatture"), 1);
  EXPECT_EQ(o.SAVERegNumber(u"Stampa", u"Meno", -5, u"Fatture"), -1);
  EXPECT_EQ(o.LOADRegInt(u"Stampa", u"Meno", 0, u"Fatture"), -5);
  EXPECT_EQ(o.LOADRegNumber(u"Stampa", u"Meno", 0, u"Fatture"), -5);
  EXPECT_EQ(o.LOADRegNumber(u"Stampa", u"Copie", 0, u"Fatture"), 3);
  EXPECT_EQ(o.LOADRegNumber(u"Stampa", u"Altro", 7, u"Fatture"), 7);
  // The smallest whole number is the DWORD 0x80000000 and reads back as itself.
  EXPECT_EQ(o.SAVERegInt(u"Stampa", u"Minimo", INT32_MIN, u"Fatture"), -1);
  EXPECT_EQ(stored(u"Stampa", u"Minimo"), std::make_pair(uint32_t{kRegDword}, std::string("\0\0\0\x80", 4)));
  EXPECT_EQ(o.LOADRegInt(u"Stampa", u"Minimo", 0, u"Fatture"), INT32_MIN);
  EXPECT_EQ(o.LOADRegNumber(u"Stampa", u"Minimo", 0, u"Fatture"), -2147483648.0);
}

TEST_F(SettingsStore, TextsAndDatesAreStoredAsTexts) {
  EXPECT_EQ(o.SAVERegString(u"Ditta", u"Vuoto", u"", u"Fatture"), -1);
  // A setting that is there but empty is returned as it is; the default is for one that is
  // missing.
  EXPECT_EQ(o.LOADRegString(u"Ditta", u"Vuoto", u"x", u"Fatture"), u"");
  EXPECT_EQ(o.LOADRegString(u"Ditta", u"Manca", u"x", u"Fatture"), u"x");
  EXPECT_EQ(o.SAVERegString(u"Ditta", u"Nome", u"Rossi", u"Fatture"), -1);
  EXPECT_EQ(stored(u"Ditta", u"Nome"), std::make_pair(uint32_t{kRegSz}, sz("Rossi")));

  // Day number 39076 is 25 December 2006. It is stored as text in the Italian short form and
  // converted back when loaded.
  EXPECT_EQ(o.SAVERegDate(u"Ditta", u"Natale", Variant::date(39076), u"Fatture"), -1);
  EXPECT_EQ(stored(u"Ditta", u"Natale").second, sz("25/12/2006"));
  EXPECT_EQ(o.LOADRegDate(u"Ditta", u"Natale", Variant(), u"Fatture"), DateValue{39076});
  EXPECT_EQ(o.LOADRegDate(u"Ditta", u"Manca", Variant::date(1.5), u"Fatture"), DateValue{1.5});
  // A stored text that is no date raises an error; the default does not cover it.
  EXPECT_EQ(errorOf([&] { o.LOADRegDate(u"Ditta", u"Nome", Variant(), u"Fatture"); }), kTypeMismatch);

  EXPECT_EQ(o.SAVERegString(u"Ditta", u"Lettere", u"abc", u"Fatture"), -1);
  // The two number loaders part ways on a text such as "abc": LOADRegInt raises a type mismatch,
  // while LOADRegNumber returns 0.
  EXPECT_EQ(errorOf([&] { o.LOADRegInt(u"Ditta", u"Lettere", 0, u"Fatture"); }), kTypeMismatch);
  EXPECT_EQ(o.LOADRegNumber(u"Ditta", u"Lettere", 0, u"Fatture"), 0);
  EXPECT_EQ(o.SAVERegString(u"Ditta", u"Grande", u"3000000000", u"Fatture"), -1);
  // 3000000000 reads as a number but exceeds the int32_t limit of 2147483647.
  EXPECT_EQ(errorOf([&] { o.LOADRegInt(u"Ditta", u"Grande", 0, u"Fatture"); }), kOverflow);
}

TEST_F(SettingsStore, SetJXRegChoosesTheKindByTheValue) {
  struct Case {
    Variant val;
    JXReg_Enum kind;
    uint32_t storedKind;
    std::string data;
    Variant read;  // GetJXReg afterwards
  };
  // With JXReg_Numeric, whole numbers and True become a DWORD: 300 is 0x12C, stored as 2c 01 00
  // 00, and True is -1, stored as four ff bytes. A fraction, a date, Null and even the text "5"
  // are stored as text instead. Reading a DWORD gives its hexadecimal text, not a number.
  const Case cases[] = {
      {Variant(int32_t{300}), JXReg_Numeric, kRegDword, std::string("\x2c\x01\0\0", 4), Variant(u"&h00012C")},
      {Variant(2.0), JXReg_Numeric, kRegDword, std::string("\2\0\0\0", 4), Variant(u"&h000002")},
      {Variant(true), JXReg_Numeric, kRegDword, "\xff\xff\xff\xff", Variant(u"&hFFFFFFFF")},
      {Variant(2.5), JXReg_Numeric, kRegSz, sz("2,5"), Variant(u"2,5")},
      {Variant(u"5"), JXReg_Numeric, kRegSz, sz("5"), Variant(u"5")},
      {Variant(u"abc"), JXReg_Numeric, kRegSz, sz("abc"), Variant(u"abc")},
      {Variant::date(39076), JXReg_Numeric, kRegSz, sz("25/12/2006"), Variant(u"25/12/2006")},
      {Variant::null(), JXReg_Numeric, kRegSz, sz(""), Variant(u"")},
      {Variant(int16_t{7}), JXReg_String, kRegSz, sz("7"), Variant(u"7")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // Every case writes to the same name, so a save must replace the kind as well as the data of
    // the one before.
    EXPECT_TRUE(o.SetJXReg(Variant(u"Fatture"), Variant(u"Tipi"), u"v", c.val, c.kind));
    EXPECT_EQ(stored(u"Tipi", u"v"), std::make_pair(c.storedKind, c.data));
    EXPECT_EQ(o.GetJXReg(Variant(u"Fatture"), Variant(u"Tipi"), u"v", Variant()), c.read);
  }
  // Another kind stores nothing and answers how the key was opened.
  EXPECT_TRUE(o.SetJXReg(Variant(u"Fatture"), Variant(u"Nuova"), u"v", Variant(1), JXReg_Enum{2}));
  EXPECT_EQ(stored(u"Nuova", u"v").second, "<none>");
  // 1e10 is a whole number, so it is not stored as text like 2.5, but it does not fit in 32 bits
  // and raises an error.
  EXPECT_EQ(errorOf([&] { o.SetJXReg(Variant(u"Fatture"), Variant(u"Tipi"), u"v", Variant(1e10), JXReg_Numeric); }),
            kOverflow);
  // Null and Empty are empty texts in the key's path: no section is the
  // application's key itself, no application an empty level, which no key has.
  EXPECT_TRUE(o.SetJXReg(Variant(u"Fatture"), Variant(), u"x", Variant(u"1"), JXReg_String));
  EXPECT_EQ(o.GetJXReg(Variant(u"Fatture"), Variant::null(), u"x", Variant(int16_t{4})), Variant(u"1"));
  EXPECT_FALSE(o.SetJXReg(Variant::null(), Variant(u"Tipi"), u"x", Variant(u"1"), JXReg_String));
  // The default comes back as it was given.
  EXPECT_EQ(o.GetJXReg(Variant(u"Fatture"), Variant(u"Tipi"), u"manca", Variant(int16_t{4})),
            Variant(int16_t{4}));
}

TEST_F(SettingsStore, EveryReadLeavesSevenLinesInTheTrace) {
  o.SAVERegString(u"Ditta", u"Nome", u"Rossi", u"Fatture");
  EXPECT_EQ(o.LOADRegString(u"Ditta", u"Nome", u"x", u"Fatture"), u"Rossi");
  EXPECT_EQ(o.LOADRegString(u"Ditta", u"Manca", u"x", u"Fatture"), u"x");
  // Asked of the object because the answer can differ between machines.
  const std::string version = toUtf8(o.GetWindowsVer());
  // -2147483646 is the local machine root, 0x80000002, printed as a signed 32-bit number.
  const std::string read =
      "===== GetJXReg ===============\r\n"
      "===== KeyRoot    :-2147483646\r\n"
      "===== KeyName    :SOFTWARE\\VASKEN_Tiam\\Fatture\\Ditta\r\n";
  const std::string facts = "===== WinBit     :64bit\r\n===== WinVersion :" + version + "\r\n";
  // The save before the reads adds nothing to the trace. A missing setting is traced as JXERROR,
  // even though the caller of LOADRegString gets the default.
  EXPECT_EQ(trace(), read + "===== QueryValue :Nome\r\n" + facts + "===== GetJXRegistryValue      :Rossi\r\n" +
                         read + "===== QueryValue :Manca\r\n" + facts +
                         "===== GetJXRegistryValue      :JXERROR\r\n");
  EXPECT_EQ(o.GetJXRegistryValue(kHKeyCurrentUser, u"Manca", u"v"), Variant(u"JXERROR"));
}

// The trace's facts are kept between reads, and checked against the store
// as the value read left it: another process's change of them is in the
// trace of the next read, whether that read finds its value or not.
TEST_F(SettingsStore, TheTraceSeesAnotherProcesssChangeOfTheFactsAtOnce) {
  o.SAVERegString(u"Ditta", u"Nome", u"Rossi", u"Fatture");
  const auto bitOfLastRead = [&] {
    const std::string t = trace();
    const size_t at = t.rfind("===== WinBit     :");
    return at == std::string::npos ? std::string() : t.substr(at + 18, 5);
  };
  const auto import = [&](const char* arch) {
    const std::string file = (scratch_.dir() / "change.reg").string();
    ScratchPrefix::write(file, std::string("Windows Registry Editor Version 5.00\r\n"
                                           "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\"
                                           "Session Manager\\Environment]\r\n\"PROCESSOR_ARCHITECTURE\"=\"") +
                                   arch + "\"\r\n");
    return std::system(("'" QOR_TOOL_PATH "' reg import '" + file + "'").c_str());
  };
  EXPECT_EQ(o.LOADRegString(u"Ditta", u"Nome", u"x", u"Fatture"), u"Rossi");
  EXPECT_EQ(bitOfLastRead(), "64bit");
  ASSERT_EQ(import("x86"), 0);
  EXPECT_EQ(o.LOADRegString(u"Ditta", u"Nome", u"x", u"Fatture"), u"Rossi");
  EXPECT_EQ(bitOfLastRead(), "32bit");
  ASSERT_EQ(import("AMD64"), 0);
  EXPECT_EQ(o.LOADRegString(u"Ditta", u"Manca", u"x", u"Fatture"), u"x");
  EXPECT_EQ(bitOfLastRead(), "64bit");
}

TEST_F(SettingsStore, AnUnwritableTraceDoesNotStopTheReads) {
  // A folder cannot be opened for writing as a file, so each attempt to add to the trace fails.
  std::filesystem::create_directories(scratch_.driveC() / "JXRegistry_LOGz.txt");  // a folder in its place
  o.SAVERegInt(u"S", u"k", 9, u"Fatture");
  EXPECT_EQ(o.LOADRegInt(u"S", u"k", 0, u"Fatture"), 9);
}

// Another process in the middle of a long write (a big delete, an import)
// must not hold up a reader, nor make it take the default for the value.
TEST_F(SettingsStore, AReadDuringAnotherProcessesWriteAnswersTheStoredValueAtOnce) {
  const std::string db = (scratch_.dir() / "prefix" / "registry.db").string();
  {
    // The store as an earlier run left it; this process has not opened it yet.
    SqliteRegistry earlier(db);
    ASSERT_TRUE(earlier.seed(prefixSeed(u"mario")));
    int32_t h = 0;
    ASSERT_EQ(earlier.createKey(kHKeyLocalMachine, u"SOFTWARE\\VASKEN_Tiam\\Fatture\\Ditta", h), kRegOk);
    ASSERT_EQ(earlier.setValue(h, u"Nome", kRegSz, sz("stored")), kRegOk);
  }
  int held[2], release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // The other process: takes the write lock, changes the value, and keeps
    // the transaction open until told to go.
    ::close(held[0]);
    ::close(release[1]);
    sqlite3* c = nullptr;
    bool ok = sqlite3_open(db.c_str(), &c) == SQLITE_OK &&
              sqlite3_exec(c, "BEGIN IMMEDIATE; UPDATE vals SET data = x'00'", nullptr, nullptr,
                           nullptr) == SQLITE_OK;
    char b = ok ? 'y' : 'n';
    if (::write(held[1], &b, 1) != 1) ::_exit(2);
    (void)!::read(release[0], &b, 1);
    ::_exit(ok ? 0 : 1);
  }
  ::close(held[1]);
  ::close(release[0]);
  char b = 0;
  ASSERT_EQ(::read(held[0], &b, 1), 1);
  ASSERT_EQ(b, 'y');
  const auto start = std::chrono::steady_clock::now();
  const Text read = o.LOADRegString(u"Ditta", u"Nome", u"dflt", u"Fatture");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(release[1]);
  int status = 0;
  ::waitpid(writer, &status, 0);
  ::close(held[0]);
  EXPECT_EQ(read, u"stored");
  EXPECT_LT(seconds, 1.0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A store that cannot be read is not a missing value to the registry
// functions, but the store's readers keep their rule: the caller's default,
// and the trace's last line ends in "JXERROR".
TEST_F(SettingsStore, ADamagedStoreGivesTheDefaultWithJxErrorInTheTrace) {
  ScratchPrefix::write(scratch_.dir() / "prefix" / "registry.db", std::string(8192, 'x'));
  EXPECT_EQ(o.LOADRegString(u"Ditta", u"Nome", u"dflt", u"Fatture"), u"dflt");
  const std::string t = trace();
  EXPECT_TRUE(t.ends_with("===== GetJXRegistryValue      :JXERROR\r\n")) << t;
  uint32_t kind;
  std::string data;
  EXPECT_EQ(p.registry().queryKeyValue(kHKeyLocalMachine, u"SOFTWARE", u"x", kind, data), kRegIoFailed);
  int32_t h = 0;
  EXPECT_EQ(p.registry().openKey(kHKeyLocalMachine, u"SOFTWARE", h), kRegIoFailed);
  EXPECT_EQ(o.SAVERegString(u"Ditta", u"Nome", u"x", u"Fatture"), 0);
}

}  // namespace
}  // namespace qor
