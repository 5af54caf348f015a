// The tax-code checks: the check character (lower-case letters and positions
// past the end included), the classes of Is_CFTest, the layout check of
// Is_CodFisc and the strict check of Is_CFAlfa, with the odd inputs whose
// classification hosts have always seen and the one error they can raise.
#include <gtest/gtest.h>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "support/test_util.h"

namespace qor {
namespace {

using qor::test::errorOf;

class TaxCodeTest : public test::ItalianTest {
 protected:
  Cl_QOR q;
};

TEST_F(TaxCodeTest, CheckCharacter) {
  struct Case {
    const char16_t* code;
    const char16_t* expected;
  } cases[] = {
      {u"RSSMRA80A01H501U", u"U"},  // a valid code gives its own last letter
      {u"RSSMRA80A01H501", u"U"},   // so do its first fifteen characters
      {u"RSSMRA80A01H501UXYZ", u"U"},  // the sixteenth and later are not read
      {u"rssmra80a01h501u", u"G"},  // lower-case letters weigh 0
      {u"\u00C9SSMRA80A01H501", u"M"},  // so does a letter outside the alphabet
      {u"RSSMRA8LA01H501", u"F"},   // a duplicate-code substitution is just a letter
      {u"RSSMRA", u"L"},            // positions past the end weigh as the digit 0
      {u" RSS MRA.80-A01,H501 ", u"U"},  // blanks, dots, dashes and commas removed
      {u"ABCDEF12G34", u"D"},       // eleven characters with letters: the letter rule
      {u"01234567890", u"7"},       // eleven digits: the VAT check digit of the first ten
      {u"0123.456.789-0", u"7"},
      {u"012345678901", u""},       // numeric, but not eleven characters
      {u"1234567", u""},
      {u"", u""},
      {u" .,- ", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << toUtf8(c.code));
    EXPECT_EQ(q.Get_CheckCF(c.code), c.expected);
  }
}

TEST_F(TaxCodeTest, ClassesOfATypedCode) {
  struct Case {
    const char16_t* code;
    EnCF_Result expected;
  } cases[] = {
      {u"", CF_Null},
      {u"   ", CF_Null},
      {u"RSSMRA80A01H501U", CF_IsOK},
      {u"RSS.MRA 80A01,H501U", CF_IsOK},  // blanks, dots and commas do not count
      {u"RSSMRA8LA01H501F", CF_IsOK},     // the layout is not looked at
      {u"RSSMRA80A01H501X", CF_Bad},      // wrong check letter
      {u"rssmra80a01h501u", CF_Bad},      // lower case changes the check letter
      {u"1234567890123456", CF_Bad},      // sixteen digits
      {u"ABCDEFGHIJKLMNOPQ", CF_Long},
      {u"RSSMRA80A01H501U-", CF_Long},    // a dash stays in the count
      {u"RSSMRA", CF_Short},
      {u"RSSMRA80A01H501", CF_Short},
      {u"00743110157", CF_IsOK},          // an organisation's code, a valid VAT number
      {u"80000000002", CF_IsOK},          // one starting with 8
      {u"00743110158", CF_Short},         // wrong check digit: merely short
      {u"IT00743110157", CF_Short},       // a country prefix makes it text
      {u"-0123456782", CF_IsOK},          // a leading dash is dropped for the check digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << toUtf8(c.code));
    EXPECT_EQ(q.Is_CFTest(c.code), c.expected);
  }
}

TEST_F(TaxCodeTest, LayoutCheck) {
  struct Case {
    const char16_t* code;
    bool strongAlfa;
    bool expected;
  } cases[] = {
      {u"RSSMRA80A01H501U", false, true},
      {u"rssmra80a01h501u", false, true},  // changed to capitals
      {u"RSSMRA80A01H501X", false, true},  // the check letter is not verified
      {u"RSS MRA-80.A01 H501U", false, true},
      {u"RSSMRA80A01H501U,", false, false},  // a comma stays: seventeen characters
      {u"RSSMRA80101H501U", false, false},   // a digit at position 9
      {u"1SSMRA80A01H501U", false, false},   // at position 1
      {u"RSSMRA80A01H501", false, false},
      {u"RSSMRA8LA01H501F", false, false},   // a letter among the digits
      {u"1234567890123456", false, false},
      {u"", false, false},
      {u"00743110157", false, true},
      {u"00743110157", true, false},         // only a personal code with StrongAlfa
      {u"80000000002", false, false},        // an organisation's numeric code
      {u"00743110158", false, false},
      {u"ABCDEF12G34", false, true},         // laid against the personal layout
      {u"ABCDEF12G34", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << toUtf8(c.code) << (c.strongAlfa ? " strong" : ""));
    EXPECT_EQ(q.Is_CodFisc(c.code, c.strongAlfa), c.expected);
  }
  EXPECT_TRUE(q.Is_CodFisc(u"00743110157"));  // StrongAlfa defaults to false
}

TEST_F(TaxCodeTest, StrictPersonalCode) {
  struct Case {
    const char16_t* code;
    bool expected;
  } cases[] = {
      {u"RSSMRA80A01H501U", true},
      {u"RSSMRA80A31H501X", true},
      {u"RSSMRA80A32H501C", false},  // days 32 to 40 do not exist
      {u"RSSMRA80A35H501K", false},
      {u"RSSMRA80A40H501Z", false},
      {u"RSSMRA80A00H501V", false},
      {u"RSSMRA80A41H501Y", true},   // a woman born on the 1st
      {u"RSSMRA80A45H501L", true},
      {u"RSSMRA80A71H501B", true},
      {u"RSSMRA80A72H501G", false},
      {u"RSSMRA80A45H501U", false},  // right layout, wrong check letter
      {u"RSSMRA80F01H501G", false},  // F is no month
      {u"RSSMRA80T01H501H", true},   // T is December
      {u"RSSMRA80a01H501U", false},  // month letters are capitals
      {u"rssmra80a01h501u", false},
      {u"RSSMRA8LA01H501F", false},  // a duplicate-code substitution
      {u"RSSMRA80A01H5011", false},  // a digit in the check place
      {u" RSSMRA80A01H501U", false},
      {u"RSSMRA80A01H501U ", false},
      {u" SSMRA80A01H501M", false},  // the blank is dropped for the check letter
      {u" SSMRA80A01H501C", true},   // the fifteen read are "SSMRA80A01H501C"
      {u"RSSMRA80A01H501", false},
      {u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << toUtf8(c.code));
    EXPECT_EQ(q.Is_CFAlfa(c.code), c.expected);
  }
}

// A numeric code of eleven characters that is not all digits stops the digit
// reading of the VAT check; every tax-code member that reaches it fails so.
TEST_F(TaxCodeTest, SignOrExponentAmongTheVatDigitsIsATypeMismatch) {
  for (const char16_t* code : {u"+1234567890", u"12345678E10"}) {
    SCOPED_TRACE(toUtf8(code));
    EXPECT_EQ(errorOf([&] { q.Get_CheckCF(code); }), kTypeMismatch);
    EXPECT_EQ(errorOf([&] { q.Is_CFTest(code); }), kTypeMismatch);
    EXPECT_EQ(errorOf([&] { q.Is_CodFisc(code); }), kTypeMismatch);
  }
  EXPECT_FALSE(q.Is_CodFisc(u"+1234567890", true));  // refused before the check digit
}

}  // namespace
}  // namespace qor
