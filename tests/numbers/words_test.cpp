// Amounts in Italian words: the numerals, elisions, groups and cents, the
// carried cent, the range and the errors, and the member called by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using qor::test::errorOf;

class Num2LetTest : public test::ItalianTest {
 protected:
  Cl_QOR q;
};

TEST_F(Num2LetTest, WritesAmountsInWords) {
  struct Case {
    double nn;
    const char16_t* expected;
  } cases[] = {
      {0, u"Zero"},
      {-0.0, u"Zero"},
      {0.5, u"Zero/50"},
      {1, u"Uno"},
      {17, u"Diciassette"},
      {20, u"Venti"},
      {21, u"VentUno"},
      {28, u"VentOtto"},
      {31, u"TrentUno"},
      {38, u"TrentOtto"},
      {45, u"QuarantaCinque"},
      {99, u"NovantaNove"},
      {100, u"Cento"},
      {101, u"CentoUno"},
      {118, u"CentoDiciotto"},
      {180, u"CentoOttanta"},  // no elision after a hundred
      {181, u"CentoOttantUno"},
      {200, u"DueCento"},
      {999, u"NoveCentoNovantaNove"},
      {1000, u"Mille"},
      {1001, u"MilleUno"},
      {2000, u"Duemila"},
      {21000, u"VentUnomila"},
      {1234.56, u"MilleDueCentoTrentaQuattro/56"},
      {1000000, u"UnMilione"},
      {2500000.5, u"DueMilioniCinqueCentomila/50"},
      {1000000000, u"UnMiliardo"},
      {125000000000, u"CentoVentiCinqueMiliardi"},
      {3000001000, u"TreMiliardiMille"},
      {2001001001, u"DueMiliardiUnMilioneMilleUno"},
      {999999999999.99, u"NoveCentoNovantaNoveMiliardiNoveCentoNovantaNoveMilioni"
                        u"NoveCentoNovantaNovemilaNoveCentoNovantaNove/99"},
      {12.05, u"Dodici/05"},
      {12.00, u"Dodici"},
      {12.125, u"Dodici/12"},  // 12.5 cents: the even neighbour
      {12.375, u"Dodici/38"},
      // A fraction that rounds to a whole hundred cents carries into the units.
      {1.999, u"Due"},
      {0.996, u"Uno"},
      {999999.999, u"UnMilione"},
      // Out of the range of proper numerals, the billions' hundreds figure is
      // still looked up like a digit.
      {1e12, u"DieciCentoMiliardi"},
      {2799999999999.99, u"NovantaCentoNovantaNoveMiliardiNoveCentoNovantaNoveMilioni"
                         u"NoveCentoNovantaNovemilaNoveCentoNovantaNove/99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::fixed << c.nn);
    EXPECT_EQ(toUtf8(q.Num2Let(c.nn)), toUtf8(c.expected));
  }
}

TEST_F(Num2LetTest, NegativeAndTooLargeAmountsAreSubscriptErrors) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 2799999999999.996 carries its cents into the first amount past the words.
  for (double nn : {-1.0, -0.01, -1e9, 2799999999999.996, 2.8e12, 1e15, 1e300, inf, -inf, nan}) {
    SCOPED_TRACE(nn);
    EXPECT_EQ(errorOf([&] { q.Num2Let(nn); }), kSubscript);
  }
}

TEST_F(Num2LetTest, ByName) {
  std::vector<Variant> args = {u"1234,56"};
  EXPECT_EQ(dispatch::call(q, u"Num2Let", args), Variant(u"MilleDueCentoTrentaQuattro/56"));
  EXPECT_EQ(args[0], Variant(u"1234,56"));  // the caller's variable is not changed
}

}  // namespace
}  // namespace qor
