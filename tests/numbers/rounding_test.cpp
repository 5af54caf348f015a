// Rounding to decimals, the four step roundings, cascaded discounts and the
// three VAT computations: exact doubles (the rounding noise included), the
// ties, the errors, EstraiIVA's write-back, and the members called by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "numbers/rounding.h"
#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using qor::test::errorOf;

class RoundingTest : public test::ItalianTest {
 protected:
  Cl_QOR q;
};

TEST_F(RoundingTest, RoundDecimalsJudgesTiesOnTheExactValue) {
  struct Case {
    double value;
    int decimals;
    double expected;
  } cases[] = {
      {2.675, 2, 2.67},    // just below 2.675 in binary, although 2.675 * 100 rounds to 267.5
      {1.005, 2, 1.0},     // just below 1.005
      {0.125, 2, 0.12},    // an exact half goes to the even neighbour
      {0.375, 2, 0.38},
      {-0.125, 2, -0.12},
      {2.5, 0, 2.0},
      {3.5, 0, 4.0},
      {-2.5, 0, -2.0},
      {81.967213114754102, 2, 81.97},
      {1.5, 400, 1.5},     // more decimals than a double holds: unchanged
      {1e300, 20, 1e300},
      {0.0, 2, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
    EXPECT_EQ(numbers::roundDecimals(c.value, c.decimals), c.expected);
  }
  EXPECT_EQ(errorOf([] { numbers::roundDecimals(1.5, -1); }), kInvalidCall);
}

TEST_F(RoundingTest, StepRoundingsByMode) {
  struct Case {
    double num, approx, arrot, ecc, dif, fis;
  } cases[] = {
      {2.5, 1, 2, 3, 2, 3},
      {-2.5, 1, -3, -2, -3, -2},
      // 12.375 / 0.05 is a hair below 247.5; the results carry the noise of q * Approx.
      {12.375, 0.05, 12.350000000000001, 12.400000000000002, 12.350000000000001,
       12.400000000000002},
      {12.37, 0.05, 12.350000000000001, 12.400000000000002, 12.350000000000001,
       12.350000000000001},
      // 2.3 / 0.1 is just below 23: only the floor goes down a step.
      {2.3, 0.1, 2.3000000000000003, 2.3000000000000003, 2.2, 2.3000000000000003},
      // 2.675 / 0.01 is just below 267.5; less than a millionth of a step below the half goes up.
      {2.675, 0.01, 2.67, 2.6799999999999997, 2.67, 2.6799999999999997},
      // 0.15 / 0.1 is 1.4999999999999998: a hair below the half still goes up.
      {0.15, 0.1, 0.1, 0.2, 0.1, 0.2},
      // r - q rounds to exactly 1: every mode lands on the whole number above.
      {-1e-20, 1, 0, 0, 0, 0},
      {7.123, 0, 7.123, 7.123, 7.123, 7.123},  // no step: Num unchanged
      {-7.5, 0, -7.5, -7.5, -7.5, -7.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.num << " step " << c.approx);
    EXPECT_EQ(q.Arrot(c.num, c.approx), c.arrot);
    EXPECT_EQ(q.Arrot_Ecc(c.num, c.approx), c.ecc);
    EXPECT_EQ(q.Arrot_Dif(c.num, c.approx), c.dif);
    EXPECT_EQ(q.Arrot_Fis(c.num, c.approx), c.fis);
  }
  EXPECT_EQ(q.Arrot(2.5), 2.0);  // the default step is 1
  EXPECT_EQ(q.Arrot_Fis(2.5), 3.0);
}

TEST_F(RoundingTest, PrzScontatoAppliesTwoCascadedDiscounts) {
  struct Case {
    double prz, sc1, sc2, expected;
  } cases[] = {
      {100, 10, 5, 85.5},
      {100, 0, 10, 90},
      {100, 0, 0, 100},
      {100, -10, 0, 110},  // a surcharge
      {100, 150, 0, -50},  // over 100
      {19.99, 33, 0, 13.3933},  // four decimals: nothing is rounded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prz << " " << c.sc1 << " " << c.sc2);
    EXPECT_EQ(q.PrzScontato(c.prz, c.sc1, c.sc2), c.expected);
  }
  EXPECT_EQ(q.PrzScontato(100), 100.0);
}

TEST_F(RoundingTest, CalcIVARoundsHalfUpOnTheDecimalText) {
  struct Case {
    double impo;
    float perc;
    int16_t dec;
    double expected;
  } cases[] = {
      {100, 22, 2, 22},
      {0.625, 20, 2, 0.13},  // 0.125: base rounding alone gives 0.12
      {0.675, 20, 2, 0.14},  // 0.135
      {12.25, 22, 0, 3},     // 2.695
      {12.3, 22, 2, 2.71},   // 2.706 goes down
      {1e6, 22.1f, 3, 221000.004},  // the rate is a single widened to double
      // The dropped digit is the one after the kept decimals, also when r's
      // text is shorter (trailing zeros, or no decimals at all).
      {0.525, 20, 2, 0.11},   // 0.105
      {5.025, 20, 2, 1.01},   // 1.005
      {12.5, 20, 0, 3},       // 2.5
      {50.025, 20, 2, 10.01}, // 10.005
      {0.52, 20, 2, 0.1},     // 0.104 stays down
      // A tiny amount written with an exponent rounds to 0, not up a cent.
      {1e-16, 50, 2, 0},
      // Negative amounts: the nearest step, and a half toward zero.
      {-2.679, 100, 2, -2.68},
      {-2.676, 100, 2, -2.68},
      {-2.674, 100, 2, -2.67},
      {-0.625, 20, 2, -0.12},
      {-0.675, 20, 2, -0.13},
      {-12.25, 22, 0, -3},
      {0, 22, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.impo << " at " << c.perc << " to " << c.dec);
    EXPECT_EQ(q.CalcIVA(c.impo, c.perc, c.dec), c.expected);
  }
  EXPECT_EQ(q.CalcIVA(0.625, 20), 0.13);  // two decimals by default
  EXPECT_EQ(errorOf([&] { q.CalcIVA(100, 22, -1); }), kInvalidCall);
}

TEST_F(RoundingTest, CalcIVAIsTheSameUnderEitherDecimalSeparator) {
  setRegional(*regionalPreset("en-US"));
  EXPECT_EQ(q.CalcIVA(0.625, 20), 0.13);
  EXPECT_EQ(q.CalcIVA(-0.675, 20), -0.13);
}

TEST_F(RoundingTest, ScorpIVAReturnsTheNetAmount) {
  struct Case {
    double impo, perc;
    int16_t dec;
    double expected;
  } cases[] = {
      {122, 22, 2, 100},
      {100, 22, 2, 81.97},
      {100, 22, -2, 81.97},  // 122 % of 81.97 rounds to 100.00, not short of 100
      {0.25, 22, 2, 0.2},
      {0.25, 22, -2, 0.21000000000000002},  // 0.24 is short of 0.25: one cent more, unrounded
      {100, 22, 0, 82},
      {100, 0, 2, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.impo << " at " << c.perc << " to " << c.dec);
    EXPECT_EQ(q.ScorpIVA(c.impo, c.perc, c.dec), c.expected);
  }
  EXPECT_EQ(errorOf([&] { q.ScorpIVA(100, -100); }), kDivisionByZero);
  EXPECT_EQ(errorOf([&] { q.ScorpIVA(0, -100, -2); }), kDivisionByZero);
}

TEST_F(RoundingTest, EstraiIVAReturnsTheVATAndClampsNegativeDecimals) {
  EXPECT_EQ(q.EstraiIVA(122, 22), 22);
  EXPECT_EQ(q.EstraiIVA(100, 22), 18.03);
  int16_t dec = 1;
  EXPECT_EQ(q.EstraiIVA(100, 22, dec), 18.0);
  EXPECT_EQ(dec, 1);
  dec = -3;
  EXPECT_EQ(q.EstraiIVA(100, 22, dec), 18);
  EXPECT_EQ(dec, 0);
  dec = -3;
  EXPECT_EQ(errorOf([&] { q.EstraiIVA(100, -100, dec); }), kDivisionByZero);
  EXPECT_EQ(dec, -3);  // failed before the write-back
}

// A result beyond the range of a double is the overflow error, as every
// floating-point operation of the automation runtime is, not an infinity.
TEST_F(RoundingTest, ResultsBeyondTheDoubleRangeOverflow) {
  const std::vector<std::pair<const char*, std::function<double()>>> cases = {
      {"CalcIVA", [&] { return q.CalcIVA(1e308, 100); }},
      {"Arrot", [&] { return q.Arrot(1e308, 1e-10); }},
      {"Arrot_Ecc", [&] { return q.Arrot_Ecc(-1e308, 1e-10); }},
      {"PrzScontato", [&] { return q.PrzScontato(1e308, -100); }},
      {"PrzScontato second", [&] { return q.PrzScontato(1e308, 50, -300); }},
      {"ScorpIVA", [&] { return q.ScorpIVA(1e308, -99.5); }},
      {"EstraiIVA", [&] { return q.EstraiIVA(-1e308, -99.5); }},
  };
  for (const auto& [name, f] : cases) EXPECT_EQ(errorOf(f), 6) << name;
  // Every intermediate inside the range: the results stand.
  EXPECT_DOUBLE_EQ(q.PrzScontato(1e306, 50), 5e305);
  EXPECT_DOUBLE_EQ(q.Arrot(1e300, 1e-5), 1e300);
}

TEST_F(RoundingTest, ByName) {
  std::vector<Variant> args = {0.625, 20};  // ArroDec omitted: 2
  EXPECT_EQ(dispatch::call(q, u"CalcIVA", args), Variant(0.13));

  args = {u"100", 22, int16_t{-2}};
  EXPECT_EQ(dispatch::call(q, u"EstraiIVA", args), Variant(18.0));
  EXPECT_EQ(args[2], Variant(int16_t{0}));

  args = {0.25, 22, int16_t{-2}};
  EXPECT_EQ(dispatch::call(q, u"ScorpIVA", args), Variant(0.21000000000000002));
  EXPECT_EQ(args[2], Variant(int16_t{-2}));

  args = {12.375, 0.05};
  EXPECT_EQ(dispatch::call(q, u"Arrot_Fis", args), Variant(12.400000000000002));
  args = {2.5};
  EXPECT_EQ(dispatch::call(q, u"Arrot_Ecc", args), Variant(3.0));
  args = {100, 10, Variant::missing()};
  EXPECT_EQ(dispatch::call(q, u"PrzScontato", args), Variant(90.0));
}

}  // namespace
}  // namespace qor
