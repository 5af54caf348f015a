// The significant digits of a double, the first step of both the text form
// of a number and the picture layout of the formatters.
#pragma once

namespace qor {

// The powers of ten a double holds exactly, 10^0 to 10^22: a product or
// quotient with one of them is a single correctly rounded operation.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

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
