/*
 * Checks how numbers become text: first the picture layout in numbers::layOut, then the Cl_QOR
 * members that build fixed-width fields, tagged values, swapped separators and percentage bars.
 * Tables of inputs and expected texts drive the tests, with a decimal comma expected unless a test
 * sets another regional preset. Several members take arguments by reference and change them, so
 * the tests copy those values into locals and check them after the call. The last test repeats the
 * calls by name and looks for the same changes in the argument vector.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numbers/picture.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "support/recording_platform.h"
#include "support/test_util.h"

using namespace qor;
using qor::test::RecordingPlatform;

namespace {

using qor::test::errorOf;

class Formatting : public test::ItalianTest {
 protected:
  // Declared before o because o is constructed from it; it records the warning boxes that the
  // format errors show.
  RecordingPlatform platform;
  Cl_QOR o{platform};
};

// ------------------------------------------------------------------ pictures

struct PictureCase {
  double value;
  // A # place shows a digit only if there is one, a 0 place always shows one, and the point
  // becomes the regional decimal separator. Other characters, such as ' and Z, are copied even
  // where no digit precedes them, so 12.5 in ##'###'##0.00 gives ''12,50.
  const char16_t* picture;
  const char16_t* expected;
};

TEST_F(Formatting, PictureLayout) {
  // Digits beyond the picture are not lost: they come out at the first digit place, so 1000 in
  // '##0 gives '1000. The minus sign goes before everything, marks included, and disappears when
  // the value rounds to zero, as -0.001 does with two decimals.
  const PictureCase cases[] = {
      {12.5, u"##'###'##0.00", u"''12,50"},
      {1234567.891, u"##'###'##0.00", u"1'234'567,89"},
      {1234.5, u"0000000000Z.ZZZ", u"0000001235Z,ZZZ"},
      {123456, u"##0", u"123456"},
      {1000, u"'##0", u"'1000"},
      {7, u"000", u"007"},
      {0, u"###", u""},
      {0, u"##0.00", u"0,00"},
      {0.5, u"#.##", u",5"},
      {-12.5, u"##'##0.00", u"-'12,50"},
      {-0.001, u"0.00", u"0,00"},
      {1e20, u"0", u"100000000000000000000"},
      {1.5, u"0.#0", u"1,50"},
      {1.05, u"0.#0", u"1,05"},
      // The fields of the formatters: digit places only.
      {-1234.5, u"########0.00", u"-1234,50"},
      {0.07, u"#.00", u",07"},
      {123456789, u"##0.0", u"123456789,0"},
      {999999999999999.0, u"0", u"999999999999999"},
      {0.000001, u"#0.000000", u"0,000001"},
      {-0.0, u"##0.00", u"0,00"},
      {0, u"##.00", u",00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(numbers::layOut(c.value, c.picture), c.expected)
        << c.value << " " << toUtf8(c.picture);
}

// Fifteen significant digits first, then half away from zero to the places
// of the picture, both decided on the exact value of the double.
TEST_F(Formatting, PictureRounding) {
  // Digits after the fifteenth become zeros, so 123456789012345678 ends in 346000. In the last two
  // cases three whole digits and twelve decimals make exactly fifteen, so the first rounding alone
  // settles the result.
  const PictureCase cases[] = {
      {1.005, u"0.00", u"1,01"},  // 1.00499999999999989... is 1.00500000000000
      {0.285, u"0.00", u"0,29"},  // 0.28499999999999998...
      {9.995, u"0.00", u"10,00"},
      {2.5, u"0", u"3"},
      {-2.5, u"0", u"-3"},
      {0.5, u"0", u"1"},
      {0.4999999, u"0", u"0"},
      {0.05, u"0.0", u"0,1"},
      {0.0049, u"0.00", u"0,00"},
      {99.5, u"0", u"100"},
      {1000000000000005.0, u"0", u"1000000000000010"},  // an exact tie at the 16th digit
      {1000000000000025.0, u"0", u"1000000000000030"},
      {123456789012345678.0, u"0", u"123456789012346000"},
      // The 17-digit texts of these end in "50": the exact value decides.
      {820.6654260135565, u"0.000000000000", u"820,665426013556"},
      {668.1109609458565, u"0.000000000000", u"668,110960945857"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(numbers::layOut(c.value, c.picture), c.expected)
        << c.value << " " << toUtf8(c.picture);
}

TEST_F(Formatting, PictureFollowsTheDecimalSeparatorAndRejectsNonFinite) {
  // A preset passed as the third argument takes the place of the current one. It changes only the
  // decimal separator; the ' belongs to the picture and stays.
  EXPECT_EQ(numbers::layOut(1234.5, u"#'##0.00", *regionalPreset("en-US")), u"1'234.50");
  EXPECT_EQ(errorOf([] { numbers::layOut(std::numeric_limits<double>::infinity(), u"0"); }),
            kOverflow);
  EXPECT_EQ(errorOf([] { numbers::layOut(std::nan(""), u"0"); }), kOverflow);
  EXPECT_EQ(numbers::alignRight(u"12", 5), u"   12");
  // The width is a minimum: a text that is already longer is returned whole, not cut.
  EXPECT_EQ(numbers::alignRight(u"123456", 4), u"123456");
}

// ------------------------------------------------------------------ FmtNum

struct FmtNumCase {
  Variant n;
  // Field width and number of decimals. 1234.5 with 10 and 2 gives the seven characters 1234,50
  // after three blanks, while 123456 with a width of 4 comes out whole.
  int16_t lun, dec;
  // Asks for thousands marks. FmtNum takes it by reference and sets it to false when the marks do
  // not fit: 1234567 needs nine characters with them, so a width of 8 gives the bare digits.
  bool mig;
  // Takes the place of the leading blanks and goes in front of the sign, as in 0000-12,50.
  const char16_t* fill;
  // With -1 the decimals stay as laid out. With -2 an Empty, an empty text or a zero gives a field
  // of blanks, and the fill character is not used for it.
  int16_t maxEndingZeros;
  const char16_t* expected;
  bool migAfter;
};

TEST_F(Formatting, FmtNumLayouts) {
  const FmtNumCase cases[] = {
      {1234.5, 10, 2, false, u"", -1, u"   1234,50", false},
      {1234.5, 10, 2, true, u"", -1, u"  1'234,50", true},
      {1234.5, 10, 2, false, u"*", -1, u"***1234,50", false},
      {-12.5, 10, 2, false, u"0", -1, u"0000-12,50", false},
      {Variant::null(), 6, 2, false, u"", -1, u"  0,00", false},
      {u"", 6, 2, false, u"", -1, u"  0,00", false},
      {Variant(), 6, 2, false, u"", -2, u"      ", false},
      {u"", 6, 2, false, u"*", -2, u"      ", false},
      {123456, 4, 0, false, u"", -1, u"123456", false},
      {1234567, 8, 0, true, u"", -1, u" 1234567", false},  // 7 digits and 2 marks exceed 8
      {1000, 4, 0, true, u"", -1, u" 1000", true},         // its Log10 is just below 3
      {1234567.891, 13, 2, true, u"", -1, u" 1'234'567,89", true},
      {123456, 7, 0, true, u"", -1, u"123'456", true},  // six digits and a mark fill the field
      {12.5, 13, 2, true, u"", -1, u"        12,50", true},
      {-1234.5, 10, 2, true, u"", -1, u" -1'234,50", true},
      {-12.5, 13, 2, true, u"", -1, u"       -12,50", true},  // the sign joins the digits
      {-12.5, 13, 2, true, u"0", -1, u"0000000-12,50", true},
      {-0.001, 6, 2, false, u"", -1, u"  0,00", false},
      {2.5, 3, 0, false, u"", -1, u"  3", false},
      {1.005, 6, 2, false, u"", -1, u"  1,01", false},
      {u"12,5", 6, 1, false, u"", -1, u"  12,5", false},
      {u" 1.234,5 ", 9, 1, true, u"", -1, u"  1'234,5", true},
      {true, 3, 0, false, u"", -1, u" -1", false},
      {Variant::date(39076.5), 8, 1, false, u"", -1, u" 39076,5", false},
      {int16_t{0}, 4, 0, false, u"", -2, u"    ", false},
  };
  for (const auto& c : cases) {
    // A copy, because FmtNum writes to it and the table is const.
    bool mig = c.mig;
    EXPECT_EQ(o.FmtNum(c.n, c.lun, c.dec, mig, c.fill, c.maxEndingZeros), c.expected)
        << toUtf8(textForm(c.n)) << " " << c.lun << " " << c.dec;
    EXPECT_EQ(mig, c.migAfter) << toUtf8(textForm(c.n));
  }
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(Formatting, FmtNumEndingZeros) {
  const struct {
    double n;
    int16_t maxEndingZeros;
    const char16_t* expected;
  } cases[] = {
      {12.5, -1, u"  12,500"},  {12.5, 0, u"  12,5"},  {12.5, 2, u"  12,50"},
      {12.5, 5, u"  12,50000"}, {12, -1, u"  12,000"}, {12, 0, u"  12"},
      {12, 1, u"  12,0"},       {12, 5, u"  12,000"},  {0, 0, u"   0,000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(o.FmtNum(c.n, 8, 3, false, u"", c.maxEndingZeros), c.expected)
        << c.n << " " << c.maxEndingZeros;
}

TEST_F(Formatting, FmtNumEndingZerosNeedADecimalComma) {
  setRegional(*regionalPreset("en-US"));
  // The trimming looks for a comma, so with a decimal point the zeros stay although 0 was asked
  // for.
  EXPECT_EQ(o.FmtNum(12.5, 8, 3, false, u"", 0), u"  12.500");
  EXPECT_EQ(o.FmtNum(1234.5, 10, 2, true), u"  1'234.50");
}

TEST_F(Formatting, FmtNumFormatErrorShowsTheWarningAndReturnsTheFallback) {
  // Two decimals and the comma leave no place for a whole digit in a width of 3. The value then
  // goes through the picture 0000000000Z.ZZZ, which has no decimal places, so 1234.5 is rounded to
  // 1235.
  EXPECT_EQ(o.FmtNum(1234.5, 3, 2), u"0000001235Z,ZZZ");
  EXPECT_EQ(o.FmtNum(Variant::null(), 1, 1), u"0000000000Z,ZZZ");
  ASSERT_EQ(platform.boxes.size(), 2u);
  EXPECT_EQ(platform.boxes[0].text, u"ERRORE di formato in Function FmtNum!");
  EXPECT_EQ(platform.boxes[0].title, u"FmtNum");
  EXPECT_EQ(platform.boxes[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(platform.boxes[0].buttons, MsgButtons::OK);
}

TEST_F(Formatting, FmtNumErrors) {
  EXPECT_EQ(errorOf([&] { o.FmtNum(u"abc", 6, 2); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.FmtNum(Variant::missing(), 6, 2); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.FmtNum(SafeArray::vector(0, {Variant(1.0)}), 6, 2); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.FmtNum(u"1e999", 6, 2); }), kOverflow);
  EXPECT_EQ(errorOf([&] { o.FmtNum(5, 0, 0); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { o.FmtNum(5, 6, -1); }), kInvalidCall);
  // The width is checked before the value is converted: the same text with a valid width is a type
  // mismatch.
  EXPECT_EQ(errorOf([&] { o.FmtNum(u"abc", 0, 0); }), kInvalidCall);
  // The comma beyond position 255, or more than 255 decimals after it.
  EXPECT_EQ(errorOf([&] { o.FmtNum(1, 300, 2, false, u"", 0); }), kOverflow);
  EXPECT_EQ(errorOf([&] { o.FmtNum(1, 300, 280, false, u"", 0); }), kOverflow);
  // The same width is accepted when no trimming of zeros is asked for.
  EXPECT_EQ(o.FmtNum(1, 300, 2).size(), 300u);
}

// ------------------------------------------------------------------ FmtNumOld

TEST_F(Formatting, FmtNumOldLayouts) {
  const struct {
    Variant n;
    int16_t lun, dec;
    bool mig;
    const char16_t* fill;
    // Null gives the zero text padded with blanks whatever the fill, while Empty is laid out as
    // the number 0 and does get the fill. A negative dec counts as 0, so 12.5 with -1 is rounded
    // to 13.
    const char16_t* expected;
  } cases[] = {
      {1234.5, 10, 2, false, u"", u"   1234,50"},
      {1234.5, 10, 2, true, u"", u"  1'234,50"},
      {-12.5, 10, 2, false, u"0", u"0000-12,50"},
      {-12.5, 13, 2, true, u"", u"       -12,50"},
      {Variant::null(), 6, 2, false, u"*", u"  0,00"},  // no fill on the zero text
      {Variant(), 6, 0, false, u"*", u"*****0"},
      {1234567, 8, 0, true, u"", u" 1234'567"},  // no width estimate: the marks stay
      {12.5, 5, -1, false, u"", u"   13"},
  };
  for (const auto& c : cases) {
    int16_t dec = c.dec;
    bool mig = c.mig;
    EXPECT_EQ(o.FmtNumOld(c.n, c.lun, dec, mig, c.fill), c.expected) << toUtf8(textForm(c.n));
    // Unlike FmtNum, this member leaves the caller's flag as it was, even for the seven digits in
    // a width of 8.
    EXPECT_EQ(mig, c.mig);
  }
}

TEST_F(Formatting, FmtNumOldWriteBacksAndErrors) {
  // The corrected number of decimals goes back to the caller.
  int16_t dec = -3;
  o.FmtNumOld(5, 4, dec);
  EXPECT_EQ(dec, 0);

  // The zero text is "0," and the decimals whatever the locale.
  setRegional(*regionalPreset("en-US"));
  EXPECT_EQ(o.FmtNumOld(0, 6, int16_t{2}), u"  0,00");
  setRegional(*regionalPreset("it-IT"));

  // The fallback here keeps decimals, eleven whole digits and five after the comma, but the
  // warning names FmtNum.
  EXPECT_EQ(o.FmtNumOld(1234.5, 3, int16_t{2}), u"00000001234,50000");
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, u"ERRORE di formato in Function FmtNum!");

  // An empty text is a type mismatch here, whereas FmtNum counts it as zero.
  EXPECT_EQ(errorOf([&] { o.FmtNumOld(u"", 6, int16_t{2}); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.FmtNumOld(u"x", 6); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.FmtNumOld(1, 0); }), kInvalidCall);
}

// ------------------------------------------------------------------ NoVirg, FmtTag, FmtZero

TEST_F(Formatting, NoVirg) {
  // The number is laid out one place wider than asked and the comma is then removed, which brings
  // it back to 8. With 0 decimals there is no comma to remove, so the extra place remains.
  EXPECT_EQ(o.NoVirg(12.5, 8, 2), u"    1250");
  EXPECT_EQ(o.NoVirg(123456.5, 6, 2), u"345650");  // leading digits lost
  EXPECT_EQ(o.NoVirg(12.5, 8, 0), u"       13");   // one wider than Lun
  EXPECT_EQ(o.NoVirg(Variant::null(), 5, 2), u"  000");
  // One place more than 32767 does not fit a 16-bit integer.
  EXPECT_EQ(errorOf([&] { o.NoVirg(1, 32767, 0); }), kOverflow);
  EXPECT_EQ(errorOf([&] { o.NoVirg(u"abc", 8, 2); }), kTypeMismatch);
  setRegional(*regionalPreset("en-US"));
  // Only a comma is removed; a decimal point stays, and the result is nine characters wide.
  EXPECT_EQ(o.NoVirg(12.5, 8, 2), u"    12.50");
}

TEST_F(Formatting, FmtTag) {
  Variant lun;  // Empty counts as 0
  // The digit after N gives the decimals. A width of zero becomes 8, and the caller receives it as
  // a 16-bit integer.
  EXPECT_EQ(o.FmtTag(u"3,5", lun, u"N2"), u"    3,50");
  EXPECT_EQ(lun, Variant(int16_t{8}));

  const struct {
    const char16_t* txt;
    const char16_t* tag;
    const char16_t* expected;
  } unchanged[] = {
      {u"3,5", u"n2", u"3,5"},  {u"3,5", u"N", u"3,5"},  {u"3,5", u"NX", u"3,5"},
      {u"3,5", u"N22", u"3,5"}, {u"abc", u"N2", u"abc"}, {u"", u"N2", u""},
  };
  for (const auto& c : unchanged) {
    // A Double zero, so that a write-back of 8, or even of a 16-bit 0, would show. Text that is
    // not a number, or a tag other than a capital N with one digit, returns the text and leaves
    // the width alone.
    Variant l = 0.0;
    EXPECT_EQ(o.FmtTag(c.txt, l, c.tag), c.expected) << toUtf8(c.tag);
    EXPECT_EQ(l, Variant(0.0));
  }

  // A width given as text is used as a number but stays text for the caller, since only a zero
  // width is replaced.
  Variant six = u"6";
  EXPECT_EQ(o.FmtTag(u" 1.234,5 ", six, u"N1"), u"1234,5");
  EXPECT_EQ(six, Variant(u"6"));
  Variant width = int16_t{10};
  // With the last argument true, the result comes back without padding to the width of 10.
  EXPECT_EQ(o.FmtTag(u"-2", width, u"N0", true), u"-2");

  Variant null = Variant::null();
  EXPECT_EQ(errorOf([&] { o.FmtTag(u"3", null, u"N2"); }), kInvalidNull);
  Variant text = u"abc";
  EXPECT_EQ(errorOf([&] { o.FmtTag(u"3", text, u"N2"); }), kTypeMismatch);
}

TEST_F(Formatting, FmtZero) {
  const struct {
    Variant tag;
    const char16_t* expected;
  } cases[] = {
      {u"N2", u"0,00"}, {u"N0", u"0"},    {u"N", u"0"},       {u"X2", u""},
      {u"n2", u""},     {Variant(), u""}, {u"N2.5", u"0,00"}, {u"N3.5", u"0,0000"},
      {u"N 1", u"0,0"}, {u"N-1", u"0"},   {u"Nabc", u"0"},
  };
  // What follows the N is read as a number and rounded with halves to even: 2.5 gives two decimals
  // and 3.5 gives four. Text that is not a number, or a negative count, gives a plain 0, and a tag
  // without the capital N gives an empty text.
  for (const auto& c : cases) EXPECT_EQ(o.FmtZero(c.tag), c.expected) << toUtf8(textForm(c.tag));
  EXPECT_EQ(errorOf([&] { o.FmtZero(Variant::null()); }), kInvalidNull);
  EXPECT_EQ(errorOf([&] { o.FmtZero(Variant::missing()); }), kTypeMismatch);
}

// ------------------------------------------------------------------ InvPunt, Perc2Str

TEST_F(Formatting, InvPunt) {
  // Points and commas change places, except that a comma at the very end is dropped instead of
  // becoming a point.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"", u""},    {u"1.234,50", u"1,234.50"}, {u"12,", u"12"}, {u"1.", u"1,"},
      {u"1,", u"1"}, {u"a.b,c", u"a,b.c"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(o.InvPunt(in), out) << toUtf8(in);
}

TEST_F(Formatting, Perc2StrBars) {
  const struct {
    Variant perc;
    // The bar length, where 0 stands for 10. A negative value asks for a ruler under the bar, with
    // that many dashes between its marks: -2 gives 4 * 3 + 1 = 13 characters. The length used is
    // written back.
    int16_t lstr;
    // The first character draws the filled part and the second the rest. For a plain bar the
    // caller's text is cut to two characters, and a single one gets a point added, so # becomes #.
    const char16_t* sstr;
    const char16_t* expected;
    int16_t lstrAfter;
    const char16_t* sstrAfter;
  } cases[] = {
      {45, 10, u"*.", u"****......", 10, u"*."},
      {45, 0, u"*.", u"****......", 10, u"*."},
      {100, 4, u"#", u"####", 4, u"#."},
      {0, 3, u"abc", u"bbb", 3, u"ab"},
      {50, -2, u"*", u"******|--+--|", 13, u"*"},
      {100, -1, u"=x", u"=========", 9, u"=x"},
      {u"45", 10, u"*.", u"****......", 10, u"*."},
      {Variant(), 5, u"*.", u".....", 5, u"*."},
      {50, 4, u"", u"....", 4, u"."},
  };
  for (const auto& c : cases) {
    Variant perc = c.perc;
    int16_t lstr = c.lstr;
    Text sstr = c.sstr;
    EXPECT_EQ(o.Perc2Str(perc, lstr, sstr), c.expected) << toUtf8(textForm(c.perc));
    EXPECT_EQ(lstr, c.lstrAfter);
    EXPECT_EQ(sstr, c.sstrAfter);
    // A percentage already from 0 to 100 keeps its type as well as its value: the text 45 stays
    // text and Empty stays Empty.
    EXPECT_EQ(perc, c.perc);
  }
  Variant p57 = 57;
  // The filled length is cut, not rounded: 0.57 times 100 falls just below 57 in a double, which
  // leaves 56 stars.
  EXPECT_EQ(o.Perc2Str(p57, int16_t{100}), Text(56, u'*') + Text(44, u'.'));
}

TEST_F(Formatting, Perc2StrClampsTheCallersValue) {
  const struct {
    Variant in;
    Variant after;
  } cases[] = {
      {int16_t{-30}, int16_t{30}}, {-30.5, 30.5},          {u"-30", 30.0},
      {150, int16_t{100}},         {-150.0, int16_t{100}}, {true, int16_t{1}},
  };
  for (const auto& c : cases) {
    Variant perc = c.in;
    o.Perc2Str(perc);
    // The sign is dropped first, then anything above 100 becomes a 16-bit 100, so -150 ends as
    // 100. True is -1 and becomes 1, and a negative number given as text comes back as a Double.
    EXPECT_EQ(perc, c.after) << toUtf8(textForm(c.in));
  }
}

TEST_F(Formatting, Perc2StrErrors) {
  Variant perc = 50;
  int16_t lstr = -2;
  Text empty;
  // The ruler form needs a character to draw with, while a plain bar accepts an empty text.
  EXPECT_EQ(errorOf([&] { o.Perc2Str(perc, lstr, empty); }), kInvalidCall);
  Variant null = Variant::null();
  EXPECT_EQ(errorOf([&] { o.Perc2Str(null); }), kInvalidNull);
  Variant text = u"abc";
  EXPECT_EQ(errorOf([&] { o.Perc2Str(text); }), kTypeMismatch);
  Variant minimum = int16_t{-32768};
  // -32768 has no positive counterpart in 16 bits, so dropping its sign overflows.
  EXPECT_EQ(errorOf([&] { o.Perc2Str(minimum); }), kOverflow);
  Variant ten = 10;
  // The ruler would need 4 * 9001 + 1 = 36005 characters, more than a 16-bit length can hold.
  EXPECT_EQ(errorOf([&] { o.Perc2Str(ten, int16_t{-9000}); }), kOverflow);
}

// ------------------------------------------------------------------ by name

TEST_F(Formatting, WriteBacksReachTheCallerByName) {
  // Changed arguments come back in the same elements of the vector, and optional ones at the end
  // may be left out, as the fill is here.
  std::vector<Variant> fmt = {Variant(1234567.0), Variant(int16_t{8}), Variant(int16_t{0}),
                              Variant(true)};
  EXPECT_EQ(dispatch::call(o, u"FmtNum", fmt), Variant(u" 1234567"));
  EXPECT_EQ(fmt[3], Variant(false));

  std::vector<Variant> old = {Variant(5.0), Variant(int16_t{4}), Variant(int16_t{-2})};
  dispatch::call(o, u"FmtNumOld", old);
  EXPECT_EQ(old[2], Variant(int16_t{0}));

  std::vector<Variant> tag = {Variant(u"3,5"), Variant(), Variant(u"N2")};
  EXPECT_EQ(dispatch::call(o, u"FmtTag", tag), Variant(u"    3,50"));
  EXPECT_EQ(tag[1], Variant(int16_t{8}));

  std::vector<Variant> bar = {Variant(int16_t{-50}), Variant(int16_t{-2}), Variant(u"*")};
  EXPECT_EQ(dispatch::call(o, u"Perc2Str", bar), Variant(u"******|--+--|"));
  // Both corrections arrive in one call: the percentage without its sign and the ruler's length in
  // place of -2.
  EXPECT_EQ(bar[0], Variant(int16_t{50}));
  EXPECT_EQ(bar[1], Variant(int16_t{13}));

  std::vector<Variant> rest = {Variant(12.5), Variant(int16_t{8}), Variant(int16_t{2})};
  EXPECT_EQ(dispatch::call(o, u"NoVirg", rest), Variant(u"    1250"));
  std::vector<Variant> zero = {Variant(u"N2")};
  EXPECT_EQ(dispatch::call(o, u"FmtZero", zero), Variant(u"0,00"));
  std::vector<Variant> swap = {Variant(u"1.234,50")};
  EXPECT_EQ(dispatch::call(o, u"InvPunt", swap), Variant(u"1,234.50"));
}

}  // namespace
