// The clock: local time as an automation date, counted in days from
// 30 December 1899 with the time of day as the fraction.
#include <cmath>
#include <cstdint>
#include <ctime>

#include "platform/automation/calendar.h"
#include "qor/platform.h"

namespace qor {

namespace {

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

constexpr double kSecondsPerDay = 86400.0;

}  // namespace

double serialFromParts(int year, int month, int day, int hour, int minute, double second) {
  // Parts out of their range carry into the next larger one, as in a date
  // built from parts: month 13 is January of the next year, day 0 the last
  // of the month before, hour 24 the next midnight.
  int64_t months = static_cast<int64_t>(month) - 1;
  int64_t years = floorDiv(months, 12);
  double seconds = hour * 3600.0 + minute * 60.0 + second;
  double carry = std::floor(seconds / kSecondsPerDay);
  return serialFromDateTime(year + years, static_cast<int>(months - years * 12 + 1),
                            static_cast<int>(day + static_cast<int64_t>(carry)), 0, 0,
                            seconds - carry * kSecondsPerDay);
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
