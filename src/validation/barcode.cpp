// Barcode check digits: the GS1 modulo-10 digit of EAN and UPC article codes
// of any length, and the Luhn-style ninth digit of the Italian pharmaceutical
// code (Code 32). The caller compares the digit with the printed one or uses
// it to complete a code; the barcode type changes nothing.
#include <cstdint>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "validation/checks.h"

namespace qor {

namespace {

// Whether a code can have its check digit computed: not empty, and numeric
// as a whole, or up to a final "?" that stands for the digit to compute.
// `bodyClasses` are the classes of the characters before the last, which the
// caller has gathered: plain digits are told at once.
bool computable(TextView code, uint8_t bodyClasses) {
  if (code.empty()) return false;
  const TextView body = code.substr(0, code.size() - 1);
  if (code.back() == u'?') return validation::plainNumber(body, bodyClasses) || validation::numeric(body);
  return validation::plainNumber(code, bodyClasses | validation::classOf(code.back())) ||
         validation::numeric(code);
}

// A character read on its own as the point-decimal reader reads it: a digit
// is its value, anything else is 0.
int digitOf(char16_t c) { return c >= u'0' && c <= u'9' ? c - u'0' : 0; }

// The digit at 0-based position i; a position past the end reads as 0.
int digitAt(TextView code, size_t i) { return i < code.size() ? digitOf(code[i]) : 0; }

}  // namespace

// The last character, the check digit or its "?", is not read. Weights run
// from the end: 3 for the digit just before the check position, then 1, 3,
// ... A code of one character has nothing to sum and gets 0.
int16_t Cl_QOR::BCheck_EAN(const Text& BCode, En_EANType) {
  const SettingsScope inForce(settings());
  const size_t n = BCode.empty() ? 0 : BCode.size() - 1;
  int64_t sum = 0;
  uint8_t classes = 0;
  for (size_t i = 0; i < n; ++i) {
    classes |= validation::classOf(BCode[i]);
    sum += digitOf(BCode[i]) * (1 + 2 * static_cast<int>((n - i) % 2));
  }
  if (!computable(BCode, classes)) return -1;
  const int m = static_cast<int>(sum % 10);
  return static_cast<int16_t>(m == 0 ? 0 : 10 - m);
}

// Nine digits, the ninth the check: the odd positions 1 to 7 count their
// digit, the even positions 2 to 8 the digits of twice theirs (12 counts
// 1 + 2). The length is not checked: later characters are not read and
// missing ones count 0.
int16_t Cl_QOR::BCheck_Code32(const Text& BCode, En_EANType) {
  const SettingsScope inForce(settings());
  uint8_t classes = 0;
  for (size_t i = 0; i + 1 < BCode.size(); ++i) classes |= validation::classOf(BCode[i]);
  if (!computable(BCode, classes)) return -1;
  int sum = 0;
  for (size_t i = 0; i < 8; i += 2) {
    const int twice = 2 * digitAt(BCode, i + 1);
    sum += digitAt(BCode, i) + twice / 10 + twice % 10;
  }
  return static_cast<int16_t>(sum % 10);
}

}  // namespace qor
