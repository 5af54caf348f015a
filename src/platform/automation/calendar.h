// Automation dates and calendar parts: days from 30 December 1899 in the
// proleptic Gregorian calendar; the fraction is the time of day, also for
// days before day zero (-1.25 is 29 December 1899, 06:00).
#pragma once

#include <cstdint>

namespace qor {

struct DateParts {
  int year, month, day;
  int hour, minute, second;
  int64_t serialDay;  // the whole day of the serial, after rounding the time to the second
};

DateParts partsFromSerial(double serial);
// Day number of a calendar date (month 1 to 12, day 1 to 31; no range check).
int64_t dayFromCivil(int64_t year, int month, int day);
double serialFromDateTime(int64_t year, int month, int day, int hour, int minute, double second);

}  // namespace qor
