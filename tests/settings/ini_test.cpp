/*
 * Saves settings to an INI file through Cl_QOR and checks both the bytes on disk and the values
 * that come back. Data goes in through a save call or as raw bytes from setFile, and comes out
 * through a load call or through file(). Number texts depend on the regional settings, Italian
 * unless a test changes them, so an expected text such as "0,1" holds only while those are in
 * force. Much of what is pinned down is the difference between a missing key, which mostly gives
 * the caller's default, and a key whose text does not convert.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::errorOf;
using test::ScratchPrefix;

class IniValues : public test::ItalianTest {
 protected:
  // The INI file "prova.ini" in the Windows folder of the scratch prefix.
  std::string file() const { return ScratchPrefix::read(scratch_.driveC() / "windows" / "prova.ini"); }
  void setFile(const std::string& bytes) const {
    ScratchPrefix::write(scratch_.driveC() / "windows" / "prova.ini", bytes);
  }
  // A bare name without a folder. The tests rely on it reaching the same file in the Windows
  // folder that file() and setFile use directly.
  static Text ini() { return u"prova.ini"; }

  // Members are constructed in this order and destroyed in reverse: the scratch prefix exists
  // before the platform, and o is built from p, so p has to come first.
  ScratchPrefix scratch_;
  test::RecordingPlatform p;
  Cl_QOR o{p};
};

TEST_F(IniValues, TextsAreWrittenAndReadBackUpTo1023Characters) {
  EXPECT_NE(o.SAVEPrivateString(u"Ditta", u"Nome", u"Rossi & C.", ini()), 0);
  EXPECT_EQ(file(), "[Ditta]\r\nNome=Rossi & C.\r\n");
  EXPECT_EQ(o.LOADPrivateString(u"DITTA", u"nome", u"x", ini()), u"Rossi & C.");
  EXPECT_EQ(o.LOADPrivateString(u"Ditta", u"Manca", u"predefinito", ini()), u"predefinito");
  EXPECT_EQ(o.LOADPrivateString(u"Ditta", u"Nome", u"x", u"C:\\manca\\altro.ini"), u"x");
  // All 1500 characters are saved, but the read returns only the first 1023 and reports no
  // failure.
  const Text long1500(1500, u'a');
  EXPECT_NE(o.SAVEPrivateString(u"Ditta", u"Lungo", long1500, ini()), 0);
  EXPECT_EQ(o.LOADPrivateString(u"Ditta", u"Lungo", u"", ini()), Text(1023, u'a'));
}

TEST_F(IniValues, WholeNumbersReadHalvesToEvenAndFallBackToZero) {
  setFile(
      "[N]\r\nmezzo=12,5\r\ndispari=13,5\r\nlettere=abc\r\nvuoto=\r\ntroppo=3000000000\r\n"
      "esadecimale=&h1F\r\n");
  struct Case {
    Text key;
    int32_t value;
  };
  // The default 77 comes back only for the missing key. A key that is present but has no usable
  // number gives 0: letters, an empty text, or 3000000000, which is above the int32_t limit of
  // 2147483647. Halves go to the even neighbour, so 12,5 gives 12 and 13,5 gives 14.
  const Case cases[] = {
      {u"mezzo", 12}, {u"dispari", 14}, {u"lettere", 0},    {u"vuoto", 0},
      {u"troppo", 0}, {u"esadecimale", 31}, {u"manca", 77},
  };
  for (const Case& c : cases) EXPECT_EQ(o.LOADPrivateInt(u"N", c.key, 77, ini()), c.value) << toUtf8(c.key);
  EXPECT_NE(o.SAVEPrivateInt(u"N", u"meno", -15, ini()), 0);
  EXPECT_EQ(o.LOADPrivateString(u"N", u"meno", u"", ini()), u"-15");
}

TEST_F(IniValues, DecimalNumbersFollowTheRegionalSettingsOfTheDay) {
  EXPECT_NE(o.SAVEPrivateDbl(u"D", u"it", 0.1, ini()), 0);
  setRegional(*regionalPreset("en-US"));
  EXPECT_NE(o.SAVEPrivateDbl(u"D", u"en", 0.1, ini()), 0);
  EXPECT_EQ(o.LOADPrivateDbl(u"D", u"en", 9, ini()), 0.1);
  EXPECT_EQ(o.LOADPrivateDbl(u"D", u"it", 9, ini()), 1);  // "0,1" with "," grouping digits
  EXPECT_EQ(o.LOADPrivateDbl(u"D", u"manca", 2.5, ini()), 2.5);
  setRegional(*regionalPreset("it-IT"));
  // Each number keeps the decimal sign that was in force when it was saved; changing the settings
  // later does not rewrite the file. Under Italian settings the point groups digits, so now "0.1"
  // is the one that reads as 1.
  EXPECT_EQ(file(), "[D]\r\nit=0,1\r\nen=0.1\r\n");
  EXPECT_EQ(o.LOADPrivateDbl(u"D", u"it", 9, ini()), 0.1);
  EXPECT_EQ(o.LOADPrivateDbl(u"D", u"en", 9, ini()), 1);
  EXPECT_EQ(o.LOADPrivateDbl(u"D", u"manca", 2.5, ini()), 2.5);
  EXPECT_NE(o.SAVEPrivateString(u"D", u"testo", u"abc", ini()), 0);
  // Text that is no number reads as 0, not as the default 9.
  EXPECT_EQ(o.LOADPrivateDbl(u"D", u"testo", 9, ini()), 0);
  EXPECT_NE(o.SAVEPrivateDbl(u"D", u"grande", 1.5e300, ini()), 0);
  EXPECT_EQ(o.LOADPrivateString(u"D", u"grande", u"", ini()), u"1,5E+300");
}

TEST_F(IniValues, WritePrivateProfileIntWritesNumericValuesAsTheyAre) {
  struct Case {
    Variant value;
    std::string written;
  };
  // A value that counts as numeric is written with its own text, so " 7 " keeps its spaces and
  // "1.234,5" its grouping point. Null, an error value, a date and plain letters become "0"; the
  // date does not become its serial number 39076. Empty writes nothing after the equals sign.
  const Case cases[] = {
      {Variant(u"abc"), "0"},      {Variant::null(), "0"},       {Variant(u" 7 "), " 7 "},
      {Variant(), ""},             {Variant(2.75), "2,75"},      {Variant(int16_t{-3}), "-3"},
      {Variant::date(39076), "0"}, {Variant(ErrorValue{5}), "0"}, {Variant(true), "True"},
      {Variant(u"1.234,5"), "1.234,5"},
  };
  for (const Case& c : cases) {
    // Emptying the file for each case lets the comparison below cover the whole file, not just one
    // key.
    setFile("");
    EXPECT_NE(o.WritePrivateProfileInt(u"W", u"k", c.value, ini()), 0);
    EXPECT_EQ(file(), "[W]\r\nk=" + c.written + "\r\n") << c.written;
  }
}

TEST_F(IniValues, DatesAreWrittenAsTheCallerWroteThemAndReadAsNumbers) {
  // Neither "abc" nor 31 February is a date, so both saves return 0 and the key "no" never appears
  // in the file compared below.
  EXPECT_EQ(o.SAVEPrivateDate(u"G", u"no", u"abc", ini()), 0);
  EXPECT_EQ(o.SAVEPrivateDate(u"G", u"no", u"31/02/2006", ini()), 0);
  EXPECT_NE(o.SAVEPrivateDate(u"G", u"natale", u"25/12/2006", ini()), 0);
  EXPECT_NE(o.SAVEPrivateDate(u"G", u"breve", u"25-12-06", ini()), 0);
  EXPECT_EQ(file(), "[G]\r\nnatale=25/12/2006\r\nbreve=25-12-06\r\n");
  // The stored text is a date but is read as a number, which "25/12/2006" is not, so the result is
  // 0 and not the default 1. A text such as "365,5" does convert.
  EXPECT_EQ(o.LOADPrivateDate(u"G", u"natale", 1, ini()), 0);
  EXPECT_NE(o.SAVEPrivateString(u"G", u"giorni", u"365,5", ini()), 0);
  EXPECT_EQ(o.LOADPrivateDate(u"G", u"giorni", 1, ini()), 365.5);
  EXPECT_EQ(o.LOADPrivateDate(u"G", u"manca", 39076.25, ini()), 39076.25);
}

TEST_F(IniValues, CheckBoxStatesAreWholeNumbers) {
  setFile("[C]\r\nspazi= 1 \r\ngrigio=2\r\nmezzo=2,5\r\ntesto=si\r\nenorme=9999999999\r\n");
  EXPECT_EQ(o.LOADPrivateChk(u"C", u"spazi", 2, ini()), 1);
  EXPECT_EQ(o.LOADPrivateChk(u"C", u"grigio", 0, ini()), 2);
  EXPECT_EQ(o.LOADPrivateChk(u"C", u"mezzo", 0, ini()), 2);
  EXPECT_EQ(o.LOADPrivateChk(u"C", u"testo", 1, ini()), 0);
  EXPECT_EQ(o.LOADPrivateChk(u"C", u"manca", 1, ini()), 0);  // lpStd is not the fallback
  // A state too large for a whole number raises an error here, whereas LOADPrivateInt answers 0
  // for such a text.
  EXPECT_EQ(errorOf([&] { o.LOADPrivateChk(u"C", u"enorme", 0, ini()); }), kOverflow);

  struct Case {
    Variant value;
    int32_t error;
    std::string written;
  };
  const Case cases[] = {
      {Variant(int16_t{2}), 0, "2"},   {Variant(1.5), 0, "2"},        {Variant(true), 0, "-1"},
      {Variant(u"1"), 0, "1"},         {Variant::null(), kInvalidNull, ""},
      {Variant(u"sì"), kTypeMismatch, ""}, {Variant(1e12), kOverflow, ""},
  };
  for (const Case& c : cases) {
    setFile("");
    auto chk = std::make_shared<PropertyBag>();
    chk->set(u"Value", c.value);
    // The inner check is reached only when the save returns; in the failing cases the error leaves
    // the lambda first and errorOf hands back its code. The file must then still be empty, so the
    // value has to be converted before anything is written.
    EXPECT_EQ(errorOf([&] { EXPECT_NE(o.SAVEPrivateChk(u"C", u"k", chk, ini()), 0); }), c.error);
    EXPECT_EQ(file(), c.written.empty() ? "" : "[C]\r\nk=" + c.written + "\r\n");
  }
  // An object without a Value property and no object at all are told apart by their error codes.
  EXPECT_EQ(errorOf([&] { o.SAVEPrivateChk(u"C", u"k", std::make_shared<PropertyBag>(), ini()); }),
            kNoSuchMember);
  EXPECT_EQ(errorOf([&] { o.SAVEPrivateChk(u"C", u"k", nullptr, ini()); }), kObjectNotSet);
}

// On Windows the profile functions open a file whatever the case of its
// name, and C:\Windows is the Windows folder.
TEST_F(IniValues, TheFileNameIsReadWithoutRegardToCase) {
  EXPECT_NE(o.SAVEPrivateString(u"S", u"k", u"v1", u"Prova.ini"), 0);
  EXPECT_EQ(o.LOADPrivateString(u"S", u"k", u"default", u"PROVA.INI"), u"v1");
  EXPECT_NE(o.SAVEPrivateInt(u"S", u"n", 7, u"C:\\Windows\\prova.ini"), 0);
  EXPECT_EQ(o.LOADPrivateInt(u"S", u"n", 0, u"c:\\WINDOWS\\PROVA.ini"), 7);
  // Both saves must end up in the one file that the first save named "Prova.ini". A second file
  // under another spelling would leave n=7 out of this text.
  EXPECT_EQ(ScratchPrefix::read(scratch_.driveC() / "windows" / "Prova.ini"), "[S]\r\nk=v1\r\nn=7\r\n");
}

// The 8-bit profile functions get the text in the ANSI code page, where a C1
// character is its own byte; reading the file back turns that byte into the
// code page's character, as on Windows.
TEST_F(IniValues, AC1CharacterIsWrittenAsItsByteAndReadAsTheCodePagesCharacter) {
  EXPECT_NE(o.SAVEPrivateString(u"S", u"k", u"\u0080\u009A\u20AC\u0100", ini()), 0);
  // U+0080 and the euro sign both become byte 0x80, so the read below cannot tell them apart and
  // gives the euro sign for both. U+0100 has no byte in the code page and is stored as a question
  // mark.
  EXPECT_EQ(file(), "[S]\r\nk=\x80\x9A\x80?\r\n");
  EXPECT_EQ(o.LOADPrivateString(u"S", u"k", u"", ini()), u"\u20AC\u0161\u20AC?");
}

TEST_F(IniValues, AWriteThatCannotBeDoneReturnsZero) {
  EXPECT_EQ(o.SAVEPrivateString(u"S", u"k", u"v", u"C:\\manca\\a.ini"), 0);
  EXPECT_EQ(o.SAVEPrivateString(u"S", u"a=b", u"v", ini()), 0);
  EXPECT_EQ(o.SAVEPrivateInt(u"S]", u"k", 1, ini()), 0);
  // A line break in the value would end the entry and let "[Altra]" start a section of its own, so
  // the save is refused as a whole rather than cut at the break.
  EXPECT_EQ(o.SAVEPrivateString(u"S", u"k", u"riga\r\n[Altra]", ini()), 0);
  EXPECT_EQ(file(), "");
}

}  // namespace
}  // namespace qor
