// The form, input and colour helpers on property-bag text boxes and forms,
// with the recording platform for beeps, keys, windows and the clock.
#include <gtest/gtest.h>

#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"
#include "ui/controls.h"

using namespace qor;
using namespace qor::test;

namespace {

// Drives the helpers for key filtering, date and time masks, window layers, painting, colours and
// timers without a real window. Controls are property bags that keep their properties and record
// the method calls made on them, while the recording platform collects beeps, window positions,
// keys and searches. A test sets up a bag, calls Cl_QOR, then compares return value, changed
// arguments, bag and platform records. Tables whose counters would add up use a new platform for
// each case or compare against an earlier count.
class FormHelpers : public ItalianTest {
 protected:
  RecordingPlatform p_;
  Cl_QOR q_{p_};
};

TEST_F(FormHelpers, TestDecFiltersTheKeysOfANumericBox) {
  struct Case {
    // Numeric filtering depends on a tag that starts with a capital N: "N" and "Num" get it, "X"
    // and "n" do not.
    const char16_t* tag;
    const char16_t* text;
    const char16_t* selText;
    int32_t selStart;
    // Limits the digits after the separator. With -1 the limit is two, so "1,23" refuses another
    // digit and "1,2" takes one.
    int16_t maxDec;
    int16_t key;
    int16_t keyAfter;  // KeyA after the call
    // Can differ from the key: when a comma replaces the whole text, the box is emptied and the
    // key stays a comma, but the result is 0.
    int16_t result;
    const char16_t* textAfter;
    int beeps;
  };
  const Case cases[] = {
      {u"N", u"12", u"", 2, 2, '.', ',', ',', u"12", 0},       // the point types a comma
      {u"N", u"12,5", u"", 4, 2, ',', 0, 0, u"12,5", 1},       // a second separator
      {u"N", u"1.5", u"", 3, 2, '.', 0, 0, u"1.5", 1},
      {u"N", u"12,5", u"12,5", 0, 2, ',', ',', 0, u"", 0},     // typed over the whole text
      {u"N", u"12", u"", 2, 0, ',', 0, 0, u"12", 1},           // no decimals allowed
      {u"N", u"", u"", 0, 0, ',', ',', 0, u"", 0},             // an empty box is all selected
      {u"N", u"12,55", u"", 5, 2, '3', 0, 0, u"12,55", 1},     // a third decimal
      {u"N", u"12,55", u"", 1, 2, '3', '3', '3', u"12,55", 0}, // before the comma
      {u"N", u"12,5", u"", 4, 2, '3', '3', '3', u"12,5", 0},
      {u"N", u"1,23", u"", 4, -1, '4', 0, 0, u"1,23", 1},      // below 0: two decimals
      {u"N", u"1,2", u"", 3, -1, '4', '4', '4', u"1,2", 0},
      {u"N", u"12", u"", 2, 2, 'A', 0, 0, u"12", 1},
      {u"N", u"12", u"", 2, 2, 8, 8, 8, u"12", 0},             // backspace
      {u"Num", u"12,5", u"", 4, 2, '-', 0, 0, u"-12,5", 1},    // minus changes the sign
      {u"N", u"-3", u"", 2, 2, '-', 0, 0, u"3", 1},
      {u"N", u"", u"", 0, 2, '-', 0, 0, u"", 1},
      {u"X", u"12,5", u"", 4, 2, '.', ',', ',', u"12,5", 0},   // not numeric: only the point
      {u"X", u"12", u"", 2, 2, 'A', 'A', 'A', u"12", 0},
      {u"n", u"12", u"", 2, 2, 'A', 'A', 'A', u"12", 0},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    RecordingPlatform p;
    Cl_QOR q(p);
    const Bag box = bag({{u"Tag", Variant(c.tag)}, {u"Text", Variant(c.text)},
                         {u"SelText", Variant(c.selText)}, {u"SelStart", Variant(c.selStart)}});
    // TestDec changes the key through this variable; 0 means the key was swallowed.
    int16_t key = c.key;
    EXPECT_EQ(q.TestDec(object(box), key, c.maxDec, u""), c.result) << "case " << i;
    EXPECT_EQ(key, c.keyAfter) << "case " << i;
    EXPECT_EQ(box->get(u"Text"), Variant(c.textAfter)) << "case " << i;
    EXPECT_EQ(p.beeps, c.beeps) << "case " << i;
  }
}

TEST_F(FormHelpers, TestDecMinusOnATextThatIsNoNumberIsATypeMismatch) {
  // Changing the sign needs the text as a number. "12a" does not convert, and the error has to
  // leave the box as it was.
  const Bag box = bag({{u"Tag", Variant(u"N")}, {u"Text", Variant(u"12a")}});
  int16_t key = '-';
  EXPECT_EQ(errorOf([&] { q_.TestDec(object(box), key, 2, u""); }), kTypeMismatch);
  EXPECT_EQ(box->get(u"Text"), Variant(u"12a"));
}

TEST_F(FormHelpers, LostFocusDateCompletesTheMaskFromToday) {
  // Fixes today at 17 December 2026, the source of each missing part: "5_/__/____" keeps day 5 and
  // takes 12 and 2026.
  p_.setNow(serialFromParts(2026, 12, 17, 10, 30, 0));
  struct Case {
    const char16_t* text;
    int16_t result;
    const char16_t* after;
  };
  // A two-digit year is put in the 2000s, so 99 gives 2099. A mask with nothing typed is accepted
  // unchanged, and letters count as missing parts.
  const Case cases[] = {
      {u"5_/__/____", -1, u"05/12/2026"},  {u"01/01/06__", -1, u"01/01/2006"},
      {u"__/03/____", -1, u"17/03/2026"},  {u"1_/1_/99__", -1, u"01/01/2099"},
      {u"15/08/1995", -1, u"15/08/1995"},  {u"ab/cd/efgh", -1, u"17/12/2026"},
      {u"__/__/____", -1, u"__/__/____"},  {u"31/02/2026", 0, u"31/02/2026"},
      {u"45/__/____", 0, u"45/__/____"},
  };
  for (const Case& c : cases) {
    const Bag box = bag({{u"Text", Variant(c.text)}});
    // The platform is shared by the cases, so only the growth of the counter belongs to this one.
    const int beeps = p_.beeps;
    EXPECT_EQ(q_.LostFocusDate(object(box)), c.result) << toUtf8(c.text);
    EXPECT_EQ(box->get(u"Text"), Variant(c.after)) << toUtf8(c.text);
    // A refused date takes the focus back and beeps.
    const bool refused = c.result == 0;
    EXPECT_EQ(box->calls().size(), refused ? 1u : 0u) << toUtf8(c.text);
    if (refused) {
      EXPECT_EQ(box->calls()[0].name, u"SetFocus");
    }
    EXPECT_EQ(p_.beeps - beeps, refused ? 1 : 0) << toUtf8(c.text);
  }
  // Nothing makes it fail, not even a control that is none.
  EXPECT_EQ(q_.LostFocusDate(Variant(u"5_/__/____")), 0);
}

TEST_F(FormHelpers, LostFocusTimeCompletesTheMaskWithZeros) {
  // Makes the point the time separator, which the masks below use.
  setRegional(*parseRegional("it-IT;sTime=."));
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"9_.__", u"09.00"}, {u"12.3_", u"12.03"}, {u"__.__", u"__.__"}, {u"_7.45", u"00.45"}};  // read from the start: "_7" is 0
  for (const auto& [text, after] : cases) {
    const Bag box = bag({{u"Text", Variant(text)}});
    EXPECT_EQ(q_.LostFocusTime(object(box)), -1) << toUtf8(text);
    EXPECT_EQ(box->get(u"Text"), Variant(after));
  }
  // An hour of 25 is refused: the text stays, the control gets one call and there is one beep. The
  // count of 1 also shows that the accepted masks above were silent.
  const Bag bad = bag({{u"Text", Variant(u"25.00")}});
  EXPECT_EQ(q_.LostFocusTime(object(bad)), 0);
  EXPECT_EQ(bad->get(u"Text"), Variant(u"25.00"));
  EXPECT_EQ(bad->calls().size(), 1u);
  EXPECT_EQ(p_.beeps, 1);
}

TEST_F(FormHelpers, FormPrimoPianoMovesNothingAndSetsTheLayer) {
  // At 15 twips a pixel, Left 1500 becomes 100 and Width 4500 becomes 300.
  const Bag form = bag({{u"hWnd", Variant(9)}, {u"Left", Variant(1500)}, {u"Top", Variant(337.5)},
                        {u"Width", Variant(4500)}, {u"Height", Variant(3022.5)}});
  // The flag picks the layer alone: false passes -2 and true passes -1, with the same rectangle
  // both times.
  q_.FormPrimoPiano(form, false);
  q_.FormPrimoPiano(form, true);
  // 337.5 twips are 22.5 pixels and 3022.5 are 201.5: halves to even.
  EXPECT_EQ(p_.positions, (std::vector<RecordingPlatform::WindowPos>{{9, -2, 100, 22, 300, 202, 80},
                                                                     {9, -1, 100, 22, 300, 202, 80}}));
}

// A form 325 pixels high (300 painted) and its drawing settings.
Bag paintedForm() {
  // 4875 twips at 15 a pixel make the 325 pixels. The other three properties have values a test
  // can look for again after painting.
  return bag({{u"Height", Variant(4875)}, {u"ScaleMode", Variant(int16_t{1})},
              {u"DrawStyle", Variant(int16_t{0})}, {u"AutoRedraw", Variant(false)}});
}

// Red is the lowest byte, as in a Windows colour value: pure red is 255 and pure blue 255 x 65536.
int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Band k of the painting: its y and its colour.
std::pair<double, int32_t> band(const Bag& form, size_t k) {
  // Expects x, y, right edge, size and colour, in that order. The size is 5 for each band while y
  // moves on by 3, so neighbouring bands overlap by 2. Band 99 starts at 295.
  const auto& c = form->calls().at(k);
  EXPECT_EQ(c.name, u"Line");
  EXPECT_EQ(c.args.at(0), Variant(-2.0));
  EXPECT_EQ(c.args.at(2), Variant(28802.0));  // the screen's width + 2
  EXPECT_EQ(c.args.at(3), Variant(5.0));      // 300 / 100 + 2
  return {toDouble(c.args.at(1)), toLong(c.args.at(4))};
}

TEST_F(FormHelpers, FadeForm2PaintsAHundredBandsAndRestoresTheForm) {
  const Bag form = paintedForm();
  // The components of colours 2 and 3 are passed by reference, so they have to be variables.
  int16_t r2 = 255, g2 = 255, b2 = 255, r3 = 0, g3 = 0, b3 = 0;
  // Colour 2 is reached at 50 percent. Band 25 is halfway from 0 to 255, and band 99 is 49/50 of
  // the way back, which leaves 255 x 0.02 = 5.1, drawn as 5.
  q_.FadeForm2(object(form), 0, 0, 0, true, r2, g2, b2, 50, r3, g3, b3);
  ASSERT_EQ(form->calls().size(), 100u);
  EXPECT_EQ(band(form, 0), std::make_pair(-2.0, rgb(0, 0, 0)));    // black at the top
  EXPECT_EQ(band(form, 25).second, rgb(128, 128, 128));            // 127.5, even: 128
  EXPECT_EQ(band(form, 50).second, rgb(255, 255, 255));            // white in the middle
  EXPECT_EQ(band(form, 99).second, rgb(5, 5, 5));                  // nearly black at the bottom
  EXPECT_NEAR(band(form, 99).first, 0.99 * 300 - 2, 1e-9);
  // The three settings have to read as they did before the painting.
  EXPECT_EQ(form->get(u"ScaleMode"), Variant(int16_t{1}));
  EXPECT_EQ(form->get(u"DrawStyle"), Variant(int16_t{0}));
  EXPECT_EQ(form->get(u"AutoRedraw"), Variant(false));
}

TEST_F(FormHelpers, FadeForm2ComplementsTheColoursLeftOut) {
  const Bag form = paintedForm();
  int16_t r2 = -1, g2 = -1, b2 = -1, r3 = -1, g3 = -1, b3 = -1;
  // With colour 2 at -1, both it and colour 3 become the complement of colour 1: 255 - 10 = 245,
  // 255 - 20 = 235, 255 - 30 = 225. The results are written back to the variables.
  q_.FadeForm2(object(form), 10, 20, 30, true, r2, g2, b2, 0, r3, g3, b3);
  EXPECT_EQ((std::vector<int16_t>{r2, g2, b2, r3, g3, b3}),
            (std::vector<int16_t>{245, 235, 225, 245, 235, 225}));
  EXPECT_EQ(band(form, 0).second, rgb(10, 20, 30));
  // Colour 2 sits at 0 percent, so band 0 alone shows colour 1, and the rest run between two equal
  // colours.
  for (size_t k = 1; k < 100; ++k) EXPECT_EQ(band(form, k).second, rgb(245, 235, 225)) << k;

  // Colour 2 given, colour 3 left out: its -1 stays, and the components
  // below 0 that it gives are drawn as 0.
  const Bag second = paintedForm();
  r2 = 0, g2 = 100, b2 = 0, r3 = g3 = b3 = -1;
  q_.FadeForm2(object(second), 200, 0, 0, true, r2, g2, b2, 50, r3, g3, b3);
  EXPECT_EQ((std::vector<int16_t>{r2, g2, b2, r3, g3, b3}),
            (std::vector<int16_t>{0, 100, 0, -1, -1, -1}));
  // Band 99 weighs colour 2 by 0.02 and colour 3 by 0.98. Green comes to 1.02, while red and blue
  // come to -0.98 and are drawn as 0.
  EXPECT_EQ(band(second, 99).second, rgb(0, 1, 0));  // 100 x 0.02 - 0.98
}

TEST_F(FormHelpers, ColoursAsSixHexadecimalDigits) {
  struct Case {
    const char16_t* colour;
    const char16_t* negative;
    // The mean of the three components on the scale: 1A2B3C sums to 26 + 43 + 60 = 129, and 129 /
    // 765 x 1000 rounds to 169.
    int32_t luminosity;  // on the default scale of 1000
  };
  const Case cases[] = {
      {u"1A2B3C", u"E5D4C3", 169},  {u"FFF", u"FFF000", 353},     // laid out as 000FFF
      {u"ffffff", u"000000", 1000}, {u"000000", u"FFFFFF", 0},
      {u"808080", u"7F7F7F", 502},  {u"", u"FFFFFF", 0},
      {u" 1A ", u"FFFFE5", 34},                                   // trimmed, then laid out
      {u"G12345", u"FFDCBA", 136},  {u"1G2345", u"FEDCBA", 137},  // digits up to the first that is none
      {u"1234567", u"DCBA98", 271},                               // the last six
  };
  for (const Case& c : cases) {
    EXPECT_EQ(q_.Color_Negative(c.colour), c.negative) << toUtf8(c.colour);
    EXPECT_EQ(q_.Luminosity(c.colour), c.luminosity) << toUtf8(c.colour);
  }
  // On a scale of 765 the result is the plain sum, 15 + 255 = 270.
  EXPECT_EQ(q_.Luminosity(u"000FFF", 765), 270);
  // The scale may be negative; white returns it whole.
  EXPECT_EQ(q_.Luminosity(u"FFFFFF", -10), -10);
}

TEST_F(FormHelpers, TxtWidthInSixteenBits) {
  // The width is 105 a character plus 90, so 10 characters give 1140.
  const std::pair<int16_t, int32_t> cases[] = {{10, 1140}, {0, 90}, {311, 32745}, {-312, -32670}};
  for (const auto& [lun, width] : cases) EXPECT_EQ(q_.Txt_Width(lun), width) << lun;
  // 312 x 105 = 32760 still fits in 16 bits, but adding 90 passes 32767. For -313 the product,
  // -32865, is already out of range.
  EXPECT_EQ(errorOf([&] { q_.Txt_Width(312); }), kOverflow);
  EXPECT_EQ(errorOf([&] { q_.Txt_Width(-313); }), kOverflow);
}

TEST_F(FormHelpers, EjecWritesAFormFeedToTheOpenFile) {
  // Puts drive C on a scratch directory, so it has to exist before the path is mapped.
  ScratchPrefix prefix;
  FileTable& files = p_.files();
  const int16_t n = files.freeFile();
  files.open(n, p_.hostPath(u"C:\\stampa.prn"), FileMode::Output);
  files.print(n, u"riga");
  q_.ejec(Variant(fromUtf8(std::to_string(n))));  // the number as a text converts
  // Closing comes before reading the file back, and it also makes the number invalid for the next
  // check.
  files.close(n);
  EXPECT_EQ(ScratchPrefix::read(prefix.driveC() / "stampa.prn"), "riga\f");
  EXPECT_EQ(errorOf([&] { q_.ejec(Variant(n)); }), kBadFileNameOrNumber);
  EXPECT_EQ(errorOf([&] { q_.ejec(Variant::null()); }), kInvalidNull);
}

TEST_F(FormHelpers, TimerProcConfirmsTheDialogOnceAndStopsTheTimer) {
  struct Case {
    int32_t id;
    const char* expected;  // QOR_DIALOG_TITLE
    // The dialog is looked for only with id 20480. The timer is stopped in each case, even for
    // another id.
    bool searched;
    bool confirmed;
  };
  const Case cases[] = {
      {20480, nullptr, true, true},      {20480, "Attenzione", true, true},
      {20480, "Stampa", true, false},    {20481, nullptr, false, false},
  };
  for (const Case& c : cases) {
    ScopedEnv title("QOR_DIALOG_TITLE", c.expected);
    RecordingPlatform p;
    // Two windows share the title but not the class. Only 77 has the dialog class, so 11 must not
    // be brought forward.
    p.windows = {{u"ThunderRT6FormDC", u"Attenzione", 11}, {u"#32770", u"Attenzione", 77}};
    Cl_QOR q(p);
    q.TimerProc(5, 275, c.id, 123456);
    EXPECT_EQ(p.killedTimers, (std::vector<RecordingPlatform::Timer>{{5, c.id}}));
    std::vector<RecordingPlatform::Search> searches;
    // Without an expected title the search leaves the title open and takes the dialog by class
    // alone. "Stampa" is searched for but matches nothing, so no key is sent.
    if (c.searched)
      searches.push_back({u"#32770", c.expected ? std::optional<Text>(fromUtf8(c.expected)) : std::nullopt});
    EXPECT_EQ(p.searches, searches);
    EXPECT_EQ(p.foregrounds, c.confirmed ? std::vector<int32_t>{77} : std::vector<int32_t>{});
    EXPECT_EQ(p.keys, c.confirmed ? std::vector<Text>{u"{enter}"} : std::vector<Text>{});
  }
}

}  // namespace
