// Writing dates: the date text form (the regional short date and time
// patterns) and the date writer of the members' own patterns.
#include <charconv>

#include "platform/automation/calendar.h"
#include "platform/automation/date_pattern.h"
#include "qor/automation.h"
#include "qor/dates.h"

namespace qor {

namespace {

// A number of at least `width` digits (leading zeros), a minus sign first.
void appendDigits(Text& out, int64_t value, int width) {
  char b[24];
  char* end = std::to_chars(b, b + sizeof b, value < 0 ? -value : value).ptr;
  if (value < 0) out.push_back(u'-');
  for (auto n = end - b; n < width; ++n) out.push_back(u'0');
  out.append(b, end);
}

// Hours 0 and 12 both give 12, and 13 gives 1.
int hour12(int h) { return h % 12 == 0 ? 12 : h % 12; }

// One Windows pattern (sShortDate, sTimeFormat) filled in.
void appendWindowsPattern(Text& out, TextView pattern, const DateParts& p, const Regional& r) {
  // Literal text arrives as a piece with letter 0. Case counts here, unlike in writeDate: M is the
  // month and m the minutes, so no neighbouring field has to be looked at.
  walkPattern(pattern, [&](const PatternPiece& piece) {
    const auto n = static_cast<int>(piece.len);
    switch (piece.letter) {
      case 0: out.append(piece.literal); break;
      case u'd':
        if (n <= 2) {
          appendDigits(out, p.day, n);
        } else if (r.names) {
          // The name tables start with Sunday, so the weekday number indexes them from 0.
          const int w = weekdayOf(p.serialDay);
          out += n == 3 ? r.names->daysShort[w] : r.names->days[w];
        }
        break;
      case u'M':
        if (n <= 2) {
          appendDigits(out, p.month, n);
        } else if (r.names) {
          out += n == 3 ? r.names->monthsShort[p.month - 1] : r.names->months[p.month - 1];
        }
        break;
      case u'y':
        // For 2005, y gives 5, yy gives 05 and a longer run gives 2005.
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
        // A single t takes the first character of the marker; an empty marker adds nothing.
        out.append(marker, 0, n > 1 ? Text::npos : 1);
        break;
      }
      default: break;  // the era is not shown
    }
  });
}

}  // namespace

Text dateText(double serial, const Regional& r) {
  if (!isDateSerial(serial)) raise(kInvalidCall);
  const DateParts p = partsFromSerial(serial);
  const bool hasTime = p.hour || p.minute || p.second;
  Text out;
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
