/*
 * Checks where regional() takes its settings from: the preset for the language in LC_ALL, the
 * registry values laid over it, or settings named through setRegional or QOR_REGIONAL. The
 * settings are state of the whole process, so resetRegional() is called before a test changes its
 * sources and again at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "qor/platform.h"
#include "qor/reg_file.h"
#include "qor/regional.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace qor {
namespace {

// The settings a user changed in the prefix's Control Panel keys lie over the
// preset the environment chooses; settings asked for by name still win.
class UserRegional : public ::testing::Test {
 protected:
  // The members are built before SetUp runs, so the language and the scratch prefix are in place
  // when the values are imported.
  void SetUp() override {
    resetRegional();
    importRegFile(currentPlatform().registry(),
                  "Windows Registry Editor Version 5.00\r\n"
                  "[HKEY_CURRENT_USER\\Control Panel\\International]\r\n"
                  "\"sDecimal\"=\".\"\r\n"
                  "\"sThousand\"=\" \"\r\n"
                  "\"sDate\"=\"-\"\r\n"
                  "\"sShortDate\"=\"yyyy-MM-dd\"\r\n"
                  "\"sTime\"=\"wrong: more than one character\"\r\n"
                  "\"iDate\"=dword:00000001\r\n");
  }
  void TearDown() override { resetRegional(); }

  test::ScopedEnv lang_{"LC_ALL", "it_IT.UTF-8"};
  test::ScopedEnv noEnvironment_{"QOR_REGIONAL", nullptr};
  test::ScratchPrefix scratch_;
};

TEST_F(UserRegional, TheRegistryValuesChangeThePreset) {
  const Regional& r = regional();
  EXPECT_EQ(r.decimal, u'.');
  EXPECT_EQ(r.group, u' ');
  EXPECT_EQ(r.dateSeparator, u'-');
  EXPECT_EQ(r.shortDate, u"yyyy-MM-dd");
  // The imported iDate is 1, yet the order follows the short date, yyyy-MM-dd.
  EXPECT_EQ(r.dateOrder, DateOrder::YMD);
  EXPECT_EQ(r.timeSeparator, u':');  // the value that does not fit is passed over
  EXPECT_EQ(r.timeFormat, u"HH:mm:ss");
  EXPECT_EQ(doubleText(1234.5), u"1234.5");
}

TEST_F(UserRegional, SettingsNamedByTheHostOrTheEnvironmentWin) {
  setRegional(*regionalPreset("it-IT"));
  EXPECT_EQ(regional().decimal, u',');
  resetRegional();
  // The group separator tells the sources apart: en-US gives a comma, the registry holds a space.
  // The part after the semicolon changes the time separator alone.
  test::ScopedEnv named("QOR_REGIONAL", "en-US;sTime=.");
  EXPECT_EQ(regional().decimal, u'.');
  EXPECT_EQ(regional().group, u',');
  EXPECT_EQ(regional().timeSeparator, u'.');
  EXPECT_EQ(regional().shortDate, u"M/d/yyyy");
}

TEST(UserRegionalWithoutPrefix, NoPrefixIsMadeToReadTheSettings) {
  resetRegional();
  test::ScratchFolder scratch;
  const std::filesystem::path none = scratch.path() / "nessuno";
  test::ScopedEnv prefix("QOR_PREFIX", none.string());
  test::ScopedEnv noEnvironment("QOR_REGIONAL", nullptr);
  test::ScopedEnv lang("LC_ALL", "it_IT.UTF-8");
  // The comma comes from the it-IT preset, as there is no registry to read.
  EXPECT_EQ(regional().decimal, u',');
  EXPECT_FALSE(std::filesystem::exists(none));
  resetRegional();
}

}  // namespace
}  // namespace qor
