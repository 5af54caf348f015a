/*
 * Checks how texts become numbers and how variants are tested, converted, compared, added and
 * subtracted. Two readers are covered: one follows the regional settings and reports a status for
 * the whole text, the other takes what it can from the start and gives back a number in every case
 * shown. The numeric prefix walk is then checked against the first reader, piece by piece, on
 * random texts and on every short one. Tests of functions that take no settings set the
 * process-wide ones first and reset them last.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "qor/automation.h"
#include "support/test_util.h"

using namespace qor;

namespace {

using qor::test::errorOf;

struct ReadCase {
  const char16_t* text;
  NumberRead status;
  // Compared only when the status is Ok; in the other rows the 0 is a filler.
  double value;
};

TEST(LocaleNumberReader, ItalianGrammar) {
  const Regional& it = *regionalPreset("it-IT");
  // Group marks are skipped wherever they stand among the whole digits, so "1.5" is 15 and
  // "1..2.3" is 123, but one at the start or after the decimal separator is refused. Hexadecimal
  // digits are read as a signed number: FFFF is -1 in 16 bits and FFFFFFFB is -5 in 32, while nine
  // digits overflow. An exponent too small gives 0, one too large an overflow. 9007199254740993
  // lies halfway between two doubles and goes to the even one, 9007199254740992.
  const ReadCase cases[] = {
      {u"12", NumberRead::Ok, 12},
      {u" 12 ", NumberRead::Ok, 12},
      {u"-5", NumberRead::Ok, -5},
      {u"+5", NumberRead::Ok, 5},
      {u"1,5", NumberRead::Ok, 1.5},
      {u"1.5", NumberRead::Ok, 15},
      {u"1.234,5", NumberRead::Ok, 1234.5},
      {u"1..2.3", NumberRead::Ok, 123},
      {u"3,", NumberRead::Ok, 3},
      {u",5", NumberRead::Ok, 0.5},
      {u"1e3", NumberRead::Ok, 1000},
      {u"1D-2", NumberRead::Ok, 0.01},
      {u"2,5E+2", NumberRead::Ok, 250},
      {u"&h00012C", NumberRead::Ok, 300},
      {u"&hFFFFFFFB", NumberRead::Ok, -5},
      {u"&HFFFF", NumberRead::Ok, -1},
      {u"0,1", NumberRead::Ok, 0.1},
      {u"", NumberRead::NotNumeric, 0},
      {u"  ", NumberRead::NotNumeric, 0},
      {u".5", NumberRead::NotNumeric, 0},
      {u"1,5,3", NumberRead::NotNumeric, 0},
      {u"1,5.3", NumberRead::NotNumeric, 0},
      {u"1e", NumberRead::NotNumeric, 0},
      {u"12abc", NumberRead::NotNumeric, 0},
      {u"- 5", NumberRead::NotNumeric, 0},
      {u"\t5", NumberRead::NotNumeric, 0},
      {u"&h", NumberRead::NotNumeric, 0},
      {u"&h123456789", NumberRead::Overflow, 0},
      {u"1e400", NumberRead::Overflow, 0},
      {u"1e-400", NumberRead::Ok, 0},
      // Around the limits of the exact short road: 2^53 and beyond, 19 and
      // 20 digits, 22 and 23 decimals.
      {u"9007199254740993", NumberRead::Ok, 9007199254740992.0},
      {u"-9007199254740991", NumberRead::Ok, -9007199254740991.0},
      {u"12345678901234567891", NumberRead::Ok, 12345678901234567891.0},
      {u"0,1234567890123456789012", NumberRead::Ok, 0.1234567890123456789012},
      {u"1,00000000000000000000001", NumberRead::Ok, 1.00000000000000000000001},
      {u"-,5", NumberRead::Ok, -0.5},
      {u"-", NumberRead::NotNumeric, 0},
      {u",", NumberRead::NotNumeric, 0},
  };
  for (const auto& c : cases) {
    double v = -999;
    NumberRead s = readLocaleNumber(c.text, v, it);
    // The texts in the table are plain ASCII, so narrowing each character keeps the message
    // readable.
    EXPECT_EQ(s, c.status) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    if (s == NumberRead::Ok) { EXPECT_EQ(v, c.value); }
  }
}

// A decimal separator the grammar also reads otherwise: a blank is skipped
// before the number, one that is also the group separator is a group mark.
TEST(LocaleNumberReader, SeparatorsThatMeanMore) {
  Regional blank = *regionalPreset("it-IT");
  blank.decimal = u' ';
  Regional same = *regionalPreset("it-IT");
  // The Italian group mark is already ".", so both separators are now the same character.
  same.decimal = u'.';
  double v = 0;
  ASSERT_EQ(readLocaleNumber(u" 25", v, blank), NumberRead::Ok);
  EXPECT_EQ(v, 25);
  ASSERT_EQ(readLocaleNumber(u"2 5", v, blank), NumberRead::Ok);
  EXPECT_EQ(v, 2.5);
  ASSERT_EQ(readLocaleNumber(u"1.5", v, same), NumberRead::Ok);
  EXPECT_EQ(v, 15);
}

TEST(LocaleNumberReader, EnglishSwapsTheSeparators) {
  const Regional& us = *regionalPreset("en-US");
  double v = 0;
  ASSERT_EQ(readLocaleNumber(u"1,234.5", v, us), NumberRead::Ok);
  EXPECT_EQ(v, 1234.5);
  // No group of three is required: a decimal comma typed under English settings is read without
  // complaint as a hundred times the number.
  ASSERT_EQ(readLocaleNumber(u"3,75", v, us), NumberRead::Ok);
  EXPECT_EQ(v, 375);
}

TEST(LocaleNumberReader, ExactForLongDigitStrings) {
  const Regional& it = *regionalPreset("it-IT");
  double v = 0;
  // The digits go on past what a double can hold, and the nearest double is still the one for 0.1.
  ASSERT_EQ(readLocaleNumber(u"0,1000000000000000055511151231257827", v, it), NumberRead::Ok);
  EXPECT_EQ(v, 0.1);
  Text big(400, u'9');
  EXPECT_EQ(readLocaleNumber(big, v, it), NumberRead::Overflow);
  // The 1 is the 901st decimal, so the value is 1e-901 times 1e800, that is 1e-101. Judged alone,
  // the digits would vanish to 0 and the exponent would overflow, so the two have to be combined
  // first.
  Text tiny = u"0," + Text(900, u'0') + u"1e800";
  ASSERT_EQ(readLocaleNumber(tiny, v, it), NumberRead::Ok);
  EXPECT_DOUBLE_EQ(v, 1e-101);
}

// An empty variant is numeric but an empty text is not, and a date is refused although its value
// is a number.
TEST(NumericTest, KindsThatPass) {
  setRegional(*regionalPreset("it-IT"));
  EXPECT_TRUE(isNumeric(Variant()));
  EXPECT_TRUE(isNumeric(Variant(true)));
  EXPECT_TRUE(isNumeric(Variant(int16_t{1})));
  EXPECT_TRUE(isNumeric(Variant(1.5f)));
  EXPECT_TRUE(isNumeric(Variant(u"3,")));
  EXPECT_FALSE(isNumeric(Variant::null()));
  EXPECT_FALSE(isNumeric(Variant::date(1)));
  EXPECT_FALSE(isNumeric(Variant::missing()));
  EXPECT_FALSE(isNumeric(Variant(u"")));
  EXPECT_FALSE(isNumeric(Variant(Variant::Object())));
  resetRegional();
}

TEST(PointDecimalReader, ReadsFromTheStart) {
  // The point is the decimal mark whatever the settings, so "1.234,56" stops at the comma. Blanks
  // are passed over even between digits, an exponent without digits is dropped, and a text with no
  // number at its start gives 0.
  const std::pair<const char16_t*, double> cases[] = {
      {u"1.234,56", 1.234}, {u" 1 2 . 5", 12.5}, {u"-3.5abc", -3.5}, {u"\t\n7", 7},
      {u"abc", 0},          {u"", 0},            {u"1e3x", 1000},    {u"2e", 2},
      {u".5", 0.5},         {u"1,5", 1},         {u"+4", 4},         {u"1D2", 100},
  };
  for (const auto& [t, v] : cases) EXPECT_EQ(readPointDecimal(t), v);
  // Too large a number is held at the greatest double instead of becoming infinite or an error.
  EXPECT_EQ(readPointDecimal(u"1e999"), DBL_MAX);
  EXPECT_EQ(readPointDecimal(u"-1e999"), -DBL_MAX);
  EXPECT_EQ(readPointDecimal(u"1e-999"), 0);
}

// Two texts are compared character by character, so "10" comes before "9", and "é" after "z" by
// its code. A number is less than a text even when the text spells the same number. Null makes the
// answer unknown, while a missing argument is an error.
TEST(ValueComparison, NumbersTextsAndNull) {
  EXPECT_EQ(compareValues(Variant(10), Variant(9)), Ordering::Greater);
  EXPECT_EQ(compareValues(Variant(u"10"), Variant(u"9")), Ordering::Less);
  EXPECT_EQ(compareValues(Variant(3.0), Variant(u"3")), Ordering::Less);
  EXPECT_EQ(compareValues(Variant(u"3"), Variant(3.0)), Ordering::Greater);
  EXPECT_EQ(compareValues(Variant(), Variant(0)), Ordering::Equal);
  EXPECT_EQ(compareValues(Variant(true), Variant(-1)), Ordering::Equal);
  EXPECT_EQ(compareValues(Variant::null(), Variant(1)), Ordering::Unknown);
  EXPECT_EQ(compareValues(Variant(u"é"), Variant(u"z")), Ordering::Greater);
  EXPECT_EQ(errorOf([] { compareValues(Variant::missing(), Variant(1)); }), 13);
}

TEST(Conversions, ToIntegersTiesToEven) {
  const std::pair<double, int16_t> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {32767.4, 32767}};
  for (const auto& [d, i] : cases) EXPECT_EQ(roundToInteger(d), i) << d;
  // The range is judged after rounding: 32767.4 above fits as 32767, but 32767.5 goes to the even
  // 32768, which does not.
  EXPECT_EQ(errorOf([] { roundToInteger(32767.5); }), 6);
  EXPECT_EQ(errorOf([] { roundToInteger(NAN); }), 6);
  EXPECT_EQ(roundToLong(2147483647.0), 2147483647);
  EXPECT_EQ(errorOf([] { roundToLong(2147483647.5); }), 6);
}

TEST(Conversions, VariantsToTypes) {
  // Needed for the texts with a decimal comma. In the errors below, 13 is a text or kind that
  // cannot be converted, 6 a value out of range and 94 a Null.
  setRegional(*regionalPreset("it-IT"));
  EXPECT_EQ(toDouble(Variant(u"12,5")), 12.5);
  EXPECT_EQ(toDouble(Variant(true)), -1);
  // The text is read as 2.5 first and then rounded to the even neighbour, as a number would be.
  EXPECT_EQ(toInteger(Variant(u"2,5")), 2);
  EXPECT_EQ(toLong(Variant::date(3.5)), 4);
  EXPECT_TRUE(toBoolean(Variant(u"True")));
  EXPECT_FALSE(toBoolean(Variant(u"false")));
  EXPECT_TRUE(toBoolean(Variant(u"2")));
  EXPECT_EQ(toSingle(Variant(1.5)), 1.5f);
  EXPECT_EQ(errorOf([] { toDouble(Variant::null()); }), 94);
  EXPECT_EQ(errorOf([] { toDouble(Variant(u"x")); }), 13);
  EXPECT_EQ(errorOf([] { toInteger(Variant(40000)); }), 6);
  EXPECT_EQ(errorOf([] { toSingle(Variant(1e300)); }), 6);
  EXPECT_EQ(errorOf([] { toBoolean(Variant(u"forse")); }), 13);
  EXPECT_EQ(errorOf([] { toDouble(Variant::missing()); }), 13);
  EXPECT_EQ(errorOf([] { length16(Text(32768, u'a')); }), 6);
  EXPECT_EQ(length16(Text(32767, u'a')), 32767);
  resetRegional();
}

TEST(Conversions, DatesKeepToTheAutomationRange) {
  // 1 January 100 is day -657434; the fraction of a day before it still
  // belongs to that day, but day -657435 is 31 December 99.
  EXPECT_EQ(toDate(Variant(-657434.0)), -657434.0);
  EXPECT_EQ(toDate(Variant(-657434.5)), -657434.5);
  // Noon of 31 December 9999 still counts; the first serial refused at this end is 2958466.
  EXPECT_EQ(toDate(Variant(2958465.5)), 2958465.5);
  EXPECT_EQ(errorOf([] { toDate(Variant(-657435.0)); }), 6);
  EXPECT_EQ(errorOf([] { toDate(Variant(2958466.0)); }), 6);
}

// An empty variant counts as 0, a date plus a number stays a date, and Null on one side makes the
// result Null.
TEST(Conversions, ValueArithmetic) {
  setRegional(*regionalPreset("it-IT"));
  EXPECT_EQ(addValues(Variant(), Variant(1.0)), Variant(1.0));
  EXPECT_EQ(subtractValues(Variant(10), Variant(2.5)), Variant(7.5));
  EXPECT_EQ(addValues(Variant(u"1,5"), Variant(1.0)), Variant(2.5));
  EXPECT_EQ(addValues(Variant::date(10), Variant(1.0)), Variant::date(11));
  EXPECT_TRUE(addValues(Variant::null(), Variant(1.0)).isNull());
  EXPECT_EQ(errorOf([] { addValues(Variant(u"x"), Variant(1.0)); }), 13);
  resetRegional();
}

TEST(Conversions, ValueArithmeticKeepsTheRuntimesResultKinds) {
  setRegional(*regionalPreset("it-IT"));
  struct Case {
    Variant a, b;
    bool add;
    Variant expected;
  };
  // A result that does not fit moves to a wider kind: 32767 + 1 becomes a 32-bit 32768, and
  // 2147483647 + 1 a double. A single stays single with a 16-bit integer but becomes double with a
  // 32-bit one, whose values it cannot all hold. True is -1, so two of them add up to -2. A date
  // less a date is a plain number of days.
  const Case cases[] = {
      {Variant(int16_t{2}), Variant(int16_t{3}), true, Variant(int16_t{5})},
      {Variant(int16_t{32767}), Variant(int16_t{1}), true, Variant(int32_t{32768})},
      {Variant(int16_t{-32768}), Variant(int16_t{1}), false, Variant(int32_t{-32769})},
      {Variant(int16_t{2}), Variant(int32_t{3}), true, Variant(int32_t{5})},
      {Variant(int32_t{2147483647}), Variant(int32_t{1}), true, Variant(2147483648.0)},
      {Variant(true), Variant(true), true, Variant(int16_t{-2})},
      {Variant(), Variant(), true, Variant(int16_t{0})},
      {Variant(), Variant(int32_t{7}), false, Variant(int32_t{-7})},
      {Variant(1.5f), Variant(int16_t{1}), true, Variant(2.5f)},
      {Variant(1.5f), Variant(int32_t{1}), true, Variant(2.5)},
      {Variant(3.0e38f), Variant(3.0e38f), true, Variant(static_cast<double>(3.0e38f) * 2)},
      {Variant(u"1"), Variant(u"3"), true, Variant(u"13")},  // + joins two texts
      {Variant(u"5"), Variant(u"3"), false, Variant(2.0)},
      {Variant(u"ab"), Variant(), true, Variant(u"ab")},
      {Variant(), Variant(u"ab"), true, Variant(u"ab")},
      {Variant(u"2"), Variant(int16_t{2}), true, Variant(4.0)},
      {Variant::date(10.5), Variant::date(3), false, Variant(7.5)},
      {Variant(int16_t{1}), Variant::date(3), true, Variant::date(4)},
  };
  for (const Case& c : cases) {
    const Variant r = c.add ? addValues(c.a, c.b) : subtractValues(c.a, c.b);
    EXPECT_EQ(r, c.expected) << ::testing::PrintToString(c.a) << (c.add ? " + " : " - ")
                             << ::testing::PrintToString(c.b);
  }
  // There is no wider kind than double to move to, so this overflow is an error.
  EXPECT_EQ(errorOf([] { addValues(Variant(1e308), Variant(1e308)); }), 6);
  resetRegional();
}

}  // namespace

namespace {

// The prefix walk must agree with the reader on every prefix: compare it with
// growing the piece one character at a time over random texts.
TEST(NumericPrefix, AgreesWithTheReaderPieceByPiece) {
  const Regional& it = *regionalPreset("it-IT");
  const char16_t alphabet[] = u"0123456789 +-.,eEdD&hHfFx";
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 20000; ++round) {
    Text t;
    size_t len = next() % 14;
    // The shift passes over the lowest bits of the generator, which repeat after a short cycle.
    // The -1 leaves out the terminating zero of the array.
    for (size_t i = 0; i < len; ++i) t.push_back(alphabet[(next() >> 8) % (sizeof alphabet / 2 - 1)]);
    // A text whose first character is no number has prefix 0, so every third one is given a
    // leading digit to let the walk get further.
    if (round % 3 == 0) t.insert(0, 1, u'1');
    // Counts up to the first piece that is refused, even when a longer one would be a number:
    // "1e3" gives 1 because "1e" is refused, and "-5" gives 0 because "-" is.
    size_t brute = 0;
    double v;
    while (brute < t.size() && readLocaleNumber(TextView(t).substr(0, brute + 1), v, it) == NumberRead::Ok) ++brute;
    ASSERT_EQ(numericPrefixLength(t, it), brute) << std::string(t.begin(), t.end());
  }
  EXPECT_EQ(numericPrefixLength(Text(400, u'9'), it), 308u);  // 309 nines overflow
  // The blank after the 5 counts, as the reader accepts trailing blanks; the "k" ends the prefix.
  EXPECT_EQ(numericPrefixLength(u"12,5 kg", it), 5u);
  EXPECT_EQ(numericPrefixLength(u"1" + Text(100000, u' ') + u"x", it), 100001u);
}

// Every text of up to four characters over the characters the grammar turns
// on (signs, digits, both separators, the blank, exponent marks, "&h"), under
// both presets: the prefix walk and reading the pieces one by one agree.
TEST(NumericPrefix, AgreesWithTheReaderOnEveryShortText) {
  const TextView alphabet = u"+-09,. eD&h";
  for (const char* name : {"it-IT", "en-US"}) {
    const Regional& r = *regionalPreset(name);
    Text t;
    for (size_t len = 1; len <= 4; ++len) {
      // The text and its digit counters start in step, all at the first character, and must stay
      // so for the count to reach every text.
      t.assign(len, alphabet[0]);
      std::vector<size_t> digit(len, 0);
      for (;;) {
        size_t byReading = 0;
        double v;
        while (byReading < len &&
               readLocaleNumber(TextView(t).substr(0, byReading + 1), v, r) == NumberRead::Ok)
          ++byReading;
        ASSERT_EQ(numericPrefixLength(t, r), byReading)
            << name << " \"" << std::string(t.begin(), t.end()) << '"';
        size_t k = 0;  // the next text: count in base alphabet.size()
        while (k < len && ++digit[k] == alphabet.size()) digit[k] = 0, t[k] = alphabet[0], ++k;
        // Every place has wrapped round, so all texts of this length are done. The first character
        // is the lowest place: over two characters, "h+" is followed by "+-".
        if (k == len) break;
        t[k] = alphabet[digit[k]];
      }
    }
  }
}

}  // namespace
