/*
 * Brackets the platform clock between two readings of the system clock, each turned into a local
 * serial date, so a second ticking over midway cannot fail the test.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "qor/dates.h"
#include "qor/platform.h"

namespace {

double localSerial(std::time_t t) {
  std::tm lt{};
  ::localtime_r(&t, &lt);
  return qor::serialFromParts(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min,
                              lt.tm_sec);
}

TEST(PlatformClock, NowIsTheLocalTimeToTheSecond) {
  qor::LinuxPlatform p;
  std::time_t before = std::time(nullptr);
  double now = p.now();
  std::time_t after = std::time(nullptr);
  EXPECT_GE(now, localSerial(before));
  EXPECT_LE(now, localSerial(after));
}

}  // namespace
