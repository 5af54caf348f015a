// qor reg, run as a process on a prefix of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sqlite_registry.h"
#include "support/scratch.h"
#include "support/test_util.h"
#include "support/tool_run.h"

namespace {

using Outcome = qor::test::ToolOutcome;

// Feeds .reg files to the command and checks its output, error text, exit status and exported
// files. Registry content outlives a single run: what import stores, later query and export runs
// read back, so the order of runs within a test matters. The scratch prefix is a fixture member,
// so each test starts with a new one.
class RegCommand : public ::testing::Test {
 protected:
  Outcome run(const std::string& args) { return qor::test::runTool(scratch_.dir(), "reg " + args); }
  // Builds UTF-16LE with its byte order mark: "A" becomes FF FE 41 00. A zero high byte is right
  // for ASCII input only.
  static std::string utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
      out.push_back(c);
      out.push_back('\0');
    }
    return out;
  }

  qor::test::ScratchPrefix scratch_;
};

TEST_F(RegCommand, ImportsQueriesAndExportsBackTheSameFile) {
  // Both the import's input and the expected export, so it must keep the exact form export writes,
  // down to value order, eight-digit dwords and blank lines.
  const std::string reg =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VASKEN_Tiam\\Fatture]\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VASKEN_Tiam\\Fatture\\Stampa]\r\n"
      "@=\"predefinita\"\r\n"
      "\"Copie\"=dword:00000003\r\n"
      "\"Stampante\"=\"\\\\\\\\server\\\\laser\"\r\n"
      "\"Firma\"=hex:01,0a,ff\r\n"
      "\"Elenco\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n\r\n";
  qor::test::writeFile(scratch_.dir() / "in.reg", utf16(reg));
  EXPECT_EQ(run("import in.reg").status, 0);

  const Outcome q = run("query 'HKLM\\SOFTWARE\\VASKEN_Tiam\\Fatture\\Stampa'");
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.out,
            "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\VASKEN_Tiam\\Fatture\\Stampa\n"
            "    (Default)    REG_SZ    predefinita\n"
            "    Copie    REG_DWORD    0x3\n"
            "    Stampante    REG_SZ    \\\\server\\laser\n"
            "    Firma    REG_BINARY    010AFF\n"
            "    Elenco    REG_MULTI_SZ    a\\0b\n"
            "\n");
  EXPECT_EQ(run("query 'HKLM\\SOFTWARE\\VASKEN_Tiam\\Fatture'").out,
            "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\VASKEN_Tiam\\Fatture\n\n"
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\VASKEN_Tiam\\Fatture\\Stampa\n");
  // Asked for as copie, found as Copie: the name matches whatever its case, and the stored
  // spelling is printed.
  EXPECT_EQ(run("query 'HKLM\\SOFTWARE\\VASKEN_Tiam\\Fatture\\Stampa' copie").out,
            "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\VASKEN_Tiam\\Fatture\\Stampa\n"
            "    Copie    REG_DWORD    0x3\n");

  EXPECT_EQ(run("export 'HKEY_LOCAL_MACHINE\\SOFTWARE\\VASKEN_Tiam\\Fatture' out.reg").status, 0);
  EXPECT_EQ(qor::test::readFile(scratch_.dir() / "out.reg"), utf16(reg));
  // With no file name the export goes to standard output. In this format hex(7) takes one byte for
  // each of these characters, so a, b and the terminators need five bytes, not ten.
  const Outcome e = run("export --regedit4 'HKLM\\SOFTWARE\\VASKEN_Tiam\\Fatture\\Stampa'");
  EXPECT_EQ(e.out,
            "REGEDIT4\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VASKEN_Tiam\\Fatture\\Stampa]\r\n"
            "@=\"predefinita\"\r\n"
            "\"Copie\"=dword:00000003\r\n"
            "\"Stampante\"=\"\\\\\\\\server\\\\laser\"\r\n"
            "\"Firma\"=hex:01,0a,ff\r\n"
            "\"Elenco\"=hex(7):61,00,62,00,00\r\n\r\n");
}

TEST_F(RegCommand, ProblemsAreToldWithTheirExitStatus) {
  qor::test::writeFile(scratch_.dir() / "bad.reg", "REGEDIT4\n[HKCU\\A]\n\"v\"=dword:xyz\n");
  struct Case {
    std::string args;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {"import bad.reg", "qor reg: bad.reg:3: a dword takes 1 to 8 hex digits\n", 1},
      {"import missing.reg", "qor reg: cannot read missing.reg\n", 1},
      {"query 'HKCU\\Nothing'", "qor reg: HKCU\\Nothing: no such key\n", 1},
      {"query 'HKCU\\Environment' Nothing", "qor reg: HKCU\\Environment: no value Nothing\n", 1},
      {"query 'HKXX\\A'", "qor reg: HKXX\\A: unknown root key\n", 1},
      {"export 'HKCU\\Nothing'", "qor reg: HKCU\\Nothing: no such key\n", 1},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.err, c.err) << c.args;
    EXPECT_EQ(o.status, c.status) << c.args;
    EXPECT_EQ(o.out, "") << c.args;
  }
  // Status 2 marks a malformed command line; a well-formed request that fails, as in the table
  // above, gives 1.
  EXPECT_EQ(run("").status, 2);
  EXPECT_EQ(run("import").status, 2);
  EXPECT_EQ(run("rename a b").status, 2);
  // Nothing of the bad file was applied.
  EXPECT_EQ(run("query 'HKCU\\A'").status, 1);
}

// One rule for the whole export: standard output is UTF-8, key, names and
// data alike; a REGEDIT4 file is the ANSI code page, "?" only where it has
// no character, as the registry editor writes it (each half of a surrogate
// pair is one, as Windows converts). A character beyond the
// Basic Multilingual Plane shows as itself.
TEST_F(RegCommand, TextsKeepTheirCharactersOnStandardOutputAndTheAnsiPageInAFile) {
  const std::string reg =
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Citt\xc3\xa0]\r\n"
      "\"Pre\xc3\xa7o\"=\"10 \xe2\x82\xac \xc4\x80 \xf0\x9d\x84\x9e\"\r\n";
  qor::test::writeFile(scratch_.dir() / "in.reg", reg);  // UTF-8 without a mark
  ASSERT_EQ(run("import in.reg").status, 0);
  EXPECT_EQ(run("query 'HKCU\\Citt\xc3\xa0'").out,
            "\nHKEY_CURRENT_USER\\Citt\xc3\xa0\n"
            "    Pre\xc3\xa7o    REG_SZ    10 \xe2\x82\xac \xc4\x80 \xf0\x9d\x84\x9e\n\n");
  EXPECT_EQ(run("export --regedit4 'HKCU\\Citt\xc3\xa0'").out,
            "REGEDIT4\r\n\r\n"
            "[HKEY_CURRENT_USER\\Citt\xc3\xa0]\r\n"
            "\"Pre\xc3\xa7o\"=\"10 \xe2\x82\xac \xc4\x80 \xf0\x9d\x84\x9e\"\r\n\r\n");
  ASSERT_EQ(run("export --regedit4 'HKCU\\Citt\xc3\xa0' out.reg").status, 0);
  EXPECT_EQ(qor::test::readFile(scratch_.dir() / "out.reg"),
            "REGEDIT4\r\n\r\n"
            "[HKEY_CURRENT_USER\\Citt\xe0]\r\n"
            "\"Pre\xe7o\"=\"10 \x80 ? ??\"\r\n\r\n");  // a "?" for each half of a pair
}

// A store that cannot be read is told as such, never as a missing key.
TEST_F(RegCommand, AnUnreadableStoreIsToldWithItsReason) {
  qor::test::writeFile(scratch_.dir() / "prefix" / "registry.db", std::string(8192, 'x'));
  const std::string reason = "the registry database could not be read or written (status 1016)\n";
  for (const char* args : {"query 'HKCU\\Environment'", "export 'HKCU\\Environment'"}) {
    const Outcome o = run(args);
    EXPECT_EQ(o.err, "qor reg: HKCU\\Environment: " + reason) << args;
    EXPECT_EQ(o.status, 1) << args;
    EXPECT_EQ(o.out, "") << args;
  }
  qor::test::writeFile(scratch_.dir() / "in.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n");
  const Outcome i = run("import in.reg");
  EXPECT_EQ(i.err, "qor reg: in.reg:3: the registry refused the change: " + reason);
  EXPECT_EQ(i.status, 1);
}

// A key holding a value of 50 MB, written straight into the prefix's store.
class RegCommandLargeValue : public RegCommand {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not live under a limit of address space";
#endif
    std::filesystem::create_directories(scratch_.dir() / "prefix");
    qor::SqliteRegistry reg((scratch_.dir() / "prefix" / "registry.db").string());
    reg.seed(qor::prefixSeed(u"mario"));
    int32_t h = 0;
    ASSERT_EQ(reg.createKey(qor::kHKeyCurrentUser, u"Software\\Grande", h), qor::kRegOk);
    ASSERT_EQ(reg.setValue(h, u"Dati", qor::kRegBinary, std::string(50 << 20, 'x')), qor::kRegOk);
    ASSERT_EQ(reg.setValue(h, u"Nome", qor::kRegSz, utf16le("abc")), qor::kRegOk);
  }
  static std::string utf16le(const std::string& ascii) { return utf16(ascii + '\0').substr(2); }
  std::vector<std::string> leftOver() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(scratch_.dir())) {
      const std::string n = e.path().filename().string();
      if (n.starts_with("out.reg")) names.push_back(n);
    }
    return names;
  }
};

// Memory that runs out on the way ends the export with a message and status
// 1, and no file, whole or partial, is left where the export was going.
TEST_F(RegCommandLargeValue, AnExportThatRunsOutOfMemorySaysSoAndLeavesNoFile) {
  const Outcome r = qor::test::runTool(scratch_.dir(), "reg export 'HKCU\\Software\\Grande' out.reg", "",
                                       "", "<in >out", "ulimit -v 250000 &&");
  EXPECT_EQ(r.err, "qor reg: out of memory\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(leftOver(), std::vector<std::string>{});
  const Outcome q = qor::test::runTool(scratch_.dir(), "reg query 'HKCU\\Software\\Grande'", "", "",
                                       "<in >out", "ulimit -v 150000 &&");
  EXPECT_EQ(q.err, "qor reg: out of memory\n");
  EXPECT_EQ(q.status, 1);
  EXPECT_EQ(q.out, "");
  // Without the limit the same export is whole.
  EXPECT_EQ(run("export 'HKCU\\Software\\Grande' out.reg").status, 0);
  EXPECT_GT(std::filesystem::file_size(scratch_.dir() / "out.reg"), 300u << 20);
}

// Listing a key's values reads names and sizes; a value over the listing's
// 1024 bytes is never read, so the listing needs no more memory for it.
TEST_F(RegCommandLargeValue, ListingValuesUnderAMemoryLimitNeverReadsTheLargeOne) {
  const Outcome r = qor::test::runTool(
      scratch_.dir(), "--batch",
      "[\"RegOpenKey\",-2147483647,\"Software\\\\Grande\",0]\n[\"RegEnumValue\",1024,0]\n", "",
      "<in >out", "ulimit -v 60000 &&");
  EXPECT_EQ(r.out,
            "{\"result\":true,\"byref\":[-2147483647,\"Software\\\\Grande\",1024]}\n"
            "{\"result\":{\"$\":\"array\",\"of\":\"text\",\"lb\":[0,0],"
            "\"v\":[[\"Dati\",\"Nome\"],[\"\",\"abc\"],[\"\",\"0\"]]},"
            "\"byref\":[1024,2]}\n");
  EXPECT_EQ(r.status, 0);
}

// A .reg file too large for the memory left is refused with a message, as
// the batch answers error 7, and changes nothing.
TEST_F(RegCommand, AnImportThatRunsOutOfMemorySaysSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not live under a limit of address space";
#endif
  std::string reg = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Grande]\r\n\"Dati\"=hex:00";
  reg.reserve(reg.size() + (60u << 20));
  for (int i = 1; i < (20 << 20); ++i) reg += ",00";
  reg += "\r\n";
  qor::test::writeFile(scratch_.dir() / "big.reg", reg);
  const Outcome r = qor::test::runTool(scratch_.dir(), "reg import big.reg", "", "", "<in >out",
                                       "ulimit -v 150000 &&");
  EXPECT_EQ(r.err, "qor reg: out of memory\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(run("query 'HKCU\\Software\\Grande'").status, 1);
}

}  // namespace
