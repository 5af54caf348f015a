// What the date members share: the empty mask, the runtime's Left, Mid and
// Right over texts, today from the object's clock, and the runtime's test
// "is this value a date".
#pragma once

#include <algorithm>
#include <optional>

#include "qor/automation.h"
#include "qor/dates.h"
#include "qor/platform.h"
#include "values/calendar.h"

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

// A date moved by a number of days at the same time of day (also before 30
// December 1899, where the serial's fraction counts the other way); past the
// automation range it overflows, as date arithmetic does.
inline double plusDays(double serial, int64_t days) {
  if (!isDateSerial(serial)) raise(kOverflow);
  const double r = addDays(serial, days);
  if (!isDateSerial(r)) raise(kOverflow);
  return r;
}

// Whether a date is the last or the first day of its month, from its own
// parts rather than from the day after or before it, so that 31 December
// 9999 and 1 January 100 have an answer too.
inline bool isLastOfMonth(double serial) {
  if (!isDateSerial(serial)) raise(kOverflow);
  const DateParts p = partsFromSerial(serial);
  return p.day == daysInMonth(p.year, p.month);
}
inline bool isFirstOfMonth(double serial) {
  if (!isDateSerial(serial)) raise(kOverflow);
  return partsFromSerial(serial).day == 1;
}

// A text the locale date reader must accept: type mismatch otherwise, as the
// runtime's conversion of a text to a date fails.
inline double readOrMismatch(TextView t, Platform& clock) {
  double serial = 0;
  if (!readDate(t, serial, clock)) raise(kTypeMismatch);
  return serial;
}

}  // namespace qor::dates
