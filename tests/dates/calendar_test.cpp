// Calendar arithmetic and names, on a clock pinned to 17 December 2026
// 10:28:15 under Italian settings.
#include <gtest/gtest.h>

#include <vector>

#include "qor/cl_qor.h"
#include "qor/dates.h"
#include "qor/dispatch.h"
#include "support/recording_platform.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::errorOf;

// The serial of midnight on that day, counted in days from 30 December 1899, which is 0; earlier
// days are negative.
double ymd(int y, int m, int d) { return serialFromParts(y, m, d, 0, 0, 0); }
double hms(int h, int m, int s) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

const double kXmas = ymd(2006, 12, 25);  // a Monday
const double kNow = ymd(2026, 12, 17) + hms(10, 28, 15);

class DatesCalendar : public test::ItalianTest {
 protected:
  // The base class sets the Italian settings first; then the clock is fixed, so the "now" of a
  // member is the same in each test that does not move it.
  void SetUp() override {
    ItalianTest::SetUp();
    clock.setNow(kNow);
  }
  test::RecordingPlatform clock;
  // The object is built on the clock above it, so the clock has to stay declared first: members
  // are constructed in the order of their declaration.
  Cl_QOR q{clock};
};

TEST_F(DatesCalendar, MonthAndYearBoundaries) {
  struct Case {
    Variant data;
    const char16_t *iniMese, *finMese, *iniAnno, *finAnno;
  };
  // The same day goes in as text, as a yyyymmdd number and as a date, and must give the same four
  // texts. February is tried in 2007 and in 2008 for the leap day.
  const std::vector<Case> cases = {
      {Variant(u"25/12/2006"), u"01/12/2006", u"31/12/2006", u"01/01/2006", u"31/12/2006"},
      {Variant(int32_t{20061225}), u"01/12/2006", u"31/12/2006", u"01/01/2006", u"31/12/2006"},
      {Variant::date(kXmas), u"01/12/2006", u"31/12/2006", u"01/01/2006", u"31/12/2006"},
      {Variant(u"15/02/2007"), u"01/02/2007", u"28/02/2007", u"01/01/2007", u"31/12/2007"},
      {Variant(u"15/02/2008"), u"01/02/2008", u"29/02/2008", u"01/01/2008", u"31/12/2008"},
      {Variant(u"10/02/2008"), u"01/02/2008", u"29/02/2008", u"01/01/2008", u"31/12/2008"},
      {Variant(u"31/12/2006"), u"01/12/2006", u"31/12/2006", u"01/01/2006", u"31/12/2006"},
      // The time of a date stays in the texts.
      {Variant::date(kXmas + hms(10, 30, 0)), u"01/12/2006 10:30:00", u"31/12/2006 10:30:00",
       u"01/01/2006 10:30:00", u"31/12/2006 10:30:00"},
  };
  for (const Case& c : cases) {
    const char* what = "";
    EXPECT_EQ(q.IniMese(c.data), c.iniMese) << toUtf8(textForm(c.data)) << what;
    EXPECT_EQ(q.FinMese(c.data), c.finMese) << toUtf8(textForm(c.data));
    EXPECT_EQ(q.IniAnno(c.data), c.iniAnno) << toUtf8(textForm(c.data));
    EXPECT_EQ(q.FinAnno(c.data), c.finAnno) << toUtf8(textForm(c.data));
  }
  // The first day can be written over the day field without knowing the month, so an empty mask
  // gets through. The last day depends on the month, and there the empty mask is a type mismatch.
  EXPECT_EQ(q.IniMese(Variant(u"__/__/____")), u"01/__/____");
  EXPECT_EQ(errorOf([&] { q.FinMese(Variant(u"__/__/____")); }), 13);
  // The four members have the same signature, so one loop over member pointers checks that Null
  // raises 94 in all of them.
  for (auto f : {&Cl_QOR::IniMese, &Cl_QOR::FinMese, &Cl_QOR::IniAnno, &Cl_QOR::FinAnno})
    EXPECT_EQ(errorOf([&] { (q.*f)(Variant::null()); }), 94);
  // December 9999 has no next month to step into; its last day is still
  // the answer.
  EXPECT_EQ(q.FinMese(Variant(u"25/12/9999")), u"31/12/9999");
  EXPECT_EQ(q.FinMese(Variant(u"31/12/9999")), u"31/12/9999");
  EXPECT_EQ(q.FinMese(Variant::date(ymd(9999, 12, 1) + hms(23, 59, 59))), u"31/12/9999 23:59:59");
  EXPECT_EQ(q.FinMese(Variant(u"15/11/9999")), u"30/11/9999");
}

// The last month of the calendar: every member that asks for the end of a
// month answers for December 9999, as for any other month.
TEST_F(DatesCalendar, TheLastMonthOf9999HasAnEnd) {
  struct Case {
    double day;
    bool last;
    int16_t daysLeft;
  };
  // The time of day must not change the count: noon on the 30th still has one day left, and one
  // second before midnight on the 31st has none.
  const Case cases[] = {
      {ymd(9999, 12, 1), false, 30},
      {ymd(9999, 12, 30) + hms(12, 0, 0), false, 1},
      {ymd(9999, 12, 31), true, 0},
      {ymd(9999, 12, 31) + hms(23, 59, 59), true, 0},
      {ymd(9999, 11, 30), true, 0},
  };
  for (const Case& c : cases) {
    // Two members answer the same question, one taking any variant and one a typed date, and they
    // must agree on each row.
    EXPECT_EQ(q.IsFineMese(Variant::date(c.day)), c.last) << c.day;
    EXPECT_EQ(q.Is_FineMese(DateValue{c.day}), c.last) << c.day;
    EXPECT_EQ(q.GiorniAFineMese(DateValue{c.day}), c.daysLeft) << c.day;
  }
  EXPECT_TRUE(q.IsFineMese(Variant(u"31/12/9999")));
  // And the first day of the calendar begins its month.
  EXPECT_TRUE(q.Is_IniMese(DateValue{ymd(100, 1, 1)}));
  EXPECT_FALSE(q.Is_FineMese(DateValue{ymd(100, 1, 1)}));
  // A serial past the calendar is no day: overflow, as before.
  EXPECT_EQ(errorOf([&] { q.Is_FineMese(DateValue{2958466.5}); }), 6);
  // The calendar ends at -657434 (01/01/0100) on the low side, so this serial lies before its
  // first day.
  EXPECT_EQ(errorOf([&] { q.IsFineMese(Variant::date(-657435.5)); }), 6);
}

// Dates before 30 December 1899 keep their time of day (the serial's
// fraction in absolute value, as Windows reads it: -1.25 is 29/12/1899
// 06:00) when the members move them by days or count days between them.
TEST_F(DatesCalendar, DatesBeforeDayZeroKeepTheirTime) {
  struct Week {
    double day;
    int16_t dow;
    const char16_t *monday, *sunday;
  };
  // These rows catch arithmetic done on the bare serial. -4.75 is 26/12/1899 at 18:00 and its
  // Sunday is five days on, serial 1.75. Plain addition would give 0.25, which is 30/12/1899 at
  // 06:00: wrong day and wrong time.
  const Week weeks[] = {
      {1.25, 0, u"25/12/1899 06:00:00", u"31/12/1899 06:00:00"},   // Sunday 31/12/1899
      {-3.25, 3, u"25/12/1899 06:00:00", u"31/12/1899 06:00:00"},  // Wednesday 27/12/1899
      {-4.75, 2, u"25/12/1899 18:00:00", u"31/12/1899 18:00:00"},  // Tuesday 26/12/1899
      {-6.5, 0, u"18/12/1899 12:00:00", u"24/12/1899 12:00:00"},   // Sunday 24/12/1899
      {2.75, 1, u"01/01/1900 18:00:00", u"07/01/1900 18:00:00"},   // Monday 01/01/1900
  };
  for (const Week& w : weeks) {
    // Weekdays are numbered from Sunday as 0, yet the week runs from Monday to Sunday. A Sunday
    // therefore belongs to the Monday six days before it: 1.25 (31/12) goes back to 25/12.
    EXPECT_EQ(q.DOW(Variant::date(w.day)), w.dow) << w.day;
    EXPECT_EQ(q.Date2Lun(Variant::date(w.day)), w.monday) << w.day;
    EXPECT_EQ(q.Date2Dom(Variant::date(w.day)), w.sunday) << w.day;
  }
  struct Month {
    double day;
    const char16_t* finMese;
    int16_t daysLeft;
  };
  // -1.75 is 29/12/1899 at 18:00, two days before the end of its month. -30.5 is noon on
  // 30/11/1899, itself a last day, so its text is its own date and no days are left.
  const Month months[] = {
      {-1.25, u"31/12/1899 06:00:00", 2},
      {-1.75, u"31/12/1899 18:00:00", 2},
      {-30.5, u"30/11/1899 12:00:00", 0},
      {-45.25, u"30/11/1899 06:00:00", 15},
  };
  for (const Month& m : months) {
    EXPECT_EQ(q.FinMese(Variant::date(m.day)), m.finMese) << m.day;
    EXPECT_EQ(q.GiorniAFineMese(DateValue{m.day}), m.daysLeft) << m.day;
  }
  EXPECT_TRUE(q.IsFineMese(Variant::date(-30.75)));  // 30/11/1899 18:00
  EXPECT_TRUE(q.Is_FineMese(DateValue{-30.75}));
  EXPECT_TRUE(q.Is_IniMese(DateValue{-29.25}));      // 01/12/1899 06:00
  // 18:00 to 06:00 of the same day is backwards; 06:00 to 18:00 is not.
  EXPECT_EQ(q.ContaMesi(DateValue{-1.75}, DateValue{-1.25}), 0);
  // The second serial is the smaller number but the later moment, so comparing bare serials would
  // take this period for a backward one and answer 0.
  EXPECT_EQ(q.ContaMesi(DateValue{-1.25}, DateValue{-1.75}), 1);
  // From 29/11/1899 06:00 to 30/12/1899 12:00: November and December are touched, across day 0.
  EXPECT_EQ(q.ContaMesi(DateValue{-31.25}, DateValue{0.5}), 2);
}

TEST_F(DatesCalendar, EndsAndBeginningsOfMonths) {
  struct Case {
    Variant day;
    bool isFineMese;
  };
  // What does not read as a date answers false and raises nothing. That includes the number
  // 20061231, which other members here accept as a date.
  const std::vector<Case> cases = {
      {Variant(u"31/12/2006"), true},  {Variant(u"30/12/2006"), false},
      {Variant(u"29/02/2008"), true},  {Variant::date(ymd(2007, 2, 28)), true},
      {Variant(u"abc"), false},        {Variant(int32_t{20061231}), false},
      {Variant(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(q.IsFineMese(c.day), c.isFineMese) << toUtf8(textForm(c.day));

  struct Day {
    double serial;
    bool fine, ini;
  };
  // Adding 0.99 keeps the date on 31 December, so a test that compared whole serials for equality
  // would fail on this row.
  const Day days[] = {{ymd(2007, 3, 1), false, true}, {ymd(2007, 2, 28), true, false},
                      {ymd(2008, 2, 28), false, false}, {ymd(2006, 12, 31) + 0.99, true, false}};
  for (const Day& d : days) {
    EXPECT_EQ(q.Is_FineMese(DateValue{d.serial}), d.fine) << d.serial;
    EXPECT_EQ(q.Is_IniMese(DateValue{d.serial}), d.ini) << d.serial;
  }
  // No argument (or 0): now, which is stored in the argument.
  DateValue g{0};
  // A named variable is needed here, because the next line checks what the member stored in it.
  // The pinned 17 December is neither a first nor a last day, so both questions answer false.
  EXPECT_FALSE(q.Is_FineMese(g));
  EXPECT_EQ(g.serial, kNow);
  DateValue h{0};
  EXPECT_FALSE(q.Is_IniMese(h));
  EXPECT_EQ(h.serial, kNow);
  EXPECT_FALSE(q.Is_FineMese());
}

// By name, an omitted date is the declared 0 on every call: the now the
// member stores in it goes nowhere, so the next call takes the new now.
TEST_F(DatesCalendar, OmittedDateByNameIsNowOnEveryCall) {
  // The same empty list serves all four calls. The clock jumps between days with opposite answers,
  // so a "now" kept from the first call, 31 December, would still answer true on the second.
  std::vector<Variant> none;
  clock.setNow(ymd(2026, 12, 31));
  EXPECT_EQ(dispatch::call(q, u"Is_FineMese", none), Variant(true));
  clock.setNow(kNow);
  EXPECT_EQ(dispatch::call(q, u"Is_FineMese", none), Variant(false));
  clock.setNow(ymd(2027, 1, 1));
  EXPECT_EQ(dispatch::call(q, u"Is_IniMese", none), Variant(true));
  clock.setNow(kNow);
  EXPECT_EQ(dispatch::call(q, u"Is_IniMese", none), Variant(false));
}

TEST_F(DatesCalendar, AddMesiKeepsWithinTheShorterMonth) {
  struct Case {
    Variant data;
    int16_t months;
    const char16_t* out;
  };
  // The day is cut to the length of the target month: 31/12/2006 plus 2 months aims at 31 February
  // 2007 and gives the 28th. Steps back cross years as well: June 2006 less 18 months is December
  // 2004.
  const std::vector<Case> cases = {
      {Variant(u"25/12/2006"), 2, u"25/02/2007"},
      {Variant(u"31/12/2006"), 2, u"28/02/2007"},
      {Variant(u"15/01/2006"), -1, u"15/12/2005"},
      {Variant(u"31/01/2007"), 1, u"28/02/2007"},
      {Variant(u"29/02/2008"), 12, u"28/02/2009"},
      {Variant(u"15/06/2006"), -18, u"15/12/2004"},
      {Variant(int32_t{20061231}), 2, u"28/02/2007"},
      {Variant(u"31/03/2006"), -1, u"28/02/2006"},
      {Variant(u"31/03/2008"), -1, u"29/02/2008"},
      {Variant(u"15/06/2006"), 0, u"15/06/2006"},
      {Variant(u"30/06/2006"), 24, u"30/06/2008"},
      {Variant::date(kXmas), 1, u"25/01/2007"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(q.AddMesi(c.data, c.months), c.out) << toUtf8(textForm(c.data)) << " " << c.months;
  // An empty mask has no month; a date's time stands where the year is read.
  EXPECT_EQ(errorOf([&] { q.AddMesi(Variant(u"__/__/____"), 1); }), 13);
  // A mask with day and month but no year fails in the same way, as the new date cannot be formed
  // without one.
  EXPECT_EQ(errorOf([&] { q.AddMesi(Variant(u"25/12/____"), 1); }), 13);
  EXPECT_EQ(errorOf([&] { q.AddMesi(Variant::date(kXmas + 0.5), 1); }), 13);
}

TEST_F(DatesCalendar, ContaMesiCountsTheMonthsAPeriodTouches) {
  struct Case {
    double from, to;
    int32_t months;
  };
  // Both end months count. January to March is 3 - 1 + 1 = 3, and two neighbouring days over a new
  // year already make 2. The longest period, years 100 to 9999, is 9900 * 12 = 118800, which is
  // too much for a 16-bit result. A period that runs backwards by one second gives 0.
  const Case cases[] = {
      {ymd(2006, 1, 15), ymd(2006, 3, 10), 3},
      {ymd(2006, 1, 31), ymd(2006, 2, 1), 2},
      {ymd(2006, 12, 31), ymd(2007, 1, 1), 2},
      {ymd(2006, 1, 1), ymd(2006, 1, 31), 1},
      {ymd(2006, 1, 1), ymd(2006, 12, 31), 12},
      {ymd(9999, 1, 1), ymd(9999, 12, 31), 12},
      {ymd(100, 1, 1), ymd(9999, 12, 31), 118800},
      {ymd(2006, 1, 15) + hms(12, 0, 0), ymd(2006, 1, 15) + hms(11, 59, 59), 0},
      // Times of day do not count.
      {ymd(2006, 1, 15) + hms(10, 0, 0), ymd(2006, 1, 15) + hms(11, 0, 0), 1},
      {ymd(2006, 1, 15) + hms(18, 0, 0), ymd(2006, 3, 10) + hms(8, 0, 0), 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(q.ContaMesi(DateValue{c.from}, DateValue{c.to}), c.months) << c.from << " " << c.to;
}

TEST_F(DatesCalendar, DaysToTheEndOfTheMonthAndBetweenDates) {
  EXPECT_EQ(q.GiorniAFineMese(DateValue{kXmas}), 6);
  EXPECT_EQ(q.GiorniAFineMese(DateValue{ymd(2006, 12, 31)}), 0);
  EXPECT_EQ(q.GiorniAFineMese(DateValue{kXmas + 0.75}), 6);
  // In a leap year February has 29 days, so 28 are left after the 1st.
  EXPECT_EQ(q.GiorniAFineMese(DateValue{ymd(2008, 2, 1)}), 28);

  struct Case {
    const char16_t *first, *then;
    int32_t days;
  };
  // The result is the second day less the first, in whole calendar days. 23:00 to 01:00 is two
  // hours but crosses midnight and gives 1, while 0:00 to 23:59 of one day gives 0. If either text
  // is no date the answer is 0, which a caller cannot tell from equal days.
  const Case cases[] = {
      {u"31/12/2006", u"01/01/2007", 1},
      {u"01/01/2007", u"31/12/2006", -1},
      {u"abc", u"01/01/2007", 0},
      {u"31/12/2006", u"", 0},
      {u"31/12/2006 23:00", u"01/01/2007 01:00", 1},
      {u"25/12/2006", u"25/12/2006 23:59", 0},
      {u"01/01/2006", u"01/01/2007", 365},
  };
  for (const Case& c : cases)
    EXPECT_EQ(q.Dat_Diff(c.first, c.then), c.days) << toUtf8(c.first) << " " << toUtf8(c.then);
}

TEST_F(DatesCalendar, WeekdaysAndWeeks) {
  struct Case {
    Variant data;
    int16_t dow;
    const char16_t *monday, *sunday;
  };
  // Texts are taken when they read as dates. Other values, a yyyymmdd number among them, give
  // weekday -1 and the text "0" in place of a date, without an error.
  const std::vector<Case> cases = {
      {Variant::date(kXmas), 1, u"25/12/2006", u"31/12/2006"},
      {Variant::date(ymd(2006, 12, 31)), 0, u"25/12/2006", u"31/12/2006"},
      {Variant::date(ymd(2006, 12, 30)), 6, u"25/12/2006", u"31/12/2006"},
      {Variant(u"31/12/2006"), 0, u"25/12/2006", u"31/12/2006"},
      {Variant::date(ymd(2006, 12, 31) + 0.5), 0, u"25/12/2006 12:00:00", u"31/12/2006 12:00:00"},
      {Variant(u"abc"), -1, u"0", u"0"},
      {Variant(int32_t{20061231}), -1, u"0", u"0"},
      {Variant::null(), -1, u"0", u"0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(q.DOW(c.data), c.dow) << toUtf8(textForm(c.data));
    EXPECT_EQ(q.Date2Lun(c.data), c.monday) << toUtf8(textForm(c.data));
    EXPECT_EQ(q.Date2Dom(c.data), c.sunday) << toUtf8(textForm(c.data));
  }
}

TEST_F(DatesCalendar, WeekdayNames) {
  struct Case {
    Variant v;
    const char16_t* name;
  };
  // A number is rounded before it is looked up: 6.5 goes to the even 6 and is Saturday, 6.6
  // becomes 7 and has no name, -0.4 becomes 0 and is Sunday. True counts as -1 and has none.
  // Dates, and texts that read as dates, give the name of their own weekday, and 1e300 gives an
  // empty text rather than an overflow.
  const std::vector<Case> cases = {
      {Variant(int16_t{0}), u"Domenica"},  {Variant(1.0), u"Lunedì"},
      {Variant(int32_t{2}), u"Martedì"},   {Variant(u"3"), u"Mercoledì"},
      {Variant(4.0), u"Giovedì"},          {Variant(5.0), u"Venerdì"},
      {Variant(6.4), u"Sabato"},           {Variant(6.5), u"Sabato"},
      {Variant(6.6), u""},                 {Variant(int16_t{7}), u""},
      {Variant(int16_t{-1}), u""},         {Variant(-0.4), u"Domenica"},
      {Variant(u"xyz"), u""},              {Variant(), u"Domenica"},
      {Variant(true), u""},                {Variant(1e300), u""},
      {Variant::date(kXmas), u"Lunedì"},   {Variant(u"30/12/2006"), u"Sabato"},
      {Variant::null(), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(q.Date2WikDay(c.v), c.name) << toUtf8(textForm(c.v));
}

TEST_F(DatesCalendar, MonthNames) {
  // Codes above 12 stand for further periods with names of their own. The gap from 16 to 96, like
  // 0, 100 and negative codes, has to give an empty text.
  const std::pair<int16_t, const char16_t*> names[] = {
      {1, u"Gennaio"},   {2, u"Febbraio"},    {3, u"Marzo"},           {4, u"Aprile"},
      {5, u"Maggio"},    {6, u"Giugno"},      {7, u"Luglio"},          {8, u"Agosto"},
      {9, u"Settembre"}, {10, u"Ottobre"},    {11, u"Novembre"},       {12, u"Dicembre"},
      {13, u"Tredicesima"}, {14, u"Quattordicesima"}, {15, u"Quindicesima"}, {97, u"RiepStip"},
      {98, u"TFR"},      {99, u"Anno"},       {0, u""},                {16, u""},
      {96, u""},         {100, u""},          {-1, u""},
  };
  for (const auto& [code, name] : names) EXPECT_EQ(q.Num2Mes(code), name) << code;

  // Italian and English names share one lookup, in full or as three letters. Dots are dropped
  // wherever they stand ("d.i.c" is 12) and outer blanks are ignored, but a tab is not. "Sept" and
  // "FEBR" give 0, so a longer prefix of a name is not enough.
  const std::pair<const char16_t*, int16_t> words[] = {
      {u"gen.", 1},      {u" Gennaio ", 1}, {u"JAN", 1},      {u"Sept", 0},   {u"dic.", 12},
      {u"MAY", 5},       {u"maggio", 5},    {u"", 0},         {u"   ", 0},    {u"d.i.c", 12},
      {u"giugno", 6},    {u"June", 6},      {u"february", 2}, {u"FEBR", 0},   {u"\tgen", 0},
      {u"settembre", 9}, {u"SEP", 9},       {u"nov", 11},     {u"ago", 8},    {u"DEC.", 12},
  };
  for (const auto& [word, month] : words) EXPECT_EQ(q.Mese2Num(word), month) << toUtf8(word);
}

}  // namespace
}  // namespace qor
