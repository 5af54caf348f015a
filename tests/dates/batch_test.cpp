// The date members through the qor tool, as a user runs them: a pinned
// clock, both Italian time separators, the message boxes in "ui".
#include <gtest/gtest.h>

#include <string>

#include "support/test_util.h"
#include "support/tool_run.h"

namespace {

using Outcome = qor::test::ToolOutcome;

// Each test gets a fresh fixture, and with it its own scratch folder. The order of arguments here
// differs from runTool's, which takes env last.
class DatesThroughTheTool : public ::testing::Test {
 protected:
  // env and args are shell fragments.
  Outcome run(const std::string& env, const std::string& args, const std::string& input) {
    return qor::test::runTool(scratch_.path(), args, input, env);
  }

  qor::test::ScratchFolder scratch_;
};

// A call as a JSON array and the exact answer line expected for it, including the arguments as
// they stand after the call under "byref".
struct Line {
  const char* call;
  const char* answer;
};

// Answers that do not depend on the time separator.
const Line kEither[] = {
    {R"(["Msk2VarDate", "25/12/o6"])", R"({"result":{"$":"date","v":46381},"byref":["25/12/o6"]})"},
    {R"(["Date20", "25/12/06__"])", R"({"result":{"$":"r8","v":39076},"byref":["25/12/2006"]})"},
    {R"(["AddMesi", "31/01/2007", {"$":"i2","v":1}])",
     R"({"result":"28/02/2007","byref":["31/01/2007",{"$":"i2","v":1}]})"},
    {R"(["ContaMesi", {"$":"date","v":"2006-01-15"}, {"$":"date","v":"2006-03-10"}])",
     R"({"result":3,"byref":[{"$":"date","v":38732},{"$":"date","v":38786}]})"},
    {R"(["ContaMesi", "15/01/2006", "10/03/2006"])",
     R"({"result":3,"byref":["15/01/2006","10/03/2006"]})"},
    {R"(["Min2hh", -90])", R"({"result":"-1:30","byref":[90]})"},
    {R"(["Min2hh", -90, {"$":"i2","v":7}])", R"({"result":"  -1:30","byref":[90,{"$":"i2","v":7}]})"},
    {R"(["FinMese", "10/02/2008"])", R"({"result":"29/02/2008","byref":["10/02/2008"]})"},
    {R"(["Msk2Dat", "25/12/2006"])", R"({"result":20061225,"byref":["25/12/2006"]})"},
    {R"(["FormattaData", 20061225])", R"({"result":"25/12/2006","byref":[20061225]})"},
    {R"(["Date2WikDay", 6.4])", R"({"result":"Sabato","byref":[6.4]})"},
    {R"(["Num2Mes", 98])", R"({"result":"TFR","byref":[98]})"},
    {R"(["Mese2Num", "dic."])", R"({"result":{"$":"i2","v":12},"byref":["dic."]})"},
    {R"(["Sec2Hh", 3723])", R"({"result":"    1:02:03","byref":[3723]})"},
    {R"(["Ora_Diff", "22:00", "02:30"])", R"({"result":"04:30:00","byref":["22:00","02:30"]})"},
    {R"(["Dat_Diff", "31/12/2006", "01/01/2007"])",
     R"({"result":1,"byref":["31/12/2006","01/01/2007"]})"},
    {R"(["ToDate", "25/12/2006 10:30"])", R"({"result":{"$":"date","v":39076},"byref":["25/12/2006 10:30"]})"},
    {R"(["Is_FineMese", {"$":"date","v":0}])",
     R"({"result":false,"byref":[{"$":"date","v":46373.43628472222}]})"},
    {R"(["Msk2VarDate", "31/04/2006"])",
     R"({"result":{"$":"date","v":46373},"byref":["31/04/2006"],"ui":[{"box":{"text":"Data non valida ! ASSUMO DATA ODIERNA !\r\n\r\n>17/12/2026<","title":"Function: Msk2VarDate","icon":"critical","buttons":"ok","answer":"ok"}}]})"},
    {R"(["Date20", "31/02/2006"])",
     R"({"result":{"$":"r8","v":3},"byref":["31/02/2006"],"ui":[{"beep":true},{"box":{"text":"Chicazze : 13 - Type mismatch : '31/02/2006'","title":"DLLQor","icon":"none","buttons":"ok","answer":"ok"}},{"beep":true},{"box":{"text":"Chicazze : 13 - Type mismatch : '31/02/2006'","title":"DLLQor","icon":"none","buttons":"ok","answer":"ok"}}]})"},
    {R"(["Msk2VarDate", "25/12/-5"])",
     R"({"error":{"number":13,"description":"Type mismatch"},"byref":["25/12/-5"]})"},
    {R"(["AddMesi", "__/__/____", 1])",
     R"({"error":{"number":13,"description":"Type mismatch"},"byref":["__/__/____",1]})"},
    {R"(["Dat2Str", "31/02/2006"])",
     R"({"error":{"number":13,"description":"Type mismatch"},"byref":["31/02/2006"]})"},
};

// Ends each call with a newline, the last one too, since the batch takes one call per line.
std::string input(const Line* lines, size_t n) {
  std::string in;
  for (size_t i = 0; i < n; ++i) in += std::string(lines[i].call) + "\n";
  return in;
}
// Joins the answers in the order of the calls, so the whole output can be compared as one string
// and a missing, extra or misplaced line shows up.
std::string answers(const Line* lines, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += std::string(lines[i].answer) + "\n";
  return out;
}

// The day is serial 46373 and the time is 37695 of 86400 seconds, or 0.43628472. That is the
// serial written back by the Is_FineMese row above, which passes 0 and gets the current time in
// its place.
const char* const kToday = "--today 2026-12-17T10:28:15";
// Eighty characters are more than the printed header has room for. The date and time take 17 and
// the page part 15, so 48 of the x's remain in a line of 80, while "byref" still shows the full
// text.
const std::string kHeader80(80, 'x');

TEST_F(DatesThroughTheTool, ItalianSettingsWithEitherTimeSeparator) {
  const std::string in = input(kEither, std::size(kEither));
  const std::string out = answers(kEither, std::size(kEither));
  // The inner quotes are for the shell, which would otherwise end the command at the semicolon.
  for (const char* regional : {"--regional it-IT", "--regional 'it-IT;sTime=.'"}) {
    const Outcome o = run("", std::string("--batch ") + kToday + " " + regional, in);
    EXPECT_EQ(o.status, 0) << regional;
    EXPECT_EQ(o.out, out) << regional;
    EXPECT_EQ(o.err, "") << regional;
  }
}

TEST_F(DatesThroughTheTool, WhatTheTimeSeparatorDecides) {
  // The raw literals are interrupted to splice the header into its JSON string. The three calls
  // read a time, print a time and write a time for SQL, which are the places where the separator
  // matters.
  const std::string calls = R"(["Hh2Sec", "10.30.15"])"
                            "\n"
                            R"(["HeadPrtDate", ")" +
                            kHeader80 + R"(", 3])" + "\n" +
                            R"(["Dat2ANSIFull", {"$":"date","v":"2006-12-25T14:30:05"}])" + "\n";
  // Both runs share this ending, as the page number and the written-back arguments do not depend
  // on the separator.
  const std::string tail = R"( Pag. N.     3 ","byref":[")" + kHeader80 + R"(",3]})";
  const std::string body = std::string(48, 'x');
  // With ":" as separator "10.30.15" is not a time and raises error 13, yet the batch goes on and
  // answers the two lines after it.
  const Outcome colon = run("", std::string("--batch ") + kToday + " --regional it-IT", calls);
  EXPECT_EQ(colon.out,
            std::string(R"({"error":{"number":13,"description":"Type mismatch"},"byref":["10.30.15"]})") +
                "\n" + R"({"result":"17-12-2026 10:28 )" + body + tail + "\n" +
                R"({"result":"{ts '2006-12-25 14:30:05'}","byref":[{"$":"date","v":39076.60422453703}]})" +
                "\n");
  const Outcome stop =
      run("", std::string("--batch ") + kToday + " --regional 'it-IT;sTime=.'", calls);
  // With "." the same text is 10 * 3600 + 30 * 60 + 15 = 37815 seconds and the header shows 10.28.
  // The SQL form now has midnight for its time, although the serial written back still carries
  // 14:30:05 in its fraction.
  EXPECT_EQ(stop.out, std::string(R"({"result":37815,"byref":["10.30.15"]})") + "\n" +
                          R"({"result":"17-12-2026 10.28 )" + body + tail + "\n" +
                          R"({"result":"{ts '2006-12-25 00:00:00'}","byref":[{"$":"date","v":39076.60422453703}]})" +
                          "\n");
}

// The rows show how settings are found. Preset names match in either case and with "_" for "-",
// and fields after a semicolon override the preset. A --regional option wins over QOR_REGIONAL, so
// strongly that a bad environment value goes unreported. Status 1 stands for an error raised by a
// member, 2 for settings that cannot be used.
TEST_F(DatesThroughTheTool, RegionalSettingsAsText) {
  struct Case {
    const char* env;
    const char* args;
    const char* out;
    // A null pointer means that the row does not compare the error output.
    const char* err;
    int status;
  };
  const Case cases[] = {
      {"", "--regional 'EN-us;sShortDate=yyyy-MM-dd' ToDate 25/12/2006", "2006-12-25\n", "", 0},
      {"", "--regional 'it_it;sDate=-' IniMese 25-12-2006", "01-12-2006\n", "", 0},
      {"QOR_REGIONAL='it-IT;sTime=.'", "Hh2Sec 10.30.15", "37815\n", "", 0},
      {"QOR_REGIONAL='it-IT;sTime=.'", "--regional it-IT Hh2Sec 10.30.15", "",
       "qor: error 13: Type mismatch\n", 1},
      {"QOR_REGIONAL=xx-XX", "Num2Mes 1", "",
       "qor: QOR_REGIONAL: unknown regional settings 'xx-XX' (presets: it-IT, en-US)\n", 2},
      {"QOR_REGIONAL=xx-XX", "--regional it-IT Num2Mes 1", "Gennaio\n", "", 0},
      {"", "--regional 'it-IT;sTime=::' Num2Mes 1", "", nullptr, 2},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.env, c.args, "");
    EXPECT_EQ(o.status, c.status) << c.env << " " << c.args;
    EXPECT_EQ(o.out, c.out) << c.env << " " << c.args;
    if (c.err) {
      EXPECT_EQ(o.err, c.err) << c.env << " " << c.args;
    }
  }
  const Outcome bad = run("", "--regional 'it-IT;sTime=::' Num2Mes 1", "");
  // Just the first line of the message is pinned, so text that follows it may change freely.
  // Without a newline, find gives npos and substr takes the whole text.
  EXPECT_EQ(bad.err.substr(0, bad.err.find('\n')),
            "qor: --regional: sTime needs one character, not '::'; see qor --help");
}

}  // namespace
