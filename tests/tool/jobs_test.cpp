// qor --batch --jobs N: the answers of one thread, byte for byte, whatever N,
// over a file that mixes pure calls with calls that keep state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_util.h"
#include "support/tool_run.h"

namespace {

// Pure calls of several families, tens of thousands of them so that many
// blocks hold only those, with calls that keep state among them: settings
// written then read, the collection, the object's properties, an INI file, a
// warning box, the user's regional settings, errors, lines that are not
// calls, blank lines, a byte order mark.
std::string mixedCalls() {
  std::string s = "\xEF\xBB\xBF[\"MettiADes\", \"bom\", 5]\n";
  for (int i = 0; i < 30000; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 8) {
      case 0: s += "[\"MettiADes\", \"a" + n + "\", 9]\n"; break;
      case 1: s += "[\"FmtNum\", " + n + ".25, 12, 2]\n"; break;
      case 2: s += "[\"GetPipeStr\", \"x|" + n + "|z\", 2]\n"; break;
      case 3: s += "[\"Dat2Str\", {\"$\":\"date\",\"v\":" + std::to_string(39000 + i) + "}]\n"; break;
      case 4: s += "[\"Is_PITest\", \"" + std::to_string(10000000000LL + i) + "\"]\n"; break;
      case 5: s += "  [ \"Num2Let\", " + n + "]\n"; break;
      case 6: s += "[\"PoniADes\", \"x\", " + std::to_string(i % 5 - 1) + "]\n"; break;  // -1 is error 5
      default: s += "[\"Str2Hex\", \"" + n + "\"]\n"; break;
    }
    // The user's decimal separator changed early on: the calls after it see it.
    if (i == 5)
      s += "[\"RegCreateKey\", -2147483647, \"Control Panel\", \"International\", 0]\n"
           "[\"RegSetStringValue\", 1024, \"sDecimal\", \"#\"]\n";
    // Every so often, state: each kind written, then read back after more pure calls.
    switch (i % 3500) {
      case 11: s += "[\"SAVERegString\", \"Sez\", \"K\", \"v" + n + "\", \"App\"]\n"; break;
      case 12: s += "[\"Col_QOR.Add\", {\"$\":\"object\",\"props\":{\"Name\":\"n" + n + "\"}}, \"k" + n + "\"]\n"; break;
      case 13: s += "[\"DlF_DatMask\", {\"$\":\"object\",\"props\":{\"Tag\":\"" + n + "\"}}]\n"; break;
      case 14: s += "[\"Usr_PDummy\", \"u" + n + "\"]\n"; break;
      case 15: s += "[\"SAVEPrivateString\", \"S\", \"K\", \"i" + n + "\", \"prova.ini\"]\n"; break;
      case 2300: s += "[\"LOADRegString\", \"Sez\", \"K\", \"none\", \"App\"]\n"; break;
      case 2301: s += "[\"Col_QOR.Count\"]\n"; break;
      case 2302: s += "[\"DlF_DatMask\"]\n"; break;
      case 2303: s += "[\"Usr_PDummy\"]\n"; break;
      case 2304: s += "[\"LOADPrivateString\", \"S\", \"K\", \"none\", \"prova.ini\"]\n"; break;
      case 2305: s += "[\"FmtNum\", 1.5, 3, 2]\n"; break;  // too narrow: a warning box
      case 2900: s += "not a call\n\n   \n"; break;
      case 2901: s += "[\"Poni\\u0041Des\", \"esc\", 5]\n"; break;  // the name read as JSON only
      case 2902: s += "[\"MettiADes\", \"a\", 1, \"\", 2]\n"; break;  // more than it takes: 450
      case 2903: s += "[\"Nope\", 1]\n"; break;
      case 2904: s += "[\"MettiADes\", \"unclosed\n"; break;
      default: break;
    }
  }
  return s + "[\"Col_QOR.Item\", 1]\n[\"Dat2Str\", {\"$\":\"date\",\"v\":39001}]";
}

class Jobs : public ::testing::Test {
 protected:
  // The answers with --jobs `jobs`, in a prefix of their own, by the
  // Italian settings and what the batch changes in them.
  qor::test::ToolOutcome answers(const std::string& jobs) {
    return qor::test::runTool(scratch_.path(), "--batch --jobs " + jobs + " in", mixedCalls(),
                              "QOR_REGIONAL= LC_ALL=C QOR_PREFIX=" + (scratch_.path() / ("prefix" + jobs)).string(),
                              ">out");
  }
  qor::test::ScratchFolder scratch_;
};

TEST_F(Jobs, AnswerAsOneThreadDoes) {
  const qor::test::ToolOutcome one = answers("1");
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.err, "");
  const std::vector<std::string> lines = qor::test::lines(one.out);
  // The state reached the lines after it.
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has(R"({"result":"v24511","byref":["Sez","K","none","App"]})"));
  EXPECT_TRUE(has(R"({"result":8,"byref":[]})"));
  EXPECT_TRUE(has(R"({"result":{"$":"object","props":{"Tag":"24513"}},"byref":[]})"));
  EXPECT_TRUE(has(R"({"result":"u24514","byref":[]})"));
  EXPECT_TRUE(has(R"({"result":"i24515","byref":["S","K","none","prova.ini"]})"));
  EXPECT_TRUE(has(R"({"result":"  esc","byref":["esc",5]})"));
  EXPECT_EQ(lines.front(), R"({"result":"  bom","byref":["bom",5]})");
  EXPECT_EQ(lines.at(2), R"({"result":"        1,25","byref":[1.25,12,2]})");
  EXPECT_TRUE(has(R"({"result":"        9#25","byref":[9.25,12,2]})"));
  for (const char* jobs : {"2", "8", "0"}) {
    SCOPED_TRACE(std::string("--jobs ") + jobs);
    const qor::test::ToolOutcome many = answers(jobs);
    EXPECT_EQ(many.status, 0);
    EXPECT_EQ(many.err, "");
    const std::vector<std::string> got = qor::test::lines(many.out);
    const auto [a, b] = std::mismatch(lines.begin(), lines.end(), got.begin(), got.end());
    EXPECT_TRUE(many.out == one.out) << "the answers differ first at line " << (a - lines.begin()) + 1 << ":\n"
                                     << (a != lines.end() ? *a : "(none)") << "\n"
                                     << (b != got.end() ? *b : "(none)");
  }
}

TEST_F(Jobs, TakesANumberOfThreads) {
  const std::string usage = "qor: --jobs needs a number of threads from 0 (one for each core) to 1024; see qor --help\n";
  const struct {
    const char* args;
    std::string err;
  } cases[] = {
      {"--batch --jobs x", usage},
      {"--batch --jobs -1", usage},
      {"--batch --jobs 1025", usage},
      {"--batch --jobs", usage},
      {"--jobs 2 MettiADes a 3", "qor: --jobs goes with --batch; see qor --help\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const qor::test::ToolOutcome r = qor::test::runTool(scratch_.path(), c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  const qor::test::ToolOutcome r = qor::test::runTool(scratch_.path(), "--batch --jobs=3", "[\"MettiADes\", \"a\", 3]\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "{\"result\":\"  a\",\"byref\":[\"a\",3]}\n");
}

}  // namespace
