// What the tax-code, VAT-number and barcode checks share: the cleaning of a
// typed code, the numeric test as they apply it, and the VAT check digit and
// classification that the tax-code checks call. Master-data imports check
// codes by the thousand, so these work on views and allocate nothing for a
// code of ordinary length; each gives exactly what the member it serves gives.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace qor::validation {

// A set of characters below code 64, the separators the checks drop.
constexpr uint64_t charSet(TextView chars) {
  uint64_t set = 0;
  for (char16_t c : chars) set |= uint64_t{1} << c;
  return set;
}
constexpr bool inSet(uint64_t set, char16_t c) { return c < 64 && ((set >> c) & 1) != 0; }

// The separators each check removes from a typed code.
inline constexpr uint64_t kDropCheckDigit = charSet(u" ,.-");  // Get_CheckPI, Get_CheckCF
inline constexpr uint64_t kDropClassify = charSet(u" ,.");     // Is_PITest, Is_CFTest: "-" stays
inline constexpr uint64_t kDropLayout = charSet(u" .-");       // Is_CodFisc: "," stays

// A code trimmed and cleared of a set of separators: every character of the
// set removed, as SostChar does with an empty replacement list. Every set
// holds the space, so the trimming is part of the removal. A code holding
// none of them is viewed in place; a cleaned copy lives here, on the stack
// when it is short. Neither copied nor moved: the view may point inside.
class Cleaned {
 public:
  Cleaned(TextView t, uint64_t drop) {
    size_t first = 0;
    while (first < t.size() && !inSet(drop, t[first])) ++first;
    if (first == t.size()) {
      view_ = t;
      return;
    }
    char16_t* out = small_;
    if (t.size() > kSmall) {
      big_.resize(t.size());
      out = big_.data();
    }
    size_t n = first;
    for (size_t i = 0; i < first; ++i) out[i] = t[i];
    for (size_t i = first + 1; i < t.size(); ++i)
      if (!inSet(drop, t[i])) out[n++] = t[i];
    view_ = TextView(out, n);
  }
  Cleaned(const Cleaned&) = delete;
  Cleaned& operator=(const Cleaned&) = delete;

  TextView view() const { return view_; }
  operator TextView() const { return view_; }

 private:
  static constexpr size_t kSmall = 32;
  char16_t small_[kSmall];
  Text big_;
  TextView view_;
};

// The numeric test of a text, under the regional settings in force. A text of
// digits alone, at most 300 of them, is always a number (it cannot reach the
// limit of a double) and is told at once; anything else is for the reader.
inline bool numeric(TextView t) {
  if (!t.empty() && t.size() <= 300) {
    size_t i = 0;
    while (i < t.size() && t[i] >= u'0' && t[i] <= u'9') ++i;
    if (i == t.size()) return true;
  }
  double value;
  return readLocaleNumber(t, value) == NumberRead::Ok;
}

// The VAT check digit of a typed code (Get_CheckPI) as a character, or 0 when
// none can be computed. A character other than a digit among the first ten
// of a numeric code (a sign, an exponent, "&h") is the type-mismatch error.
char16_t vatCheckDigit(TextView t);

// The classification of a typed VAT number (Is_PITest).
EnPI_Result vatClass(TextView t);

}  // namespace qor::validation
