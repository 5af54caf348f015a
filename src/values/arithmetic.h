// Floating-point arithmetic as the automation runtime does it: every
// operation whose result leaves the range of a double (or is not a number)
// fails with the overflow error instead of carrying an infinity on.
#pragma once

#include <cmath>

#include "qor/errors.h"

namespace qor {

inline double checked(double r) {
  if (!std::isfinite(r)) raise(kOverflow);
  return r;
}

}  // namespace qor
