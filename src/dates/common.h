// What the date members share: the empty mask, the runtime's Left, Mid and
// Right over texts, today from the object's clock, and the runtime's test
// "is this value a date".
#pragma once

#include <algorithm>
#include <optional>

#include "qor/automation.h"
#include "qor/dates.h"
#include "qor/platform.h"

namespace qor::dates {

inline constexpr TextView kEmptyMask = u"__/__/____";

// Left, Mid (1-based start) and Right, clipped to the text as the runtime clips.
inline TextView left(TextView t, size_t n) { return t.substr(0, std::min(n, t.size())); }
inline TextView right(TextView t, size_t n) { return t.substr(t.size() - std::min(n, t.size())); }
inline TextView mid(TextView t, size_t start, size_t n) {
  if (start == 0) raise(kInvalidCall);
  return start > t.size() ? TextView() : t.substr(start - 1, n);
}

// The day of a serial (its time of day, rounded to the second, dropped).
inline double datePart(double serial) {
  if (!isDateSerial(serial)) raise(kInvalidCall);
  return static_cast<double>(partsFromSerial(serial).serialDay);
}

// Today without the time of day, and now, from the object's clock.
inline double today(Platform& p) { return datePart(p.now()); }

// The serial of a value the runtime takes for a date: a date, or a text the
// locale date reader accepts; nothing for any other value.
inline std::optional<double> dateOf(const Variant& v, Platform& clock) {
  if (v.is<DateValue>()) return v.as<DateValue>().serial;
  double serial = 0;
  if (v.isText() && readDate(v.text(), serial, clock)) return serial;
  return std::nullopt;
}

// A date moved by a number of days; past the automation range it overflows,
// as date arithmetic does.
inline double plusDays(double serial, double days) {
  const double r = serial + days;
  if (!isDateSerial(r)) raise(kOverflow);
  return r;
}

// A text the locale date reader must accept: type mismatch otherwise, as the
// runtime's conversion of a text to a date fails.
inline double readOrMismatch(TextView t, Platform& clock) {
  double serial = 0;
  if (!readDate(t, serial, clock)) raise(kTypeMismatch);
  return serial;
}

}  // namespace qor::dates
