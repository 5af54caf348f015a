/*
 * Checks how a settings text such as "it-IT;sTime=." becomes a Regional value and how that value
 * then shapes date text. The first tests call parseRegional directly and compare the fields, or
 * the reason for a refusal. Two later ones go through the shared settings, which setRegional
 * replaces, regional() reads and resetRegional clears; they end with a reset so that the next test
 * does not inherit them. The last test hands the parsed value straight to dateText and leaves the
 * shared settings alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "qor/automation.h"
#include "support/test_util.h"

using namespace qor;

namespace {

// Expected fields of a parsed text. The name and the morning and afternoon texts are not here, so
// the tests check them apart.
struct Fields {
  char16_t decimal, group;
  DateOrder order;
  char16_t dateSeparator, timeSeparator;
  const char16_t* shortDate;
  const char16_t* timeFormat;
};

// EXPECT rather than ASSERT lets one bad row report all its wrong fields at once. The settings
// text goes into the messages because the rows share these lines.
void expectFields(const Regional& r, const Fields& f, const char* text) {
  EXPECT_EQ(r.decimal, f.decimal) << text;
  EXPECT_EQ(r.group, f.group) << text;
  EXPECT_EQ(r.dateOrder, f.order) << text;
  EXPECT_EQ(r.dateSeparator, f.dateSeparator) << text;
  EXPECT_EQ(r.timeSeparator, f.timeSeparator) << text;
  EXPECT_EQ(r.shortDate, f.shortDate) << text;
  EXPECT_EQ(r.timeFormat, f.timeFormat) << text;
}

TEST(Regional, PresetNamesIgnoreCaseAndTakeEitherDash) {
  for (const char* name : {"it-IT", "it_it", "IT-it", " it-IT "}) {
    const auto r = parseRegional(name);
    ASSERT_TRUE(r) << name;
    EXPECT_EQ(r->name, "it-IT");
  }
  for (const char* name : {"EN-us", "en_US"}) {
    const auto r = parseRegional(name);
    ASSERT_TRUE(r) << name;
    EXPECT_EQ(r->name, "en-US");
  }
  // Compares pointers: both spellings lead to the same preset object. A language without its
  // country finds no preset and gives null.
  EXPECT_EQ(regionalPreset("it_IT"), regionalPreset("IT-it"));
  EXPECT_EQ(regionalPreset("it"), nullptr);
}

TEST(Regional, OverridesOfSingleFields) {
  struct Case {
    const char* text;
    Fields fields;
  };
  // Each row lists the full set of fields, so an override that disturbs a neighbour shows up. The
  // blank after sThousand= counts as the value, although blanks around a bare preset name are
  // dropped. With dddd d MMMM yyyy the order becomes day-month-year but the date separator stays
  // '/', since a blank is not taken for one. In the row ending in iDate=1;; the pattern first sets
  // year-month-day and '-', then the order turns it into dd-MM-yyyy and keeps the '-'.
  const Case cases[] = {
      {"it-IT", {u',', u'.', DateOrder::DMY, u'/', u':', u"dd/MM/yyyy", u"HH:mm:ss"}},
      {"en-US", {u'.', u',', DateOrder::MDY, u'/', u':', u"M/d/yyyy", u"h:mm:ss tt"}},
      // A separator goes into the pattern that shows it, as the Control Panel puts it.
      {"it-IT;sTime=.", {u',', u'.', DateOrder::DMY, u'/', u'.', u"dd/MM/yyyy", u"HH.mm.ss"}},
      {"it-IT;STIME=.;sdate=-", {u',', u'.', DateOrder::DMY, u'-', u'.', u"dd-MM-yyyy", u"HH.mm.ss"}},
      {"it-IT;sDecimal=.;sThousand=,", {u'.', u',', DateOrder::DMY, u'/', u':', u"dd/MM/yyyy", u"HH:mm:ss"}},
      {"it-IT;sThousand= ", {u',', u' ', DateOrder::DMY, u'/', u':', u"dd/MM/yyyy", u"HH:mm:ss"}},
      // A pattern gives the order and the separator.
      {"it-IT;sShortDate=yyyy.MM.dd", {u',', u'.', DateOrder::YMD, u'.', u':', u"yyyy.MM.dd", u"HH:mm:ss"}},
      {"it-IT;sShortDate=dd/MM/yyyy", {u',', u'.', DateOrder::DMY, u'/', u':', u"dd/MM/yyyy", u"HH:mm:ss"}},
      {"en-US;sShortDate=dddd d MMMM yyyy", {u'.', u',', DateOrder::DMY, u'/', u':', u"dddd d MMMM yyyy", u"h:mm:ss tt"}},
      {"it-IT;sTimeFormat=H.mm", {u',', u'.', DateOrder::DMY, u'/', u'.', u"dd/MM/yyyy", u"H.mm"}},
      // An order rearranges the short date, each field keeping its width.
      {"it-IT;iDate=0", {u',', u'.', DateOrder::MDY, u'/', u':', u"MM/dd/yyyy", u"HH:mm:ss"}},
      {"it-IT;iDate=2", {u',', u'.', DateOrder::YMD, u'/', u':', u"yyyy/MM/dd", u"HH:mm:ss"}},
      {"en-US;iDate=1", {u'.', u',', DateOrder::DMY, u'/', u':', u"d/M/yyyy", u"h:mm:ss tt"}},
      // Applied in order; empty items are nothing.
      {"it-IT;sShortDate=yyyy-MM-dd;iDate=1;;", {u',', u'.', DateOrder::DMY, u'-', u':', u"dd-MM-yyyy", u"HH:mm:ss"}},
      // A pattern without a separator keeps the one before.
      {"it-IT;sTime=.;sTimeFormat=HH 'h' mm", {u',', u'.', DateOrder::DMY, u'/', u'.', u"dd/MM/yyyy", u"HH 'h' mm"}},
  };
  for (const Case& c : cases) {
    const auto r = parseRegional(c.text);
    ASSERT_TRUE(r) << c.text;
    expectFields(*r, c.fields, c.text);
  }
  const auto ampm = parseRegional("it-IT;s1159=am;S2359=pm");
  ASSERT_TRUE(ampm);
  EXPECT_EQ(ampm->am, u"am");
  EXPECT_EQ(ampm->pm, u"pm");
}

TEST(Regional, TextsThatAreNotSettings) {
  struct Case {
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {"xx-XX", "unknown regional settings 'xx-XX' (presets: it-IT, en-US)"},
      {"", "unknown regional settings '' (presets: it-IT, en-US)"},
      {"it-IT;sFoo=1",
       "unknown regional field 'sFoo' (sDecimal, sThousand, sDate, sTime, sShortDate, sTimeFormat, "
       "iDate, s1159, s2359)"},
      {"it-IT;sTime", "regional field 'sTime' needs '=' and a value"},
      {"it-IT;sDate=", "sDate needs one character, not ''"},
      {"it-IT;sDecimal=,,", "sDecimal needs one character, not ',,'"},
      {"it-IT;iDate=3",
       "iDate is 0 (month-day-year), 1 (day-month-year) or 2 (year-month-day), not '3'"},
      {"it-IT;sShortDate=dd/MM",
       "sShortDate needs a day (d or dd), a month (M) and a year (y), not 'dd/MM'"},
      {"it-IT;sTimeFormat=ss", "sTimeFormat needs hours (h or H) and minutes (m), not 'ss'"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so a reason left by one row cannot pass for that of the next.
    std::string problem;
    EXPECT_FALSE(parseRegional(c.text, &problem)) << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
  }
}

TEST(Regional, SetFromTextRaisesInvalidCallWithTheReason) {
  setRegional("it-IT;sTime=.");
  EXPECT_EQ(regional().timeSeparator, u'.');
  EXPECT_EQ(test::errorTextOf([] { setRegional("it-IT;iDate=9"); }),
            "5 Invalid procedure call or argument (iDate is 0 (month-day-year), 1 "
            "(day-month-year) or 2 (year-month-day), not '9')");
  EXPECT_EQ(regional().timeSeparator, u'.');  // a refused text changes nothing
  resetRegional();
}

// QOR_REGIONAL takes the same text; one the library cannot read is error 5 on
// every use, never silently Italian.
TEST(Regional, EnvironmentText) {
  // Settings left by an earlier test would win over the variable, so they are cleared first.
  resetRegional();
  test::ScopedEnv english("QOR_REGIONAL", "EN-us;sDate=-");
  // The name takes the preset's own spelling, followed by the override.
  EXPECT_EQ(regional().name, "en-US;sDate=-");
  EXPECT_EQ(dateText(39076, regional()), u"12-25-2006");
  resetRegional();
  test::ScopedEnv unknown("QOR_REGIONAL", "fr-FR");
  // Asked twice, because a failed first read must not leave settings behind for the second call to
  // return.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(test::errorTextOf([] { regional(); }),
              "5 Invalid procedure call or argument (QOR_REGIONAL: unknown regional settings "
              "'fr-FR' (presets: it-IT, en-US))");
  }
  // Settings set by the host win over the environment.
  setRegional(*regionalPreset("it-IT"));
  EXPECT_EQ(regional().name, "it-IT");
  resetRegional();
}

TEST(Regional, DateTextFollowsThePatterns) {
  struct Case {
    const char* settings;
    double serial;
    const char16_t* text;
  };
  // The fraction is the time of day: 0.4375 of 24 hours is 10.5, so 10:30. A whole serial shows
  // the date alone and one without a day part the time alone, so 0.0 is midnight. Within quotes a
  // doubled quote stands for one, which makes 'h''' into h'. A single t takes the first character
  // of the morning text, the a of am. yyyy does not pad, so the year 100 has three digits.
  const Case cases[] = {
      {"it-IT;sTime=.", 39076.4375, u"25/12/2006 10.30.00"},
      {"it-IT;sTime=.", 0.4375, u"10.30.00"},
      {"it-IT;sDate=-", 39076, u"25-12-2006"},
      {"it-IT;iDate=2", 39076, u"2006/12/25"},
      {"it-IT;sShortDate=d/M/yy", 38749, u"1/2/06"},
      {"it-IT;sShortDate=ddd d MMM yyyy", 39083, u"lun 1 gen 2007"},
      {"it-IT;sShortDate=dddd d MMMM yyyy", 39080, u"venerdì 29 dicembre 2006"},
      {"en-US;sShortDate=dddd, MMMM dd, yyyy", 39076, u"Monday, December 25, 2006"},
      {"it-IT;sShortDate='Giorno' dd/MM/yyyy", 39076, u"Giorno 25/12/2006"},
      {"it-IT;sTimeFormat=HH 'h''' mm", 0.4375, u"10 h' 30"},
      {"it-IT;sTimeFormat=h:mm tt;s1159=m;s2359=p", 0.9375, u"10:30 p"},
      {"it-IT;sTimeFormat=h:mm t;s1159=am", 0.4375, u"10:30 a"},
      {"en-US", 0.0, u"12:00:00 AM"},
      {"en-US", 39076.5, u"12/25/2006 12:00:00 PM"},
      {"it-IT", -657434, u"01/01/100"},
  };
  for (const Case& c : cases) {
    const auto r = parseRegional(c.settings);
    ASSERT_TRUE(r) << c.settings;
    EXPECT_EQ(dateText(c.serial, *r), c.text) << c.settings << " " << c.serial;
  }
}

}  // namespace
