// Col_QOR called by name, as a late-bound host calls it.
#include <gtest/gtest.h>

#include "qor/cl_qor.h"
#include "qor/col_qor.h"
#include "qor/dispatch.h"
#include "support/test_util.h"

using namespace qor;

namespace {

class CollectionByName : public test::ItalianTest {
 protected:
  // Takes the arguments by value, so whatever the dispatcher writes back lands in this copy and a
  // test's own list stays reusable.
  Variant call(TextView name, std::vector<Variant> args = {}) { return dispatch::call(col, name, args); }
  // Inside the fixture this name hides test::errorOf, hence the qualified call in the body.
  int errorOf(TextView name, std::vector<Variant> args = {}) {
    return test::errorOf([&] { call(name, std::move(args)); });
  }
  Col_QOR col;
};

TEST_F(CollectionByName, PublishedOrderIdentifiersAndSignatures) {
  // Item and NewEnum carry the automation identifiers for the default member (0) and the
  // enumerator (-4). The others are 0x60030000 plus their position in the table, so moving an
  // entry changes its identifier: Remove, at position 3, is 0x60030003.
  const std::vector<std::pair<std::u16string_view, int32_t>> ids = {
      {u"Add", 0x60030000}, {u"Item", 0}, {u"Count", 0x60030002}, {u"Remove", 0x60030003}, {u"NewEnum", -4}};
  const std::vector<std::u16string_view> signatures = {
      u"Add(ByRef DlF_DatMask As Object, Optional ByRef sKey As String = \"\") As Cl_QOR",
      u"Item(ByRef vntIndexKey As Variant) As Cl_QOR (property)",
      u"Count As Long (property)",
      u"Remove(ByRef vntIndexKey As Variant)",
      u"NewEnum As Variant (property)",
  };
  const auto& members = dispatch::collectionMembers();
  // Stops the test on a mismatch, because the loop indexes both lists by the same i.
  ASSERT_EQ(members.size(), ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(members[i].name, ids[i].first);
    EXPECT_EQ(members[i].dispid, ids[i].second);
    EXPECT_EQ(dispatch::signature(members[i]), signatures[i]);
  }
  // Comparing addresses shows that the lookup returns the table's own entry, whatever the case of
  // the name.
  EXPECT_EQ(dispatch::findCollectionMember(u"newenum"), &members[4]);
  // A member of Cl_QOR, not of the collection, so the lookup gives null instead of raising an
  // error.
  EXPECT_EQ(dispatch::findCollectionMember(u"MettiADes"), nullptr);
}

TEST_F(CollectionByName, AddItemCountRemoveNewEnum) {
  auto mask = std::make_shared<PropertyBag>();
  EXPECT_EQ(call(u"Count").as<int32_t>(), 0);
  const Variant a = call(u"Add", {Variant(Variant::Object(mask)), Variant(u"A")});
  // An empty object reference is accepted as the mask; only a value that is no object is refused.
  const Variant b = call(u"add", {Variant(Variant::Object()), Variant(u"B")});
  const Variant c = call(u"ADD", {Variant(Variant::Object())});  // the key left out: none
  EXPECT_EQ(call(u"Count").as<int32_t>(), 3);
  const auto first = dispatch::utilityObjectOf(a);
  ASSERT_NE(first, nullptr);
  // The item shares the caller's bag: both pointers refer to the same object.
  EXPECT_EQ(first->DlF_DatMask(), mask);
  EXPECT_EQ(first, *col.begin());
  // Positions as any number, keys as texts without case.
  EXPECT_EQ(dispatch::utilityObjectOf(call(u"Item", {Variant(2.0)})), dispatch::utilityObjectOf(b));
  EXPECT_EQ(dispatch::utilityObjectOf(call(u"Item", {Variant(u"a")})), first);
  EXPECT_TRUE(call(u"Remove", {Variant(u"a")}).isEmpty());
  const Variant items = call(u"NewEnum");
  ASSERT_TRUE(items.isArray());
  const auto& data = items.array().data();
  // Must stop the test here, as data[0] and data[1] are read below.
  ASSERT_EQ(data.size(), 2u);
  // The array from NewEnum starts at 0, unlike the positions Item takes. With the first item
  // removed, it holds b and then c, in order of insertion.
  EXPECT_EQ(items.array().lbound(), 0);
  EXPECT_EQ(dispatch::utilityObjectOf(data[0]), dispatch::utilityObjectOf(b));
  EXPECT_EQ(dispatch::utilityObjectOf(data[1]), dispatch::utilityObjectOf(c));
}

TEST_F(CollectionByName, ErrorsOfTheCollectionAndOfTheCall) {
  // The one item present: it makes "K" a duplicate below, and leaves position 2 past the end and
  // position 0 before the start.
  call(u"Add", {Variant(Variant::Object()), Variant(u"k")});
  // An unknown key gives 5 but a position out of range 9. Too few arguments give 449, too many
  // 450, and an unknown name 438.
  const std::vector<std::tuple<std::u16string_view, std::vector<Variant>, int>> cases = {
      {u"Add", {Variant(Variant::Object()), Variant(u"K")}, 457},  // the key is there
      {u"Add", {Variant(u"x")}, 13},                               // not an object
      {u"Add", {}, 449},
      {u"Add", {Variant(Variant::Object()), Variant(u"a"), Variant(1)}, 450},
      {u"Add", {Variant(Variant::Object()), Variant::null()}, 94},  // the key converted to a text
      {u"Item", {Variant(u"nope")}, 5},
      {u"Item", {Variant(int32_t{2})}, 9},
      {u"Item", {}, 449},
      {u"Remove", {Variant(int32_t{0})}, 9},
      {u"Count", {Variant(int32_t{1})}, 450},
      {u"Nope", {}, 438},
  };
  for (const auto& [name, args, number] : cases)
    EXPECT_EQ(errorOf(name, args), number) << toUtf8(name);
  // None of the failed calls may add or remove an item.
  EXPECT_EQ(col.Count(), 1);
}

// An item reached by name is the Cl_QOR itself: its members and properties
// through the same call path as the object's own.
TEST_F(CollectionByName, AnItemIsTheUtilityObjectByName) {
  const Variant item = call(u"Add", {Variant(Variant::Object())});
  // The reference doesn't own the object; item and the collection keep it alive while o is used.
  HostObject& o = *item.as<Variant::Object>();
  std::vector<Variant> args = {Variant(u"ab"), Variant(int32_t{5})};
  EXPECT_EQ(o.call(u"MettiADes", args).text(), u"   ab");
  o.put(u"Usr_God", Variant(u"x"));
  EXPECT_EQ(o.get(u"usr_god").text(), u"x");
  // Reads through the typed object what was put by name, so both routes must reach the same state.
  EXPECT_EQ(dispatch::utilityObjectOf(item)->Usr_God(), u"x");
  EXPECT_EQ(test::errorOf([&] { o.get(u"Nope"); }), 438);
}

}  // namespace
