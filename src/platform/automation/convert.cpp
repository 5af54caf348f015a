// Conversions of variants to the automation types, as the runtime coerces
// arguments and as the members convert values.
#include <cfloat>
#include <cmath>

#include "qor/platform.h"
#include "qor/automation.h"
#include "qor/dates.h"
#include "qor/platform.h"

namespace qor {

double toDouble(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::Null: raise(kInvalidNull);
    case VarType::Boolean: return v.as<bool>() ? -1 : 0;
    case VarType::Integer: return v.as<int16_t>();
    case VarType::Long: return v.as<int32_t>();
    case VarType::Single: return v.as<float>();
    case VarType::Double: return v.as<double>();
    case VarType::Date: return v.as<DateValue>().serial;
    case VarType::String: {
      double d = 0;
      switch (readLocaleNumber(v.text(), d)) {
        case NumberRead::Ok: return d;
        case NumberRead::Overflow: raise(kOverflow);
        case NumberRead::NotNumeric: raise(kTypeMismatch);
      }
      raise(kTypeMismatch);
    }
    default: raise(kTypeMismatch);
  }
}

float toSingle(const Variant& v) {
  if (v.is<float>()) return v.as<float>();
  double d = toDouble(v);
  if (std::isfinite(d) && std::fabs(d) > FLT_MAX) raise(kOverflow);
  return static_cast<float>(d);
}

int16_t roundToInteger(double d) {
  double r = std::nearbyint(d);  // the default rounding mode: ties to even
  if (!(r >= -32768.0 && r <= 32767.0)) raise(kOverflow);
  return static_cast<int16_t>(r);
}

int32_t roundToLong(double d) {
  double r = std::nearbyint(d);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) raise(kOverflow);
  return static_cast<int32_t>(r);
}

int16_t toInteger(const Variant& v) {
  if (v.is<int16_t>()) return v.as<int16_t>();
  if (v.is<int32_t>()) {
    int32_t n = v.as<int32_t>();
    if (n < -32768 || n > 32767) raise(kOverflow);
    return static_cast<int16_t>(n);
  }
  return roundToInteger(toDouble(v));
}

int32_t toLong(const Variant& v) {
  if (v.is<int32_t>()) return v.as<int32_t>();
  if (v.is<int16_t>()) return v.as<int16_t>();
  return roundToLong(toDouble(v));
}

bool toBoolean(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return false;
    case VarType::Null: raise(kInvalidNull);
    case VarType::Boolean: return v.as<bool>();
    case VarType::String: {
      TextView t = trimView(v.text());
      if (t.size() == 4 && upper(t) == u"TRUE") return true;
      if (t.size() == 5 && upper(t) == u"FALSE") return false;
      return toDouble(v) != 0;
    }
    default: return toDouble(v) != 0;
  }
}

double toDate(const Variant& v) {
  if (v.is<DateValue>()) return v.as<DateValue>().serial;
  double d = 0;
  if (v.isText()) {
    if (!readDate(v.text(), d, currentPlatform())) raise(kTypeMismatch);
    return d;
  }
  d = toDouble(v);
  if (!isDateSerial(d)) raise(kOverflow);
  return d;
}

int16_t length16(TextView t) {
  if (t.size() > 32767) raise(kOverflow);
  return static_cast<int16_t>(t.size());
}

namespace {

// The numeric kinds in the order the runtime widens a sum to: Empty takes the
// other operand's kind, a Boolean counts as an Integer, a text is read as a
// Double.
enum class Width { None, Integer, Long, Single, Double };

Width widthOf(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return Width::None;
    case VarType::Boolean:
    case VarType::Integer: return Width::Integer;
    case VarType::Long: return Width::Long;
    case VarType::Single: return Width::Single;
    default: return Width::Double;
  }
}

// The result in the wider kind of the two operands (a Single with a Long is a
// Double), moving up a kind when it does not fit: Integer to Long, Long and
// Single to Double.
Variant sized(double r, Width a, Width b) {
  Width w = a > b ? a : b;
  if ((a == Width::Single && b == Width::Long) || (a == Width::Long && b == Width::Single)) {
    w = Width::Double;
  }
  switch (w) {
    case Width::None:
    case Width::Integer:
      if (r >= -32768.0 && r <= 32767.0) return Variant(static_cast<int16_t>(r));
      [[fallthrough]];
    case Width::Long:
      if (r >= -2147483648.0 && r <= 2147483647.0) return Variant(static_cast<int32_t>(r));
      break;
    case Width::Single:
      if (std::fabs(r) <= FLT_MAX) return Variant(static_cast<float>(r));
      break;
    case Width::Double:
      break;
  }
  if (std::isinf(r)) raise(kOverflow);
  return Variant(r);
}

Variant arithmetic(const Variant& a, const Variant& b, double sign) {
  if (a.isNull() || b.isNull()) return Variant::null();
  if (sign > 0) {
    // + joins two texts, and a text with Empty stays that text.
    if (a.isText() && (b.isText() || b.isEmpty())) return Variant(a.text() + textForm(b));
    if (b.isText() && a.isEmpty()) return b;
  }
  double x = toDouble(a), y = toDouble(b);
  double r = x + sign * y;
  bool aDate = a.is<DateValue>(), bDate = b.is<DateValue>();
  // A date moved by a number of days stays a date; the difference of two dates
  // is a number of days.
  if ((aDate || bDate) && !(sign < 0 && aDate && bDate)) {
    if (!isDateSerial(r)) raise(kOverflow);
    return Variant::date(r);
  }
  if (aDate || bDate) return Variant(r);
  // Texts are read as Doubles: a sum with one is a Double.
  if (a.isText() || b.isText()) {
    if (std::isinf(r)) raise(kOverflow);
    return Variant(r);
  }
  return sized(r, widthOf(a), widthOf(b));
}

}  // namespace

Variant addValues(const Variant& a, const Variant& b) { return arithmetic(a, b, 1); }
Variant subtractValues(const Variant& a, const Variant& b) { return arithmetic(a, b, -1); }

}  // namespace qor
