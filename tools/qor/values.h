// Variants in JSON. Strings are texts, integral numbers in 32-bit range are
// Longs and other numbers Doubles, true/false booleans, null Null; every other
// kind is an object tagged by "$": empty, missing, nothing, error, i2, i4, r4,
// r8, date, array and object. The writer tags whatever would not read back as
// the same kind (an integral Double, -0.0), so write then read gives the same
// variant.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json.h"
#include "qor/automation.h"

namespace qor::tool {

// The variant a JSON value stands for; JsonError for a shape that is not one.
Variant fromJson(JsonValue j);
inline Variant fromJson(const JsonDocument& d) { return fromJson(d.root()); }
// The same into a variant, replacing what it held.
void fromJson(JsonValue j, Variant& into);

// The JSON form of a variant, in the shapes fromJson reads.
void writeVariant(JsonSink& out, const Variant& value);
void writeVariant(std::string& out, const Variant& value);
std::string jsonOf(const Variant& v);

// The serial of "YYYY-MM-DD" with an optional "THH:MM:SS", checked field by
// field; nullopt when it is not such a date.
std::optional<double> isoSerial(std::string_view s);

}  // namespace qor::tool
