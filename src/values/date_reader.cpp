// The locale date reader: what a user types as a date, a time of day or both,
// read with the leniency of the automation runtime that typed data relies on.
//
// A text is cut into items (numbers, month names, am/pm markers) with the
// separators between them. Numbers joined by a time separator (":" always,
// the locale's own, and "." where it is not the locale's date separator) are
// the time of day, a lone number followed by an am/pm marker is an hour; a
// text holds one time at most, before or after the date. The other items are
// the date, in the locale's order when that gives a real date, else in the
// first other order that does ("12/25/2006" under day-month-year settings is
// 25 December). A date without a year is in the current year; two-digit
// years fall in the hundred years that end with the regional two-digit year
// limit.
#include <array>

#include "core/digits.h"
#include "values/calendar.h"
#include "qor/dates.h"
#include "qor/services.h"

namespace qor {

namespace {

enum class Sep : uint8_t { Start, None, Blank, Date, Time };
enum class Kind : uint8_t { Number, Month, Marker };

struct Item {
  Kind kind;
  Sep before;       // the separator in front of the item
  int32_t value;    // number, month 1-12, or 0 am / 1 pm
  int32_t digits;   // digits a number was written with
};

constexpr size_t kMaxItems = 12;
constexpr size_t kMaxWord = 24;


bool isLetter(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
  return c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x2000;
}

// A typed word against a name of the tables, without regard to case.
bool sameWord(const char16_t* word, size_t n, const char16_t* name) {
  size_t i = 0;
  for (; i < n; ++i, ++name)
    if (*name == 0 || lowerChar(*name) != word[i]) return false;
  return *name == 0;
}

bool sameWord(const char16_t* word, size_t n, const Text& name) {
  return !name.empty() && sameWord(word, n, name.c_str());
}

class Reader {
 public:
  Reader(TextView t, const Regional& r, bool timeSeparatorIsTime)
      : t_(t), r_(r), timeSepIsTime_(timeSeparatorIsTime) {}

  // The serial of the text; false when it is not a date or time.
  bool read(double& serial, SystemServices& clock) {
    if (!cut()) return false;
    return assemble(serial, clock);
  }

 private:
  // Items and separators; false for a character or word that has no place
  // in a date.
  bool cut() {
    Sep pending = Sep::Start;
    char16_t lastSeparator = 0;  // the date or time separator since the last item
    size_t i = 0;
    const size_t n = t_.size();
    while (i < n) {
      const char16_t c = t_[i];
      if (!isDigit(c)) {  // a number starts most items: no separator tests for it
        // The ideographic space is a blank as well (text pasted from East
        // Asian input reads as it does on Windows).
        if (c == u' ' || c == u'\t' || c == u'\u3000') {
          if (pending == Sep::None) pending = Sep::Blank;
          ++i;
          continue;
        }
        // The full stop of an abbreviated month name ("dic.") is no separator.
        if (c == u'.' && pending == Sep::None && count_ && items_[count_ - 1].kind == Kind::Month) {
          pending = Sep::Blank;
          ++i;
          continue;
        }
        const Sep sep = separator(c);
        if (sep != Sep::None) {
          // One date or time separator between two items, and none first.
          if (pending == Sep::Start || lastSeparator) return false;
          pending = sep;
          lastSeparator = c;
          ++i;
          continue;
        }
      }
      if (count_ == kMaxItems) return false;
      Item& item = items_[count_];
      if (isDigit(c)) {
        int32_t v = 0, d = 0;
        for (; i < n && isDigit(t_[i]); ++i) {
          if (++d > 9) return false;
          v = v * 10 + (t_[i] - u'0');
        }
        item = {Kind::Number, pending, v, d};
      } else if (isLetter(c)) {
        char16_t word[kMaxWord];
        size_t w = 0;
        for (; i < n && isLetter(t_[i]); ++i) {
          if (w == kMaxWord) return false;
          word[w++] = lowerChar(t_[i]);
        }
        switch (classify(word, w, item)) {
          case Word::Item: item.before = pending; break;
          case Word::Ignored:
            // A weekday name stands in the text as a blank does.
            if (pending == Sep::None || pending == Sep::Start) pending = Sep::Blank;
            continue;
          case Word::Unknown: return false;
        }
      } else {
        return false;
      }
      ++count_;
      pending = Sep::None;
      lastSeparator = 0;
    }
    // Nothing may trail but blanks.
    return !lastSeparator && count_ > 0;
  }

  Sep separator(char16_t c) const {
    if (c == u':' || (timeSepIsTime_ && c == r_.timeSeparator)) return Sep::Time;
    if (c == u'/' || c == u'-' || c == u',' || c == r_.dateSeparator) return Sep::Date;
    // A full stop that is not the locale's date separator joins the fields
    // of a time ("1.5.2" is 01:05:02, "02.01.1970" no date), as the Windows
    // reader has it; only the second reading of a locale whose own time
    // separator is one takes it between the fields of a date.
    if (c == u'.') return timeSepIsTime_ ? Sep::Time : Sep::Date;
    return Sep::None;
  }

  enum class Word { Item, Ignored, Unknown };

  Word classify(const char16_t* word, size_t n, Item& item) const {
    if (const DateNames* names = r_.names) {
      for (int m = 0; m < 12; ++m) {
        if (sameWord(word, n, names->months[m]) || sameWord(word, n, names->monthsShort[m])) {
          item = {Kind::Month, Sep::None, m + 1, 0};
          return Word::Item;
        }
      }
      for (int d = 0; d < 7; ++d)
        if (sameWord(word, n, names->days[d]) || sameWord(word, n, names->daysShort[d]))
          return Word::Ignored;
    }
    const bool am = sameWord(word, n, u"am") || sameWord(word, n, u"a") || sameWord(word, n, r_.am);
    const bool pm = sameWord(word, n, u"pm") || sameWord(word, n, u"p") || sameWord(word, n, r_.pm);
    if (am == pm) return Word::Unknown;  // neither (or a locale naming both alike)
    item = {Kind::Marker, Sep::None, pm ? 1 : 0, 0};
    return Word::Item;
  }

  bool assemble(double& serial, SystemServices& clock) {
    // The time: the first number followed by a time separator, with up to
    // two more after it, or a number followed by a marker.
    int hour = 0, minute = 0, second = 0;
    size_t timeAt = count_, timeEnd = count_;
    for (size_t i = 0; i + 1 < count_; ++i) {
      if (items_[i].kind != Kind::Number) continue;
      const Item& next = items_[i + 1];
      if ((next.kind == Kind::Number && next.before == Sep::Time) || next.kind == Kind::Marker) {
        timeAt = i;
        break;
      }
    }
    if (timeAt < count_) {
      int32_t fields[3] = {items_[timeAt].value, 0, 0};
      size_t j = timeAt + 1;
      for (int k = 1; k < 3 && j < count_ && items_[j].kind == Kind::Number &&
                      items_[j].before == Sep::Time;
           ++k, ++j)
        fields[k] = items_[j].value;
      if (j < count_ && items_[j].kind == Kind::Marker) {
        if (items_[j].before == Sep::Time) return false;
        // An hour past 12 is on the 24-hour clock whatever the marker says
        // ("13:00 AM" is 13:00); 0 PM is noon.
        if (items_[j].value == 1 && fields[0] < 12) fields[0] += 12;
        if (items_[j].value == 0 && fields[0] == 12) fields[0] = 0;
        ++j;
      }
      timeEnd = j;
      // The time stands before or after the date, never inside it
      // ("1 2 am 3" is no date).
      if (timeAt != 0 && timeEnd != count_) return false;
      if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return false;
      hour = fields[0];
      minute = fields[1];
      second = fields[2];
    }

    // The date: what is left, numbers and at most one month name.
    int32_t nums[3], digits[3];
    int numbers = 0, month = 0;
    for (size_t i = 0; i < count_; ++i) {
      if (i == timeAt) {
        i = timeEnd - 1;
        continue;
      }
      const Item& it = items_[i];
      if (it.before == Sep::Time || it.kind == Kind::Marker) return false;
      if (it.kind == Kind::Month) {
        if (month) return false;
        month = it.value;
        continue;
      }
      if (numbers == 3) return false;
      nums[numbers] = it.value;
      digits[numbers++] = it.digits;
    }

    if (!month && numbers == 0) {
      if (timeAt == count_) return false;
      serial = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
      return true;
    }
    int y = 0, m = 0, d = 0;
    if (!date(nums, digits, numbers, month, clock, y, m, d)) return false;
    serial = serialFromDateTime(y, m, d, hour, minute, second);
    return true;
  }

  int currentYear(SystemServices& clock) {
    if (!year_) year_ = partsFromSerial(clock.now()).year;
    return year_;
  }

  int64_t fullYear(int32_t y) const {
    if (y >= 100) return y;
    const int max = r_.twoDigitYearMax;
    const int64_t full = max - max % 100 + y;
    return full > max ? full - 100 : full;
  }

  // Day and month fields are written with at most two digits.
  static bool dayOrMonth(int32_t digits) { return digits <= 2; }

  bool valid(int64_t y, int32_t m, int32_t d, int32_t dmDigits) const {
    return dayOrMonth(dmDigits) && isValidDate(fullYear(static_cast<int32_t>(y)), m, d);
  }

  bool date(const int32_t* v, const int32_t* dg, int numbers, int month, SystemServices& clock, int& y,
            int& m, int& d) {
    auto accept = [&](int64_t year, int32_t mo, int32_t day) {
      y = static_cast<int>(fullYear(static_cast<int32_t>(year)));
      m = mo;
      d = day;
      return true;
    };
    // A number that cannot be a day of the month in any year is its year
    // ("Jan 35" is January of the year 35, "30 2" February of the year 30;
    // "29/02" in a year without that day is no date).
    auto yearLike = [&](int k, int32_t mo) { return dg[k] > 2 || v[k] > daysInMonth(2000, mo); };
    if (month) {
      if (numbers == 1) {
        if (!yearLike(0, month)) return isValidDate(currentYear(clock), month, v[0]) &&
                                 accept(currentYear(clock), month, v[0]);
        return dg[0] <= 4 && isValidDate(fullYear(v[0]), month, 1) && accept(v[0], month, 1);
      }
      if (numbers != 2) return false;
      const int dayAt = yearLike(0, month) ? 1 : 0;
      const int yearAt = 1 - dayAt;
      return dg[dayAt] <= 2 && dg[yearAt] <= 4 && isValidDate(fullYear(v[yearAt]), month, v[dayAt]) &&
             accept(v[yearAt], month, v[dayAt]);
    }
    if (numbers == 1) return false;
    for (int k = 0; k < numbers; ++k)
      if (dg[k] > 4) return false;
    if (numbers == 2) {
      // Day and month of this year, either way round.
      const int cy = currentYear(clock);
      const bool dayFirst = r_.dateOrder == DateOrder::DMY;
      const int first = dayFirst ? 0 : 1;  // where the day is in the locale's order
      for (int k : {first, 1 - first}) {
        const int dayAt = k, monthAt = 1 - k;
        if (dayOrMonth(dg[dayAt]) && valid(cy, v[monthAt], v[dayAt], dg[monthAt])) return accept(cy, v[monthAt], v[dayAt]);
      }
      // Else a month and a year.
      for (int monthAt : {0, 1})
        if (yearLike(1 - monthAt, v[monthAt]) && valid(v[1 - monthAt], v[monthAt], 1, dg[monthAt]))
          return accept(v[1 - monthAt], v[monthAt], 1);
      return false;
    }
    // Three numbers: the locale's order first; after month-day-year the
    // Windows reader tries year-month-day before day-month-year ("14 2 3"
    // is 3 February 2014 under en-US).
    struct Order {
      int day, month, year;
    };
    static constexpr Order kDMY{0, 1, 2}, kMDY{1, 0, 2}, kYMD{2, 1, 0};
    static constexpr std::array<Order, 3> kByLocale[] = {
        {kDMY, kMDY, kYMD},  // DMY
        {kMDY, kYMD, kDMY},  // MDY
        {kYMD, kMDY, kDMY},  // YMD
    };
    for (const Order& o : kByLocale[static_cast<int>(r_.dateOrder)]) {
      if (dayOrMonth(dg[o.day]) && valid(v[o.year], v[o.month], v[o.day], dg[o.month]))
        return accept(v[o.year], v[o.month], v[o.day]);
    }
    return false;
  }

  TextView t_;
  const Regional& r_;
  bool timeSepIsTime_;
  std::array<Item, kMaxItems> items_;
  size_t count_ = 0;
  int year_ = 0;
};

bool isDateSeparatorChar(char16_t c, const Regional& r) {
  return c == u'/' || c == u'-' || c == u'.' || c == u',' || c == r.dateSeparator;
}

}  // namespace

bool readDate(TextView text, double& serial, SystemServices& clock, const Regional& r) {
  if (Reader(text, r, true).read(serial, clock)) return true;
  // A locale whose time separator is also a date separator ("." in the
  // classic Italian setting) reads "25.12.2006" as a date once it fails as
  // a time.
  return r.timeSeparator != u':' && isDateSeparatorChar(r.timeSeparator, r) &&
         Reader(text, r, false).read(serial, clock);
}

}  // namespace qor
