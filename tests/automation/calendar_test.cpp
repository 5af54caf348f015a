#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <bit>
#include <cstdint>

#include "values/calendar.h"
#include "qor/dates.h"

using namespace qor;

namespace {

uint64_t bits(double d) { return std::bit_cast<uint64_t>(d); }

// Every day of the automation calendar, in order: each has the next serial,
// and the serial gives the day back.
TEST(Calendar, EveryDayFrom100To9999RoundTrips) {
  int64_t expected = -657434;  // 1 January 100
  for (int y = 100; y <= 9999; ++y) {
    for (int m = 1; m <= 12; ++m) {
      const int last = daysInMonth(y, m);
      ASSERT_FALSE(isValidDate(y, m, last + 1)) << y << "-" << m;
      for (int d = 1; d <= last; ++d, ++expected) {
        ASSERT_TRUE(isValidDate(y, m, d));
        const double serial = serialFromParts(y, m, d, 0, 0, 0);
        ASSERT_EQ(bits(serial), bits(static_cast<double>(expected))) << y << "-" << m << "-" << d;
        ASSERT_EQ(bits(serialFromDateTime(y, m, d, 0, 0, 0)), bits(serial));
        const DateParts p = partsFromSerial(serial);
        ASSERT_TRUE(p.year == y && p.month == m && p.day == d && p.serialDay == expected &&
                    p.hour == 0 && p.minute == 0 && p.second == 0)
            << y << "-" << m << "-" << d;
      }
    }
  }
  EXPECT_EQ(expected, 2958466);  // the day after 31 December 9999
}

// Every second of a day after day zero, of day zero and of a day before it:
// the fraction is the time counted forward within the day, and it reads back
// to the same second.
TEST(Calendar, EveryTimeOfDayIsExact) {
  struct Day {
    int y, m, d;
    int64_t serialDay;
  };
  for (const Day day : {Day{2006, 12, 25, 39076}, Day{1899, 12, 30, 0}, Day{1899, 12, 29, -1},
                        Day{100, 1, 1, -657434}, Day{9999, 12, 31, 2958465}}) {
    for (int s = 0; s < 86400; ++s) {
      const int h = s / 3600, mi = s / 60 % 60, se = s % 60;
      const double fraction = s / 86400.0;
      const auto whole = static_cast<double>(day.serialDay);
      const double expected = day.serialDay >= 0 ? whole + fraction : whole - fraction;
      const double serial = serialFromParts(day.y, day.m, day.d, h, mi, se);
      ASSERT_EQ(bits(serial), bits(expected)) << day.serialDay << " " << s;
      ASSERT_EQ(bits(serialFromDateTime(day.y, day.m, day.d, h, mi, se)), bits(expected));
      const DateParts p = partsFromSerial(serial);
      ASSERT_TRUE(p.serialDay == day.serialDay && p.year == day.y && p.month == day.m &&
                  p.day == day.d && p.hour == h && p.minute == mi && p.second == se)
          << day.serialDay << " " << s;
    }
  }
}

TEST(Calendar, PartsOutOfRangeCarry) {
  struct Case {
    int y, m, d, hh, mm;
    double ss;
    double serial;
  };
  const Case cases[] = {
      {1899, 12, 30, 0, 0, 0, 0},
      {1900, 3, 1, 0, 0, 0, 61},
      {2000, 2, 29, 18, 0, 0, 36585.75},
      {2026, 12, 17, 10, 28, 15, 46373 + (10 * 3600 + 28 * 60 + 15) / 86400.0},
      {1899, 12, 29, 18, 0, 0, -1.75},
      {1800, 1, 1, 0, 0, 0, -36522},
      {2024, 13, 1, 0, 0, 0, 45658},
      {2025, 0, 1, 0, 0, 0, 45627},
      {2025, -11, 1, 0, 0, 0, 45292},
      {2025, 1, 0, 0, 0, 0, 45657},
      {2025, 1, 32, 0, 0, 0, 45689},
      {2025, 1, 1, 24, 0, 0, 45659},
      {2025, 1, 1, 0, 0, -1, 45657 + 86399.0 / 86400},
      {2025, 1, 1, 0, 90, 0, 45658 + 5400.0 / 86400},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bits(serialFromParts(c.y, c.m, c.d, c.hh, c.mm, c.ss)), bits(c.serial))
        << c.y << "-" << c.m << "-" << c.d << " " << c.hh << ":" << c.mm << ":" << c.ss;
}

TEST(Calendar, DaysInMonthAndValidDates) {
  struct Case {
    int64_t y;
    int m;
    int days;
  };
  const Case cases[] = {{2006, 2, 28}, {2008, 2, 29}, {1900, 2, 28}, {2000, 2, 29},
                        {2100, 2, 28}, {2006, 4, 30}, {2006, 12, 31}, {2006, 0, 0},
                        {2006, 13, 0}, {-4, 2, 29}};
  for (const Case& c : cases) EXPECT_EQ(daysInMonth(c.y, c.m), c.days) << c.y << "-" << c.m;

  EXPECT_TRUE(isValidDate(100, 1, 1));
  EXPECT_TRUE(isValidDate(9999, 12, 31));
  EXPECT_FALSE(isValidDate(99, 12, 31));
  EXPECT_FALSE(isValidDate(10000, 1, 1));
  EXPECT_FALSE(isValidDate(2006, 2, 29));
  EXPECT_FALSE(isValidDate(2006, 1, 0));
  EXPECT_FALSE(isValidDate(2006, 0, 1));
}

// Rounding the time to the second may reach the next midnight.
TEST(Calendar, TimeRoundedToTheSecond) {
  const DateParts late = partsFromSerial(39076 + 86399.6 / 86400);
  EXPECT_TRUE(late.serialDay == 39077 && late.day == 26 && late.hour == 0 && late.second == 0);
  const DateParts early = partsFromSerial(-1 - 86399.6 / 86400);
  EXPECT_TRUE(early.serialDay == -2 && early.day == 28 && early.hour == 0);
  const DateParts half = partsFromSerial(39076 + 0.4 / 86400);
  EXPECT_TRUE(half.serialDay == 39076 && half.second == 0);
}

// A raw serial far outside every date (a host may pass any double as a date)
// is taken as the farthest day on its side: no undefined conversion.
TEST(Calendar, SerialsNoDateHasAreTheFarthestDay) {
  EXPECT_EQ(partsFromSerial(-6.37275e116).serialDay, -500000000000);
  EXPECT_EQ(partsFromSerial(1e300).serialDay, 500000000000);
  EXPECT_EQ(partsFromSerial(std::numeric_limits<double>::infinity()).serialDay, 500000000000);
  EXPECT_EQ(partsFromSerial(std::nan("")).serialDay, 0);
}

// Before 30 December 1899 the fraction of a serial is the time of day in
// absolute value, as Windows reads automation dates (-1.25 is 29 December
// 1899 at 06:00): days move the day and keep the time, and the days between
// two serials count their times that way.
TEST(Calendar, DayArithmeticKeepsTheTimeOfDay) {
  struct Move {
    double serial;
    int64_t days;
    double out;
  };
  const Move moves[] = {
      {1.25, -6, -5.25},  {-3.25, 4, 1.25},        {-1.25, 1, 0.25},  {-0.25, 1, 1.25},
      {-1.75, 2, 1.75},   {2.75, -3, -1.75},       {39076.5, 1, 39077.5},
      {-657434.5, 1, -657433.5},  {2958464.25, 1, 2958465.25},
  };
  for (const Move& m : moves) EXPECT_EQ(addDays(m.serial, m.days), m.out) << m.serial << " " << m.days;
  struct Span {
    double from, to, days;
  };
  const Span spans[] = {
      {-1.25, 1.25, 2},  {-1.75, -1.25, -0.5}, {-1.25, -1.75, 0.5}, {39076, 39077.5, 1.5},
      {-0.5, 0.5, 0},    {1.25, -5.25, -6},    {-2, -1, 1},
  };
  for (const Span& s : spans) EXPECT_EQ(daysBetween(s.from, s.to), s.days) << s.from << " " << s.to;
}

}  // namespace
