// What the tax-code, VAT-number and barcode checks share: the cleaning of a
// typed code, the numeric test as they apply it, and the VAT check digit and
// classification that the tax-code checks call. Master-data imports check
// codes by the thousand, so these work on views and allocate nothing for a
// code of ordinary length; each gives exactly what the member it serves gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace qor::validation {

// What a character is to the checks, one bit each: not a digit, or one of
// the separators they drop. A set of separators is the or of their bits.
inline constexpr uint8_t kNotDigit = 1;
inline constexpr uint8_t kSpace = 2;
inline constexpr uint8_t kComma = 4;
inline constexpr uint8_t kDot = 8;
inline constexpr uint8_t kDash = 16;
// The separators each check removes from a typed code.
inline constexpr uint8_t kDropCheckDigit = kSpace | kComma | kDot | kDash;  // Get_CheckPI, Get_CheckCF
inline constexpr uint8_t kDropClassify = kSpace | kComma | kDot;  // Is_PITest, Is_CFTest: "-" stays
inline constexpr uint8_t kDropLayout = kSpace | kDot | kDash;     // Is_CodFisc: "," stays

// The class of every character below 128 (any other is no digit and no separator).
inline constexpr auto kClasses = [] {
  std::array<uint8_t, 128> t{};
  for (size_t c = 0; c < t.size(); ++c) t[c] = c >= '0' && c <= '9' ? 0 : kNotDigit;
  t[' '] |= kSpace;
  t[','] |= kComma;
  t['.'] |= kDot;
  t['-'] |= kDash;
  return t;
}();
constexpr uint8_t classOf(char16_t c) { return c < kClasses.size() ? kClasses[c] : kNotDigit; }

// Whether a text is made of digits alone, at most 300 of them: a number for
// certain, since it cannot reach the limit of a double.
inline bool plainNumber(TextView t, uint8_t classes) {
  return (classes & kNotDigit) == 0 && !t.empty() && t.size() <= 300;
}

// A code trimmed and cleared of a set of separators: every character of the
// set removed, as SostChar does with an empty replacement list. Every set
// holds the space, so the trimming is part of the removal. A code holding
// none of them is viewed in place; a cleaned copy lives here, on the stack
// when it is short. The same pass gathers the classes of what is left, so
// that the numeric test of an ordinary code costs nothing more.
// Neither copied nor moved: the view may point inside.
class Cleaned {
 public:
  Cleaned(TextView t, uint8_t drop) {
    uint8_t seen = 0;
    for (char16_t c : t) seen |= classOf(c);
    if ((seen & drop) == 0) {
      view_ = t;
      classes_ = seen;
      return;
    }
    char16_t* out = small_;
    if (t.size() > kSmall) {
      big_.resize(t.size());
      out = big_.data();
    }
    size_t n = 0;
    seen = 0;
    for (char16_t c : t) {
      const uint8_t k = classOf(c);
      if (k & drop) continue;
      out[n++] = c;
      seen |= k;
    }
    view_ = TextView(out, n);
    classes_ = seen;
  }
  Cleaned(const Cleaned&) = delete;
  Cleaned& operator=(const Cleaned&) = delete;

  TextView view() const { return view_; }
  operator TextView() const { return view_; }
  // Whether the cleaned code holds a character of one of these classes.
  bool holds(uint8_t classes) const { return (classes_ & classes) != 0; }
  // The numeric test of the cleaned code.
  bool numeric() const {
    double value;
    return plainNumber(view_, classes_) || readLocaleNumber(view_, value) == NumberRead::Ok;
  }

 private:
  static constexpr size_t kSmall = 32;
  char16_t small_[kSmall];
  Text big_;
  TextView view_;
  uint8_t classes_;
};

// The numeric test of a text, under the regional settings in force; plain
// digits are told at once, anything else is for the reader.
inline bool numeric(TextView t) {
  uint8_t seen = 0;
  for (char16_t c : t) seen |= classOf(c);
  double value;
  return plainNumber(t, seen) || readLocaleNumber(t, value) == NumberRead::Ok;
}

// The VAT check digit of a typed code (Get_CheckPI) as a character, or 0 when
// none can be computed. A character other than a digit among the first ten
// of a numeric code (a sign, an exponent, "&h") is the type-mismatch error.
char16_t vatCheckDigit(TextView t);

// The classification of a typed VAT number (Is_PITest).
EnPI_Result vatClass(TextView t);

}  // namespace qor::validation
