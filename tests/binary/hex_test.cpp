// Hexadecimal, binary and base conversions: byte texts through Windows-1252,
// the nibble table, B42h's group-table lookup, Int2Bin's write-backs, the
// base readers, their errors, and the same members called by name.
#include <gtest/gtest.h>

#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using qor::test::errorOf;

class HexTest : public test::ItalianTest {
 protected:
  Cl_QOR q;
};

TEST_F(HexTest, TextsToHexadecimal) {
  // A leading "§" also changes the layout of Str2Hex: each pair is then followed by a blank, the
  // last one included. Anywhere else "§" is an ordinary character with the byte A7, and m2h treats
  // it so even in front.
  struct Case {
    Text s, m2h, str2hex;
  } cases[] = {
      {u"AB", u"4142", u"4142"},
      {u"\n", u"0A", u"0A"},
      {u"é", u"E9", u"E9"},
      {u"€", u"80", u"80"},                 // through Windows-1252
      {u"\u0100", u"3F", u"3F"},            // not in the code page: "?"
      {u"\u0080\u0081\u009F", u"80819F", u"80819F"},  // C1 characters are their own bytes
      {u"\u0161\u0178", u"9A9F", u"9A9F"},   // other Windows-1252 characters their codes
      {Text(1, u'\0'), u"00", u"00"},
      {u"", u"", u""},
      {u"§AB", u"A74142", u"41 42 "},       // a leading "§" is not converted
      {u"§", u"A7", u""},
      {u"A§B", u"41A742", u"41A742"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.s));
    EXPECT_EQ(q.m2h(c.s), c.m2h);
    EXPECT_EQ(q.Str2Hex(c.s), c.str2hex);
  }
  // Every row ends with a line break, the last one too, and an empty text has no rows.
  EXPECT_EQ(q.Str2HexRows(u"AB"), u"A: 41\r\nB: 42\r\n");
  EXPECT_EQ(q.Str2HexRows(u""), u"");
}

TEST_F(HexTest, SeparaHexMarksGroupsOfFour) {
  // The marks alternate, a point after odd groups and a colon after even ones. A short last group
  // is marked as well once a full group precedes it, as "4E." shows, but a text of only three
  // digits gets no mark.
  struct Case {
    Text h, expected;
  } cases[] = {
      {u"", u""},          {u"ABC", u"ABC"},
      {u"0A1B", u"0A1B."}, {u"0A1B2C3D", u"0A1B.2C3D:"},
      {u"0A1B2C3D4E", u"0A1B.2C3D:4E."}, {u"0A1B2C3D4E5F6A7B", u"0A1B.2C3D:4E5F.6A7B:"},
  };
  for (auto& c : cases) EXPECT_EQ(q.SeparaHex(c.h), c.expected) << toUtf8(c.h);
}

TEST_F(HexTest, LongTextsOverflowTheCounter) {
  // The two lengths sit on either side of the largest 16-bit signed integer. The limit is on the
  // characters read, not on those written: m2h accepts 32767 characters and returns 65534.
  const Text most(32767, u'A'), over(32768, u'A');
  EXPECT_EQ(q.m2h(most).size(), 65534u);
  // The list needs one common pointer type, so Bin2Hex, which has a second parameter, is called
  // separately below.
  for (auto f : {&Cl_QOR::m2h, &Cl_QOR::h2b, &Cl_QOR::Str2Hex, &Cl_QOR::SeparaHex,
                 &Cl_QOR::Str2HexRows, &Cl_QOR::B42h}) {
    if (f == &Cl_QOR::B42h) {
      EXPECT_EQ((q.*f)(over), u"0");  // only searched: no counter
      continue;
    }
    EXPECT_EQ(errorOf([&] { (q.*f)(over); }), kOverflow);
  }
  EXPECT_EQ(errorOf([&] { q.Bin2Hex(over); }), kOverflow);
}

TEST_F(HexTest, H2sReadsPairsOfDigits) {
  // Pairs are counted from the right, so an odd length leaves the first digit alone: "141" is read
  // as 01 and 41.
  struct Case {
    Text hx, expected;
  } cases[] = {
      {u"4142", u"AB"},      {u"141", Text(u"\x01" u"A")}, {u"", u""},
      {u"e9", u"é"},         {u"80FF", u"€ÿ"},            {u"00", Text(1, u'\0')},
      {u"7", Text(1, u'\x07')},
      {u"4 ", Text(1, u'\x04')},  // the number reader allows blanks after the digits
  };
  for (auto& c : cases) EXPECT_EQ(q.h2s(c.hx), c.expected) << toUtf8(c.hx);
  EXPECT_EQ(q.h2s(u"41", true), u"A");  // From_Rgt changes nothing
  // One bad pair fails the whole call, even after a good one, as in "41zz". Blanks are refused in
  // front of a digit, though accepted after it.
  for (const char16_t* bad : {u"G1", u" 4", u"-1", u"41zz", u"&H"})
    EXPECT_EQ(errorOf([&] { q.h2s(bad); }), kTypeMismatch) << toUtf8(bad);
}

TEST_F(HexTest, HexadecimalToBits) {
  // h2b takes any number of digits but knows only capitals, and an unknown character becomes 0000:
  // "1f" gives 0001 and 0000. H2Bin takes a single digit in either case and answers anything else
  // with an empty text.
  struct Case {
    Text h, h2b, h2bin;
  } cases[] = {
      {u"0", u"0000", u"0000"}, {u"F", u"1111", u"1111"}, {u"f", u"0000", u"1111"},
      {u"a", u"0000", u"1010"}, {u"A", u"1010", u"1010"}, {u"1F", u"00011111", u""},
      {u"1f", u"00010000", u""}, {u"10", u"00010000", u""}, {u"G", u"0000", u""},
      {u"", u"", u""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.h));
    EXPECT_EQ(q.h2b(c.h), c.h2b);
    EXPECT_EQ(q.H2Bin(c.h), c.h2bin);
  }
}

TEST_F(HexTest, BitsToHexadecimalByTheGroupTable) {
  // The expected digits fit (position - 1) / 5 rounded to the nearest integer, five being a group
  // of four bits and its separator. Position 9 gives 1.6 and so 2, position 18 gives 3.4 and so 3,
  // position 5 gives 0.8 and so 1; not found counts as position 0, which gives -0.2 and so 0.
  struct Case {
    Text b, digit;
  } cases[] = {
      {u"0000", u"0"}, {u"1010", u"A"}, {u"1111", u"F"}, {u"0111", u"7"},
      {u"2", u"0"},    // not found rounds to the first group
      {u"1", u"2"},    // found inside a group, at position 9
      {u"11", u"3"},   // position 18
      {u"", u"1"},     // position 5
      {u"111", u"7"},  {u"00000", u"0"},  {u"1110|1111", u"E"},
  };
  for (auto& c : cases) EXPECT_EQ(q.B42h(c.b), c.digit) << toUtf8(c.b);

  // Bin2Hex fills the text with zeros on the left to whole groups of four, so "1" is 1 here
  // although B42h alone answers 2. Leading zeros are kept: 13 bits fill up to 16 and give four
  // digits.
  struct Run {
    Text b, hex;
  } runs[] = {
      {u"101", u"5"}, {u"11111111", u"FF"}, {u"100000000", u"100"}, {u"", u""},
      {u"1", u"1"},   {u"12", u"0"},        {u"0000000000001", u"0001"},
  };
  for (auto& r : runs) EXPECT_EQ(q.Bin2Hex(r.b), r.hex) << toUtf8(r.b);
  EXPECT_EQ(q.Bin2Hex(u"101", true), u"5");  // Compl changes nothing
}

TEST_F(HexTest, Int2BinRoundsDownAndCapsTheCallersValue) {
  // Values from zero up use as many groups of four bits as they need; negative ones use the full
  // width, 16 bits for an int16_t and 32 otherwise. Rounding goes down, not towards zero, so -2.5
  // becomes -3, whose bits end in 101. A value that needs no rounding or cap is left as it was,
  // even the text "12".
  struct Case {
    Variant value, bits, after;
  } cases[] = {
      {int32_t{5}, u"0101", int32_t{5}},
      {int32_t{16}, u"00010000", int32_t{16}},
      {int32_t{0}, u"0000", int32_t{0}},
      {2.7, u"0010", 2.0},
      {-2.5, u"11111111111111111111111111111101", -3.0},
      {3000000000.0, u"01111111111111111111111111111111", int32_t{2147483647}},
      {int32_t{-1}, u"11111111111111111111111111111111", int32_t{-1}},
      {int16_t{-1}, u"1111111111111111", int16_t{-1}},  // 16-bit two's complement
      {int16_t{255}, u"11111111", int16_t{255}},
      {2.5f, u"0010", 2.0f},
      {u"12", u"1100", u"12"},
      {u"2,7", u"0010", 2.0},
      {Variant(), u"0000", Variant()},
      {-2147483648.0, u"10000000000000000000000000000000", -2147483648.0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(textForm(c.value)));
    // Int2Bin changes its argument, so it works on a copy and the table keeps the value it started
    // from.
    Variant v = c.value;
    EXPECT_EQ(q.Int2Bin(v), c.bits.text());
    EXPECT_EQ(v, c.after);
  }
  // The cap works only upwards: above the 32-bit range the value is cut to 2147483647, but one
  // below -2147483648 is an overflow.
  Variant null = Variant::null(), text = Variant(u"abc"), low = Variant(-2147483649.0);
  EXPECT_EQ(errorOf([&] { q.Int2Bin(null); }), kInvalidNull);
  EXPECT_EQ(errorOf([&] { q.Int2Bin(text); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { q.Int2Bin(low); }), kOverflow);
  EXPECT_EQ(q.Int2Bin(Variant(7.9)), u"0111");  // a temporary takes the write-back
}

TEST_F(HexTest, OtherBasesToBaseTen) {
  // Each character adds its digit value times a power of the base, and one that is not a digit
  // counts as -1. So "ff" in base 16 is -16 - 1 = -17, and "11" in base 2.5 is 2.5 + 1, written
  // with the Italian comma.
  struct Case {
    Text num;
    Variant base;
    Text digits, expected;
  } cases[] = {
      {u"FF", int32_t{16}, u"", u"255"},
      {u"ff", int32_t{16}, u"", u"-17"},  // each lower-case letter counts as -1
      {u"z", int32_t{62}, u"", u"35"},
      {u"Z", int32_t{62}, u"", u"-1"},    // the capital Z is no digit
      {u"z", int32_t{36}, u"", u"35"},
      {u"101", int32_t{2}, u"", u"5"},
      {u"", int32_t{16}, u"", u"0"},
      {u"10", int32_t{100}, u"", u"100"},  // past 62 the whole alphabet
      // ... however large the base, past the 32-bit range too
      {u"10", 2147483648.0, u"", u"2147483648"},
      {u"1z", 1e10, u"", u"10000000035"},
      {u"10", u"3000000000", u"", u"3000000000"},
      {u"ba", int32_t{2}, u"ab", u"2"},    // the caller's digits
      {u"11", 2.5, u"", u"3,5"},
      {u"11", u"3", u"", u"4"},
      {u"12", int32_t{0}, u"", u"-1"},  // no digits at all: every one is -1, 0^0 is 1
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.num + u" base " + textForm(c.base)));
    EXPECT_EQ(q.Cv_BaseA10(c.num, c.base, c.digits), c.expected);
  }
  EXPECT_EQ(errorOf([&] { q.Cv_BaseA10(u"1", Variant::null()); }), kInvalidNull);
  EXPECT_EQ(errorOf([&] { q.Cv_BaseA10(u"1", Variant(u"x")); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { q.Cv_BaseA10(u"1", int32_t{-2}); }), kInvalidCall);
  // A count below the 32-bit range overflows, as the count of Left does.
  EXPECT_EQ(errorOf([&] { q.Cv_BaseA10(u"1", -3e9); }), kOverflow);
  // A base so large that its powers pass the double range overflows.
  EXPECT_EQ(errorOf([&] { q.Cv_BaseA10(u"100", 1e200); }), kOverflow);
  // The highest power here is 10^399, beyond the largest double of about 1.8e308.
  EXPECT_EQ(errorOf([&] { q.Cv_BaseA10(Text(400, u'9'), int32_t{10}); }), kOverflow);
  // With the digits supplied and no character to convert, a Null base raises no error.
  EXPECT_EQ(q.Cv_BaseA10(u"", Variant::null(), u"01"), u"0");

  // Only a target of 10 converts; with any other target, or Null on either side, the number comes
  // back unchanged. Bases given as text count as numbers, so "77" from "8" to "10" is 7 * 8 + 7 =
  // 63.
  struct Conv {
    Text num;
    Variant from, to;
    Text expected;
  } convs[] = {
      {u"FF", int32_t{16}, int32_t{10}, u"255"},
      {u"255", int32_t{10}, int32_t{16}, u"255"},  // never into other bases
      {u"FF", int32_t{16}, int32_t{2}, u"FF"},
      {u"77", u"8", u"10", u"63"},
      {u"77", Variant::null(), int32_t{10}, u"77"},  // nothing known of Null
      {u"77", int32_t{8}, Variant::null(), u"77"},
  };
  for (auto& c : convs) {
    SCOPED_TRACE(toUtf8(c.num));
    EXPECT_EQ(q.Cv_BaseNumL(c.num, c.from, c.to), c.expected);
  }
  EXPECT_EQ(q.Cv_BaseNumL(u"ba", int32_t{2}, int32_t{10}, u"ab"), u"2");
  EXPECT_EQ(errorOf([&] { q.Cv_BaseNumL(u"1", Variant(u"x"), int32_t{10}); }), kTypeMismatch);
}

TEST_F(HexTest, ByName) {
  struct Case {
    const char16_t* name;
    std::vector<Variant> args;
    Variant result;
    // The arguments as they stand after the call. They differ from args only in the Int2Bin rows,
    // where the rounded or capped value must come back through the dispatcher.
    std::vector<Variant> after;
  } cases[] = {
      {u"m2h", {u"AB"}, u"4142", {u"AB"}},
      {u"Str2Hex", {u"§AB"}, u"41 42 ", {u"§AB"}},
      {u"SeparaHex", {u"0A1B2C3D"}, u"0A1B.2C3D:", {u"0A1B2C3D"}},
      {u"h2s", {u"4142"}, u"AB", {u"4142"}},
      {u"h2b", {u"1F"}, u"00011111", {u"1F"}},
      {u"H2Bin", {u"f"}, u"1111", {u"f"}},
      {u"Bin2Hex", {u"100000000"}, u"100", {u"100000000"}},
      {u"B42h", {u"1"}, u"2", {u"1"}},
      {u"Int2Bin", {3000000000.0}, u"01111111111111111111111111111111", {int32_t{2147483647}}},
      {u"Int2Bin", {2.7}, u"0010", {2.0}},
      {u"Cv_BaseA10", {u"FF", int32_t{16}}, u"255", {u"FF", int32_t{16}}},
      {u"Cv_BaseNumL", {u"FF", int32_t{16}, int32_t{10}}, u"255", {u"FF", int32_t{16}, int32_t{10}}},
      {u"Str2HexRows", {u"A"}, u"A: 41\r\n", {u"A"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.name));
    // The call may write into its arguments, so it gets a copy.
    std::vector<Variant> args = c.args;
    EXPECT_EQ(dispatch::call(q, c.name, args), c.result);
    for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(args[i], c.after[i]) << i;
  }
  // Errors raised inside a member must reach the caller with the same number as in a direct call.
  std::vector<Variant> bad = {u"G1"};
  EXPECT_EQ(errorOf([&] { dispatch::call(q, u"h2s", bad); }), kTypeMismatch);
}

}  // namespace
}  // namespace qor
