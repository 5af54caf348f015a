// The clock: local time as an automation date, counted in days from
// 30 December 1899 with the time of day as the fraction.
#include <ctime>

#include "qor/dates.h"
#include "qor/platform.h"

namespace qor {

double LinuxPlatform::now() {
  // To the second, as the runtime's clock reads it.
  std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  return serialFromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec);
}

}  // namespace qor
