#include <gtest/gtest.h>

#include "qor/automation.h"

using namespace qor;

namespace {

TEST(CodePage, Windows1252BothWays) {
  // Windows-1252 assigns no character to a few bytes such as 0x81; these have to come back
  // unchanged too.
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(ansiCode(ansiChar(static_cast<uint8_t>(code))), code) << code;
  EXPECT_EQ(ansiChar(0x80), u'€');
  EXPECT_EQ(ansiChar(0xE0), u'à');
  EXPECT_EQ(ansiChar(0x9A), u'š');
  EXPECT_EQ(ansiCode(u'€'), 0x80);
  EXPECT_EQ(ansiCode(u'\u4E2D'), '?');
  EXPECT_EQ(fromAnsi(toAnsi(u"perché € 10°")), u"perché € 10°");
}

// The system's conversion into Windows-1252 gives every code from 0 to 255
// its own byte, the C1 controls U+0080 to U+009F too (not only the five codes
// the page leaves unassigned); the page's other characters get their codes
// and anything else "?". Bytes come back as the page's characters.
TEST(CodePage, EveryCodeBelow256IsItsOwnByte) {
  for (int code = 0; code < 256; ++code) EXPECT_EQ(ansiCode(static_cast<char16_t>(code)), code) << code;
  const std::pair<char16_t, int> cases[] = {
      {u'\u20AC', 0x80}, {u'\u201A', 0x82}, {u'\u0161', 0x9A}, {u'\u0178', 0x9F},
      {u'\u0100', '?'},  {u'\u2603', '?'},  {char16_t(0xD83D), '?'},
  };
  for (const auto& [c, code] : cases) EXPECT_EQ(ansiCode(c), code) << int(c);
  EXPECT_EQ(toAnsi(u"\u0080\u0081\u009F\u20AC\u0100"), "\x80\x81\x9F\x80?");
  EXPECT_EQ(fromAnsi(toAnsi(u"\u0080\u0081\u009A")), u"\u20AC\u0081\u0161");
}

TEST(CodePage, Utf8KeepsPairsAndReplacesLoneSurrogates) {
  Text t = u"a\U0001F600é";
  EXPECT_EQ(fromUtf8(toUtf8(t)), t);
  EXPECT_EQ(toUtf8(Text(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

struct Utf8Case {
  const char* bytes;
  // Offset where the first malformed sequence starts, npos when there is none: "ab", 0x80, "c"
  // gives 2.
  size_t error;  // utf8Error
  // Each byte of a malformed sequence becomes a U+FFFD of its own: E2 82 before "x" gives two,
  // then the "x".
  Text lenient;  // fromUtf8
};

TEST(CodePage, Utf8StrictAndLenient) {
  constexpr size_t kAll = std::string_view::npos;
  const Text r(1, char16_t(0xFFFD));
  const Utf8Case cases[] = {
      {"", kAll, u""},
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", kAll, u"a\u00E9\u20AC\U0001F600"},
      {"\xF4\x8F\xBF\xBF", kAll, u"\U0010FFFF"},
      {"\xEF\xBF\xBF\xED\x9F\xBF\xEE\x80\x80", kAll, u"\uFFFF\uD7FF\uE000"},
      // overlong forms of '/' and of U+07FF, U+FFFF
      {"a\xC0\xAF", 1, u"a" + r + r},
      {"\xE0\x9F\xBF", 0, r + r + r},
      {"\xF0\x8F\xBF\xBF", 0, r + r + r + r},
      // encoded surrogates, beyond U+10FFFF, a stray continuation, a cut sequence
      {"\xED\xA0\x80", 0, r + r + r},
      {"\xF4\x90\x80\x80", 0, r + r + r + r},
      {"ab\x80" "c", 2, u"ab" + r + u"c"},
      {"\xE2\x82", 0, r + r},
      {"\xE2\x82x", 0, r + r + u"x"},
      {"\xFF", 0, r},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(utf8Error(c.bytes), c.error);
    EXPECT_EQ(fromUtf8(c.bytes), c.lenient);
  }
  char32_t cp = 0;
  // The result counts the bytes taken, here 3 with the "x" left over; a cut sequence or an empty
  // text gives 0.
  EXPECT_EQ(readUtf8("\xE2\x82\xACx", cp), 3);
  EXPECT_EQ(cp, U'\u20AC');
  EXPECT_EQ(readUtf8("\xE2\x82", cp), 0);
  EXPECT_EQ(readUtf8("", cp), 0);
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
  // None of these has a capital within the code page, so they stay as they are.
  EXPECT_EQ(upper(u"ß÷µ"), u"ß÷µ");
}

TEST(Trim, SpacesOnly) {
  EXPECT_EQ(trim(u"  a b  "), u"a b");
  EXPECT_EQ(trim(u"\ta\t"), u"\ta\t");
  EXPECT_EQ(trim(u"   "), u"");
}

}  // namespace
