// The text form of a value: what a number, date or variant becomes when the
// hosts join it to a text, under the regional settings.
#pragma once

#include <cstdint>

#include "qor/export.h"
#include "qor/regional.h"
#include "qor/text.h"
#include "qor/variant.h"

namespace qor {

// Text of a double as the automation runtime writes it: 15 significant digits,
// ties away from zero, fixed notation while at most 15 digits are needed,
// else the exponent form ("1,5E-15"); the locale's decimal separator.
QOR_API Text doubleText(double d, const Regional& r = regional());
// The same for single-precision values, with 7 significant digits.
QOR_API Text singleText(float f, const Regional& r = regional());
QOR_API Text longText(int64_t n);
// Date, time or both, by the regional short date and time patterns; a
// serial outside the automation range has no text (error 5).
QOR_API Text dateText(double serial, const Regional& r = regional());

// The text form of a variant: the variant joined to the empty text. Null and
// Empty give "", numbers and dates their regional text, booleans "True" and
// "False"; an error value, object or array is a type mismatch.
QOR_API Text textForm(const Variant& v);
// A variant converted to text: as textForm, but Null is invalid use of Null.
QOR_API Text toText(const Variant& v);

}  // namespace qor
