/*
 * Checks the text that doubles, singles, dates and variants turn into, and the decimal digits
 * behind number text. The first half compares chosen values with literal texts, passing the
 * regional as an argument, except for variants, which use the regional in force. The second half
 * feeds seeded random doubles to the digit routine and compares digits and exponent with a slow
 * reference that rounds the exact decimal expansion.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "values/significant.h"
#include "qor/automation.h"
#include "support/test_util.h"

using namespace qor;

namespace {

struct DoubleCase {
  double value;
  const char16_t* italian;
  const char16_t* english;
};

class TextForm : public ::testing::Test {
 protected:
  const Regional& it = *regionalPreset("it-IT");
  const Regional& us = *regionalPreset("en-US");
};

TEST_F(TextForm, DoublesAsTheAutomationRuntimeWritesThem) {
  // Small values stay positional while their rounded digits fit in 15 decimals: 1e-15 fits, while
  // 1.5e-15 and 0.0123456789012346 need 16 and take an exponent. Large ones stay positional up to
  // 15 integer digits, counted after rounding: 99999999999999.95 carries to 100000000000000, which
  // still has 15.
  const DoubleCase cases[] = {
      {0.0, u"0", u"0"},
      {-0.0, u"0", u"0"},
      {12.5, u"12,5", u"12.5"},
      {-12.5, u"-12,5", u"-12.5"},
      {0.00001, u"0,00001", u"0.00001"},
      {1e-15, u"0,000000000000001", u"0.000000000000001"},
      {1.5e-15, u"1,5E-15", u"1.5E-15"},
      {1e-16, u"1E-16", u"1E-16"},
      {999999999999999.0, u"999999999999999", u"999999999999999"},
      {1e15, u"1E+15", u"1E+15"},
      {1234567890123456.0, u"1,23456789012346E+15", u"1.23456789012346E+15"},
      {0.1 + 0.2, u"0,3", u"0.3"},
      {2.9999999999999996, u"3", u"3"},
      {1.0 / 3.0, u"0,333333333333333", u"0.333333333333333"},
      {0.01234567890123456, u"1,23456789012346E-02", u"1.23456789012346E-02"},
      {123456.5, u"123456,5", u"123456.5"},
      {1e100, u"1E+100", u"1E+100"},
      {-2.5e-300, u"-2,5E-300", u"-2.5E-300"},
      {0.21000000000000002, u"0,21", u"0.21"},
      {99999999999999.95, u"100000000000000", u"100000000000000"},
      {99999999999999.9, u"99999999999999,9", u"99999999999999.9"},
      {9999999999999999.0, u"1E+16", u"1E+16"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(doubleText(c.value, it), c.italian) << c.value;
    EXPECT_EQ(doubleText(c.value, us), c.english) << c.value;
  }
}

TEST_F(TextForm, ExactTiesAtTheFifteenthDigitGoAwayFromZero) {
  // Integers of 16 digits ending in 5 are exact doubles: true ties.
  EXPECT_EQ(doubleText(1234567890123445.0, it), u"1,23456789012345E+15");
  // Half-to-even would give 346 here too. The case above tells the rules apart: its kept digit 4
  // is even and would stay, yet 345 is expected.
  EXPECT_EQ(doubleText(1234567890123455.0, it), u"1,23456789012346E+15");
  EXPECT_EQ(doubleText(-1234567890123445.0, it), u"-1,23456789012345E+15");
  // Just below a tie in the exact value rounds down.
  EXPECT_EQ(doubleText(100000000000000.25, it),
            u"100000000000000");
}

TEST_F(TextForm, SinglesUseSevenDigits) {
  EXPECT_EQ(singleText(1.5f, it), u"1,5");
  EXPECT_EQ(singleText(0.1f, it), u"0,1");
  EXPECT_EQ(singleText(1234567.0f, it), u"1234567");
  // Eight integer digits exceed the seven kept, so the exponent form appears; 1234567 above just
  // fits.
  EXPECT_EQ(singleText(12345678.0f, it), u"1,234568E+07");
}

TEST_F(TextForm, DatesByRegionalPatterns) {
  EXPECT_EQ(dateText(39076.5, it), u"25/12/2006 12:00:00");
  EXPECT_EQ(dateText(39076.0, it), u"25/12/2006");
  EXPECT_EQ(dateText(0.75, it), u"18:00:00");
  EXPECT_EQ(dateText(0.0, it), u"00:00:00");
  // The whole part counts days from 30/12/1899 and the fraction's magnitude is the time: -1 is the
  // 29th, and .25 is six hours forward, not back.
  EXPECT_EQ(dateText(-1.25, it), u"29/12/1899 06:00:00");
  EXPECT_EQ(dateText(39076.75, us), u"12/25/2006 6:00:00 PM");
  EXPECT_EQ(dateText(1.0, us), u"12/31/1899");
}

// A date variant can carry any double; one outside 1 January 100 to
// 31 December 9999 (or not a number at all) has no date text and is an error,
// as the runtime refuses to convert it.
TEST_F(TextForm, DatesOutsideTheAutomationRangeHaveNoText) {
  // The first two are the nearest whole days outside the range; 2958465.5 below is still inside,
  // because the last day counts up to its end.
  const double outside[] = {2958466.0, -657435.0, 1e308, -1e308, NAN, INFINITY};
  for (double serial : outside) {
    EXPECT_NE(test::errorOf([&] { dateText(serial, it); }), 0) << serial;
  }
  EXPECT_EQ(dateText(2958465.5, it), u"31/12/9999 12:00:00");
}

TEST_F(TextForm, VariantsJoinedToTheEmptyText) {
  // textForm takes no regional, so it reads this shared setting; the reset at the end keeps it
  // from leaking into later tests.
  setRegional(it);
  EXPECT_EQ(textForm(Variant()), u"");
  EXPECT_EQ(textForm(Variant::null()), u"");
  EXPECT_EQ(textForm(Variant(true)), u"True");
  EXPECT_EQ(textForm(Variant(int16_t{-7})), u"-7");
  EXPECT_EQ(textForm(Variant(2.5)), u"2,5");
  EXPECT_EQ(textForm(Variant(u"x")), u"x");
  for (const Variant& bad : {Variant::missing(), Variant(SafeArray::vector(0, {Variant(1)})),
                             Variant(Variant::Object())}) {
    EXPECT_EQ(test::errorOf([&] { textForm(bad); }), 13);
  }
  // Null joins as an empty text in textForm above, but toText refuses it.
  EXPECT_EQ(test::errorTextOf([] { toText(Variant::null()); }), "94 Invalid use of Null");
  resetRegional();
}

}  // namespace

namespace {

// |x| to `sig` significant digits from its exact decimal expansion, ties
// away from zero, trailing zeros dropped: "d.ddd" digits and the exponent.
std::string referenceDigits(double x, int sig, int& exp10) {
  char exact[800];
  // 780 decimals hold the full expansion of any finite double, so nothing is rounded here.
  // to_chars writes no terminator, and the strchr and atoi below need one.
  char* end = std::to_chars(exact, exact + sizeof exact, std::fabs(x), std::chars_format::scientific, 780).ptr;
  *end = '\0';
  std::string digits(1, exact[0]);
  digits.append(exact + 2, exact + 2 + 780);
  exp10 = std::atoi(std::strchr(exact, 'e') + 1);
  std::string r = digits.substr(0, static_cast<size_t>(sig));
  // Since the digits are exact, the first dropped one decides alone: 5 or more means at least
  // half.
  if (digits[static_cast<size_t>(sig)] >= '5') {
    int i = sig - 1;
    while (i >= 0 && r[static_cast<size_t>(i)] == '9') r[static_cast<size_t>(i--)] = '0';
    // All nines carried over: with three digits, 999 becomes 000, then 1000, then 100 with the
    // exponent one higher.
    if (i < 0) {
      r.insert(r.begin(), '1');
      r.pop_back();
      ++exp10;
    } else {
      ++r[static_cast<size_t>(i)];
    }
  }
  while (r.size() > 1 && r.back() == '0') r.pop_back();
  return r;
}

}  // namespace

// The digits every number text and picture starts from, against the exact
// expansion: amounts of a few decimals (the short road), their neighbours one
// ulp away, decimals near ties, and doubles of every magnitude.
TEST(SignificantDigits, AgreeWithTheExactExpansion) {
  std::mt19937_64 gen(7);
  std::vector<double> values = {0.5, 2.5, 1e15 - 1, 999999999999999.5, 0.1, 0.3, 1234.56, 1e-5, 123456789012345.0,
                                1234567890123456.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308};
  for (int i = 0; i < 50000; ++i) {
    const double p = std::pow(10.0, static_cast<int>(gen() % 12));
    const double amount = static_cast<double>(gen() % 100000000000ull) / p;
    values.push_back(amount);
    // An amount of 0 stays 0 here and is skipped in the loop below.
    values.push_back(std::nextafter(amount, 0.0));
    values.push_back(std::nextafter(amount, 1e300));
    // Random bits reach every exponent and both signs; infinities, NaNs and zeros are dropped.
    uint64_t bits = gen();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any) && any != 0) values.push_back(any);
  }
  for (double v : values) {
    if (v == 0) continue;
    for (int sig : {15, 7}) {
      int exp10 = 0;
      const std::string want = referenceDigits(v, sig, exp10);
      const qor::SignificantDigits got = qor::significantDigits(v, sig);
      ASSERT_EQ(std::string(got.d, static_cast<size_t>(got.n)), want) << v << " to " << sig;
      ASSERT_EQ(got.exp10, exp10) << v << " to " << sig;
    }
  }
}
