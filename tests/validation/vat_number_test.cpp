// The VAT number: the Luhn check digit over the first ten digits, the
// classes of a typed number (separators, the country prefix, the
// organisation codes starting with 8 or 9), and the type mismatch of a
// numeric text that is not all digits.
#include <gtest/gtest.h>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "support/test_util.h"

namespace qor {
namespace {

using qor::test::errorOf;

class VatNumberTest : public test::ItalianTest {
 protected:
  Cl_QOR q;
};

TEST_F(VatNumberTest, CheckDigit) {
  const Text fourHundredDigits(400, u'1');
  struct Case {
    Text number;
    const char16_t* expected;
  } cases[] = {
      {u"0123456789", u"7"},  // 0+2+4+6+8 = 20, 2+6+(10-9)+(14-9)+(18-9) = 23: 43
      {u"1234567890", u"3"},
      {u"0074311015", u"7"},
      {u"01234567890123", u"7"},  // the eleventh and later are not read
      {u"1234567890E5", u"3"},    // not even when they are no digits
      {u"12.345.678.90", u"3"},   // dots, commas, dashes and blanks removed
      {u" 012-345,678 9 ", u"7"},
      {u"123", u""},
      {u"123456789", u""},
      {u"ABCDEFGHIJ", u""},
      {u"12345A7890", u""},
      {fourHundredDigits, u""},  // too large for a number
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << toUtf8(c.number));
    EXPECT_EQ(q.Get_CheckPI(c.number), c.expected);
  }
}

TEST_F(VatNumberTest, ClassesOfATypedNumber) {
  struct Case {
    const char16_t* number;
    EnPI_Result expected;
  } cases[] = {
      {u"", PI_Null},
      {u"   ", PI_Null},
      {u"00743110157", PI_IsOK},
      {u"007.431.101,57", PI_IsOK},
      {u"012 345 678 97", PI_IsOK},
      {u"012 345 678 90", PI_Bad},  // judged as 01234567890
      {u"00743110158", PI_Bad},
      {u"80000000002", PI_IsCF},    // an organisation's tax code
      {u"90000000001", PI_IsCF},
      {u"80000000003", PI_Bad},
      {u"1234567890", PI_Short},
      {u"123456789012", PI_Long},
      {u"12345A78901", PI_Alfa},
      {u"0074311015-7", PI_Alfa},   // a dash stays here
      {u"DE1234567890A", PI_Estera},
      {u"1234567890123", PI_Estera},  // thirteen characters without IT
      {u"IT00743110157", PI_IsOK},
      {u"it00743110157", PI_IsOK},  // the prefix is compared in capitals
      {u"It00743110158", PI_Bad},
      {u"IT80000000002", PI_IsCF},
      {u"IT 007 431 101 57", PI_IsOK},
      {u"ITABCDEFGHIJK", PI_Alfa},
      {u"IT0074311015", PI_Alfa},   // twelve characters: the prefix stays
      {u"-0123456782", PI_IsOK},    // the check digit drops the dash: 0123456782 checks 2
      {u"-0743110157", PI_Bad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << toUtf8(c.number));
    EXPECT_EQ(q.Is_PITest(c.number), c.expected);
  }
}

// The digit reading takes each of the first ten characters on its own; a
// numeric text may hold a sign, an exponent or "&h" there.
TEST_F(VatNumberTest, NumericButNotAllDigitsIsATypeMismatch) {
  for (const char16_t* number : {u"+123456789", u"12345678E1", u"&h12345678", u"+1234567890"}) {
    SCOPED_TRACE(toUtf8(number));
    EXPECT_EQ(errorOf([&] { q.Get_CheckPI(number); }), kTypeMismatch);
  }
  EXPECT_EQ(errorOf([&] { q.Is_PITest(u"+1234567890"); }), kTypeMismatch);
  EXPECT_EQ(errorOf([&] { q.Is_PITest(u"123456789E1"); }), kTypeMismatch);
  EXPECT_EQ(q.Is_PITest(u"+12345678901"), PI_Long);  // twelve: no check digit computed
}

}  // namespace
}  // namespace qor
