// The list and combo helpers on property-bag list boxes, combo boxes and
// option groups, with the recording platform for boxes, beeps and messages.
#include <gtest/gtest.h>

#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/test_util.h"
#include "ui/controls.h"

using namespace qor;
using namespace qor::test;

namespace {

// Exercises row searches, selection checks and width measuring on list boxes, combo boxes and
// option groups made of property bags. The search helpers split rows into fields and return a
// zero-based row, and some also move a start position or a selection. The width helpers borrow a
// form to measure text, convert the result to pixels and send it to a window, which the recording
// platform keeps as a message. Several arguments are passed by reference, so the tests check them
// after the call along with the result.
class ListHelpers : public ItalianTest {
 protected:
  RecordingPlatform p_;
  Cl_QOR q_{p_};
};

TEST_F(ListHelpers, QualeFindsTheRowWhoseCodeIsTxt) {
  // Blanks around the codes and the bar are deliberate: fields and rows are trimmed before the
  // comparison.
  const Bag list = listOf({u"A01|Alfa", u"B02|Beta", u"  C03 |  Gamma ", u"  D04  "});
  struct Case {
    const char16_t* txt;
    // Fields count from 1. A field the row does not have, such as 3 here, matches nothing.
    int16_t posPipe;
    int32_t row;
  };
  const Case cases[] = {
      {u"B02", 1, 1},   {u"B02", 0, -1},          // 0 compares the whole row
      {u"Bet", -1, 1},  {u"Beta", 2, 1},          // below 0: a part of the row
      {u"b02", 1, -1},  {u" B02", 1, -1},         // exact; Txt is not trimmed
      {u"C03", 1, 2},   {u"Gamma", 2, 2},         // fields trimmed
      {u"C03 |  Gamma", 0, 2}, {u"D04", 0, 3},    // whole rows trimmed
      {u"amm", -1, 2},  {u"Alfa", 3, -1},  {u"", 1, -1},
  };
  for (const Case& c : cases) {
    // The list and combo versions have to agree on each case, so both run over the same rows.
    EXPECT_EQ(q_.QualeLst(list, c.txt, c.posPipe), c.row) << toUtf8(c.txt) << " " << c.posPipe;
    EXPECT_EQ(q_.QualeCmb(list, c.txt, c.posPipe), c.row) << toUtf8(c.txt) << " " << c.posPipe;
  }
}

TEST_F(ListHelpers, AnEmptyCodeDoesNotTouchTheControl) {
  // The empty code is answered with -1 before the control is used, so even a null one passes. With
  // a code the null control raises an error.
  EXPECT_EQ(q_.QualeCmb(nullptr, u""), -1);
  EXPECT_EQ(q_.QualeCmbP(nullptr, u""), -1);
  EXPECT_EQ(errorOf([&] { q_.QualeCmb(nullptr, u"A"); }), kObjectNotSet);
  EXPECT_EQ(q_.QualeCmb(listOf({}), u"A"), -1);
}

TEST_F(ListHelpers, QualePSearchesFromStartIdxWithItsSeparator) {
  const Bag combo = listOf({u" 1 ;a", u"2;b", u"1; c "});
  struct Case {
    const char16_t* txt;
    int16_t posPipe;
    // The first row to look at. The result still counts from the top of the list: searching "1"
    // from row 1 returns 2.
    int32_t startIdx;
    int32_t row;
  };
  const Case cases[] = {
      {u"1", 1, 0, 0}, {u"1", 1, 1, 2}, {u"1", 1, 2, 2},
      {u"2", 1, 2, -1},  // only row 2 is searched
      {u"1", 1, 3, -1},  // past the last row
      {u"c", 2, 0, 2},   {u"2;b", 0, 0, 1}, {u";", -1, 1, 1},
  };
  for (const Case& c : cases) {
    // The separator is an argument here, so these rows use a semicolon instead of the bar.
    EXPECT_EQ(q_.QualeCmbP(combo, c.txt, c.posPipe, u";", c.startIdx), c.row) << c.startIdx;
    EXPECT_EQ(q_.QualeLstP(combo, c.txt, c.posPipe, u";", c.startIdx), c.row) << c.startIdx;
  }
  // A row before the first is the control's to refuse.
  EXPECT_EQ(errorOf([&] { q_.QualeCmbP(combo, u"1", 1, u";", -1); }), kSubscript);
}

TEST_F(ListHelpers, LstFindWalksTheMatchesAndWraps) {
  const Bag list = listOf({u"1|a", u"2|b", u"1|c"});
  // Carries over from step to step, as does the list's selection, so the order of the steps
  // matters.
  int16_t start = 0;
  struct Step {
    Variant code;
    int32_t result;
    // The row after the hit, where the next search begins. A hit in row 2 of three rows gives 0.
    int16_t start;
    int32_t selected;
  };
  const Step steps[] = {
      {Variant(1), 0, 1, 0},       {Variant(1), 2, 0, 2},  // back to the top after the last row
      {Variant(u" 1 "), 0, 1, 0},  // the code is trimmed
      {Variant(u"9"), 0, 1, 0},    // a miss changes nothing
      {Variant::null(), 0, 1, 0},  {Variant(2.0), 1, 2, 1},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    // The code is compared as text: the numbers 1 and 2.0 match the fields "1" and "2". A miss or
    // a null code returns 0 and leaves start and ListIndex alone.
    EXPECT_EQ(q_.LstFind(list, s.code, start), s.result) << "step " << i;
    EXPECT_EQ(start, s.start) << "step " << i;
    EXPECT_EQ(list->get(u"ListIndex"), Variant(s.selected)) << "step " << i;
  }
  start = 3;  // not below ListCount: nothing is searched
  // ListIndex is 1 from the last step, so the 0 shows that the result is not the current
  // selection.
  EXPECT_EQ(q_.LstFind(list, Variant(1), start), 0);
  EXPECT_EQ(start, 3);
  start = 0;
  // Field 2 is searched here, and "b" stands in row 1.
  EXPECT_EQ(q_.LstFind(list, Variant(u"b"), start, 2, u"|"), 1);  // another field
}

TEST_F(ListHelpers, QualeOptFindsTheChosenButtonAndLeavesTheCount) {
  // Imitates an option group: Count gives the number of buttons, and Item holds one object with a
  // Value for each.
  auto group = [](std::vector<bool> values) {
    std::vector<Variant> items;
    for (bool v : values) items.push_back(object(bag({{u"Value", Variant(v)}})));
    return object(bag({{u"Count", Variant(int16_t(values.size()))}, {u"Item", rows(items)}}));
  };
  // Zero asks for the whole group, and the call replaces it with the group's Count.
  int16_t n = 0;
  EXPECT_EQ(q_.QualeOpt(group({false, true, false}), n), 1);
  EXPECT_EQ(n, 3);
  n = 2;  // only the first two are looked at
  EXPECT_EQ(q_.QualeOpt(group({false, false, true}), n), -1);
  EXPECT_EQ(n, 2);
  n = 0;
  EXPECT_EQ(q_.QualeOpt(group({}), n), -1);
  EXPECT_EQ(n, 0);
  // A plain text is no object, so it is refused.
  EXPECT_EQ(errorOf([&] { q_.QualeOpt(Variant(u"Opt")); }), kObjectRequired);
}

TEST_F(ListHelpers, SetCmbPosSelectsTheRowOrTheFirst) {
  // Positions inside the list are kept; -1 and 3 lie outside the three rows and fall back to row
  // 0.
  const std::pair<int32_t, int32_t> cases[] = {{1, 1}, {2, 2}, {-1, 0}, {3, 0}};
  for (const auto& [pos, selected] : cases) {
    const Bag combo = listOf({u"a", u"b", u"c"});
    q_.Set_CmbPos(combo, pos);
    EXPECT_EQ(combo->get(u"ListIndex"), Variant(selected)) << pos;
  }
  const Bag empty = listOf({});
  // An empty list has no first row to fall back on, so the selection stays at -1.
  q_.Set_CmbPos(empty, 0);
  EXPECT_EQ(empty->get(u"ListIndex"), Variant(int32_t{-1}));
}

TEST_F(ListHelpers, TestListSelectTellsTheUserWhatIsMissing) {
  struct Case {
    std::vector<Variant> rows;
    int32_t selected;
    const char16_t* caption;
    // When false, having rows is enough and a missing selection is accepted.
    bool selToo;
    bool result;
    const char16_t* text;  // the box, nullptr for none
    const char16_t* title;
  };
  const Case cases[] = {
      {{}, 0, u"", true, false, u"Nessun dato in elenco !!", u"TestListSelect"},
      {{}, 0, u"Clienti", false, false, u"Nessun dato in elenco !!", u"Clienti"},
      {{u"a"}, 0, u"Clienti", true, false, u"Nessun dato selezionato !!", u"Clienti"},
      {{u"a"}, 0, u"", false, true, nullptr, u"TestListSelect"},
      {{u"a"}, 1, u"Clienti", true, true, nullptr, u"Clienti"},
  };
  for (const Case& c : cases) {
    RecordingPlatform p;
    Cl_QOR q(p);
    const Bag list = listOf(c.rows);
    list->set(u"SelCount", Variant(c.selected));
    // A copy, because the call fills an empty caption with its own title, even when no box is
    // shown.
    Text caption = c.caption;
    EXPECT_EQ(q.TestListSelect(list, caption, c.selToo), c.result);
    EXPECT_EQ(caption, c.title);
    ASSERT_EQ(p.boxes.size(), c.text ? 1u : 0u);
    EXPECT_EQ(p.beeps, c.text ? 1 : 0);
    if (!c.text) continue;
    EXPECT_EQ(p.boxes[0].text, c.text);
    EXPECT_EQ(p.boxes[0].title, c.title);
    EXPECT_EQ(p.boxes[0].icon, MsgIcon::Critical);
    EXPECT_EQ(p.boxes[0].buttons, MsgButtons::OK);
  }
}

// A list in a form measured in twips: the list's font is Courier at Size,
// the form's Arial 12.
struct Measured {
  // The form's font differs from the list's in name and size, so a measurement in the wrong font
  // or a font not put back shows up.
  Bag form = bag({{u"ScaleMode", Variant(int16_t{1})},
                  {u"Font", object(bag({{u"Name", Variant(u"Arial")}, {u"Size", Variant(12)}}))}});
  Bag list;
  Measured(std::vector<Variant> items, double size) : list(listOf(std::move(items))) {
    // The handle that the width messages are expected to go to.
    list->set(u"hWnd", Variant(int32_t{300}));
    list->set(u"Container", object(form));
    list->set(u"Font", object(bag({{u"Name", Variant(u"Courier")}, {u"Size", Variant(size)}})));
  }
  // Turns the calls recorded by the form into texts such as "TextWidth abc", in call order.
  std::vector<Text> measured() const {
    std::vector<Text> out;
    for (const auto& c : form->calls()) out.push_back(c.name + u" " + c.args.at(0).text());
    return out;
  }
};

TEST_F(ListHelpers, GetListWdtMeasuresInTheListsFontInPixels) {
  struct Case {
    // At size 9 a character is 90 twips: 8 characters are 720, which is 48 pixels at 15 twips and
    // 60 at 12. At 8.25, 3 characters are 247.5 twips, or 16.5 pixels, rounded to 16.
    const char16_t* row;
    double size;
    int32_t twipsPerPixel;
    int32_t width;
  };
  // The bag's font is Size x 10 twips a character.
  const Case cases[] = {
      {u"abcdefgh", 9, 15, 48},   // 720 twips
      {u"abcdefgh", 9, 12, 60},   // another screen
      {u"abc", 8.25, 15, 16},     // 16.5 pixels: halves to even
      {u"abcde", 8.25, 15, 28},   // 27.5
      {u"", 9, 15, 0},
  };
  for (const Case& c : cases) {
    Measured m({c.row}, c.size);
    // The divisor comes from the display, so the same row gives another width when this changes.
    p_.display->set(u"TwipsPerPixelX", Variant(c.twipsPerPixel));
    EXPECT_EQ(q_.GetListWdt(m.list, 0), c.width) << toUtf8(c.row);
    // The form measured in the list's font and got its own back.
    auto font = m.form->get(u"Font").as<Variant::Object>();
    EXPECT_EQ(font->get(u"Name"), Variant(u"Arial"));
    EXPECT_EQ(font->get(u"Size"), Variant(12));
  }
  // A form in pixels measures in pixels, with no division.
  Measured m({u"abcdefgh"}, 9);
  const Bag pixels = bag({{u"ScaleMode", Variant(int16_t{3})},
                          {u"Font", object(bag({{u"Name", Variant(u"X")}, {u"Size", Variant(1)}}))}});
  // A form passed in measures instead of the container, whose call list stays empty. 8 characters
  // of 6 pixels are 48.
  EXPECT_EQ(q_.GetListWdt(m.list, 0, object(pixels)), 48);
  EXPECT_TRUE(m.form->calls().empty());
  EXPECT_EQ(errorOf([&] { q_.GetListWdt(m.list, 1); }), kSubscript);  // no row 1
}

// A host that hands out a new reference at each reading of an object
// property (a font, a container, a button), as automation hosts and the Qt
// adapter do: the object lives only while the caller holds it.
class FreshReferences : public HostObject {
 public:
  explicit FreshReferences(Variant::Object to) : to_(std::move(to)) {}
  Variant get(TextView name, const Variant* index = nullptr) override {
    Variant v = to_->get(name, index);
    if (v.isObject() && v.as<Variant::Object>())
      return Variant(Variant::Object(std::make_shared<FreshReferences>(v.as<Variant::Object>())));
    return v;
  }
  void put(TextView name, const Variant& value, const Variant* index = nullptr) override {
    to_->put(name, value, index);
  }
  Variant call(TextView name, std::span<Variant> args) override { return to_->call(name, args); }

 private:
  Variant::Object to_;
};

TEST_F(ListHelpers, TheObjectsAHostHandsOutLiveAsLongAsTheyAreUsed) {
  Measured m({u"abcdefgh"}, 9);
  auto fresh = std::make_shared<FreshReferences>(m.list);
  EXPECT_EQ(q_.GetListWdt(fresh, 0), 48);
  EXPECT_EQ(m.form->get(u"Font").as<Variant::Object>()->get(u"Name"), Variant(u"Arial"));
  std::vector<Variant> items;
  for (bool v : {false, false, true}) items.push_back(object(bag({{u"Value", Variant(v)}})));
  const Bag group = bag({{u"Count", Variant(int16_t{3})}, {u"Item", rows(items)}});
  int16_t n = 0;
  EXPECT_EQ(q_.QualeOpt(Variant(Variant::Object(std::make_shared<FreshReferences>(group))), n), 2);
}

TEST_F(ListHelpers, AllargaListSetsTheExtentOfTheWiderRowPlusAMargin) {
  struct Case {
    std::vector<Variant> rows;
    int32_t pos;
    bool withForm;
    // The measured pixels plus 4: "abcdefgh" gives 48 + 4 = 52 and "abc" gives 18 + 4 = 22.
    int32_t extent;
    std::vector<Text> measured;  // by the list's container
  };
  const Case cases[] = {
      {{u"abc", u"abcdefgh"}, 0, false, 52, {u"TextWidth abc", u"TextWidth abcdefgh"}},
      {{u"abcdefgh", u"abc"}, 0, false, 52, {u"TextWidth abcdefgh", u"TextWidth abc"}},
      {{u"abc", u"abcdefgh", u"x"}, 2, false, 10, {u"TextWidth x"}},
      {{u"abc"}, 0, false, 22, {u"TextWidth abc"}},
      // With a form only row Pos is measured, by the form.
      {{u"abc", u"abcdefgh"}, 0, true, 22, {}},
  };
  for (const Case& c : cases) {
    RecordingPlatform p;
    Cl_QOR q(p);
    Measured m(c.rows, 9);
    // This form's own font has size 1, so an extent of 22 is reached only if it measured in the
    // list's font; its own would give 6.
    const Variant form = c.withForm ? object(bag({{u"ScaleMode", Variant(int16_t{1})},
                                                  {u"Font", object(bag({{u"Name", Variant(u"A")},
                                                                        {u"Size", Variant(1)}}))}}))
                                    : Variant::missing();
    q.AllargaList(m.list, c.pos, form);
    // 0x194 is 404, the same message SetListHScroll sends.
    EXPECT_EQ(p.messages, (std::vector<RecordingPlatform::Message>{{300, 0x194, c.extent, 0}}));
    EXPECT_EQ(p.events, 1);
    EXPECT_EQ(m.measured(), c.measured);
  }
}

TEST_F(ListHelpers, WidthsAreSentToTheWindows) {
  q_.SetListHScroll(5, 120);
  // The list version takes a handle, while this one reads hWnd from the control, so a bag without
  // it raises an error.
  q_.SetComboWidth(bag({{u"hWnd", Variant(6)}}), 200);
  EXPECT_EQ(p_.messages,
            (std::vector<RecordingPlatform::Message>{{5, 404, 120, 0}, {6, 352, 200, 0}}));
  EXPECT_EQ(errorOf([&] { q_.SetComboWidth(bag(), 1); }), kNoSuchMember);
}

}  // namespace
