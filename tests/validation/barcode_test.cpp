// Barcode check digits: EAN of any length with the last character unread,
// the "?" placeholder, Code 32 on its fixed nine places, and -1 for what
// cannot be computed.
#include <gtest/gtest.h>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "support/test_util.h"

namespace qor {
namespace {

class BarcodeTest : public test::ItalianTest {
 protected:
  Cl_QOR q;
};

TEST_F(BarcodeTest, EanCheckDigit) {
  struct Case {
    const char16_t* code;
    int16_t expected;
  } cases[] = {
      {u"4006381333931", 1},  // EAN-13
      {u"400638133393?", 1},  // the placeholder for the digit to compute
      {u"4006381333930", 1},  // the last character is not read
      {u"96385074", 4},       // EAN-8
      {u"036000291452", 2},   // UPC-A
      {u"00012345600012", 2}, // 14 digits
      {u"5", 0},              // nothing to sum
      {u"12?", 3},            // 1 + 3 * 2
      {u"4006381333931 ", 4}, // a trailing blank moves the check place
      {u" 4006381333931", 1}, // a leading one counts 0 at a weight of its own
      {u"1E5", 9},            // numeric: the exponent letter counts 0
      {u"", -1},
      {u"?", -1},             // nothing before the placeholder
      {u"ABC", -1},
      {u"40063?1333931", -1},
      {u"4006381333931??", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << toUtf8(c.code));
    EXPECT_EQ(q.BCheck_EAN(c.code), c.expected);
    EXPECT_EQ(q.BCheck_EAN(c.code, EanT_Ean13), c.expected);  // the type changes nothing
  }
}

TEST_F(BarcodeTest, Code32CheckDigit) {
  struct Case {
    const char16_t* code;
    int16_t expected;
  } cases[] = {
      {u"012345676", 6},  // 0+2+4+6 = 12; 2+6+(1+0)+(1+4) = 14
      {u"01234567?", 6},
      {u"012345670", 6},  // the ninth is not read
      {u"01234567", 6},
      {u"0123456789999", 6},  // nor anything after it
      {u"99999999", 2},   // 36 + 4 * (1 + 8)
      {u"0123", 0},       // missing places count 0: 0+2 + 2+6
      {u"9", 9},
      {u"", -1},
      {u"?", -1},
      {u"0123A5676", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << toUtf8(c.code));
    EXPECT_EQ(q.BCheck_Code32(c.code), c.expected);
    EXPECT_EQ(q.BCheck_Code32(c.code, static_cast<En_EANType>(7)), c.expected);
  }
}

}  // namespace
}  // namespace qor
