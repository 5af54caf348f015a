#include <gtest/gtest.h>

#include "qor/automation.h"

using namespace qor;

namespace {

TEST(CodePage, Windows1252BothWays) {
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(ansiCode(ansiChar(static_cast<uint8_t>(code))), code) << code;
  EXPECT_EQ(ansiChar(0x80), u'€');
  EXPECT_EQ(ansiChar(0xE0), u'à');
  EXPECT_EQ(ansiChar(0x9A), u'š');
  EXPECT_EQ(ansiCode(u'€'), 0x80);
  EXPECT_EQ(ansiCode(u'\u4E2D'), '?');
  EXPECT_EQ(fromAnsi(toAnsi(u"perché € 10°")), u"perché € 10°");
}

TEST(CodePage, Utf8KeepsPairsAndReplacesLoneSurrogates) {
  Text t = u"a\U0001F600é";
  EXPECT_EQ(fromUtf8(toUtf8(t)), t);
  EXPECT_EQ(toUtf8(Text(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(CaseMapping, EveryLetterOfTheCodePage) {
  for (int code = 0; code < 256; ++code) {
    char16_t c = ansiChar(static_cast<uint8_t>(code));
    char16_t u = upperChar(c), l = lowerChar(c);
    if (u != c) { EXPECT_EQ(lowerChar(u), c) << code; }
    if (l != c) { EXPECT_EQ(upperChar(l), c) << code; }
  }
  EXPECT_EQ(upper(u"àèéìòùçñšœžÿ"), u"ÀÈÉÌÒÙÇÑŠŒŽŸ");
  EXPECT_EQ(lower(u"ÀÈÉÌÒÙÇÑŠŒŽŸ"), u"àèéìòùçñšœžÿ");
  EXPECT_EQ(upper(u"ß÷µ"), u"ß÷µ");
}

TEST(Trim, SpacesOnly) {
  EXPECT_EQ(trim(u"  a b  "), u"a b");
  EXPECT_EQ(trim(u"\ta\t"), u"\ta\t");
  EXPECT_EQ(trim(u"   "), u"");
}

}  // namespace
