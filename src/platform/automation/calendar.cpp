/*
 * Converts between automation date serials and calendar fields through day counts from 1970-01-01,
 * with kEpochShift moving between the two origins. Both civil conversions use years that begin in
 * March, so the leap day comes last.
 */
#include "platform/automation/calendar.h"

#include <cmath>

namespace qor {

namespace {
// 1899-12-30 counted from 1970-01-01.
constexpr int64_t kEpochShift = -25569;

// Howard Hinnant's days-from-civil over the proleptic Gregorian calendar.
int64_t daysFromCivil1970(int64_t y, int m, int d) {
  // January and February belong to the year before: 2024-02-29 becomes day 365 of the year begun
  // in March 2023.
  y -= m <= 2;
  // Subtracting 399 turns truncation into floor, keeping yoe within 0 to 399: year -1 gives era
  // -1, yoe 399.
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
  // Leap days are taken out before dividing: doe 1460, a leap day, gives 1459 / 365 = 3, not 4.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}
}  // namespace

int64_t dayFromCivil(int64_t year, int month, int day) {
  return daysFromCivil1970(year, month, day) - kEpochShift;
}

DateParts partsFromSerial(double serial) {
  // Splitting toward zero reads -1.25 as day -1 plus 21600 seconds.
  double whole = std::trunc(serial);
  double frac = std::fabs(serial - whole);
  auto secs = static_cast<int64_t>(std::llround(frac * 86400.0));
  auto day = static_cast<int64_t>(whole);
  if (secs >= 86400) {  // rounds up to the next midnight
    secs -= 86400;
    day += serial < 0 ? -1 : 1;
  }
  DateParts p{};
  p.serialDay = day;
  civilFromDays1970(day + kEpochShift, p.year, p.month, p.day);
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  return p;
}

double serialFromDateTime(int64_t year, int month, int day, int hour, int minute, double second) {
  auto d = static_cast<double>(dayFromCivil(year, month, day));
  // Day -1 at 06:00 has t = 0.25, giving -1.25.
  double t = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  // Before day zero the time still counts forward within its day.
  return d >= 0 ? d + t : d - t;
}

}  // namespace qor
