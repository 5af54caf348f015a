// The significant digits of a double, the first step of both the text form
// of a number and the picture layout of the formatters.
#pragma once

#include <cmath>
#include <cstdint>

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

// The short road of both: when ax * 10^k (0 <= k <= 22) is a whole number of
// 1 to `sig` digits, those digits are ax to `sig` significant digits (r, and
// true); false otherwise. ax is positive. Digits is SignificantDigits or
// another record of d, n and exp10 with room for `sig` digits.
//
// Why: when ax * 10^k, rounded, is a whole number N below 10^sig (10^k
// exact), the rounding error is at most half an ulp of N, a relative
// 1.1e-16, less than a tenth of half a step of `sig` <= 15 significant
// digits. So ax rounded to `sig` digits is N * 10^-k and never a tie.
template <class Digits>
bool wholeAtPower(double ax, int k, int sig, Digits& r) {
  const double y = ax * kExactPowersOfTen[k];
  if (!(y < kExactPowersOfTen[sig]) || y < 1 || y != std::floor(y)) return false;
  uint64_t whole = static_cast<uint64_t>(y);
  int len = 1;
  for (uint64_t p = 10; len < sig && whole >= p; p *= 10) ++len;
  for (int i = len - 1; i >= 0; --i, whole /= 10) r.d[i] = static_cast<char>('0' + whole % 10);
  int n = len;
  while (r.d[n - 1] == '0') --n;
  r.n = n;
  r.exp10 = len - 1 - k;
  return true;
}

}  // namespace qor
