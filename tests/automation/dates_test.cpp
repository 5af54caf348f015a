/*
 * Checks how typed dates and times become serial day numbers, and how serials are written back
 * through patterns. The reading tests share a fixture that owns a clock set to a known moment and
 * the two regional presets, and they pass their texts through one helper that also watches what a
 * refusal does. Most settings are handed over explicitly; the conversion test goes through the
 * process-wide settings instead and restores them at its end. Serials are mostly compared bit by
 * bit, since a time is a fraction of a day and must come out exact.
 */
#include <gtest/gtest.h>

#include <bit>
#include <optional>

#include "qor/dates.h"
#include "support/recording_platform.h"
#include "support/test_util.h"

using namespace qor;

namespace {

using test::errorOf;

constexpr double kXmas = 39076;  // 25 December 2006
// A time as a fraction of a day: 10:30 is 37800 / 86400 = 0.4375. Adding it to a serial is right
// from day 0 on only; before that the fraction is subtracted, so 06:00 on 29 December 1899 is
// -1.25.
double at(int h, int m, int s) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

class DateReading : public ::testing::Test {
 protected:
  // Runs before each test, so a test that moves the clock does not affect the next one. Dates
  // typed without a year fall in 2026.
  void SetUp() override { clock.setNow(serialFromParts(2026, 12, 17, 10, 28, 15)); }

  // A settings text that does not parse is reported as a failure, and the default settings are
  // returned so that no empty optional is dereferenced.
  static Regional settings(const char* text) {
    auto r = parseRegional(text);
    EXPECT_TRUE(r) << text;
    return r ? *r : Regional();
  }

  // A refusal comes back as an empty optional, which lets tables list refusals beside serials.
  std::optional<double> read(const char16_t* t, const Regional& r) {
    double serial = -1;
    if (!readDate(t, serial, clock, r)) {
      EXPECT_EQ(serial, -1) << toUtf8(t);  // a refusal leaves it alone
      return std::nullopt;
    }
    return serial;
  }

  test::RecordingPlatform clock;
  const Regional it = *regionalPreset("it-IT");
  const Regional us = *regionalPreset("en-US");
};

struct ReadCase {
  const char16_t* text;
  double serial;
};

// The locale's order is tried first: "12/25/2006" has no month 25, so it is read month first. In
// "12/99" the 99 can be no day, which leaves December 1999, serial 36495.
TEST_F(DateReading, ItalianDatesAsUsersTypeThem) {
  const double thisYearXmas = serialFromParts(2026, 12, 25, 0, 0, 0);
  const ReadCase cases[] = {
      {u"25/12/2006", kXmas},
      {u"25/12/06", kXmas},
      {u"25/12/6", kXmas},
      {u"5/3/2006", 38781},
      {u" 25/12/2006 ", kXmas},
      {u"25-12-2006", kXmas},
      {u"25.12.2006", kXmas},
      {u"25 12 2006", kXmas},
      {u"25,12,2006", kXmas},
      {u"25 / 12 / 2006", kXmas},
      // Two-digit years: 00-49 in the 2000s, 50-99 in the 1900s.
      {u"25/12/49", serialFromParts(2049, 12, 25, 0, 0, 0)},
      {u"25/12/50", serialFromParts(1950, 12, 25, 0, 0, 0)},
      {u"01/01/100", -657434},
      {u"31/12/9999", 2958465},
      // Another order when the locale's gives no date.
      {u"12/25/2006", kXmas},
      {u"2006-12-25", kXmas},
      {u"2006/12/25 10:30", kXmas + at(10, 30, 0)},
      // Without a year: this year; a month and a year: its first day.
      {u"25/12", thisYearXmas},
      {u"12/25", thisYearXmas},
      {u"12/2006", 39052},
      {u"1/2006", 38718},
      {u"12/99", 36495},
      // Month names and abbreviations in Italian, weekday names passed over.
      {u"25 dicembre 2006", kXmas},
      {u"25 dic 2006", kXmas},
      {u"25-dic-2006", kXmas},
      {u"25 DIC. 2006", kXmas},
      {u"25dic2006", kXmas},
      {u"dicembre 25, 2006", kXmas},
      {u"2006 dicembre 25", kXmas},
      {u"lunedì 25 dicembre 2006", kXmas},
      {u"Lunedì, 25 dicembre 2006", kXmas},
      {u"dicembre 2006", 39052},
      {u"25 dicembre", thisYearXmas},
      {u"29 feb 2008", 39507},
      // Dates with a time, either way round.
      {u"25/12/2006 10:30", kXmas + at(10, 30, 0)},
      {u"25/12/2006 10:30:15", kXmas + at(10, 30, 15)},
      {u"10:30 25/12/2006", kXmas + at(10, 30, 0)},
      {u"25/12/2006 1 pm", kXmas + at(13, 0, 0)},
      {u"29/12/1899 06:00:00", -1.25},
      // A time alone is a time of day 0.
      {u"1 am", at(1, 0, 0)},
      {u"12:59 p", at(12, 59, 0)},
      {u"12:59 P", at(12, 59, 0)},
      {u"0:1", at(0, 1, 0)},
      {u"13:00", at(13, 0, 0)},
      {u"12 am", 0},
      {u"12 pm", 0.5},
      {u"1:30 PM", at(13, 30, 0)},
      {u"1:30PM", at(13, 30, 0)},
      {u"00:00:00", 0},
      {u"23:59:59", at(23, 59, 59)},
      {u"10 : 30", at(10, 30, 0)},
      // Two numbers that are no day and month of this year in the locale's
      // order are tried the other way round.
      {u"10.30", serialFromParts(2026, 10, 30, 0, 0, 0)},
  };
  for (const ReadCase& c : cases) {
    const auto serial = read(c.text, it);
    ASSERT_TRUE(serial) << toUtf8(c.text);
    // Comparing bits catches an error in the last place of the fraction, and a negative zero for
    // midnight, which == would let through.
    EXPECT_EQ(std::bit_cast<uint64_t>(*serial), std::bit_cast<uint64_t>(c.serial))
        << toUtf8(c.text) << " read " << *serial;
  }
}

// Trying another order must not rescue an impossible date: 31/02/2006 fits none. A number alone, a
// month name alone and an am/pm mark without an hour are too little to go on, and "13 pm" is
// refused although "13:00" is a time.
TEST_F(DateReading, RefusesWhatIsNoDate) {
  const char16_t* refused[] = {
      // impossible dates
      u"31/02/2006", u"30/02/2006", u"29/02/2007", u"31/04/2006", u"45/12/2006", u"25/13/2006",
      u"00/12/2006", u"25/00/2006", u"31/12/10000", u"25/12/20061",
      // impossible times
      u"24:00", u"12:60", u"10:30:60", u"13 pm", u"13:00 pm", u"10:pm", u"10:30:15:20",
      // not dates at all
      u"", u"   ", u"abc", u"25", u"2006", u"20061225", u"gennaio", u"1e5", u"25/12/2006 pm",
      u"25/12/2006/1", u"25//12/2006", u"/25/12/2006", u"25/12/2006/", u"-5/12/2006",
      u"25/12/-2006", u"25 dicembre 2006 dicembre", u"25/dicembre/12/2006", u"25_12_2006",
      u"25/12/2006T10:30", u"1 2 3 4", u"dom", u"25 dicembre 12 2006",
  };
  for (const char16_t* t : refused) EXPECT_FALSE(read(t, it)) << toUtf8(t);
}

TEST_F(DateReading, OtherSettings) {
  struct Case {
    const char* settings;
    const char16_t* text;
    std::optional<double> serial;
  };
  // The number pair 1/2/2006 shows the order at work: month first gives 2 January, serial 38719,
  // one more than the 38718 of 1 January. An order that cannot fit still gives way, as with
  // 25/12/2006 under en-US.
  const Case cases[] = {
      {"en-US", u"12/25/2006", kXmas},
      {"en-US", u"25/12/2006", kXmas},
      {"en-US", u"1/2/2006", 38719},
      {"en-US", u"December 25, 2006", kXmas},
      {"en-US", u"Monday, Dec 25, 2006", kXmas},
      {"en-US", u"12/25/2006 6:00:00 PM", kXmas + 0.75},
      {"en-US", u"25 dicembre 2006", std::nullopt},
      {"it-IT;iDate=2", u"06/12/25", kXmas},
      {"it-IT;iDate=2", u"2006/12/25", kXmas},
      {"it-IT;iDate=0", u"1/2/2006", 38719},
      // "." as time separator: a time first, a date when it is none.
      {"it-IT;sTime=.", u"10.30.15", at(10, 30, 15)},
      {"it-IT;sTime=.", u"10:30:15", at(10, 30, 15)},
      {"it-IT;sTime=.", u"25/12/2006 10.30.00", kXmas + at(10, 30, 0)},
      {"it-IT;sTime=.", u"25.12.2006", kXmas},
      {"it-IT;sTime=.", u"31.02.2006", std::nullopt},
      {"it-IT;sDate=|", u"25|12|2006", kXmas},
      {"it-IT;s1159=mattina;s2359=sera", u"8 sera", at(20, 0, 0)},
  };
  for (const Case& c : cases) {
    const Regional r = settings(c.settings);
    const auto serial = read(c.text, r);
    EXPECT_EQ(serial, c.serial) << c.settings << " " << toUtf8(c.text);
  }
  Regional window = it;
  // The last year of the hundred that two digits stand for: 29 is 2029, and 30 falls back to 1930.
  window.twoDigitYearMax = 2029;
  EXPECT_EQ(read(u"25/12/29", window), serialFromParts(2029, 12, 25, 0, 0, 0));
  EXPECT_EQ(read(u"25/12/30", window), serialFromParts(1930, 12, 25, 0, 0, 0));
}

// Whatever the settings, the date text form reads back as the same serial.
TEST_F(DateReading, TheDateTextFormReadsBack) {
  for (const char* text : {"it-IT", "en-US", "it-IT;sTime=.", "it-IT;iDate=2;sDate=-",
                           "it-IT;sShortDate=dddd d MMMM yyyy", "en-US;sShortDate=d-MMM-yy",
                           "it-IT;sTimeFormat=H.mm.ss;sDate=-"}) {
    const Regional r = settings(text);
    // The steps cover the range from the year 100 to 9999. 4999 is one more than a multiple of 7,
    // so successive samples move on by one weekday and the "dddd" pattern meets all seven names.
    for (double day = -657434; day <= 2958465; day += 4999) {
      for (int s : {0, 1, 3599, 43200, 45296, 86399}) {
        // Before day 0 the time moves the serial away from zero: noon on day -1 is -1.5.
        const double serial = day >= 0 ? day + s / 86400.0 : day - s / 86400.0;
        const Text t = dateText(serial, r);
        const auto back = read(t.c_str(), r);
        // Two-digit years come back in their hundred years only.
        if (r.shortDate.find(u"yyyy") == Text::npos) {
          const int y = partsFromSerial(serial).year;
          // The year 1949 would be written as 49 and read back as 2049.
          if (y < 1950 || y > 2049) continue;
        }
        ASSERT_TRUE(back && std::bit_cast<uint64_t>(*back) == std::bit_cast<uint64_t>(serial))
            << text << " " << toUtf8(t) << " " << serial;
      }
    }
  }
}

TEST_F(DateReading, TheClockIsAskedOnlyForAMissingYear) {
  clock.setNow(serialFromParts(1999, 6, 1, 0, 0, 0));
  EXPECT_EQ(read(u"25/12", it), serialFromParts(1999, 12, 25, 0, 0, 0));
  EXPECT_EQ(read(u"29/02", it), std::nullopt);  // 1999 has no 29 February
  // The same text now passes, so the missing year has to be taken from the clock at each reading,
  // not kept from an earlier one.
  clock.setNow(serialFromParts(2008, 6, 1, 0, 0, 0));
  EXPECT_EQ(read(u"29/02", it), 39507);
}

TEST(DateConversion, TextsThroughTheReader) {
  const Regional& it = *regionalPreset("it-IT");
  // toDate takes no settings, so the process-wide ones are set here. The checks below are of the
  // kind that lets the test go on after a failure, so the reset at the end is still reached.
  setRegional(it);
  EXPECT_EQ(toDate(Variant(u"25/12/2006 12:00")), kXmas + 0.5);
  EXPECT_EQ(errorOf([] { toDate(Variant(u"31/02/2006")); }), 13);
  EXPECT_EQ(errorOf([] { toDate(Variant(u"abc")); }), 13);
  EXPECT_EQ(toDate(Variant(38000)), 38000);
  resetRegional();
}

// ------------------------------------------------------------------ writer

TEST(DateWriting, MembersPatterns) {
  struct Case {
    const char* settings;
    double serial;
    const char16_t* pattern;
    const char16_t* text;
  };
  // An afternoon hour shows the 24-hour clock, and the single-digit second shows the padding of
  // "ss".
  const double xmasAfternoon = kXmas + at(14, 30, 5);
  // The row with 5 March and 09:05:07 has one digit in the day, month, hour, minute and second, so
  // single pattern letters must write them unpadded. "y" alone is the day of the year, 359 for 25
  // December 2006, and "yyyy" does not pad the year 100.
  const Case cases[] = {
      {"it-IT", xmasAfternoon, u"dd/mm/yyyy", u"25/12/2006"},
      {"it-IT", xmasAfternoon, u"dd", u"25"},
      {"it-IT", xmasAfternoon, u"mm", u"12"},
      {"it-IT", xmasAfternoon, u"yyyy", u"2006"},
      {"it-IT", xmasAfternoon, u"hh", u"14"},
      {"it-IT", xmasAfternoon, u"nn", u"30"},
      {"it-IT", xmasAfternoon, u"ss", u"05"},
      {"it-IT", xmasAfternoon, u"dd-mm-yyyy ", u"25-12-2006 "},
      // "mm" right after the hour or right before the seconds is minutes.
      {"it-IT", xmasAfternoon, u"hh:mm ", u"14:30 "},
      {"it-IT", xmasAfternoon, u"mm:ss", u"30:05"},
      {"it-IT", xmasAfternoon, u"hh:nn:ss", u"14:30:05"},
      {"it-IT", xmasAfternoon, u"DD/MM/YYYY HH:NN", u"25/12/2006 14:30"},
      {"it-IT", 38781 + at(9, 5, 7), u"d/m/yy h:n:s", u"5/3/06 9:5:7"},
      {"it-IT", xmasAfternoon, u"dddd d mmmm yyyy", u"lunedì 25 dicembre 2006"},
      {"it-IT", xmasAfternoon, u"ddd mmm", u"lun dic"},
      {"it-IT", xmasAfternoon, u"ddddd", u"25/12/2006"},
      {"it-IT", xmasAfternoon, u"y", u"359"},
      {"it-IT", xmasAfternoon, u"\\d \"dd/mm\" dd", u"d dd/mm 25"},
      {"it-IT", xmasAfternoon, u"yyyymmdd", u"20061225"},
      {"it-IT", -657434, u"dd/mm/yyyy", u"01/01/100"},
      {"it-IT", 0, u"dd/mm/yyyy hh:nn:ss", u"30/12/1899 00:00:00"},
      // "/" and ":" are the locale's separators; the order is the pattern's.
      {"it-IT;sDate=-;sTime=.", xmasAfternoon, u"dd/mm/yyyy hh:nn", u"25-12-2006 14.30"},
      {"en-US", xmasAfternoon, u"dd/mm/yyyy", u"25/12/2006"},
      {"en-US", xmasAfternoon, u"dddd, mmmm d", u"Monday, December 25"},
  };
  for (const Case& c : cases) {
    const auto r = parseRegional(c.settings);
    ASSERT_TRUE(r);
    EXPECT_EQ(writeDate(c.serial, c.pattern, *r), c.text) << c.settings << " " << toUtf8(c.pattern);
  }
  // One day past 31 December 9999 is an error, not a text.
  EXPECT_EQ(errorOf([] { writeDate(2958466, u"dd", *regionalPreset("it-IT")); }), 5);
}

}  // namespace
