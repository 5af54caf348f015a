/*
 * Checks how a Variant becomes a number, a truth value or the winner of a comparison, mostly under
 * Italian settings, where the comma marks decimals and the full stop groups digits. ToNumber and
 * Str2Num turn unreadable text into 0, while stricter members such as Space2Dbl raise an error,
 * which errorOf reports by number, with 0 for none. Incr and Decr store their result in the
 * caller's variable; in calls by name it lands in the argument vector.
 */
#include <gtest/gtest.h>

#include <vector>

#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "support/recording_platform.h"
#include "support/test_util.h"

using namespace qor;
using qor::test::RecordingPlatform;

namespace {

using qor::test::errorOf;

Variant anArray() { return Variant(SafeArray::vector(0, {Variant(1.0)})); }

class Coercion : public test::ItalianTest {
 protected:
  // Declared before o so that it is already built when o's constructor receives it.
  RecordingPlatform platform;
  Cl_QOR o{platform};
};

struct NumberCase {
  Variant in;
  double expected;
};

// Text that is not numeric as a whole is read by growing a piece from its first character until
// the piece stops being a number. "-5abc" gives 0 because "-" alone already fails. "&hFFFFFFFB" is
// a 32-bit two's complement value: 4294967291 - 4294967296 = -5.
TEST_F(Coercion, ToNumberNeverFailsOnTexts) {
  const NumberCase cases[] = {
      {Variant::null(), 0},
      {Variant(), 0},
      {Variant::missing(), 0},
      {true, -1},
      {int16_t{7}, 7},
      {12.5, 12.5},
      {u"abc", 0},
      {u"", 0},
      {u" 12", 12},    // numeric as a whole
      {u" 12abc", 0},  // a leading blank stops it
      {u"-5abc", 0},
      {u"12abc", 12},
      {u"3,75%", 3.75},
      {u"1.5", 15},  // the whole text, group mark skipped
      {u"1.234,56", 1234.56},
      {u"12,5 kg", 12.5},
      {u"1e5x", 1},    // "1e" fails, so growth stops at "1"
      {u"3.5x", 3.5},  // a piece with a full stop: point-decimal
      {u"1.234,5x", 1.234},
      {u"1e999", 1},
      {u"&hFFFFFFFB", -5},
      {Variant::date(39076), 25},  // its text 25/12/2006 starts with 25
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(o.ToNumber(c.in), c.expected) << toUtf8(textForm(c.in));
  EXPECT_EQ(errorOf([&] { o.ToNumber(anArray()); }), kTypeMismatch);
}

// In a text, a full stop selects the point-decimal reader, which stops at the first character it
// cannot use, so "1.234,56" is 1.234. Without one the whole text must suit the regional reader, so
// "12abc" is 0 here but 12 in ToNumber.
TEST_F(Coercion, Str2NumChoosesTheReaderByThePunctuation) {
  const NumberCase cases[] = {
      {u"1.5", 1.5},           {u"1.234,56", 1.234}, {u"1,5", 1.5},
      {u"1.234.567", 1.234},   {u"abc", 0},          {u"", 0},
      {u"12abc", 0},           {Variant::null(), 0}, {Variant(), 0},
      {Variant::missing(), 0}, {2.5, 2.5},           {true, -1},
      {Variant::date(2), 0},   {u"1.5e400", 0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(o.Str2Num(c.in), c.expected) << toUtf8(textForm(c.in));
  EXPECT_DOUBLE_EQ(o.Str2Num(anArray()), 0);

  // The comma now groups digits, so "1,5" reads as 15, and ToNumber takes "1.5" as 1.5 instead of
  // 15.
  setRegional(*regionalPreset("en-US"));
  EXPECT_DOUBLE_EQ(o.Str2Num(u"1,5"), 15);
  EXPECT_DOUBLE_EQ(o.Str2Num(u"1.5"), 1.5);
  EXPECT_DOUBLE_EQ(o.ToNumber(u"1.5"), 1.5);
}

TEST_F(Coercion, Space2DblAndBlank20) {
  EXPECT_EQ(o.Space2Dbl(Variant()), 0);
  EXPECT_EQ(o.Space2Dbl(u""), 0);
  EXPECT_EQ(o.Space2Dbl(u"12,5"), 12.5);
  EXPECT_EQ(o.Space2Dbl(int16_t{7}), 7);
  // Empty and the empty text stand for 0, but a blank goes on to the strict conversion and fails.
  EXPECT_EQ(errorOf([&] { o.Space2Dbl(u" "); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.Space2Dbl(u"abc"); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.Space2Dbl(Variant::null()); }), kInvalidNull);
  EXPECT_EQ(errorOf([&] { o.Space2Dbl(Variant::missing()); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.Space2Dbl(u"1e999"); }), kOverflow);

  EXPECT_EQ(o.Blank20(u""), 0);
  EXPECT_EQ(o.Blank20(u"2,5"), 2.5);
  EXPECT_EQ(o.Blank20(u" 3 "), 3);
  EXPECT_EQ(errorOf([&] { o.Blank20(u" "); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.Blank20(u"1e999"); }), kOverflow);
}

TEST_F(Coercion, ToBoolean) {
  const Variant yes[] = {u"si", u"Ok", u"va bene", u"vero", u"TRUE", u"yes", -1, u"2", 0.5, true};
  // Case does not matter to the words, but an accent or a leading blank stops them from matching.
  // A date is false even with a nonzero serial number.
  const Variant no[] = {u"SÌ", u" SI", u"NO",     u"",   0,
                        u"0",  u"0,0", Variant(), false, Variant::date(1)};
  for (const auto& v : yes) EXPECT_TRUE(o.ToBoolean(v)) << toUtf8(textForm(v));
  for (const auto& v : no) EXPECT_FALSE(o.ToBoolean(v)) << toUtf8(textForm(v));
  EXPECT_EQ(errorOf([&] { o.ToBoolean(Variant::null()); }), kInvalidNull);
  EXPECT_EQ(errorOf([&] { o.ToBoolean(Variant::missing()); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.ToBoolean(anArray()); }), kTypeMismatch);
}

TEST_F(Coercion, Log10DividesNaturalLogarithms) {
  // ln(1000) / ln(10) falls just below 3. FmtNum's case of 1000 in width 4 relies on that, so a
  // logarithm of exactly 3 could change its layout.
  EXPECT_EQ(o.Log10(1000), 2.9999999999999996);
  EXPECT_EQ(o.Log10(1000000), 5.999999999999999);
  EXPECT_EQ(o.Log10(u"100"), 2);
  EXPECT_EQ(o.Log10(1), 0);
  EXPECT_EQ(errorOf([&] { o.Log10(0); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { o.Log10(-1); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { o.Log10(Variant()); }), kInvalidCall);
  EXPECT_EQ(errorOf([&] { o.Log10(u"abc"); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.Log10(Variant::null()); }), kInvalidNull);
}

TEST_F(Coercion, CeilAndUnCeil) {
  const struct {
    Variant n;
    int32_t ceil, unceil;
  } cases[] = {
      {2.1, 3, 1},    {2.0, 2, 2},       {-2.5, -2, -4}, {2.000001, 3, 1},
      {-0.5, 0, -2},  {5, 5, 5},         {2.5, 3, 1},    {u"3", 4, 2},  // a text is never whole
      {u"3,5", 4, 2}, {Variant(), 0, 0}, {true, -1, -1}, {Variant::date(2.5), 3, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(o.Ceil(c.n), c.ceil) << toUtf8(textForm(c.n));
    EXPECT_EQ(o.UnCeil(c.n), c.unceil) << toUtf8(textForm(c.n));
  }
  EXPECT_EQ(errorOf([&] { o.Ceil(Variant::null()); }), kInvalidNull);
  EXPECT_EQ(errorOf([&] { o.UnCeil(Variant::null()); }), kInvalidNull);
  EXPECT_EQ(errorOf([&] { o.Ceil(3e9); }), kOverflow);
  // The floor 2147483647 still fits in 32 bits; the 1 added to it does not.
  EXPECT_EQ(errorOf([&] { o.Ceil(2147483647.4); }), kOverflow);
  EXPECT_EQ(errorOf([&] { o.UnCeil(-2147483648.4); }), kOverflow);
  EXPECT_EQ(errorOf([&] { o.Ceil(u"abc"); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.Ceil(anArray()); }), kTypeMismatch);
}

// The first argument is converted to a number even if the second then wins, so Min("abc", 1)
// fails. The second is converted only when it is the smaller: in Min(1, "abc") it is not, and no
// error comes.
TEST_F(Coercion, MinMinimMaxim) {
  EXPECT_EQ(o.Min(3, 2), 2);
  EXPECT_EQ(o.Min(2, 3), 2);
  EXPECT_EQ(o.Min(1, u"0"), 1);  // a number is below any text
  EXPECT_EQ(o.Min(u"5", 9), 9);
  EXPECT_EQ(o.Min(1, Variant::null()), 1);
  EXPECT_EQ(errorOf([&] { o.Min(Variant::null(), 1); }), kInvalidNull);
  EXPECT_EQ(errorOf([&] { o.Min(u"abc", 1); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.Min(1, u"abc"); }), 0);
  EXPECT_EQ(errorOf([&] { o.Min(u"a", u"abc"); }), kTypeMismatch);

  // Two texts compare character by character, so "10" comes before "9".
  EXPECT_EQ(o.Minim(u"10", u"9"), Variant(u"10"));
  EXPECT_EQ(o.Minim(10, 9), Variant(9));
  EXPECT_EQ(o.Maxim(int16_t{3}, 3.0), Variant(int16_t{3}));  // a tie keeps a
  EXPECT_EQ(o.Minim(int16_t{3}, 3.0), Variant(int16_t{3}));
  EXPECT_EQ(o.Maxim(u"10", u"9"), Variant(u"9"));
  EXPECT_EQ(o.Maxim(5, u"1"), Variant(u"1"));
  // A comparison with Null is not true, so the first argument is returned, even when it is the
  // Null.
  EXPECT_TRUE(o.Minim(Variant::null(), 1).isNull());
  EXPECT_EQ(o.Maxim(1, Variant::null()), Variant(1));
  EXPECT_EQ(errorOf([&] { o.Minim(1, anArray()); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { o.Maxim(Variant::missing(), 1); }), kTypeMismatch);
}

// The result is a Double, except that a date stays a date and Null stays Null. True counts as -1,
// so adding 1 gives 0.
TEST_F(Coercion, IncrAndDecrStoreBack) {
  const struct {
    Variant start;
    double by;
    bool decrement;
    Variant after;
  } cases[] = {
      {Variant(), 1, false, 1.0},
      {10, 2.5, true, 7.5},
      {int16_t{1}, 1, false, 2.0},
      {u"2,5", 1, false, 3.5},
      {true, 1, false, 0.0},
      {Variant::date(39076), 1, false, Variant::date(39077)},
      {Variant::date(39076), 0.5, true, Variant::date(39075.5)},
      {Variant::null(), 1, false, Variant::null()},
  };
  for (const auto& c : cases) {
    Variant v = c.start;
    if (c.decrement)
      o.Decr(v, c.by);
    else
      o.Incr(v, c.by);
    EXPECT_EQ(v, c.after) << toUtf8(textForm(c.start));
  }
  Variant text = u"abc";
  EXPECT_EQ(errorOf([&] { o.Incr(text); }), kTypeMismatch);
  // A failed conversion leaves the variable as it was.
  EXPECT_EQ(text, Variant(u"abc"));
  Variant array = anArray();
  EXPECT_EQ(errorOf([&] { o.Decr(array); }), kTypeMismatch);
}

TEST_F(Coercion, ByName) {
  // The step is left out here and defaults to 1.
  std::vector<Variant> incr = {Variant()};
  dispatch::call(o, u"Incr", incr);
  EXPECT_EQ(incr[0], Variant(1.0));
  std::vector<Variant> decr = {Variant(10), Variant(2.5)};
  dispatch::call(o, u"Decr", decr);
  EXPECT_EQ(decr[0], Variant(7.5));

  const struct {
    const char16_t* name;
    std::vector<Variant> args;
    Variant expected;
  } calls[] = {
      {u"ToNumber", {Variant(u"12abc")}, Variant(12.0)},
      {u"Str2Num", {Variant(u"1.5")}, Variant(1.5)},
      {u"Space2Dbl", {Variant()}, Variant(0.0)},
      {u"Blank20", {Variant(u"")}, Variant(0.0)},
      {u"ToBoolean", {Variant(u"si")}, Variant(true)},
      {u"Log10", {Variant(1000)}, Variant(2.9999999999999996)},
      {u"Ceil", {Variant(2.1)}, Variant(int32_t{3})},
      {u"UnCeil", {Variant(2.5)}, Variant(int32_t{1})},
      {u"Min", {Variant(3), Variant(2)}, Variant(2.0)},
      {u"Minim", {Variant(u"10"), Variant(u"9")}, Variant(u"10")},
      {u"Maxim", {Variant(3), Variant(4.5)}, Variant(4.5)},
  };
  // Copied because call can write back into the arguments, and the table is const.
  for (auto c : calls)
    EXPECT_EQ(dispatch::call(o, c.name, c.args), c.expected) << toUtf8(c.name);
}

}  // namespace
