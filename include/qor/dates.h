// Automation dates: the calendar behind them (days from 30 December 1899 in
// the proleptic Gregorian calendar, the fraction the time of day).
#pragma once

#include <cstdint>

#include "qor/export.h"
#include "qor/regional.h"
#include "qor/text.h"

namespace qor {

class SystemServices;

// Month and weekday names of a language, as the regional settings show them
// and the date reader matches them (without regard to case).
struct DateNames {
  const char16_t* months[12];       // "gennaio"
  const char16_t* monthsShort[12];  // "gen"
  const char16_t* days[7];          // from Sunday: "domenica"
  const char16_t* daysShort[7];     // "dom"
};

// The parts of an automation date. The whole part of a serial is its day and
// the fraction its time of day, also before day zero: -1.25 is 29 December
// 1899, 06:00.
struct DateParts {
  int year, month, day;
  int hour, minute, second;
  int64_t serialDay;  // the day of the serial, after rounding the time to the second
};

QOR_API DateParts partsFromSerial(double serial);

// The weekday of a serial day (DateParts::serialDay), 0 Sunday to 6 Saturday.
QOR_API int weekdayOf(int64_t serialDay);

// Days in a month (1 to 12) of a year of the proleptic Gregorian calendar.
QOR_API int daysInMonth(int64_t year, int month);
// A day of the automation calendar: 1 January 100 to 31 December 9999.
QOR_API bool isValidDate(int64_t year, int month, int day);

// A date and time from parts; parts out of their range carry into the next
// larger one, as in a date built from parts: month 13 is January of the next
// year, day 0 the last of the month before, hour 24 the next midnight.
QOR_API double serialFromParts(int year, int month, int day, int hour, int minute, double second);

// ---------------------------------------------------------------- reading and writing

// The locale date reader: a date, a time of day, or a date and a time, as
// the automation runtime reads what users type. Day, month and year stand in
// the locale's order, or in the first other order that gives a real date
// ("12/25/2006" under day-month-year settings); separated by "/", "-", ",",
// blanks (the ideographic space among them) or the locale's date separator;
// the month may be a name or its abbreviation in the locale's language, a
// weekday name is passed over; a day and month without a year are in the
// current year (asked of the clock), a month and a number that cannot be a
// day of it mean the first day of that year's month. Two-digit years fall in
// the hundred years ending with Regional::twoDigitYearMax. The time is hours,
// minutes and seconds joined by ":", the locale's time separator or "." (when
// "." is not the locale's date separator: "1.5.2" is 01:05:02), or an hour,
// with "am"/"pm" ("a"/"p", or the locale's markers) after it, which an hour
// past 12 ignores; one time at most, before or after the date. Impossible
// dates (31/02/2006, 45/12/2006) and times (24:00, 12:60) are refused: false,
// and serial unchanged.
QOR_API bool readDate(TextView text, double& serial, SystemServices& clock, const Regional& r = regional());

// The date writer, for the members' own patterns: "d" "dd" day, "m" "mm"
// month (minutes right after an hour or right before seconds), "yy" "yyyy"
// year, "y" day of the year, "ddd" "dddd" and "mmm" "mmmm" the locale's
// names, "h" "hh" hour of a 24-hour clock, "n" "nn" minute, "s" "ss" second
// (two letters: two digits), in either case; "/" is the locale's date
// separator and ":" its time separator; a character after "\\" and text in
// double quotes are copied, and so is every other character. Error 5 for a
// serial outside the automation range.
QOR_API Text writeDate(double serial, TextView pattern, const Regional& r = regional());

}  // namespace qor
