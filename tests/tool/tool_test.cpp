// The qor command-line tool, run as a process: arguments and standard input
// in, standard output, standard error and the exit status out.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "qor/automation.h"
#include "qor/dispatch.h"
#include "support/test_util.h"
#include "tools/qor/collection.h"

namespace {

struct Outcome {
  std::string out, err;
  int status;
};

class ToolProcess : public ::testing::Test {
 protected:
  // args is a shell fragment; the tool gets its own prefix so that nothing it
  // does reaches the user's.
  Outcome run(const std::string& args, const std::string& input) const {
    const std::string d = scratch_.path().string();
    qor::test::writeFile(d + "/in", input);
    const std::string cmd = "cd '" + d + "' && QOR_PREFIX='" + d + "/prefix' '" QOR_TOOL_PATH
                            "' " + args + " <in >out 2>err";
    const int rc = std::system(cmd.c_str());
    return {qor::test::readFile(d + "/out"), qor::test::readFile(d + "/err"),
            WIFEXITED(rc) ? WEXITSTATUS(rc) : -1};
  }

  qor::test::ScratchFolder scratch_;
};

struct Case {
  const char* args;
  const char* input;
  const char* out;
  const char* err;  // nullptr: not checked
  int status;
};

TEST_F(ToolProcess, CallsAndAnswers) {
  const Case cases[] = {
      // One call from the command line.
      {"MettiInCentro ab 5", "", "  ab \n", "", 0},
      {"--regional it-IT MettiADes 12,5 6", "", "  12,5\n", "", 0},
      {"'' 1", "", "",
       "error 438: Object doesn't support this property or method (no member ''; see qor --list)\n",
       1},
      {"Nope", "", "",
       "error 438: Object doesn't support this property or method (no member 'Nope'; see qor "
       "--list)\n",
       1},
      {"PoniADes x -1", "", "", "error 5: Invalid procedure call or argument\n", 1},
      {"MettiADes a b", "", "", "error 13: Type mismatch\n", 1},
      {"mettiades ab 4", "", "  ab\n", "", 0},
      // Batch: by-reference write-backs follow the regional settings.
      {"--batch --regional it-IT", "[\"MettiADes\", 12.5, 6]\n",
       "{\"result\":\"  12,5\",\"byref\":[\"12,5\",6]}\n", "", 0},
      {"--regional en-US --batch", "[\"MettiADes\", 12.5, 6]\n",
       "{\"result\":\"  12.5\",\"byref\":[\"12.5\",6]}\n", "", 0},
      {"--batch", "[\"PoniADes\", \"x\", -1]\n",
       "{\"error\":{\"number\":5,\"description\":\"Invalid procedure call or argument\"},"
       "\"byref\":[\"x\",-1]}\n",
       "", 0},
      {"--batch", "[\"Nope\", 1]\n",
       "{\"error\":{\"number\":438,\"description\":\"Object doesn't support this property or "
       "method\"},\"byref\":[1]}\n",
       "", 0},
      {"--batch", "[\"MettiADes\"]\n[\"MettiADes\",\"a\",1,\"\",2]\n",
       "{\"error\":{\"number\":449,\"description\":\"Argument not optional\"},\"byref\":[]}\n"
       "{\"error\":{\"number\":450,\"description\":\"Wrong number of arguments or invalid "
       "property assignment\"},\"byref\":[\"a\",1,\"\",2]}\n",
       "", 0},
      // A malformed line answers on its own line and the batch goes on; blank
      // lines are skipped.
      {"--batch", "[\"MettiADes\" 5]\n\n  \r\n{\"$\":\"i2\"}\n[\"MettiADes\",{\"$\":\"i2\",\"v\":1e9},1]\n[\"MettiADes\",\"ab\",4]\n",
       "{\"error\":{\"number\":5,\"description\":\"Invalid JSON at column 14: expected ',' or "
       "']'\",\"unreadable\":true},\"byref\":[]}\n"
       "{\"error\":{\"number\":5,\"description\":\"a call is a JSON array [\\\"Name\\\", arg, "
       "...]\",\"unreadable\":true},\"byref\":[]}\n"
       "{\"error\":{\"number\":5,\"description\":\"argument 1: not a whole number in the range "
       "of i2: 1e9\",\"unreadable\":true},\"byref\":[]}\n"
       "{\"result\":\"  ab\",\"byref\":[\"ab\",4]}\n",
       "", 0},
      // Texts pass through whole: NUL, a lone surrogate, non-ASCII.
      {"--batch", "[\"MettiADes\",\"\\u00e9\\u0000\\ud800\",4]\n",
       "{\"result\":\" \xC3\xA9\\u0000\\uD800\",\"byref\":[\"\xC3\xA9\\u0000\\uD800\",4]}\n",
       "", 0},
      // One object serves the whole batch.
      {"--batch", "[\"Usr_God\",\"abc\"]\n[\"Usr_God\"]\n",
       "{\"result\":{\"$\":\"empty\"},\"byref\":[\"abc\"]}\n{\"result\":\"abc\",\"byref\":[]}\n",
       "", 0},
      // Usage errors.
      {"", "", "", nullptr, 2},
      {"--regional xx-XX MettiADes a 1", "", "", nullptr, 2},
      {"--regional", "", "", nullptr, 2},
      {"--today 2006-13-01T00:00:00 --batch", "", "", nullptr, 2},
      {"--today 2006-12-25 --batch", "", "", nullptr, 2},
      {"--bogus", "", "", nullptr, 2},
      {"--batch extra", "", "", nullptr, 2},
      {"--list MettiADes", "", "", nullptr, 2},
      {"--batch --list", "", "", nullptr, 2},
      {"--help MettiADes --batch", "", "", nullptr, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("qor ") + c.args + " <<< " + c.input);
    const Outcome r = run(c.args, c.input);
    EXPECT_EQ(r.out, c.out);
    if (c.err) {
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(r.status, c.status);
  }
}

// The listings are the dispatcher's own table, line for line, then the
// batch collection's members.
TEST_F(ToolProcess, ListsMembersAndHelpsWithOne) {
  std::vector<std::pair<qor::Text, qor::Text>> members;  // name and signature
  for (const auto& m : qor::dispatch::members()) members.emplace_back(m.name, qor::dispatch::signature(m));
  for (const auto& c : qor::tool::collectionMembers()) members.emplace_back(c.name, c.signature);
  auto listing = [&] {
    std::string s;
    for (const auto& [name, signature] : members) s += qor::toUtf8(signature) + "\n";
    return s;
  };
  const Outcome inOrder = run("--list", "");
  EXPECT_EQ(inOrder.out, listing());
  EXPECT_EQ(inOrder.status, 0);
  EXPECT_LT(inOrder.out.find("\nPoniADes("), inOrder.out.find("\nMettiADes("));

  std::sort(members.begin(), members.end(),
            [](const auto& a, const auto& b) { return qor::lower(a.first) < qor::lower(b.first); });
  const Outcome byName = run("--by-name --list", "");
  EXPECT_EQ(byName.out, listing());
  EXPECT_EQ(byName.status, 0);
  EXPECT_LT(byName.out.find("\nMettiADes("), byName.out.find("\nPoniADes("));

  const qor::dispatch::Member* m = qor::dispatch::find(u"MettiADes");
  ASSERT_NE(m, nullptr);
  ASSERT_STRNE(m->doc, "");
  const Outcome help = run("--help mettiades", "");
  EXPECT_EQ(help.out, qor::toUtf8(qor::dispatch::signature(*m)) + "\n  " + m->doc + "\n");
  EXPECT_EQ(help.status, 0);
  const Outcome collection = run("--help col_qor.count", "");
  EXPECT_EQ(collection.out,
            "Col_QOR.Count As Long (property)\n  The number of items in the batch's collection.\n");
}

// The pipe and binary members in a batch, as a user runs them: results,
// write-backs, errors and the list window in "ui".
TEST_F(ToolProcess, PipeAndBinaryMembersInABatch) {
  const std::pair<const char*, const char*> calls[] = {
      {R"(["GetPipeStr","a|b|c|",3])",
       R"({"result":"c","byref":["a|b|c|",3]})"},
      {R"(["GetPipeStr","a|b|c|",4])",
       R"({"result":"","byref":["a|b|c|",4]})"},
      {R"(["GetPipeStr","a||c",2])",
       R"({"result":"","byref":["a||c",2]})"},
      {R"(["PipeBegin","ab|cd|ef",2])",
       R"({"result":4,"byref":["ab|cd|ef",2]})"},
      {R"(["PipeEnd","ab|cd|ef",2])",
       R"({"result":6,"byref":["ab|cd|ef",2]})"},
      {R"(["SostPipeStr","a|b",5,"Z"])",
       R"({"result":"a|bZ|","byref":["a|b",5,"Z"]})"},
      {R"(["SostPipeStr","a|b",0,"Z"])",
       R"({"result":"Z|b|","byref":["a|b",{"$":"i2","v":1},"Z"]})"},
      {R"(["PipeSost","a|  12|x",2,"7","|",true])",
       R"({"result":"a|   7|x","byref":["a|  12|x",2,"7","|",true]})"},
      {R"(["PipeCount","|"])",
       R"({"result":1,"byref":["|"]})"},
      {R"(["PipeCount","||"])",
       R"({"result":2,"byref":["||"]})"},
      {R"(["PipeDove","ab|cd|ef",4])",
       R"({"result":{"$":"i2","v":0},"byref":["ab|cd|ef",4]})"},
      {R"(["Pipe2Rows","a|b"])",
       R"({"result":"   1 :a<\r\n   2 :b<\r\n================================================================================\r\n","byref":["a|b|"]})"},
      {R"(["Pipe2STRows","Rossi|Mario|","|","Cognome|Nome"])",
       R"({"result":"    1|Cognome|Rossi<\r\n    2|Nome   |Mario<\r\n","byref":["Rossi|Mario|","|","Cognome|Nome"]})"},
      {R"(["Pipe2List","a| b","|","x|y"])",
       R"({"result":{"$":"empty"},"byref":["a| b","|","x|y"],"ui":[{"list":{"caption":"Pipe2Rows","tag":"Pipe2Rows","help":"","lines":["    1|x|a<","    2|y| b<"]}}]})"},
      {R"(["GetPipeStr","a",-1])",
       R"({"error":{"number":5,"description":"Invalid procedure call or argument"},"byref":["a",-1]})"},
      {R"(["GetPipeStr","a",32767])",
       R"({"error":{"number":6,"description":"Overflow"},"byref":["a",32767]})"},
      {R"(["Bin2Hex","100000000"])",
       R"({"result":"100","byref":["100000000"]})"},
      {R"(["B42h","1"])",
       R"({"result":"2","byref":["1"]})"},
      {R"(["Int2Bin",3000000000])",
       R"({"result":"01111111111111111111111111111111","byref":[2147483647]})"},
      {R"(["CvdMbf","\u0000\u0000 \u201e"])",
       R"({"result":{"$":"r8","v":10},"byref":["\u0000\u0000 „"]})"},
      {R"(["Cvd","\u0000\u0000\u0000\u0000\u0000\u0000\u00f0\u007f"])",
       R"({"error":{"number":6,"description":"Overflow"},"byref":["\u0000\u0000\u0000\u0000\u0000\u0000ð"]})"},
      {R"(["h2s","G1"])",
       R"({"error":{"number":13,"description":"Type mismatch"},"byref":["G1"]})"},
  };
  std::string input, expected;
  for (const auto& [in, out] : calls) {
    input += in;
    input += '\n';
    expected += out;
    expected += '\n';
  }
  const Outcome r = run("--batch", input);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.status, 0);
}

}  // namespace
