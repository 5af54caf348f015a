// The clock: local time as an automation date, counted in days from
// 30 December 1899 with the time of day as the fraction.
#include <ctime>

#include "qor/platform.h"

namespace qor {

double LinuxPlatform::now() {
  // To the second, as the runtime's clock reads it.
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  return serialOfLocalSeconds(static_cast<int64_t>(t) + local.tm_gmtoff);
}

}  // namespace qor
