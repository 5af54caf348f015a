// Conversions of variants to the automation types, as the runtime coerces an
// argument to a declared type, and the small value arithmetic on variants.
#pragma once

#include <cstdint>

#include "qor/export.h"
#include "qor/text.h"
#include "qor/variant.h"

namespace qor {

// A variant converted as automation converts it to each type. Null is invalid
// use of Null, text goes through the locale number reader (type mismatch when
// it is not a number), out-of-range values overflow.
QOR_API double toDouble(const Variant& v);
QOR_API float toSingle(const Variant& v);
QOR_API int16_t toInteger(const Variant& v);
QOR_API int32_t toLong(const Variant& v);
QOR_API bool toBoolean(const Variant& v);
// A text is read by the locale date reader (qor/dates.h; type mismatch when
// it is not a date), with the current platform's clock for a missing year.
QOR_API double toDate(const Variant& v);
// Whether a serial is a date of the automation range, 1 January 100 to
// 31 December 9999 (the fraction before day -657434 still belongs to it).
inline bool isDateSerial(double d) { return d > -657435.0 && d < 2958466.0; }

// Double to integer: nearest, ties to the even neighbour; overflow error.
QOR_API int16_t roundToInteger(double d);
QOR_API int32_t roundToLong(double d);
// 16-bit length or position of a text; overflow error beyond 32767.
QOR_API int16_t length16(TextView t);

// Value arithmetic on variants (sum and difference), with the runtime's result
// kinds: the wider of the two numbers (Boolean and Empty count as Integer, a
// Single with a Long is a Double), moving up to Long or Double when the result
// does not fit; a text is read as a Double, except that + joins two texts (and
// a text with Empty); a date moves by days; Null stays.
QOR_API Variant addValues(const Variant& a, const Variant& b);
QOR_API Variant subtractValues(const Variant& a, const Variant& b);

}  // namespace qor
