// qor reg, run as a process on a prefix of its own.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
