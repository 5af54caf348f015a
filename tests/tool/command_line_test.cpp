// The command line of the qor tool as a user types it: the option
// conventions, help topics, batches from files and the progress line, each
// by its exit status and the first line it prints.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/test_util.h"
#include "support/tool_run.h"

namespace {

using Outcome = qor::test::ToolOutcome;

std::string firstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two files of calls: one from Windows (a byte order mark, CR LF, no
    // line end after its last line), one plain.
    qor::test::writeFile(scratch_.path() / "a.jsonl",
                         "\xEF\xBB\xBF[\"MettiADes\",\"ab\",4]\r\n[\"Usr_God\",\"x\"]");
    qor::test::writeFile(scratch_.path() / "b.jsonl", "[\"Usr_God\"]\n");
    qor::test::writeFile(scratch_.path() / "keys.reg",
                         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Ditta]\n\"a\"=\"1\"\n\n"
                         "[HKEY_CURRENT_USER\\Software\\Ditta\\Sub]\n\"b\"=dword:00000002\n");
  }
  Outcome run(const std::string& args, const std::string& input = "[\"MettiADes\",\"cd\",3]\n",
              const std::string& redirect = "<in >out", const std::string& prelude = "") const {
    return qor::test::runTool(scratch_.path(), args, input, {}, redirect, prelude);
  }

  qor::test::ScratchFolder scratch_;
};

TEST_F(CommandLine, StatusAndFirstLine) {
  struct Case {
    const char* args;
    int status;
    const char* out;  // first line of standard output
    const char* err;  // first line of standard error
  };
  const Case cases[] = {
      // Values after = or in the next word; -- ends the options; everything
      // after a member's name is an argument, a negative number too.
      {"--regional=it-IT MettiADes 12,5 6", 0, "  12,5", ""},
      {"--regional it-IT MettiADes 12,5 6", 0, "  12,5", ""},
      {"--regional=en-US MettiADes 12.5 6", 0, "  12.5", ""},
      {"MettiADes -5 6", 0, "    -5", ""},
      {"--regional it-IT -- MettiADes -5,5 6", 0, "  -5,5", ""},
      {"-- --batch", 1, "",
       "qor: error 438: Object doesn't support this property or method (no member '--batch'; see qor --list)"},
      {"MettiADes --batch 8", 0, " --batch", ""},
      {"--today=2006-12-25T10:00:00 --regional=it-IT --batch", 0,
       "{\"result\":\" cd\",\"byref\":[\"cd\",3]}", ""},
      {"--reg it-IT MettiADes 12,5 6", 0, "  12,5", ""},
      // Options before reg.
      {"--regional it-IT reg query 'HKCU\\Nothing'", 1, "", "qor reg: HKCU\\Nothing: no such key"},
      {"--regional=it-IT reg query 'HKCU\\Environment'", 0, "", ""},
      // Help topics print their usage and exit 0.
      {"--help", 0, "usage: qor [--regional NAME[;FIELD=VALUE...]] [--today YYYY-MM-DDTHH:MM:SS] MODE", ""},
      {"help", 0, "usage: qor [--regional NAME[;FIELD=VALUE...]] [--today YYYY-MM-DDTHH:MM:SS] MODE", ""},
      {"help batch", 0, "usage: qor [OPTION...] --batch [FILE...]", ""},
      {"--help batch", 0, "usage: qor [OPTION...] --batch [FILE...]", ""},
      {"help reg", 0, "usage: qor reg import [--progress|--no-progress] FILE", ""},
      {"-h reg", 0, "usage: qor reg import [--progress|--no-progress] FILE", ""},
      {"reg --help", 0, "usage: qor reg import [--progress|--no-progress] FILE", ""},
      {"reg query --help", 0, "usage: qor reg import [--progress|--no-progress] FILE", ""},
      {"reg import -h", 0, "usage: qor reg import [--progress|--no-progress] FILE", ""},
      {"help GetPipeStr", 0,
       "GetPipeStr(ByRef T_Row As String, ByRef Pos As Integer, Optional ByRef Sep As String = \"|\", "
       "Optional ByRef Trimmed As Boolean = False) As String",
       ""},
      {"help Nope", 1, "",
       "qor: error 438: Object doesn't support this property or method (no member 'Nope'; see qor --list)"},
      // Member errors in the tool's voice.
      {"PoniADes x -1", 1, "", "qor: error 5: Invalid procedure call or argument"},
      {"MettiADes a b", 1, "", "qor: error 13: Type mismatch"},
      // A usage error is one line saying where the usage is.
      {"", 2, "", "qor: a mode is needed; see qor --help"},
      {"--bogus", 2, "", "qor: unknown option '--bogus'; see qor --help"},
      {"--bogus=1 --batch", 2, "", "qor: unknown option '--bogus=1'; see qor --help"},
      {"-x", 2, "", "qor: unknown option '-x'; see qor --help"},
      {"-5 MettiADes", 2, "", "qor: unknown option '-5'; see qor --help"},
      {"--batch -xh", 2, "", "qor: unknown option '-x'; see qor --help"},
      {"--b", 2, "", "qor: option '--b' is ambiguous (--batch, --by-name); see qor --help"},
      {"--version=2", 2, "", "qor: --version takes no value; see qor --help"},
      {"--regional", 2, "", "qor: --regional needs a name; see qor --help"},
      {"--today", 2, "", "qor: --today needs a date and time as YYYY-MM-DDTHH:MM:SS; see qor --help"},
      {"--today=2006-12-25 --batch", 2, "",
       "qor: --today needs a date and time as YYYY-MM-DDTHH:MM:SS; see qor --help"},
      {"--regional=xx-XX --batch", 2, "",
       "qor: --regional: unknown regional settings 'xx-XX' (presets: it-IT, en-US); see qor --help"},
      {"--batch --list", 2, "", "qor: one mode only; see qor --help"},
      {"--list MettiADes", 2, "", "qor: unexpected 'MettiADes'; see qor --help"},
      {"--by-name MettiADes ab 4", 2, "", "qor: --by-name goes with --list; see qor --help"},
      {"help MettiADes FmtNum", 2, "", "qor: help takes one name, not 'FmtNum'; see qor --help"},
      {"reg", 2, "", "qor reg: a command is needed; see qor reg --help"},
      {"reg rename a b", 2, "", "qor reg: unknown command 'rename'; see qor reg --help"},
      {"reg import", 2, "", "qor reg: import takes one FILE; see qor reg --help"},
      {"reg --bogus import x", 2, "", "qor reg: unknown option '--bogus'; see qor reg --help"},
      {"reg query HKCU --regedit4", 2, "", "qor reg: --regedit4 goes with export; see qor reg --help"},
      {"reg export --progress HKCU", 2, "", "qor reg: --progress goes with import; see qor reg --help"},
      // A command's option may stand among its arguments.
      {"reg export 'HKCU\\Environment' --regedit4", 0, "REGEDIT4\r", ""},
      {"reg export --regedit4 -- 'HKCU\\Environment'", 0, "REGEDIT4\r", ""},
      // Batches from files, "-" for standard input.
      {"--batch a.jsonl", 0, "{\"result\":\"  ab\",\"byref\":[\"ab\",4]}", ""},
      {"--batch - a.jsonl", 0, "{\"result\":\" cd\",\"byref\":[\"cd\",3]}", ""},
      {"--batch a.jsonl missing.jsonl", 1, "", "qor: cannot read missing.jsonl: No such file or directory"},
      {"--batch /", 1, "", "qor: cannot read /: Is a directory"},
      {"--batch=a.jsonl", 2, "", "qor: --batch takes no value; see qor --help"},
      // The progress line: never on a file unless forced.
      {"--batch a.jsonl", 0, "{\"result\":\"  ab\",\"byref\":[\"ab\",4]}", ""},
      {"--no-progress --batch a.jsonl", 0, "{\"result\":\"  ab\",\"byref\":[\"ab\",4]}", ""},
      {"reg import keys.reg", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("qor ") + c.args);
    const Outcome r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(firstLine(r.out), c.out);
    EXPECT_EQ(firstLine(r.err), c.err);
    // A usage error is one line, never the whole usage.
    if (c.status == 2) {
      EXPECT_EQ(r.err, std::string(c.err) + "\n");
    }
  }
}

// --help states the regional settings in force when none are given.
TEST_F(CommandLine, HelpStatesTheRegionalDefault) {
  const Outcome r = run("--help");
  EXPECT_NE(r.out.find("Without --regional the regional settings are those of QOR_REGIONAL; without it,\n"
                       "en-US when the first set of LC_ALL, LC_NUMERIC and LANG begins en_US, else\n"
                       "it-IT"),
            std::string::npos)
      << r.out;
  // And it fits a terminal.
  for (const std::string& line : qor::test::lines(r.out)) EXPECT_LE(line.size(), 80u) << line;
}

// The files and standard input are answered in the order named, each file a
// whole, through one object.
TEST_F(CommandLine, BatchOfFilesInOrder) {
  const Outcome r = run("--batch a.jsonl - b.jsonl");
  EXPECT_EQ(r.out,
            "{\"result\":\"  ab\",\"byref\":[\"ab\",4]}\n"
            "{\"result\":{\"$\":\"empty\"},\"byref\":[\"x\"]}\n"
            "{\"result\":\" cd\",\"byref\":[\"cd\",3]}\n"
            "{\"result\":\"x\",\"byref\":[]}\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  // A file that cannot be opened stops the batch before any answer.
  const Outcome missing = run("--batch a.jsonl missing.jsonl");
  EXPECT_EQ(missing.out, "");
}

// --progress draws the line even where standard error is a file, and clears
// it at the end; with a regular file it says how far through the bytes.
TEST_F(CommandLine, ForcedProgressLine) {
  const std::regex batchLine(
      "(\rqor: [0-9]+ lines?, [0-9]+%, [0-9]+ lines/s\x1b\\[K)+\r\x1b\\[K");
  const std::regex pipeLine("(\rqor: [0-9]+ lines?, [0-9]+ lines/s\x1b\\[K)+\r\x1b\\[K");
  const std::regex regLine("(\rqor reg: [0-9]+ keys?, [0-9]+%, [0-9]+ keys/s\x1b\\[K)+\r\x1b\\[K");
  struct Case {
    const char* args;
    const char* prelude;
    const char* redirect;
    const std::regex& err;
  } cases[] = {
      {"--progress --batch a.jsonl b.jsonl", "", "<in >out", batchLine},
      {"--batch --progress", "", "<in >out", batchLine},
      {"--progress --batch", "cat in |", ">out", pipeLine},
      {"--no-progress --progress --batch -", "", "<in >out", batchLine},
      {"reg import --progress keys.reg", "", "<in >out", regLine},
      {"--progress reg import keys.reg", "", "<in >out", regLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("qor ") + c.args);
    const Outcome r = run(c.args, "[\"MettiADes\",\"cd\",3]\n", c.redirect, c.prelude);
    EXPECT_TRUE(std::regex_match(r.err, c.err)) << r.err;
    EXPECT_EQ(r.status, 0);
  }
  // The answers are untouched by it.
  EXPECT_EQ(run("--progress --batch a.jsonl b.jsonl").out, run("--batch a.jsonl b.jsonl").out);
}

}  // namespace
