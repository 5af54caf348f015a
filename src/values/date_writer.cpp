// Writing dates: the date text form (the regional short date and time
// patterns) and the date writer of the members' own patterns.

#include "values/calendar.h"
#include "values/date_pattern.h"
#include "qor/automation.h"
#include "qor/dates.h"

namespace qor {

namespace {

// A number of at least `width` digits (leading zeros), a minus sign first.
void appendDigits(Text& out, int64_t value, int width) {
  // The buffer is filled from its end backwards, since the digits come out lowest first; `n`
  // counts them and `b + 24 - n` is where they start.
  char16_t b[24];
  int n = 0;
  auto v = static_cast<uint64_t>(value < 0 ? -value : value);
  // The loop runs once even for zero, so zero gives "0". The sign is outside the width: 7 at width
  // 2 gives "07", -5 gives "-05".
  do {
    b[23 - n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v);
  while (n < width && n < 24) b[23 - n++] = u'0';
  if (value < 0) out.push_back(u'-');
  out.append(b + 24 - n, static_cast<size_t>(n));
}

// Midnight and noon both read 12: 0 gives 12, 12 gives 12, 13 gives 1.
int hour12(int h) { return h % 12 == 0 ? 12 : h % 12; }

// One Windows pattern (sShortDate, sTimeFormat) filled in.
void appendWindowsPattern(Text& out, TextView pattern, const DateParts& p, const Regional& r) {
  // Without a table of names (`r.names` null), weekday and month names are left out while the rest
  // of the pattern is still written.
  walkPattern(pattern, [&](const PatternPiece& piece) {
    const auto n = static_cast<int>(piece.len);
    switch (piece.letter) {
      case 0: out.append(piece.literal); break;
      case u'd':
        if (n <= 2) {
          appendDigits(out, p.day, n);
        } else if (r.names) {
          // The name tables start with Sunday at index 0.
          const int w = weekdayOf(p.serialDay);
          out += n == 3 ? r.names->daysShort[w] : r.names->days[w];
        }
        break;
      case u'M':
        if (n <= 2) {
          appendDigits(out, p.month, n);
        } else if (r.names) {
          // Months count from 1, the tables from 0.
          out += n == 3 ? r.names->monthsShort[p.month - 1] : r.names->months[p.month - 1];
        }
        break;
      case u'y':
        // One or two letters give the year within its century, 2005 as "5" or "05"; three or more
        // give the full year without padding.
        if (n <= 2)
          appendDigits(out, p.year % 100, n);
        else
          appendDigits(out, p.year, 1);
        break;
      case u'h': appendDigits(out, hour12(p.hour), n > 1 ? 2 : 1); break;
      case u'H': appendDigits(out, p.hour, n > 1 ? 2 : 1); break;
      case u'm': appendDigits(out, p.minute, n > 1 ? 2 : 1); break;
      case u's': appendDigits(out, p.second, n > 1 ? 2 : 1); break;
      case u't': {
        const Text& marker = p.hour < 12 ? r.am : r.pm;
        // A single "t" takes just the first character of the marker; an empty marker adds nothing.
        out.append(marker, 0, n > 1 ? Text::npos : 1);
        break;
      }
      default: break;  // the era is not shown
    }
  });
}

char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }

// Whether the next field of a pattern after position i is the seconds: an
// "m" run before it is minutes.
bool secondsFollow(TextView p, size_t i) {
  // Separators and other characters that are no field are stepped over, so "m:ss" finds the
  // seconds while "m/d" stops at the day.
  for (; i < p.size(); ++i) {
    const char16_t c = lowerAscii(p[i]);
    if (c == u's') return true;
    if (c == u'd' || c == u'm' || c == u'y' || c == u'h' || c == u'n') return false;
    // Escaped and quoted text is skipped, or an "s" inside it would pass for the seconds.
    if (c == u'\\') {
      ++i;
    } else if (c == u'"') {
      while (++i < p.size() && p[i] != u'"') {
      }
    }
  }
  return false;
}

}  // namespace

Text writeDate(double serial, TextView pattern, const Regional& r) {
  if (!isDateSerial(serial)) raise(kInvalidCall);
  const DateParts p = partsFromSerial(serial);
  Text out;
  out.reserve(pattern.size() + 8);
  // Literals and separators leave this flag alone, so in "h:mm" the "mm" still counts as following
  // the hour.
  bool afterHour = false;  // the last field was the hour
  size_t i = 0;
  while (i < pattern.size()) {
    const char16_t raw = pattern[i];
    const char16_t c = lowerAscii(raw);
    // The run is measured without case, then each case cuts `n` to what it uses up; the remainder
    // is read as a new run.
    size_t n = 1;
    while (i + n < pattern.size() && lowerAscii(pattern[i + n]) == c) ++n;
    switch (c) {
      case u'd':
        // Five or six letters both write the regional short date; a seventh starts a new day
        // field.
        n = n > 6 ? 6 : n;
        if (n <= 2) {
          appendDigits(out, p.day, static_cast<int>(n));
        } else if (n <= 4) {
          if (r.names) {
            const int w = weekdayOf(p.serialDay);
            out += n == 3 ? r.names->daysShort[w] : r.names->days[w];
          }
        } else {
          appendWindowsPattern(out, r.shortDate, p, r);
        }
        afterHour = false;
        break;
      case u'm':
        n = n > 4 ? 4 : n;
        // "m" is minutes right after an hour or right before seconds, else the month: "h:mm" and
        // "mm:ss" give minutes, "dd/mm" the month. Three or more letters name the month wherever
        // they stand.
        if (n <= 2 && (afterHour || secondsFollow(pattern, i + n))) {
          appendDigits(out, p.minute, static_cast<int>(n));
        } else if (n <= 2) {
          appendDigits(out, p.month, static_cast<int>(n));
        } else if (r.names) {
          out += n == 3 ? r.names->monthsShort[p.month - 1] : r.names->months[p.month - 1];
        }
        afterHour = false;
        break;
      case u'y':
        // A single "y" is the day of the year, 1 February giving 32. Three letters split into two
        // and one, so "yyy" writes the two-digit year followed by the day of the year.
        n = n >= 4 ? 4 : n >= 2 ? 2 : 1;
        if (n == 4)
          appendDigits(out, p.year, 1);
        else if (n == 2)
          appendDigits(out, p.year % 100, 2);
        else
          appendDigits(out, p.serialDay - dayFromCivil(p.year, 1, 1) + 1, 1);
        afterHour = false;
        break;
      case u'h':
      case u'n':
      case u's':
        n = n > 2 ? 2 : n;
        // Hours here run from 0 to 23; this pattern language has no 12-hour field.
        appendDigits(out, c == u'h' ? p.hour : c == u'n' ? p.minute : p.second, static_cast<int>(n));
        afterHour = c == u'h';
        break;
      case u'/':
        // One character at a time, so that "//" writes two separators.
        n = 1;
        out.push_back(r.dateSeparator);
        break;
      case u':':
        n = 1;
        out.push_back(r.timeSeparator);
        break;
      case u'\\':
        n = 1;
        // The inner step passes the backslash and `n` passes the escaped character. A backslash at
        // the very end writes nothing.
        if (i + 1 < pattern.size()) out.push_back(pattern[++i]);
        break;
      case u'"': {
        const size_t end = pattern.find(u'"', i + 1);
        // An unclosed quote takes the rest of the pattern; `i` then lands one past the end, which
        // the loop condition allows for.
        const size_t stop = end == TextView::npos ? pattern.size() : end;
        out.append(pattern.substr(i + 1, stop - i - 1));
        i = stop + 1;
        continue;
      }
      default:
        n = 1;
        // `raw`, not `c`, keeps the case of literal letters.
        out.push_back(raw);
        break;
    }
    i += n;
  }
  return out;
}

Text dateText(double serial, const Regional& r) {
  if (!isDateSerial(serial)) raise(kInvalidCall);
  const DateParts p = partsFromSerial(serial);
  // Decides whether `dateText` adds the time: a serial of 1.5 gives date, blank and time, 1.0 the
  // date alone.
  const bool hasTime = p.hour || p.minute || p.second;
  Text out;
  out.reserve(r.shortDate.size() + r.timeFormat.size() + 8);
  // Day zero alone shows the time only (even midnight); any other day shows
  // the date, and the time when it is not midnight.
  if (p.serialDay != 0) {
    appendWindowsPattern(out, r.shortDate, p, r);
    if (!hasTime) return out;
    out.push_back(u' ');
  }
  appendWindowsPattern(out, r.timeFormat, p, r);
  return out;
}

}  // namespace qor
