// The reading rules for numbers in texts: the locale number reader, which is
// also the numeric test, the point-decimal reader, and value comparison.
#pragma once

#include <cstddef>

#include "qor/export.h"
#include "qor/regional.h"
#include "qor/text.h"
#include "qor/variant.h"

namespace qor {

enum class NumberRead { Ok, NotNumeric, Overflow };

// The locale number reader over a text: blanks around, a sign, digits with the
// group separator skipped anywhere in the whole part (after its first digit),
// at most one decimal separator, an exponent with E or D, or "&h" with hex
// digits. The numeric test is this same grammar (Ok).
QOR_API NumberRead readLocaleNumber(TextView t, double& out, const Regional& r = regional());
// How far a text can grow from its first character with every piece passing
// the numeric test: the largest n such that the first 1, 2, ... n characters
// each pass (0 when the first character alone does not). Linear in n.
QOR_API size_t numericPrefixLength(TextView t, const Regional& r = regional());
// The numeric test: numbers, booleans, Empty, and texts the reader accepts.
QOR_API bool isNumeric(const Variant& v);
// The point-decimal reader: blanks, tabs and line feeds removed, then sign,
// digits, "." and digits, exponent, read from the start; nothing read is 0.
// It never fails: a number beyond the range of a double reads as the largest
// double of its sign.
QOR_API double readPointDecimal(TextView t);

enum class Ordering { Less, Equal, Greater, Unknown };
// Value comparison: numbers (booleans, Empty and dates among them) by value,
// texts by character codes, a number is below any text; Unknown with Null.
QOR_API Ordering compareValues(const Variant& a, const Variant& b);

}  // namespace qor
