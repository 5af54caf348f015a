// The clock: local time as an automation date, counted in days from
// 30 December 1899 with the time of day as the fraction.
#include <cmath>
#include <cstdint>
#include <ctime>

#include "qor/platform.h"

namespace qor {

namespace {

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1 January 1970 to a date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = floorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr int64_t kDaysFrom1899To1970 = 25569;
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

double serialFromParts(int year, int month, int day, int hour, int minute, double second) {
  // Parts out of their range carry into the next larger one, as in a date
  // built from parts.
  int64_t months = static_cast<int64_t>(month) - 1;
  int64_t y = year + floorDiv(months, 12);
  int64_t m = months - floorDiv(months, 12) * 12 + 1;
  double days = static_cast<double>(daysFromCivil(y, m, 1) + kDaysFrom1899To1970 + day - 1);
  double seconds = hour * 3600.0 + minute * 60.0 + second;
  double carry = std::floor(seconds / kSecondsPerDay);
  days += carry;
  double fraction = (seconds - carry * kSecondsPerDay) / kSecondsPerDay;
  // Before 30 December 1899 the whole part counts the days backwards while
  // the fraction still counts the time forwards: 29 December 1899 at 6:00
  // is -1.25.
  return days >= 0 ? days + fraction : days - fraction;
}

double LinuxPlatform::now() {
  // To the second, as the runtime's clock reads it.
  std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  return serialFromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec);
}

}  // namespace qor
