// The qor command-line tool, run as a process: arguments and standard input
// in, standard output, standard error and the exit status out.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_util.h"

namespace {

struct Outcome {
  std::string out, err;
  int status;
};

class ToolProcess : public ::testing::Test {
 protected:
  static std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  // args is a shell fragment; the tool gets its own prefix so that nothing it
  // does reaches the user's.
  Outcome run(const std::string& args, const std::string& input) const {
    const std::string d = scratch_.path().string();
    std::ofstream(d + "/in", std::ios::binary) << input;
    const std::string cmd = "cd '" + d + "' && QOR_PREFIX='" + d + "/prefix' '" QOR_TOOL_PATH
                            "' " + args + " <in >out 2>err";
    const int rc = std::system(cmd.c_str());
    return {slurp(d + "/out"), slurp(d + "/err"), WIFEXITED(rc) ? WEXITSTATUS(rc) : -1};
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
      {"'' 1", "", "", "error 438: Object doesn't support this property or method\n", 1},
      {"Nope", "", "", "error 438: Object doesn't support this property or method\n", 1},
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
       "']'\"},\"byref\":[]}\n"
       "{\"error\":{\"number\":5,\"description\":\"a call is a JSON array [\\\"Name\\\", arg, "
       "...]\"},\"byref\":[]}\n"
       "{\"error\":{\"number\":5,\"description\":\"argument 1: not a whole number in the range "
       "of i2: 1e9\"},\"byref\":[]}\n"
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
      {"--help", "", "", nullptr, 2},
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

TEST_F(ToolProcess, ListsMembersInInterfaceOrderAndHelpsWithOne) {
  const Outcome list = run("--list", "");
  EXPECT_EQ(list.status, 0);
  const size_t padRight = list.out.find("\nMettiADes(");
  const size_t padCentre = list.out.find("\nMettiInCentro(");
  ASSERT_NE(padRight, std::string::npos);
  ASSERT_NE(padCentre, std::string::npos);
  EXPECT_LT(list.out.find("\nPoniADes("), padRight);
  EXPECT_LT(padRight, padCentre);

  const Outcome help = run("--help mettiades", "");
  EXPECT_EQ(help.status, 0);
  const size_t line = padRight + 1;
  EXPECT_EQ(help.out, list.out.substr(line, list.out.find('\n', line) + 1 - line));

  const Outcome unknown = run("--help Nope", "");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "error 438: Object doesn't support this property or method\n");
}

}  // namespace
