#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "qor/platform.h"

namespace {

TEST(PlatformClock, SerialsCountDaysFrom30December1899) {
  struct Case {
    int y, m, d, hh, mm;
    double ss;
    double serial;
  };
  const std::vector<Case> cases = {
      {1899, 12, 30, 0, 0, 0, 0},
      {1899, 12, 31, 0, 0, 0, 1},
      {1900, 1, 1, 0, 0, 0, 2},
      {1900, 3, 1, 0, 0, 0, 61},
      {2000, 1, 1, 12, 0, 0, 36526.5},
      {2000, 2, 29, 18, 0, 0, 36585.75},
      {2006, 12, 27, 12, 0, 0, 39078.5},
      {9999, 12, 31, 0, 0, 0, 2958465},
      {100, 1, 1, 0, 0, 0, -657434},
      // Before the epoch the fraction still counts the time of day.
      {1899, 12, 29, 6, 0, 0, -1.25},
      {1899, 12, 29, 18, 0, 0, -1.75},
      {1800, 1, 1, 0, 0, 0, -36522},
      // Parts out of range carry over.
      {2024, 13, 1, 0, 0, 0, 45658},
      {2025, 1, 0, 0, 0, 0, 45657},
      {2025, 1, 1, 24, 0, 0, 45659},
      {2025, 1, 1, 0, 0, -1, 45657 + 86399.0 / 86400},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(qor::serialFromParts(c.y, c.m, c.d, c.hh, c.mm, c.ss), c.serial)
        << c.y << "-" << c.m << "-" << c.d << " " << c.hh << ":" << c.mm << ":" << c.ss;
  }
  EXPECT_DOUBLE_EQ(qor::serialFromParts(2026, 12, 17, 10, 28, 15),
                   46373 + (10 * 3600 + 28 * 60 + 15) / 86400.0);
}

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
