// Automation dates: the calendar behind them (days from 30 December 1899 in
// the proleptic Gregorian calendar, the fraction the time of day).
#pragma once

#include <cstdint>

#include "qor/export.h"

namespace qor {

// The parts of an automation date. The whole part of a serial is its day and
// the fraction its time of day, also before day zero: -1.25 is 29 December
// 1899, 06:00.
struct DateParts {
  int year, month, day;
  int hour, minute, second;
  int64_t serialDay;  // the day of the serial, after rounding the time to the second
};

QOR_API DateParts partsFromSerial(double serial);

// Days in a month (1 to 12) of a year of the proleptic Gregorian calendar.
QOR_API int daysInMonth(int64_t year, int month);
// A day of the automation calendar: 1 January 100 to 31 December 9999.
QOR_API bool isValidDate(int64_t year, int month, int day);

// A date and time from parts; parts out of their range carry into the next
// larger one, as in a date built from parts: month 13 is January of the next
// year, day 0 the last of the month before, hour 24 the next midnight.
QOR_API double serialFromParts(int year, int month, int day, int hour, int minute, double second);

}  // namespace qor
