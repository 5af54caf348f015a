// The one calendar: serial from parts, parts from serial, days in a month and
// valid dates, for every reader and writer of dates in the library.
#include "values/calendar.h"

#include <cmath>

namespace qor {

namespace {

// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochShift = -25569;
constexpr double kSecondsPerDay = 86400.0;

// Howard Hinnant's days-from-civil over the proleptic Gregorian calendar.
int64_t daysFromCivil1970(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays1970(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// A day and its time of day as a fraction. Before day zero the time still
// counts forward within its day, so it is subtracted.
double serialAt(double day, double time) { return day >= 0 ? day + time : day - time; }

// A serial day and the seconds of its time of day.
double serialOfDay(int64_t serialDay, double seconds) {
  return serialAt(static_cast<double>(serialDay), seconds / kSecondsPerDay);
}

// The time of day of a serial, as a fraction of the day.
double timeOf(double serial, double day) { return std::fabs(serial - day); }

}  // namespace

int64_t dayFromCivil(int64_t year, int month, int day) {
  return daysFromCivil1970(year, month, day) - kEpochShift;
}

void civilFromDay(int64_t serialDay, int& year, int& month, int& day) {
  civilFromDays1970(serialDay + kEpochShift, year, month, day);
}

int weekdayOf(int64_t serialDay) {
  // Day 1, 31 December 1899, was a Sunday.
  const int64_t w = (serialDay - 1) % 7;
  return static_cast<int>(w < 0 ? w + 7 : w);
}

int daysInMonth(int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month != 2) return kDays[month - 1];
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return leap ? 29 : 28;
}

bool isValidDate(int64_t year, int month, int day) {
  return year >= 100 && year <= 9999 && day >= 1 && day <= daysInMonth(year, month);
}

// Far beyond the dates of the automation range (about 3.65 million days
// either side), and near enough that its year still fits an int.
constexpr double kFarthestDay = 5e11;

DateParts partsFromSerial(double serial) {
  // A serial no date can have (a host's raw value, not a date the runtime
  // made) is taken as the farthest day on its side, or day 0 when it is not
  // a number, so that converting it stays defined.
  if (!(std::fabs(serial) < kFarthestDay)) serial = std::isnan(serial) ? 0 : std::copysign(kFarthestDay, serial);
  const double whole = std::trunc(serial);
  const double frac = std::fabs(serial - whole);
  auto secs = static_cast<int64_t>(std::llround(frac * kSecondsPerDay));
  auto day = static_cast<int64_t>(whole);
  if (secs >= 86400) {  // rounds up to the next midnight
    secs -= 86400;
    day += serial < 0 ? -1 : 1;
  }
  DateParts p{};
  p.serialDay = day;
  civilFromDay(day, p.year, p.month, p.day);
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  return p;
}

double serialFromDateTime(int64_t year, int month, int day, int hour, int minute, double second) {
  return serialOfDay(dayFromCivil(year, month, day), hour * 3600.0 + minute * 60.0 + second);
}

double addDays(double serial, int64_t days) {
  const double day = std::trunc(serial);
  return serialAt(day + static_cast<double>(days), timeOf(serial, day));
}

double daysBetween(double from, double to) {
  const double a = std::trunc(from), b = std::trunc(to);
  return (b - a) + (timeOf(to, b) - timeOf(from, a));
}

double serialFromParts(int year, int month, int day, int hour, int minute, double second) {
  const int64_t months = static_cast<int64_t>(month) - 1;
  const int64_t years = floorDiv(months, 12);
  const double seconds = hour * 3600.0 + minute * 60.0 + second;
  const double carry = std::floor(seconds / kSecondsPerDay);
  const int m = static_cast<int>(months - years * 12 + 1);
  // Days carry through the day count, so day 0 and day 32 need no month
  // arithmetic of their own.
  return serialOfDay(dayFromCivil(year + years, m, 1) + day - 1 + static_cast<int64_t>(carry),
                     seconds - carry * kSecondsPerDay);
}

}  // namespace qor
