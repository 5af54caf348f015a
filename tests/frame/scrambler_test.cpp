#include <gtest/gtest.h>

#include <cstdlib>

#include "qor/cl_qor.h"
#include "support/test_util.h"

using namespace qor;
using test::errorOf;
using test::errorTextOf;

namespace {

// Each test starts with the scrambler's settings unset; the values they had
// come back after it.
class Scrambler : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"QOR_PWD_MASK", "QOR_PWD_STEP", "QOR_USR_PDUMMY", "QOR_USR_GOD",
                                           "QOR_USR_PGOD"};
  static void set(const char* name, const char* value) { ::setenv(name, value, 1); }
  static void clear() {
    for (const char* n : kNames) ::unsetenv(n);
  }

  Cl_QOR o;

 private:
  // The length comes from kNames but the entries are written out by hand, so a name added there
  // needs its own entry here.
  test::ScopedEnv unset_[std::size(kNames)] = {{kNames[0], nullptr}, {kNames[1], nullptr}, {kNames[2], nullptr},
                                             {kNames[3], nullptr}, {kNames[4], nullptr}};
};

// With mask 137 and step 1, "a" is 97 XOR 137 = 232; the running value becomes 231, so "b" gives
// 98 XOR 137 XOR 231 = 12, and so on to the closing 224.
TEST_F(Scrambler, ScrambledFormsWithTheDefaultMaskAndStep) {
  const std::vector<std::pair<Text, Text>> cases = {
      {u"", u""},
      {u"abc", u"\u00E8\u000C\u00E1\u00E0"},  // è, form feed, á, à
      {u"A", u"\u00C8\u00C7"},
      {u"\u00E9", u"\u0060\u005F"},            // é
      {u"Segreto1", u"\u00DA5\u00DA\"\u00CD1\u00D6ml"},
  };
  for (const auto& [plain, scrambled] : cases) {
    EXPECT_EQ(o.PwdCrypt(plain), scrambled);
    EXPECT_EQ(o.PwdDeCrypt(scrambled), plain);
  }
}

TEST_F(Scrambler, EveryTextThatScramblesReadsBack) {
  const Text texts[] = {u"x", u"password", u"P@ss w0rd!", u"perch\u00E9 \u20AC 10", u"a\u0000b\tc\r\n",
                        u"\u00FF\u00FE\u00FD", u"Zz9_-.,;:"};
  for (const Text& t : texts) {
    Text s = o.PwdCrypt(t);
    EXPECT_EQ(s.size(), t.size() + 1);
    EXPECT_EQ(o.PwdDeCrypt(s), t);
  }
}

TEST_F(Scrambler, TheLastCharacterIsNeitherReadNorChecked) {
  Text s = o.PwdCrypt(u"abc");
  s.back() = u'Z';
  EXPECT_EQ(o.PwdDeCrypt(s), u"abc");
  // A single character is the extra one alone, so the text read is empty.
  EXPECT_EQ(o.PwdDeCrypt(u"q"), u"");
  EXPECT_EQ(o.PwdDeCrypt(u"\u4E00"), u"");  // not even a character of the code page
}

TEST_F(Scrambler, ACharacterOutsideTheCodePageCountsAsAQuestionMark) {
  EXPECT_EQ(o.PwdCrypt(u"\u263A"), o.PwdCrypt(u"?"));
  EXPECT_EQ(o.PwdDeCrypt(o.PwdCrypt(u"a\u263Ab")), u"a?b");
}

// A C1 character is its own byte in the code page, the byte of the page's
// character of that code: U+0080 scrambles as € does.
TEST_F(Scrambler, AC1CharacterCountsAsItsOwnByte) {
  EXPECT_EQ(o.PwdCrypt(u"a\u0080"), o.PwdCrypt(u"a\u20AC"));
  EXPECT_EQ(o.PwdDeCrypt(o.PwdCrypt(u"\u0080\u009A")), u"\u20AC\u0161");
}

TEST_F(Scrambler, ARunningValueBelowZeroIsAnInvalidCall) {
  // ‰ is code 137, the mask: its scrambled code is 0 and the running value -1.
  EXPECT_EQ(errorOf([&] { o.PwdCrypt(u"\u2030"); }), 5);
  EXPECT_EQ(errorOf([&] { o.PwdCrypt(u"\u2030x"); }), 5);
  // Code 0 makes the running value -1, which the next character needs. The length is passed
  // because the literal begins with a null.
  EXPECT_EQ(errorOf([&] { o.PwdDeCrypt(Text(u"\0ab", 3)); }), 5);
  EXPECT_EQ(o.PwdDeCrypt(Text(u"\0a", 2)), u"\u2030");  // the unread last character cannot fail
}

TEST_F(Scrambler, MaskAndStepComeFromTheDeployment) {
  set("QOR_PWD_MASK", "0");
  set("QOR_PWD_STEP", "127");
  // 233 XOR 0 stays 233, and 233 - 127 = 106 is the closing "j".
  EXPECT_EQ(o.PwdCrypt(u"\u00E9"), u"\u00E9j");
  EXPECT_EQ(errorOf([&] { o.PwdCrypt(u"A"); }), 5);  // 65 - 127 is below zero
  set("QOR_PWD_MASK", "0x10");
  set("QOR_PWD_STEP", "5");
  EXPECT_EQ(o.PwdCrypt(u"abc"), u"q\u001Eje");
  EXPECT_EQ(o.PwdDeCrypt(u"q\u001Eje"), u"abc");
  set("QOR_PWD_MASK", "");  // empty is unset
  set("QOR_PWD_STEP", "");
  EXPECT_EQ(o.PwdCrypt(u"abc"), u"\u00E8\u000C\u00E1\u00E0");
}

TEST_F(Scrambler, ASettingOutOfRangeIsRefusedWithoutShowingIt) {
  const std::vector<std::tuple<const char*, const char*, std::string>> cases = {
      {"QOR_PWD_MASK", "256", "5 QOR_PWD_MASK is not a number from 0 to 255"},
      {"QOR_PWD_MASK", "-1", "5 QOR_PWD_MASK is not a number from 0 to 255"},
      {"QOR_PWD_MASK", "0x1G", "5 QOR_PWD_MASK is not a number from 0 to 255"},
      {"QOR_PWD_MASK", "12 ", "5 QOR_PWD_MASK is not a number from 0 to 255"},
      {"QOR_PWD_STEP", "0", "5 QOR_PWD_STEP is not a number from 1 to 127"},
      {"QOR_PWD_STEP", "128", "5 QOR_PWD_STEP is not a number from 1 to 127"},
      {"QOR_PWD_STEP", "0x", "5 QOR_PWD_STEP is not a number from 1 to 127"},
  };
  for (const auto& [name, value, expected] : cases) {
    // Without this the last bad mask would still be set when the step cases run, and the error
    // could name the wrong setting.
    clear();
    set(name, value);
    EXPECT_EQ(errorTextOf([&] { o.PwdCrypt(u"abc"); }), expected) << name << "=" << value;
    EXPECT_EQ(errorTextOf([&] { o.PwdDeCrypt(u"abc"); }), expected) << name << "=" << value;
  }
  // The empty text needs no parameters.
  EXPECT_EQ(o.PwdCrypt(u""), u"");
}

// An unset variable leaves the property alone, while one set to nothing stores the empty text;
// mask and step instead treat empty as unset.
TEST_F(Scrambler, UserInitLoadsTheConfiguredTexts) {
  o.Usr_PDummy(u"kept");
  o.Usr_God(u"old");
  o.Usr_PGod(u"old");
  set("QOR_USR_GOD", "DA35DA22CD31D66D6C");  // Segreto1
  set("QOR_USR_PGOD", "");                   // set to nothing: the empty text
  o.UserInit();
  EXPECT_EQ(o.Usr_PDummy(), u"kept");  // not configured: unchanged
  EXPECT_EQ(o.Usr_God(), u"Segreto1");
  EXPECT_EQ(o.Usr_PGod(), u"");
  set("QOR_USR_PDUMMY", "e8 0a ed 0c ec eb ");  // admin, as Str2Hex writes it with blanks
  o.UserInit();
  EXPECT_EQ(o.Usr_PDummy(), u"admin");
  EXPECT_EQ(o.Usr_God(), u"Segreto1");
}

TEST_F(Scrambler, UserInitRefusesAValueThatIsNotHexadecimal) {
  for (const char* bad : {"DA3", "DAZZ", "D A"}) {
    set("QOR_USR_GOD", bad);
    // Set again for each value, so the check below shows that a refused value stores nothing.
    o.Usr_God(u"old");
    EXPECT_EQ(errorTextOf([&] { o.UserInit(); }), "5 QOR_USR_GOD does not hold pairs of hexadecimal digits")
        << bad;
    EXPECT_EQ(o.Usr_God(), u"old");
  }
}

}  // namespace
