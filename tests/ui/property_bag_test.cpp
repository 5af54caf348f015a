// The property bag as the list box, combo box, text box and form that tests
// and the qor tool hand to the helpers.
#include <gtest/gtest.h>

#include "qor/host.h"
#include "support/test_util.h"
#include "ui/controls.h"

using namespace qor;
using namespace qor::test;

namespace {

// Pins down how PropertyBag stands in for a control, since the other helper tests rely on it.
// Calling a list method updates the row array together with the selection, the item data and any
// counts the bag holds. A count it does not hold is worked out when read. Method calls are
// recorded in order, whereas reading a property through a call leaves no record.
class ControlBag : public ItalianTest {};

Variant call(const Bag& b, const char16_t* name, std::vector<Variant> args = {}) {
  return b->call(name, args);
}

// A list of three rows with the second selected, as a list box keeps it.
Bag threeRows() {
  // Holds ListCount and SelCount as properties, so AddItem, RemoveItem and Clear have to keep them
  // in step with the rows.
  Bag b = listOf({u"a", u"b", u"c"});
  b->set(u"ListIndex", Variant(int32_t{1}));
  b->set(u"ListCount", Variant(int32_t{3}));
  b->set(u"Selected", rows({Variant(false), Variant(true), Variant(false)}));
  b->set(u"ItemData", rows({Variant(10), Variant(20), Variant(30)}));
  b->set(u"SelCount", Variant(int32_t{1}));
  return b;
}

TEST_F(ControlBag, AddItemAndRemoveItemKeepTheListTogether) {
  struct Case {
    const char16_t* method;
    std::vector<Variant> args;
    std::vector<Variant> list;
    // Follows the selected row as it moves: inserting at 0 shifts it from 1 to 2, removing row 0
    // shifts it to 0, and removing the row itself gives -1.
    int32_t listIndex;
    std::vector<Variant> selected;
    // A new row starts with 0 here and unselected, at the place where its text went in.
    std::vector<Variant> itemData;
    int32_t selCount;
  };
  const Variant f(false), t(true);
  // The number 12.5 is stored as the text "12,5", with the decimal comma of the Italian settings.
  const Case cases[] = {
      {u"AddItem", {Variant(u"d")}, {u"a", u"b", u"c", u"d"}, 1, {f, t, f, f}, {10, 20, 30, 0}, 1},
      {u"AddItem", {Variant(u"z"), Variant(0)}, {u"z", u"a", u"b", u"c"}, 2, {f, f, t, f}, {0, 10, 20, 30}, 1},
      {u"AddItem", {Variant(12.5), Variant(2)}, {u"a", u"b", u"12,5", u"c"}, 1, {f, t, f, f}, {10, 20, 0, 30}, 1},
      {u"AddItem", {Variant(u"e"), Variant::missing()}, {u"a", u"b", u"c", u"e"}, 1, {f, t, f, f}, {10, 20, 30, 0}, 1},
      {u"RemoveItem", {Variant(0)}, {u"b", u"c"}, 0, {t, f}, {20, 30}, 1},
      {u"RemoveItem", {Variant(1)}, {u"a", u"c"}, -1, {f, f}, {10, 30}, 0},  // the selected row
      {u"RemoveItem", {Variant(2)}, {u"a", u"b"}, 1, {f, t}, {10, 20}, 1},
      {u"Clear", {}, {}, -1, {}, {}, 0},
  };
  for (const Case& c : cases) {
    // Built anew for each case, because the call changes it.
    const Bag b = threeRows();
    call(b, c.method, c.args);
    const std::string what = toUtf8(c.method) + " " + std::to_string(c.list.size());
    EXPECT_EQ(elements(b, u"List"), c.list) << what;
    EXPECT_EQ(b->get(u"ListCount"), Variant(int32_t(c.list.size()))) << what;
    EXPECT_EQ(b->get(u"ListIndex"), Variant(c.listIndex)) << what;
    EXPECT_EQ(elements(b, u"Selected"), c.selected) << what;
    EXPECT_EQ(elements(b, u"ItemData"), c.itemData) << what;
    EXPECT_EQ(b->get(u"SelCount"), Variant(c.selCount)) << what;
  }
}

TEST_F(ControlBag, AnIndexOutsideTheListIsRefused) {
  struct Case {
    const char16_t* method;
    std::vector<Variant> args;
    int32_t error;
  };
  // With three rows, 4 is too far for an insertion and 3 already too far for a removal. Bad
  // argument counts and a null text have errors of their own.
  const Case cases[] = {
      {u"AddItem", {Variant(u"x"), Variant(4)}, kInvalidCall},
      {u"AddItem", {Variant(u"x"), Variant(-1)}, kInvalidCall},
      {u"AddItem", {Variant::null()}, kInvalidNull},
      {u"AddItem", {}, kArgNotOptional},
      {u"AddItem", {Variant(u"x"), Variant(0), Variant(0)}, kWrongArgCount},
      {u"RemoveItem", {Variant(3)}, kInvalidCall},
      {u"RemoveItem", {Variant(-1)}, kInvalidCall},
      {u"RemoveItem", {}, kArgNotOptional},
      {u"Refresh", {Variant(1), Variant(2)}, kNoSuchMember},
  };
  for (const Case& c : cases) {
    const Bag b = threeRows();
    EXPECT_EQ(errorOf([&] { call(b, c.method, c.args); }), c.error) << toUtf8(c.method);
    // A refused call leaves the rows as they were.
    EXPECT_EQ(elements(b, u"List"), (std::vector<Variant>{u"a", u"b", u"c"}));
  }
}

TEST_F(ControlBag, ABagCountsItsRowsAndSelectionsWhenItHoldsNoCounts) {
  Bag b = bag();
  // Before there is a List there is nothing to count, so reading ListCount fails.
  EXPECT_EQ(errorOf([&] { b->get(u"ListCount"); }), kNoSuchMember);
  call(b, u"AddItem", {Variant(u"first")});  // a list starts with the first row
  EXPECT_EQ(elements(b, u"List"), std::vector<Variant>{u"first"});
  EXPECT_EQ(b->get(u"ListCount"), Variant(int32_t{1}));
  // The count was computed for the reader and not stored, so it cannot fall behind the rows.
  EXPECT_FALSE(b->has(u"ListCount"));
  // A nonzero number counts as selected like true does, so two of the three are counted.
  b->set(u"Selected", rows({Variant(true), Variant(int16_t{1}), Variant(0)}));
  EXPECT_EQ(b->get(u"SelCount"), Variant(int32_t{2}));
}

TEST_F(ControlBag, TextWidthIsHalfTheFontSizeACharacter) {
  const Bag form = bag({{u"Font", object(bag({{u"Size", Variant(9)}}))}});
  // Half of size 9 is 4.5 points, or 90 twips, so 4 characters give 360. Without a ScaleMode the
  // answer is in twips.
  EXPECT_EQ(call(form, u"TextWidth", {Variant(u"abcd")}), Variant(360.0));  // twips
  // In pixels the same text is 360 / 15 = 24.
  form->set(u"ScaleMode", Variant(int16_t{3}));
  EXPECT_EQ(call(form, u"TextWidth", {Variant(u"abcd")}), Variant(24.0));   // pixels
  EXPECT_EQ(errorOf([&] { call(bag(), u"TextWidth", {Variant(u"a")}); }), kNoSuchMember);
}

TEST_F(ControlBag, EveryMethodCallIsRecordedWithItsArguments) {
  const Bag b = bag({{u"Caption", Variant(u"Clienti")}, {u"List", rows({})}});
  call(b, u"SetFocus");
  // The name is recorded as the caller wrote it, here in small letters.
  call(b, u"line", {Variant(-2.0), Variant(3.5), Variant(10.0), Variant(5.0), Variant(255)});
  call(b, u"AddItem", {Variant(u"x")});
  // A property read by a call is not a method call.
  EXPECT_EQ(call(b, u"Caption"), Variant(u"Clienti"));
  // An argument on an array property picks the element, here the row just added.
  EXPECT_EQ(call(b, u"List", {Variant(0)}), Variant(u"x"));
  // Five calls were made, and the two that read properties are not among the three recorded.
  ASSERT_EQ(b->calls().size(), 3u);
  EXPECT_EQ(b->calls()[0].name, u"SetFocus");
  EXPECT_TRUE(b->calls()[0].args.empty());
  EXPECT_EQ(b->calls()[1].name, u"line");
  EXPECT_EQ(b->calls()[1].args,
            (std::vector<Variant>{Variant(-2.0), Variant(3.5), Variant(10.0), Variant(5.0), Variant(255)}));
  EXPECT_EQ(b->calls()[2].name, u"AddItem");
}

}  // namespace
