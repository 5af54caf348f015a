// The significant digits of a double, the first step of both the text form
// of a number and the picture layout of the formatters.
#pragma once

namespace qor {

// |x| rounded to `sig` significant digits (1 to 15), ties away from zero,
// decided on the exact binary value, trailing zeros dropped: d[0] is the digit
// of 10^exp10. x must be finite and not zero.
struct SignificantDigits {
  char d[17];
  int n;
  int exp10;
};
SignificantDigits significantDigits(double x, int sig);

}  // namespace qor
