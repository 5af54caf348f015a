#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "qor/reg_file.h"
#include "qor/regional.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"
#include "support/tool_run.h"

namespace qor {
namespace {

constexpr int kThreads = 8;

std::string shown(const Variant& v) {
  std::ostringstream os;
  PrintTo(v, &os);
  return os.str();
}

Text numbered(const char16_t* stem, int t) { return stem + fromUtf8(std::to_string(t)); }

// One thread's work: calls of every family on an object with the process's
// settings and on one with settings of its own, the INI file and the
// registry key of its own thread included. The answers as text, each after
// the call and its arguments, one line each.
std::string script(int t) {
  Settings own(currentPlatform());
  own.setRegional(t % 2 ? "en-US" : "it-IT;sDate=-;sShortDate=dd-MM-yyyy");
  Cl_QOR common;
  Cl_QOR mine(currentPlatform(), own);
  const Text ini = numbered(u"C:\\threads\\t", t) + u".ini";
  const Text section = numbered(u"T", t);
  const Text key = numbered(u"Software\\QorThreads\\T", t);
  const Text log = numbered(u"C:\\threads\\log", t) + u".txt";
  const Variant amount = 1234.5 + t;

  struct Call {
    const char16_t* name;
    std::vector<Variant> args;
  };
  const std::vector<Call> calls = {
      // text
      {u"MettiADes", {amount, int16_t{12}, u"*"}},
      {u"Capital", {u"mario rossi s.p.a.", true}},
      {u"SostChar", {numbered(u"a-b-c-", t), u"-", u"/"}},
      {u"Giustif", {u"uno due tre quattro", int16_t{24}}},
      // numbers
      {u"FmtNum", {amount, int16_t{12}, int16_t{2}}},
      {u"ToNumber", {u"1.234,5"}},
      {u"Str2Num", {u"12,5"}},
      {u"CalcIVA", {amount, 22.0f}},
      {u"Arrot_Ecc", {amount, 10.0}},
      {u"Num2Let", {amount}},
      {u"Perc2Str", {12.5}},
      // dates and times
      {u"Msk2Date", {u"31/12/2024"}},
      {u"AddMesi", {u"31/01/2024", int16_t(t + 1)}},
      {u"FinMese", {u"10/02/2024"}},
      {u"ToDate", {u"05/03/2024"}},
      {u"Dat2Str", {DateValue{45000.0 + t}}},
      {u"Min2hh", {int32_t{125 + t}}},
      {u"Sec2Hh", {int32_t{3725}}},
      // pipes
      {u"GetPipeStr", {u"IT|Rossi|12,50|", int16_t{2}}},
      {u"PutPipeStr", {u"a|b|c", int16_t{2}, numbered(u"x", t)}},
      {u"PipeCount", {u"a|b|c|"}},
      {u"Pipe2Rows", {u"uno|due|tre"}},
      // binary
      {u"Str2Hex", {numbered(u"Qor", t)}},
      {u"h2b", {u"A5"}},
      {u"Cv_BaseNumL", {numbered(u"25", t), int16_t{10}, int16_t{16}}},
      {u"Cvi", {u"AB"}},
      // validation
      {u"Is_CodFisc", {u"RSSMRA80A01H501U"}},
      {u"Is_PITest", {u"01234567890"}},
      {u"BCheck_EAN", {u"800123456789"}},
      // frame
      {u"PwdCrypt", {numbered(u"segreto", t)}},
      // settings: INI values and the registry, under names of the thread's own
      {u"SAVEPrivateString", {section, u"Nome", numbered(u"Rossi ", t), ini}},
      {u"LOADPrivateString", {section, u"Nome", u"?", ini}},
      {u"SAVEPrivateDbl", {section, u"Totale", amount, ini}},
      {u"LOADPrivateDbl", {section, u"Totale", 0.0, ini}},
      {u"SAVERegString", {section, u"Nome", numbered(u"Bianchi ", t), u"QorThreads"}},
      {u"LOADRegString", {section, u"Nome", u"?", u"QorThreads"}},
      {u"SAVERegNumber", {section, u"Conto", int32_t{100 + t}, u"QorThreads"}},
      {u"LOADRegNumber", {section, u"Conto", int32_t{0}, u"QorThreads"}},
      {u"GetRegistryValue", {kHKeyCurrentUser, key, u"Valore"}},
      // files and system
      {u"GetFileName", {ini}},
      {u"FilExist", {ini}},
      {u"Dbg_Log", {numbered(u"riga ", t), true, log, true}},
      {u"AppeFile", {log, ini, numbered(u"C:\\threads\\both", t) + u".txt"}},
      {u"FilExist", {numbered(u"C:\\threads\\both", t) + u".txt", true}},
      // form helpers
      {u"Color_Negative", {u"FF8000"}},
      {u"Luminosity", {u"FF8000"}},
  };

  std::string answers;
  for (Cl_QOR* object : {&common, &mine}) {
    // The registry key the thread reads back, made and written by members.
    {
      std::vector<Variant> create = {kHKeyCurrentUser, u"Software\\QorThreads", section, int32_t{0}};
      answers += "RegCreateKey " + shown(dispatch::call(*object, u"RegCreateKey", create)) + "\n";
      std::vector<Variant> set = {create[3], u"Valore", numbered(u"valore ", t)};
      answers += "RegSetStringValue " + shown(dispatch::call(*object, u"RegSetStringValue", set)) + "\n";
      std::vector<Variant> close = {create[3]};
      answers += "RegCloseKey " + shown(dispatch::call(*object, u"RegCloseKey", close)) + "\n";
    }
    for (const Call& c : calls) {
      std::vector<Variant> args = c.args;
      std::string line = toUtf8(c.name);
      try {
        line += " " + shown(dispatch::call(*object, c.name, args));
      } catch (const AutomationError& e) {
        line += " error " + std::to_string(e.number());
      }
      for (const Variant& a : args) line += " | " + shown(a);
      answers += line + "\n";
    }
    // A direct call converts by the settings in force on its thread.
    const SettingsScope scope(object->settings());
    Variant v = amount;
    answers += "direct MettiADes " + toUtf8(object->MettiADes(v, 10)) + "\n";
  }
  return answers;
}

// Many objects on eight threads at once, calling members of every family,
// answer as they do one thread after another; the process's settings are
// first read while the threads race for them.
class Threads : public ::testing::Test {
 protected:
  void SetUp() override { resetRegional(); }
  void TearDown() override { resetRegional(); }

  test::ScopedEnv lang_{"LC_ALL", "it_IT.UTF-8"};
  test::ScopedEnv noEnvironment_{"QOR_REGIONAL", nullptr};
  test::ScratchPrefix scratch_;
};

TEST_F(Threads, EightThreadsAnswerAsOne) {
  std::filesystem::create_directories(scratch_.driveC() / "threads");
  constexpr int kRounds = 3;
  std::vector<std::vector<std::string>> parallel(kThreads);
  {
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round) parallel[t].push_back(script(t));
      });
    }
    for (std::thread& th : threads) th.join();
  }
  for (int t = 0; t < kThreads; ++t) {
    const std::string alone = script(t);
    for (int round = 0; round < kRounds; ++round)
      EXPECT_EQ(parallel[t][round], alone) << "thread " << t << ", round " << round;
  }
  // The settings of an object of its own are its own; the process's are the
  // environment's.
  EXPECT_TRUE(parallel[1][0].ends_with("direct MettiADes     1235.5\n"));
  EXPECT_TRUE(parallel[2][0].ends_with("direct MettiADes     1236,5\n"));
}

// An object given settings of its own converts by them, its arguments and
// its results alike, and takes "this year" from their clock; the other
// objects keep the process's.
TEST_F(Threads, AnObjectsOwnSettingsAndClock) {
  test::RecordingPlatform p;
  p.setNow(serialFromParts(2030, 6, 15, 10, 0, 0));
  Settings own(p);
  own.setRegional("en-US;sShortDate=dd/MM/yyyy");
  Cl_QOR mine(p, own);
  Cl_QOR common(p);
  const auto call = [](Cl_QOR& o, const char16_t* name, std::vector<Variant> args) {
    return dispatch::call(o, name, args);
  };
  EXPECT_EQ(call(mine, u"MettiADes", {1234.5, int16_t{8}}), Variant(u"  1234.5"));
  EXPECT_EQ(call(common, u"MettiADes", {1234.5, int16_t{8}}), Variant(u"  1234,5"));
  EXPECT_EQ(call(mine, u"ToNumber", {u"1,234.5"}), Variant(1234.5));
  // A date without its year, given for a Date parameter, is of the clock's year.
  EXPECT_EQ(call(mine, u"Dat2Str", {u"05/03"}), Variant(u"20300305"));
  // Direct calls convert by the object's settings too, and leave the
  // thread's as they were.
  Variant v = 0.5;
  EXPECT_EQ(mine.MettiADes(v, 4), u" 0.5");
  v = 0.5;
  EXPECT_EQ(common.MettiADes(v, 4), u" 0,5");
  EXPECT_EQ(&settingsInForce(), &defaultSettings());
  EXPECT_EQ(&common.settings(), &defaultSettings());
}

// After a member or an imported .reg file writes the user's regional values,
// the next conversion follows them, as a Windows program follows the Control
// Panel; removing them goes back to the preset.
TEST_F(Threads, AWriteUnderTheUsersRegionalKeyIsSeenByTheNextConversion) {
  Cl_QOR o;
  std::vector<Variant> amount = {1234.5, int16_t{8}};
  EXPECT_EQ(dispatch::call(o, u"MettiADes", amount), Variant(u"  1234,5"));
  int32_t key = 0;
  ASSERT_TRUE(o.RegCreateKey(kHKeyCurrentUser, u"Control Panel", u"International", key));
  ASSERT_TRUE(o.RegSetStringValue(key, u"sDecimal", u"."));
  amount = {1234.5, int16_t{8}};
  EXPECT_EQ(dispatch::call(o, u"MettiADes", amount), Variant(u"  1234.5"));
  EXPECT_EQ(o.RegDeleteValue(key, u"sDecimal"), true);
  EXPECT_EQ(regional().decimal, u',');
  o.RegCloseKey(key);

  importRegFile(currentPlatform().registry(),
                "Windows Registry Editor Version 5.00\r\n"
                "[HKEY_CURRENT_USER\\Control Panel\\International]\r\n"
                "\"sShortDate\"=\"yyyy-MM-dd\"\r\n");
  EXPECT_EQ(dateText(45292.0), u"2024-01-01");
}

// Another process's import (qor reg import) is seen without a call to the
// registry: within a moment of the write, not on every conversion.
TEST_F(Threads, AnotherProcessesImportIsSeen) {
  currentPlatform().registry();
  EXPECT_EQ(doubleText(0.5), u"0,5");  // the user's values read: the registry is watched from now on
  test::ScratchPrefix::write(scratch_.dir() / "decimal.reg",
                             "Windows Registry Editor Version 5.00\r\n"
                             "[HKEY_CURRENT_USER\\Control Panel\\International]\r\n"
                             "\"sDecimal\"=\".\"\r\n");
  // The first read made the registry; the tool writes to the same one.
  const test::ToolOutcome imported = test::runTool(scratch_.dir(), "reg import decimal.reg");
  ASSERT_EQ(imported.status, 0) << imported.err;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (doubleText(0.5) != u"0.5" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(doubleText(0.5), u"0.5");
}

}  // namespace
}  // namespace qor
