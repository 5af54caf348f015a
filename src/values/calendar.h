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

}  // namespace qor
