// Times of day and durations, on a clock pinned to 17 December 2026 10:28:15.
#include <gtest/gtest.h>

#include <climits>

#include "qor/cl_qor.h"
#include "qor/dates.h"
#include "support/recording_platform.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::errorOf;

// Gives the time as a fraction of a day, so hms(12, 0, 0) is 0.5. Nothing is range-checked: 24
// hours would give 1.0, a whole day.
double hms(int h, int m, int s) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

class DatesTimes : public test::ItalianTest {
 protected:
  void SetUp() override {
    ItalianTest::SetUp();
    // The fixture builds q before this runs, yet HeadPrtDate below prints this time, so q reads
    // the clock at the call and not at construction.
    clock.setNow(serialFromParts(2026, 12, 17, 10, 28, 15));
  }
  test::RecordingPlatform clock;
  Cl_QOR q{clock};
};

TEST_F(DatesTimes, Min2hh) {
  struct Case {
    int32_t tt;
    // Width of the result: 7 pads on the left, 3 keeps the rightmost characters ("2:05" gives
    // ":05"), and 0 or -4 leaves the text as it is.
    int16_t lun;
    const char16_t* text;
    // Min2hh writes to its argument: a negative tt comes back without its sign, so -90 becomes 90.
    int32_t after;
  };
  const Case cases[] = {
      {125, 0, u"2:05", 125},    {6000, 0, u"100:00", 6000}, {0, 0, u"0:00", 0},
      {-90, 0, u"-1:30", 90},    {-90, 7, u"  -1:30", 90},   {59, 0, u"0:59", 59},
      {60, 0, u"1:00", 60},      {125, 3, u":05", 125},      {125, -4, u"2:05", 125},
      {INT32_MAX, 0, u"35791394:07", INT32_MAX},
  };
  for (const Case& c : cases) {
    int32_t tt = c.tt;
    EXPECT_EQ(q.Min2hh(tt, c.lun), c.text) << c.tt << " " << c.lun;
    EXPECT_EQ(tt, c.after) << c.tt;
  }
  // INT32_MIN has no positive counterpart in 32 bits, so dropping the sign overflows (error 6),
  // and the argument must stay untouched.
  int32_t smallest = INT32_MIN;
  EXPECT_EQ(errorOf([&] { q.Min2hh(smallest); }), 6);
  EXPECT_EQ(smallest, INT32_MIN);
}

TEST_F(DatesTimes, Hh2MinNeedsAFullStopBetweenHoursAndMinutes) {
  setRegional("it-IT;sTime=.");
  // 10 * 60 + 30 = 630; the 15 seconds are dropped, not rounded.
  EXPECT_EQ(q.Hh2Min(DateValue{hms(10, 30, 15)}), 630);
  EXPECT_EQ(q.Hh2Min(DateValue{0}), 0);
  EXPECT_EQ(q.Hh2Min(DateValue{hms(23, 59, 59)}, 5), 1439);
  // A date part, or ":" between the fields, leaves no number in the hours.
  EXPECT_EQ(errorOf([&] { q.Hh2Min(DateValue{39076 + hms(10, 30, 0)}); }), 13);
  setRegional("it-IT");
  EXPECT_EQ(errorOf([&] { q.Hh2Min(DateValue{hms(10, 30, 15)}); }), 13);
}

TEST_F(DatesTimes, Hh2Sec) {
  setRegional("it-IT;sTime=.");
  struct Case {
    const char16_t* clockText;
    int32_t seconds;
  };
  // A date before the time is ignored and missing seconds count as 0: 10.30 is 10 * 3600 + 30 * 60
  // = 37800.
  const Case cases[] = {
      {u"10.30.15", 37815},         {u"10:30:15", 37815}, {u"25/12/2006 10:30", 37800},
      {u"10.30", 37800},            {u"0:0:1", 1},        {u"23:59:59", 86399},
      {u"25/12/2006 10.30.15", 37815},
  };
  for (const Case& c : cases) EXPECT_EQ(q.Hh2Sec(c.clockText), c.seconds) << toUtf8(c.clockText);
  for (const char16_t* bad : {u"abc", u"", u"25:00", u"25/12/2006", u"10.30.15.5"})
    EXPECT_EQ(errorOf([&] { q.Hh2Sec(bad); }), 13) << toUtf8(bad);
  // The regional separator decides as well as the text: with the plain Italian setting even the
  // spellings accepted above fail.
  setRegional("it-IT");
  EXPECT_EQ(errorOf([&] { q.Hh2Sec(u"10:30:15"); }), 13);
  EXPECT_EQ(errorOf([&] { q.Hh2Sec(u"10.30.15"); }), 13);
}

TEST_F(DatesTimes, Sec2Hh) {
  struct Case {
    int32_t seconds;
    const char16_t* text;
  };
  // Zero and negatives give a plain 00:00:00. Otherwise the hours are right-aligned in five places
  // and don't wrap at 24; a sixth digit widens the text instead of being cut.
  const Case cases[] = {
      {0, u"00:00:00"},           {-5, u"00:00:00"},           {59, u"    0:00:59"},
      {3723, u"    1:02:03"},     {86400, u"   24:00:00"},     {359999999, u"99999:59:59"},
      {360000000, u"100000:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(q.Sec2Hh(c.seconds), c.text) << c.seconds;
}

TEST_F(DatesTimes, Ora_Diff) {
  struct Case {
    const char16_t *from, *to, *sep, *text;
  };
  // An end earlier than the start falls on the next day: 22:00 to 02:30 is 4:30. An empty start
  // gives an empty result, but an empty end counts as midnight, so 08:30 leaves 15:30. The result
  // uses ":" whatever separator the inputs have.
  const Case cases[] = {
      {u"08:30:00", u"17:15:30", u":", u"08:45:30"},
      {u"22:00", u"02:30", u":", u"04:30:00"},
      {u"8.30", u"9.00", u".", u"00:30:00"},
      {u"10:00:00", u"10:00:00", u":", u"00:00:00"},
      {u"10:00:00", u"09:59:59", u":", u"23:59:59"},
      {u"10:00:30", u"10:01:10", u":", u"00:00:40"},  // the seconds borrow a minute
      {u"", u"10:00:00", u":", u""},
      {u"08:30:00", u"", u":", u"15:30:00"},
      {u"ab", u"cd", u":", u"00:00:00"},
      {u"8|30", u"9|45", u"|", u"01:15:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(q.Ora_Diff(c.from, c.to, c.sep), c.text) << toUtf8(c.from) << " " << toUtf8(c.to);
  EXPECT_EQ(q.Ora_Diff(u"08:30", u"09:00"), u"00:30:00");
}

TEST_F(DatesTimes, HeadPrtDate) {
  const Text hed80 =
      u"ELENCO FATTURE EMESSE                                                   Ditta XY";
  // The expected text below holds only for this exact length: 17 for the date, 48 of header, 15
  // for the page.
  ASSERT_EQ(hed80.size(), 80u);
  const Text head = q.HeadPrtDate(hed80, 3);
  // The header moves right by the 17 characters of the date; its last 32
  // give way to them and to the page number.
  EXPECT_EQ(head, u"17-12-2026 10:28 ELENCO FATTURE EMESSE" + Text(27, u' ') + u" Pag. N.     3 ");
  EXPECT_EQ(head.size(), 80u);

  // Too short for the date and page number, this header comes back unchanged.
  const Text hed20 = u"ELENCO FATTURE EMESS";
  EXPECT_EQ(q.HeadPrtDate(hed20, 3), hed20);
  // 32 is exactly 17 + 15, so no header text is left.
  const Text hed32(32, u'x');
  EXPECT_EQ(q.HeadPrtDate(hed32, 7), u"17-12-2026 10:28  Pag. N.     7 ");
  // The page number is padded to five places; a sixth digit takes one more character from the
  // header, leaving 40 - 17 - 16 = 7.
  EXPECT_EQ(q.HeadPrtDate(Text(40, u'x'), 123456), u"17-12-2026 10:28 xxxxxxx Pag. N. 123456 ");

  // The time follows the regional separator while the date keeps its dashes.
  setRegional("it-IT;sTime=.");
  EXPECT_EQ(q.HeadPrtDate(hed32, 7), u"17-12-2026 10.28  Pag. N.     7 ");
}

}  // namespace
}  // namespace qor
