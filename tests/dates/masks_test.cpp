// Date masks and conversions, on a clock pinned to 17 December 2026 10:28:15
// under Italian settings.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <variant>
#include <vector>

#include "qor/cl_qor.h"
#include "qor/dates.h"
#include "qor/dispatch.h"
#include "support/recording_platform.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::errorOf;

constexpr double kXmas = 39076;   // 25/12/2006
// The bare day, without a time: members that fall back on today are expected to return exactly
// this, although the clock stands at 10:28:15.
constexpr double kToday = 46373;  // 17/12/2026
const Text kMask = u"__/__/____";

double ymd(int y, int m, int d) { return serialFromParts(y, m, d, 0, 0, 0); }
double hms(int h, int m, int s) { return (h * 3600.0 + m * 60.0 + s) / 86400.0; }

class DateMasks : public test::ItalianTest {
 protected:
  void SetUp() override {
    ItalianTest::SetUp();
    // The base settings come first, then the clock. The time of day is added on purpose, so that a
    // member which forgets to drop it from "today" fails the comparisons with kToday.
    clock.setNow(kToday + hms(10, 28, 15));
  }
  test::RecordingPlatform clock;
  Cl_QOR q{clock};
};

// A variant holding an object has no text form; the tests use it to see how a member deals with a
// value it cannot convert.
std::shared_ptr<HostObject> anObject() { return std::make_shared<PropertyBag>(); }

// ------------------------------------------------------------------ numeric date to mask

TEST_F(DateMasks, FormattaData) {
  struct Case {
    Variant in;
    Text out;
  };
  // Null, Empty and zero in its various forms all become the empty mask. A text that has its
  // slashes passes unchanged, even when half filled in. The rest is cut up as yyyymmdd, so "2006"
  // fills the year and leaves day and month empty, which gives "//2006".
  const std::vector<Case> cases = {
      {Variant::null(), kMask},
      {Variant(), kMask},
      {Variant(int32_t{0}), kMask},
      {Variant(u"0"), kMask},
      {Variant(u""), kMask},
      {Variant(kMask), kMask},
      {Variant(u"00000000"), kMask},
      {Variant(u"25/12/2006"), u"25/12/2006"},
      {Variant(u"25/12/____"), u"25/12/____"},
      {Variant(int32_t{20061225}), u"25/12/2006"},
      {Variant(u"20061225"), u"25/12/2006"},
      {Variant(20061225.0), u"25/12/2006"},
      {Variant::date(kXmas), u"25/12/2006"},
      {Variant(u"2006"), u"//2006"},
  };
  for (const Case& c : cases) EXPECT_EQ(q.FormattaData(c.in), c.out) << toUtf8(textForm(c.in));
  EXPECT_EQ(errorOf([&] { q.FormattaData(Variant(anObject())); }), 13);
}

TEST_F(DateMasks, Date2Mask) {
  struct Case {
    Variant in;
    Text out;
  };
  // The type decides here: a Long is taken for a yyyymmdd number, while the same digits as a text
  // or a Double come back as plain text. A date keeps its time. Null raises 94, where FormattaData
  // answers with the empty mask.
  const std::vector<Case> cases = {
      {Variant(int32_t{20061225}), u"25/12/2006"},
      {Variant(int32_t{0}), kMask},
      {Variant(u"20061225"), u"20061225"},
      {Variant::date(kXmas), u"25/12/2006"},
      {Variant::date(kXmas + hms(10, 30, 0)), u"25/12/2006 10:30:00"},
      {Variant(int16_t{5}), u"5"},
      {Variant(20061225.0), u"20061225"},
      {Variant(), u""},
  };
  for (const Case& c : cases) EXPECT_EQ(q.Date2Mask(c.in), c.out) << toUtf8(textForm(c.in));
  EXPECT_EQ(errorOf([&] { q.Date2Mask(Variant::null()); }), 94);
}

TEST_F(DateMasks, FmtDataAndCal2Dat) {
  struct Case {
    int16_t d, m, y;
    const char16_t* fmtData;
    const char16_t* cal2Dat;
  };
  // Fields are padded with zeros to 2, 2 and 4 places and no century is guessed, so year 6 becomes
  // "0006". The two members part when a field is too long: for 20061 one writes all five digits
  // and the other "0061".
  const Case cases[] = {
      {5, 3, 2006, u"05/03/2006", u"05/03/2006"},
      {5, 3, 6, u"05/03/0006", u"05/03/0006"},
      {25, 12, 2006, u"25/12/2006", u"25/12/2006"},
      // FmtData keeps a longer number whole, Cal2Dat its last digits.
      {123, 3, 2006, u"123/03/2006", u"23/03/2006"},
      {5, 3, 20061, u"05/03/20061", u"05/03/0061"},
      {-5, 3, 2006, u"-5/03/2006", u"-5/03/2006"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(q.FmtData(c.d, c.m, c.y), c.fmtData) << c.d << " " << c.m << " " << c.y;
    EXPECT_EQ(q.Cal2Dat(c.d, c.m, c.y), c.cal2Dat) << c.d << " " << c.m << " " << c.y;
  }
}

// ------------------------------------------------------------------ mask to numeric date

TEST_F(DateMasks, MaskToNumericDate) {
  struct Case {
    const char16_t* mask;
    int32_t msk2Dat;  // -13: type mismatch
    const char16_t* msk2Str;
    int32_t msk2Date;
  };
  // The parts are cut by position: last four characters, then the fourth and fifth, then the first
  // two. So "20061225" gives "1225", "61" and "20", and "5/3/2006" gives "2006", "/2" and "5/".
  // Msk2Str hands that text out as it is, even with letters in it, while the numeric members raise
  // 13 when it is no number. A mask with a blank field counts as zero.
  const Case cases[] = {
      {u"25/12/2006", 20061225, u"20061225", 20061225},
      {u"__/__/____", 0, u"00000000", 0},
      {u"", 0, u"00000000", 0},
      {u"25/12/____", 0, u"00000000", 0},
      {u"__/12/2006", 0, u"00000000", 0},
      {u"  /  /    ", 0, u"00000000", 0},
      {u"ab/cd/efgh", -13, u"efghcdab", -13},
      // A numeric date is taken by position as well; Msk2Date reads it whole.
      {u"20061225", 12256120, u"12256120", 20061225},
      {u"5/3/2006", -13, u"2006/25/", -13},
  };
  for (const Case& c : cases) {
    if (c.msk2Dat == -13)
      EXPECT_EQ(errorOf([&] { q.Msk2Dat(c.mask); }), 13) << toUtf8(c.mask);
    else
      EXPECT_EQ(q.Msk2Dat(c.mask), c.msk2Dat) << toUtf8(c.mask);
    EXPECT_EQ(q.Msk2Str(c.mask), c.msk2Str) << toUtf8(c.mask);
    if (c.msk2Date == -13)
      EXPECT_EQ(errorOf([&] { q.Msk2Date(c.mask); }), 13) << toUtf8(c.mask);
    else
      EXPECT_EQ(q.Msk2Date(c.mask), c.msk2Date) << toUtf8(c.mask);
  }
}

TEST_F(DateMasks, MaskFieldsAndSwap) {
  struct Case {
    const char16_t* mask;
    int16_t day, month, year;
  };
  // Fields that are blank or hold no number read as 0 instead of raising an error.
  const Case cases[] = {
      {u"__/12/2006", 0, 12, 2006},
      {u"25/12/2006", 25, 12, 2006},
      {u"25/__/____", 25, 0, 0},
      {u"", 0, 0, 0},
      {u"2.5/1", 2, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(q.Msk2Day(c.mask), c.day) << toUtf8(c.mask);
    EXPECT_EQ(q.Msk2Mon(c.mask), c.month) << toUtf8(c.mask);
    EXPECT_EQ(q.Msk2Yea(c.mask), c.year) << toUtf8(c.mask);
  }
  // The year field "9e99" is a valid number in exponent form, far too large for an Integer, hence
  // an overflow and not a mismatch.
  EXPECT_EQ(errorOf([&] { q.Msk2Yea(u"01/01/9e99"); }), 6);

  EXPECT_EQ(q.GbDate(u"25/12/2006"), u"12/25/2006");
  // Swapping day and month twice must restore the mask.
  EXPECT_EQ(q.GbDate(q.GbDate(u"25/12/2006")), u"25/12/2006");
  // A short text shows that the swap works by position: the characters from the fourth on ("12"),
  // the first three ("25/") and the last four ("5/12") are joined, although they overlap.
  EXPECT_EQ(q.GbDate(u"25/12"), u"1225/5/12");
}

// ------------------------------------------------------------------ typed dates

TEST_F(DateMasks, Msk2VarDateCompletesWhatWasTyped) {
  struct Case {
    const char16_t* typed;
    double serial;
  };
  // Missing parts come from the pinned day, 17/12/2026. An absent day or month becomes 17 or 12,
  // and a year typed as one digit or left out falls in the decade of 2020. With two digits, 56 is
  // still 2056 but 57 is 1957. With three, 123 becomes 2123 and 999 becomes 1999. These results
  // change with the clock, so the pinned date is part of the table.
  const Case cases[] = {
      {u"__/__/____", 0},
      {u"25/12/o6", ymd(2026, 12, 25)},  // o is 0, a one-digit year in this decade
      {u"25/12/2006", kXmas},
      {u"25/13/2006", kXmas},  // month capped at 12
      {u"", ymd(2020, 12, 17)},
      {u"5/3", ymd(2020, 3, 5)},
      {u"0/0/2006", ymd(2006, 12, 17)},
      {u"-3/12/2006", ymd(2006, 12, 17)},
      {u"25/12/56", ymd(2056, 12, 25)},
      {u"25/12/57", ymd(1957, 12, 25)},
      {u"25/12/99", ymd(1999, 12, 25)},
      {u"25/12/10", ymd(2010, 12, 25)},
      {u"25/12/999", ymd(1999, 12, 25)},
      {u"25/12/500", ymd(2500, 12, 25)},
      {u"25/12/123", ymd(2123, 12, 25)},
      {u"25_/12_/2OO6", kXmas},
      {u"125/112/2006", kXmas},  // three digits keep their last two
  };
  for (const Case& c : cases) {
    EXPECT_EQ(q.Msk2VarDate(c.typed).serial, c.serial) << toUtf8(c.typed);
  }
  // Completing a text is silent; no message may appear for any row above.
  EXPECT_TRUE(clock.boxes.empty());
  EXPECT_EQ(errorOf([&] { q.Msk2VarDate(u"25/12/-5"); }), 13);
}

TEST_F(DateMasks, Msk2VarDateTellsOfAnImpossibleDateAndTakesToday) {
  // These texts are complete but name no existing day. A month that is too high is capped, as in
  // the table above, but a day of 45 is not.
  for (const char16_t* typed : {u"31/04/2006", u"45/12/2006", u"29/02/2007"}) {
    // The list is emptied for each text, so the size of 1 below means one message per failure.
    clock.boxes.clear();
    EXPECT_EQ(q.Msk2VarDate(typed).serial, kToday) << toUtf8(typed);
    ASSERT_EQ(clock.boxes.size(), 1u);
    // The message shows the date that was assumed, not the text that was typed.
    EXPECT_EQ(clock.boxes[0].text, u"Data non valida ! ASSUMO DATA ODIERNA !\r\n\r\n>17/12/2026<");
    EXPECT_EQ(clock.boxes[0].title, u"Function: Msk2VarDate");
    EXPECT_EQ(clock.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(clock.boxes[0].buttons, MsgButtons::OK);
  }
}

TEST_F(DateMasks, ToDateReadsLenientlyAndDropsTheTime) {
  struct Case {
    const char16_t* text;
    double defau;
    double serial;
  };
  // An empty text gives 0 even when a default is passed. An unreadable one gives the default,
  // without its time: Xmas at 18:00 comes back as plain Xmas. The last row is serial -1.25, and
  // dropping its time must give -1, the same day; rounding down would give -2, the day before.
  const Case cases[] = {
      {u"", kXmas, 0},
      {u"xyz", kXmas + 0.75, kXmas},
      {u"25/12/2006 10:30", 0, kXmas},
      {u"25/12/2OO6", 0, kXmas},
      {u"__/__/____", kXmas, kXmas},
      {u"31/02/2006", 0, 0},
      {u"29/12/1899 06:00", 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(q.ToDate(c.text, DateValue{c.defau}).serial, c.serial) << toUtf8(c.text);
  EXPECT_TRUE(clock.boxes.empty());
}

// FixDateMask (through Date20) completes a typed text and writes it back;
// Date20 traps every failure, shows it and goes on.
TEST_F(DateMasks, Date20CompletesAndConverts) {
  struct Case {
    Variant in;
    double result;
    Variant after;
    int beeps;
  };
  // Fields are read by position here too. In "25/12/06__" the last four characters are "06__", so
  // the year is 2006. In "25/12/06" they are "2/06", which reads as 2 and gives 2002. "1/2/2006"
  // has "/2" where the month should be, so the month of the clock is used. In "12/25/2006" the
  // month is impossible and the two fields are exchanged. A real date passes with its time and is
  // not turned into text.
  const std::vector<Case> cases = {
      {Variant::null(), 0, Variant(kMask), 0},
      {Variant(kMask), 0, Variant(kMask), 0},
      {Variant(u"25/12/06__"), kXmas, Variant(u"25/12/2006"), 0},
      {Variant(u"25/12/06"), ymd(2002, 12, 25), Variant(u"25/12/2002"), 0},
      {Variant(u"abc"), kToday, Variant(u"17/12/2026"), 0},
      {Variant(u"5"), ymd(2005, 12, 5), Variant(u"05/12/2005"), 0},
      {Variant(u"1/2/2006"), ymd(2006, 12, 1), Variant(u"01/12/2006"), 0},
      {Variant(u"12/25/2006"), kXmas, Variant(u"25/12/2006"), 0},
      {Variant::date(kXmas + 0.5), kXmas + 0.5, Variant::date(kXmas + 0.5), 0},
      {Variant(), kToday, Variant(u"17/12/2026"), 0},
  };
  for (const Case& c : cases) {
    clock.beeps = 0;
    clock.boxes.clear();
    // Date20 writes into its argument, so it works on a copy and the row stays intact for the
    // messages.
    Variant s = c.in;
    EXPECT_EQ(q.Date20(s), c.result) << toUtf8(textForm(c.in));
    EXPECT_EQ(s, c.after) << toUtf8(textForm(c.in));
    EXPECT_EQ(clock.beeps, c.beeps) << toUtf8(textForm(c.in));
    EXPECT_TRUE(clock.boxes.empty()) << toUtf8(textForm(c.in));
  }
}

TEST_F(DateMasks, Date20ShowsEachFailureAndGoesOn) {
  // An impossible date: two beeps, two messages, and the working value 3.
  Variant s(u"31/02/2006");
  // The caller gets 3 and no error, so the return value alone does not show that the conversion
  // failed.
  EXPECT_EQ(q.Date20(s), 3);
  EXPECT_EQ(s, Variant(u"31/02/2006"));
  // FixDateMask by itself beeps once for this same text, as the next test shows; Date20 adds the
  // second beep and message.
  EXPECT_EQ(clock.beeps, 2);
  ASSERT_EQ(clock.boxes.size(), 2u);
  for (const auto& box : clock.boxes) {
    EXPECT_EQ(box.text, u"Chicazze : 13 - Type mismatch : '31/02/2006'");
    EXPECT_EQ(box.title, u"DLLQor");
    EXPECT_EQ(box.buttons, MsgButtons::OK);
  }

  // A number is no date text: its text is tried once, and it stays as that text.
  clock.beeps = 0;
  clock.boxes.clear();
  Variant n(int32_t{20061225});
  EXPECT_EQ(q.Date20(n), 0);
  // Even on failure the variable changes type, from a Long to its text.
  EXPECT_EQ(n, Variant(u"20061225"));
  EXPECT_EQ(clock.beeps, 1);
  ASSERT_EQ(clock.boxes.size(), 1u);
  EXPECT_EQ(clock.boxes[0].text, u"Chicazze : 13 - Type mismatch : '20061225'");

  // A value without a text form never fails towards the caller.
  clock.boxes.clear();
  Variant o(anObject());
  // The error is trapped and shown with empty quotes, since there is no text to quote, and the
  // caller receives 0.
  EXPECT_EQ(q.Date20(o), 0);
  ASSERT_EQ(clock.boxes.size(), 1u);
  EXPECT_EQ(clock.boxes[0].text, u"Chicazze : 13 - Type mismatch : ''");
}

TEST_F(DateMasks, FixDateMaskLeavesTheVariableOnFailure) {
  Variant s(u"31/02/2006");
  EXPECT_EQ(q.FixDateMask(s), u"31/02/2006");
  // The counter is not reset in this test. It must still be 1 after the successful call and reach
  // 2 after the last failure.
  EXPECT_EQ(clock.beeps, 1);
  Variant t(u"25/12/06__");
  EXPECT_EQ(q.FixDateMask(t), u"25/12/2006");
  EXPECT_EQ(t, Variant(u"25/12/2006"));
  EXPECT_EQ(clock.beeps, 1);
  // A year field that reads as a number far beyond any year: no date.
  Variant far(u"01/01/9e99");
  EXPECT_EQ(q.FixDateMask(far), u"01/01/9e99");
  EXPECT_EQ(far, Variant(u"01/01/9e99"));
  EXPECT_EQ(clock.beeps, 2);
}

// ------------------------------------------------------------------ mask of a value

TEST_F(DateMasks, Zero2Date) {
  struct Case {
    Variant in;
    Text out;
  };
  // Serials below 2 count as "no date", so 01/01/1900 is the first day that is shown. A yyyymmdd
  // number is not read as a date here and gives the mask, unlike in FormattaData. "25/12/06"
  // becomes 2006 here, where Date20 makes 2002 of it.
  const std::vector<Case> cases = {
      {Variant::null(), kMask},
      {Variant::date(0), kMask},
      {Variant::date(1), kMask},
      {Variant::date(1.5), kMask},
      {Variant::date(2), u"01/01/1900"},
      {Variant::date(kXmas + 0.75), u"25/12/2006"},
      {Variant(int32_t{20061225}), kMask},
      {Variant(int32_t{0}), kMask},
      {Variant(u"25/12/2006"), u"25/12/2006"},
      {Variant(u"25/12/06"), u"25/12/2006"},
      {Variant(u"xyz"), kMask},
      {Variant(), kMask},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(q.Zero2Date(c.in), c.out) << toUtf8(textForm(c.in));
    // The sister member must agree on each row, except that it writes ten blanks, the width of the
    // mask, where this one gives the empty mask.
    EXPECT_EQ(q.Zero2DateBl(c.in), c.out == kMask ? Text(10, u' ') : c.out) << toUtf8(textForm(c.in));
  }
  EXPECT_EQ(errorOf([&] { q.Zero2Date(Variant(anObject())); }), 13);
}

// ------------------------------------------------------------------ sortable and SQL forms

TEST_F(DateMasks, Date2Sort) {
  struct Case {
    Variant in;
    Text sep;
    Text out;
  };
  // Eight digits are accepted as text or number, but seven are returned as they came, like any
  // text that is not recognised. The time of a date is dropped, and the year 100 is padded with a
  // zero, "0100", so that the texts sort correctly.
  const std::vector<Case> cases = {
      {Variant(u"25/12/2006"), u"/", u"2006/12/25"},
      {Variant(u"20061225"), u"/", u"2006/12/25"},
      {Variant(int32_t{20061225}), u"-", u"2006-12-25"},
      {Variant::date(kXmas + 0.5), u"", u"20061225"},
      {Variant::date(-657434), u"/", u"0100/01/01"},
      {Variant(u"abc"), u"/", u"abc"},
      {Variant(u"2006-12-25"), u"/", u"2006-12-25"},
      {Variant(u"2006122"), u"/", u"2006122"},
  };
  for (const Case& c : cases) EXPECT_EQ(q.Date2Sort(c.in, c.sep), c.out) << toUtf8(textForm(c.in));
  // Without a second argument the separator is "/".
  EXPECT_EQ(q.Date2Sort(Variant(u"25/12/2006")), u"2006/12/25");
  EXPECT_EQ(errorOf([&] { q.Date2Sort(Variant::null()); }), 94);
}

TEST_F(DateMasks, SortableAndSqlForms) {
  struct Case {
    double serial;
    const char16_t* str;
    const char16_t* ansi;
    const char16_t* full;
  };
  // Serial 0 is all zeros for Dat2Str, though the SQL forms write it as 30/12/1899; half a day
  // later it is an ordinary date again. Years below 1000 are padded with a blank, not a zero as in
  // Date2Sort. Dat2ANSI writes midnight whatever the time, and Dat2ANSIFull keeps the time.
  const Case cases[] = {
      {0, u"00000000", u"1899-12-30 00:00:00", u"{ts '1899-12-30 00:00:00'}"},
      {kXmas, u"20061225", u"2006-12-25 00:00:00", u"{ts '2006-12-25 00:00:00'}"},
      {kXmas + hms(14, 30, 5), u"20061225", u"2006-12-25 00:00:00", u"{ts '2006-12-25 14:30:05'}"},
      {0.5, u"18991230", u"1899-12-30 00:00:00", u"{ts '1899-12-30 12:00:00'}"},
      {-657434, u" 1000101", u" 100-01-01 00:00:00", u"{ts ' 100-01-01 00:00:00'}"},
      {-328717, u" 9991231", u" 999-12-31 00:00:00", u"{ts ' 999-12-31 00:00:00'}"},
      {2958465.75, u"99991231", u"9999-12-31 00:00:00", u"{ts '9999-12-31 18:00:00'}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(q.Dat2Str(DateValue{c.serial}), c.str) << c.serial;
    EXPECT_EQ(q.Dat2ANSI(DateValue{c.serial}), c.ansi) << c.serial;
    EXPECT_EQ(q.Dat2ANSIFull(DateValue{c.serial}), c.full) << c.serial;
  }
  // Under settings whose time separator is not ":" the time is never written.
  setRegional("it-IT;sTime=.");
  EXPECT_EQ(q.Dat2ANSIFull(DateValue{kXmas + hms(14, 30, 5)}), u"{ts '2006-12-25 00:00:00'}");
  // Dat2Str tests the date's text form: a short date whose first field shows
  // zeros ("00/01/01" for 1 January 2000) reads as 0, as does one that starts
  // with a name.
  const double y2k = 36526;
  setRegional("it-IT;sShortDate=yy/MM/dd");
  EXPECT_EQ(q.Dat2Str(DateValue{y2k}), u"00000000");
  // The year 2000 has 366 days, so this is 1 January 2001. Its short form is "01/01/01", whose
  // first field is not zero, and the date comes out normally.
  EXPECT_EQ(q.Dat2Str(DateValue{y2k + 366}), u"20010101");
  setRegional("it-IT;sShortDate=ddd dd/MM/yyyy");
  EXPECT_EQ(q.Dat2Str(DateValue{kXmas}), u"00000000");
  setRegional("it-IT;sShortDate=yyyy-MM-dd");
  // The same day as before, but the short form now starts with "2006", so it is not mistaken for
  // an empty date.
  EXPECT_EQ(q.Dat2Str(DateValue{kXmas}), u"20061225");
  // The serial lies past 31/12/9999 (2958465) and is refused with error 5.
  EXPECT_EQ(errorOf([&] { q.Dat2Str(DateValue{3e6}); }), 5);
}

// A text passed by name where a date is declared goes through the reader.
TEST_F(DateMasks, TextsCoercedToDatesByName) {
  // The call by name takes no platform argument, so the fixture's clock is made the current one
  // for this test. It is set back to null at the end, because the clock is destroyed together with
  // the fixture.
  setCurrentPlatform(&clock);
  std::vector<Variant> args = {Variant(u"25/12/2006 14:30:05")};
  EXPECT_EQ(dispatch::call(q, u"Dat2ANSIFull", args), Variant(u"{ts '2006-12-25 14:30:05'}"));
  std::vector<Variant> bad = {Variant(u"31/02/2006")};
  // The impossible date fails while the argument is being converted, and the error reaches the
  // caller as 13 with no fallback to today.
  EXPECT_EQ(errorOf([&] { dispatch::call(q, u"Dat2Str", bad); }), 13);
  setCurrentPlatform(nullptr);
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

// Texts made of the pieces typed dates are made of, at random (a fixed
// seed): the reader accepts only dates of the automation range, whose text
// reads back to the same serial, and every member that reads typed dates
// answers or raises one of the errors its family raises, never anything else.
TEST_F(DateMasks, AnyTextIsADateOrAStatedFallback) {
  const char16_t* pieces[] = {u"0",  u"1",  u"2",   u"9",   u"12",  u"25", u"31",  u"2006", u"99999",
                              u"/",  u"-",  u".",   u":",   u",",   u" ",  u"_",   u"o",    u"am",
                              u"p",  u"dic", u"lunedì", u"x", u"\t", u"+",  u"e",   u"__/__/____"};
  // The fixed seed repeats the same texts on every run with the same standard library. Another
  // library may draw different ones, as the standard does not fix how the distributions use the
  // generator.
  std::mt19937 random(20061225);
  // Both bounds are inclusive, hence the - 1; a text has one to nine pieces and is not empty.
  std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1), length(1, 9);
  for (int n = 0; n < 5000; ++n) {
    Text t;
    for (size_t k = length(random); k > 0; --k) t += pieces[piece(random)];
    // A marker far below the first valid serial, -657434. If it is still there after a refusal,
    // the reader has not touched the output variable.
    double serial = -1e9;
    if (readDate(t, serial, clock)) {
      ASSERT_TRUE(isDateSerial(serial)) << toUtf8(t);
      double back = 0;
      // The text form of an accepted serial must be readable and give the identical number,
      // compared without tolerance, so no part of the date or time may be lost on the way.
      ASSERT_TRUE(readDate(dateText(serial), back, clock) && back == serial) << toUtf8(t);
    } else {
      ASSERT_EQ(serial, -1e9) << toUtf8(t);
    }
    // Members that write to their argument or take variants get a fresh one made from t, so one
    // call cannot change the input of the next.
    for (auto call : std::initializer_list<std::function<void()>>{
             [&] { Variant s(t); q.Date20(s); },
             [&] { q.Msk2VarDate(t); },
             [&] { q.ToDate(t); },
             [&] { q.Zero2Date(Variant(t)); },
             [&] { q.FormattaData(Variant(t)); },
             [&] { q.Date2Sort(Variant(t)); },
             [&] { q.Msk2Dat(t); },
             [&] { q.IniMese(Variant(t)); },
             [&] { q.DOW(Variant(t)); },
             [&] { q.Date2Dom(Variant(t)); },
             [&] { q.Date2WikDay(Variant(t)); },
             [&] { q.Dat_Diff(t, t); },
             [&] { q.Hh2Sec(t); },
             [&] { q.Ora_Diff(t, t); },
             [&] { q.Mese2Num(t); },
         }) {
      // errorOf gives 0 when the call returns normally; 6 is an overflow and 13 a type mismatch.
      // ASSERT ends the test at the first other number and prints the text that caused it, so the
      // case can be repeated alone.
      const int32_t e = errorOf(call);
      ASSERT_TRUE(e == 0 || e == 6 || e == 13) << toUtf8(t) << " raised " << e;
    }
  }
}

}  // namespace
}  // namespace qor
