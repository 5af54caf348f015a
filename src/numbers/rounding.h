// Rounding a double to a number of decimals, the one rule the VAT members
// share (and any other member that rounds to decimals).
#pragma once

namespace qor::numbers {

// 10 to the power n for n >= 0: exact up to 10^22, the nearest double up to
// 10^308, infinity beyond.
double powerOfTen(int n);

// value rounded to `decimals` decimals: scaled by 10^decimals, rounded to the
// nearest whole number with an exact half going to the even neighbour, scaled
// back. The half is judged on the exact product of the double and the power,
// so 2.675 (just below 2.675 in binary) gives 2.67 and 0.125 gives 0.12.
// A value too large to scale comes back unchanged. Negative decimals raise the
// invalid-call error (5).
double roundDecimals(double value, int decimals);

}  // namespace qor::numbers
