// Laying a number out by a picture, the way every fixed-width formatter of the
// library writes numbers:
//
//   "#"  a digit place that shows a digit only when it is significant;
//   "0"  a digit place that always shows a digit (0 when there is none);
//   "."  where the decimal separator goes (the first one; written as the
//        regional decimal separator);
//   any other character is copied where it stands.
//
// The value is first taken to 15 significant digits and then rounded half
// away from zero to as many decimals as there are digit places after the
// ".". Whole digits fill the whole digit places from the right; the digits
// that do not fit are all written at the first digit place, so nothing is
// ever cut. A negative value gets "-" as the first character of the text,
// unless it rounds to zero: a report shows such a value as "0,00", not
// "-0,00".
#pragma once

#include <cstddef>
#include <memory>

#include "qor/automation.h"

namespace qor::numbers {

// |x| rounded for a picture: the significant digits d[0..n) with d[0] the digit
// of 10^exp10. A zero value has n == 0.
struct RoundedDigits {
  char d[16];
  int n = 0;
  int exp10 = 0;
  bool negative = false;  // only for a value that did not round to zero

  bool isZero() const { return n == 0; }
  // How many digits stand before the decimal separator (0 for a value below 1).
  int wholeDigits() const { return isZero() || exp10 < 0 ? 0 : exp10 + 1; }
  // The digit ('0' to '9') of the place 10^place.
  char digitAt(int place) const {
    int i = exp10 - place;
    return i >= 0 && i < n ? d[i] : '0';
  }
};

// x taken to 15 significant digits (ties away from zero, decided on the exact
// binary value) and then to `decimals` decimals (ties away from zero). The
// value must be finite.
RoundedDigits roundForPicture(double x, int decimals);

// x laid out by the picture. A value that is not finite is an overflow error.
Text layOut(double x, TextView picture, const Regional& r = regional());

// The same, right-aligned in `width` places.
Text layOutRight(double x, TextView picture, int width, const Regional& r = regional());

// Blanks on the left up to `width` characters; a longer text is returned whole.
Text alignRight(Text s, int width);

// Room for a picture or a layout being written: on the stack up to N
// characters, the common case, else on the heap. Not copied: what it gave
// points into it.
template <size_t N>
class UnitRoom {
 public:
  UnitRoom() = default;
  UnitRoom(const UnitRoom&) = delete;
  UnitRoom& operator=(const UnitRoom&) = delete;
  // Room for n characters, left unwritten.
  char16_t* take(size_t n) {
    if (n <= N) return stack_;
    heap_ = std::make_unique_for_overwrite<char16_t[]>(n);
    return heap_.get();
  }

 private:
  char16_t stack_[N];
  std::unique_ptr<char16_t[]> heap_;
};

}  // namespace qor::numbers
