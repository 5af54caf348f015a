// Conversions of variants to the automation types, as the runtime coerces
// arguments and as the members convert values.
#include <cfloat>
#include <cmath>

#include "values/checked.h"
#include "qor/automation.h"
#include "qor/dates.h"
#include "qor/services.h"

namespace qor {

namespace checked {

Checked<double> toDouble(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return 0.0;
    case VarType::Null: return Failure{kInvalidNull};
    case VarType::Boolean: return v.as<bool>() ? -1.0 : 0.0;
    case VarType::Integer: return static_cast<double>(v.as<int16_t>());
    case VarType::Long: return static_cast<double>(v.as<int32_t>());
    case VarType::Single: return static_cast<double>(v.as<float>());
    case VarType::Double: return v.as<double>();
    case VarType::Date: return v.as<DateValue>().serial;
    case VarType::String: {
      double d = 0;
      switch (readLocaleNumber(v.text(), d)) {
        case NumberRead::Ok: return d;
        case NumberRead::Overflow: return Failure{kOverflow};
        case NumberRead::NotNumeric: break;
      }
      return Failure{kTypeMismatch};
    }
    default: return Failure{kTypeMismatch};
  }
}

Checked<float> toSingle(const Variant& v) {
  if (v.is<float>()) return v.as<float>();
  Checked<double> d = checked::toDouble(v);
  if (d.failed()) return d.failure();
  if (std::isfinite(d.value()) && std::fabs(d.value()) > FLT_MAX) return Failure{kOverflow};
  return static_cast<float>(d.value());
}

Checked<int16_t> roundToInteger(double d) {
  double r = std::nearbyint(d);  // the default rounding mode: ties to even
  if (!(r >= -32768.0 && r <= 32767.0)) return Failure{kOverflow};
  return static_cast<int16_t>(r);
}

Checked<int32_t> roundToLong(double d) {
  double r = std::nearbyint(d);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return Failure{kOverflow};
  return static_cast<int32_t>(r);
}

Checked<int16_t> toInteger(const Variant& v) {
  if (v.is<int16_t>()) return v.as<int16_t>();
  if (v.is<int32_t>()) {
    int32_t n = v.as<int32_t>();
    if (n < -32768 || n > 32767) return Failure{kOverflow};
    return static_cast<int16_t>(n);
  }
  Checked<double> d = checked::toDouble(v);
  if (d.failed()) return d.failure();
  return checked::roundToInteger(d.value());
}

Checked<int32_t> toLong(const Variant& v) {
  if (v.is<int32_t>()) return v.as<int32_t>();
  if (v.is<int16_t>()) return static_cast<int32_t>(v.as<int16_t>());
  Checked<double> d = checked::toDouble(v);
  if (d.failed()) return d.failure();
  return checked::roundToLong(d.value());
}

Checked<bool> toBoolean(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty: return false;
    case VarType::Null: return Failure{kInvalidNull};
    case VarType::Boolean: return v.as<bool>();
    case VarType::String: {
      TextView t = trimView(v.text());
      if (t.size() == 4 && upper(t) == u"TRUE") return true;
      if (t.size() == 5 && upper(t) == u"FALSE") return false;
      break;
    }
    default: break;
  }
  Checked<double> d = checked::toDouble(v);
  if (d.failed()) return d.failure();
  return d.value() != 0;
}

Checked<double> toDate(const Variant& v) {
  if (v.is<DateValue>()) return v.as<DateValue>().serial;
  if (v.isText()) {
    double d = 0;
    Settings& settings = settingsInForce();
    if (!readDate(v.text(), d, settings.services(), settings.regional())) return Failure{kTypeMismatch};
    return d;
  }
  Checked<double> d = checked::toDouble(v);
  if (d.failed()) return d;
  if (!isDateSerial(d.value())) return Failure{kOverflow};
  return d;
}

Checked<int16_t> length16(TextView t) {
  if (t.size() > 32767) return Failure{kOverflow};
  return static_cast<int16_t>(t.size());
}

}  // namespace checked

double toDouble(const Variant& v) { return checked::toDouble(v).orRaise(); }
float toSingle(const Variant& v) { return checked::toSingle(v).orRaise(); }
int16_t roundToInteger(double d) { return checked::roundToInteger(d).orRaise(); }
int32_t roundToLong(double d) { return checked::roundToLong(d).orRaise(); }
int16_t toInteger(const Variant& v) { return checked::toInteger(v).orRaise(); }
int32_t toLong(const Variant& v) { return checked::toLong(v).orRaise(); }
bool toBoolean(const Variant& v) { return checked::toBoolean(v).orRaise(); }
double toDate(const Variant& v) { return checked::toDate(v).orRaise(); }
int16_t length16(TextView t) { return checked::length16(t).orRaise(); }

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
