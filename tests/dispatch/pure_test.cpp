// The members marked pure, which a batch answers on other threads: each is of
// a family whose members compute from their arguments, and none reaches the
// platform for anything but the clock and a warning box or beep, which the
// batch records in the call's own answer.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dispatch/rows.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "support/test_util.h"

using namespace qor;

namespace {

// A platform that notes every service a member asks of it; the clock is
// pinned, a box answers OK.
class Watching final : public Platform {
 public:
  std::set<std::string> reached;  // what was asked beyond the clock, boxes and beeps

  MsgResult messageBox(const Text&, const Text&, MsgIcon, MsgButtons buttons) override {
    return safeAnswer(buttons);
  }
  void beep() override {}
  double now() override { return 39142.5; }  // 2007-03-01 12:00
  void doEvents() override { note("doEvents"); }
  void sendKeys(const Text&) override { note("sendKeys"); }
  void startProgram(const Text&, int32_t) override { note("startProgram"); }
  void listWindow(const Text&, const Text&, const Text&, const std::vector<Text>&) override {
    note("listWindow");
  }
  std::vector<std::pair<Text, Text>> userRegionalFields() override {
    note("userRegionalFields");
    return {};
  }
  std::string hostPath(TextView p) override { return note("hostPath"), Platform::hostPath(p); }
  std::string prefix() override { return note("prefix"), Platform::prefix(); }
  std::optional<std::string> existingPrefix() override {
    return note("existingPrefix"), Platform::existingPrefix();
  }
  Registry& registry() override { return note("registry"), Platform::registry(); }
  Profile& profile() override { return note("profile"), Platform::profile(); }
  std::shared_ptr<HostObject> screen() override { return note("screen"), Platform::screen(); }
  Text findFirst(TextView p, bool folders) override { return note("findFirst"), Platform::findFirst(p, folders); }
  int64_t fileLength(TextView p) override { return note("fileLength"), Platform::fileLength(p); }
  void deleteFile(TextView) override { note("deleteFile"); }
  void makeFolder(TextView) override { note("makeFolder"); }
  bool sameFile(TextView, TextView) override { return note("sameFile"), false; }
  Text environmentVariable(TextView n) override {
    return note("environmentVariable"), Platform::environmentVariable(n);
  }
  Text windowsFolder() override { return note("windowsFolder"), Platform::windowsFolder(); }
  Text systemFolder() override { return note("systemFolder"), Platform::systemFolder(); }
  Text computerName() override { return note("computerName"), Text(); }
  Text userName() override { return note("userName"), Text(); }
  Text moduleFolder() override { return note("moduleFolder"), Platform::moduleFolder(); }
  std::string serviceAddress(Service s) override { return note("serviceAddress"), Platform::serviceAddress(s); }
  bool downloadToFile(const std::string&, TextView) override { return note("downloadToFile"), false; }
  int32_t sendMessage(int32_t, int32_t, int32_t, int32_t) override { return note("sendMessage"), 0; }
  bool setWindowPos(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
    return note("setWindowPos"), false;
  }
  int32_t findWindow(const Text&, const std::optional<Text>&) override { return note("findWindow"), 0; }
  bool setForegroundWindow(int32_t) override { return note("setForegroundWindow"), false; }
  bool killTimer(int32_t, int32_t) override { return note("killTimer"), false; }

 private:
  void note(const char* what) { reached.insert(what); }
};

std::set<std::u16string_view> namesOf(std::initializer_list<dispatch::Rows (*)()> families) {
  std::set<std::u16string_view> names;
  for (auto family : families)
    for (const dispatch::Entry& e : family()) names.insert(e.name);
  return names;
}

TEST(PureMembers, AreOfTheComputingFamiliesOnly) {
  const std::set<std::u16string_view> computing =
      namesOf({dispatch::textRows, dispatch::numbersRows, dispatch::datesRows, dispatch::pipesRows,
               dispatch::binaryRows, dispatch::validationRows});
  size_t pure = 0;
  for (const dispatch::Member& m : dispatch::members()) {
    if (!m.pure) continue;
    ++pure;
    EXPECT_TRUE(computing.contains(m.name)) << toUtf8(m.name) << " is pure outside those families";
  }
  EXPECT_GT(pure, 100u);
  // What keeps state or shows a window is answered in order.
  for (const char16_t* name : {u"DlF_DatMask", u"Usr_PDummy", u"BinInit", u"Class_Initialize", u"UserInit",
                               u"SAVERegString", u"LOADPrivateString", u"FilExist", u"Pipe2List",
                               u"Msk2VarDate", u"HeadPrtDate", u"Date20", u"Is_FineMese"})
    EXPECT_FALSE(dispatch::find(name)->pure) << toUtf8(name);
  for (const char16_t* name : {u"MettiADes", u"FmtNum", u"Dat2Str", u"GetPipeStr", u"h2b", u"Is_CFTest"})
    EXPECT_TRUE(dispatch::find(name)->pure) << toUtf8(name);
}

class PureCalls : public test::ItalianTest {};

// Every pure member called with arguments of every kind, and with numbers
// that make the members raise, reaches nothing of the platform but the clock
// and the warning box.
TEST_F(PureCalls, ReachNothingButTheClockAndTheBox) {
  Watching watching;
  setCurrentPlatform(&watching);
  Cl_QOR object(watching);
  const std::vector<Variant> kinds = {
      Variant(Text()),       Variant(u"ab|12,5|x|"), Variant(u"25/12/2006"), Variant(u"RSSMRA80A01H501U"),
      Variant(int16_t{3}),   Variant(int32_t{-2}),   Variant(1234.5),        Variant(true),
      Variant(NullValue{}),  Variant(),              Variant::date(39076.5), Variant(u"12.34"),
      Variant(int16_t{0}),   Variant(u"§ a.b"),      Variant(int16_t{12}),
  };
  for (const dispatch::Member& m : dispatch::members()) {
    if (!m.pure) continue;
    for (size_t shift = 0; shift < kinds.size(); ++shift) {
      // Each parameter its own kind, then the required ones only.
      for (const bool all : {true, false}) {
        std::vector<Variant> args;
        for (size_t p = 0; p < m.params.size() && (all || !m.params[p].optional); ++p)
          args.push_back(kinds[(shift + p * 5) % kinds.size()]);
        Variant result;
        dispatch::CallError error;
        dispatch::tryCall(object, m, args, result, error);
      }
    }
    EXPECT_TRUE(watching.reached.empty())
        << toUtf8(m.name) << " reached " << *watching.reached.begin();
    watching.reached.clear();
  }
  // The watch sees what a member with state asks for.
  std::vector<Variant> file = {Variant(u"C:\\nothing.txt")};
  dispatch::call(object, u"FilExist", file);
  EXPECT_TRUE(watching.reached.contains("findFirst"));
  setCurrentPlatform(nullptr);
}

}  // namespace
