// The calendar arithmetic under the automation dates, for the automation and
// platform layers (the public part is in qor/dates.h).
#pragma once

#include <cstdint>

#include "qor/dates.h"

namespace qor {

// Serial day of a calendar date (month 1 to 12, day 1 to 31; no range check).
int64_t dayFromCivil(int64_t year, int month, int day);
// The calendar date of a serial day.
void civilFromDay(int64_t serialDay, int& year, int& month, int& day);
// A valid date and a time of day (no carrying) as a serial.
double serialFromDateTime(int64_t year, int month, int day, int hour, int minute, double second);

// Day arithmetic. The fraction of a serial before day zero is its time of day
// in absolute value (-1.25 is 29 December 1899, 06:00, and one day later is
// -0.25, not -0.25 + 1), so days are added to the day and the time kept.
// The serial a number of days later (earlier when negative), at the same time.
double addDays(double serial, int64_t days);
// Days from one serial to another, times of day counted: from -1.25 to 1.25
// is 2, from -1.75 to -1.25 (18:00 to 06:00 of one day) is -0.5.
double daysBetween(double from, double to);

}  // namespace qor
