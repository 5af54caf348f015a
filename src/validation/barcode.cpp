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
bool computable(TextView code) {
  if (code.empty()) return false;
  if (code.back() == u'?') code.remove_suffix(1);
  return validation::numeric(code);
}

// The digit at 0-based position i, read on its own as the point-decimal
// reader reads one character: a digit is its value, anything else, and a
// position past the end, is 0.
int digitAt(TextView code, size_t i) {
  if (i >= code.size()) return 0;
  const char16_t c = code[i];
  return c >= u'0' && c <= u'9' ? c - u'0' : 0;
}

}  // namespace

// The last character, the check digit or its "?", is not read. Weights run
// from the end: 3 for the digit just before the check position, then 1, 3,
// ... A code of one character has nothing to sum and gets 0.
int16_t Cl_QOR::BCheck_EAN(const Text& BCode, En_EANType) {
  if (!computable(BCode)) return -1;
  const size_t n = BCode.size() - 1;
  int64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += (n - i) % 2 == 1 ? 3 * digitAt(BCode, i) : digitAt(BCode, i);
  const int m = static_cast<int>(sum % 10);
  return static_cast<int16_t>(m == 0 ? 0 : 10 - m);
}

// Nine digits, the ninth the check: the odd positions 1 to 7 count their
// digit, the even positions 2 to 8 the digits of twice theirs (12 counts
// 1 + 2). The length is not checked: later characters are not read and
// missing ones count 0.
int16_t Cl_QOR::BCheck_Code32(const Text& BCode, En_EANType) {
  if (!computable(BCode)) return -1;
  int sum = 0;
  for (size_t i = 0; i < 8; i += 2) {
    const int twice = 2 * digitAt(BCode, i + 1);
    sum += digitAt(BCode, i) + twice / 10 + twice % 10;
  }
  return static_cast<int16_t>(sum % 10);
}

}  // namespace qor
