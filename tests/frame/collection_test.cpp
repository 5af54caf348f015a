/*
 * Checks Col_QOR, which holds shared Cl_QOR objects in the order they were added and finds them by
 * 1-based position or by a key that ignores case. The tests fill a collection through Add, then
 * call Item, Remove or NewEnum and compare the pointers with the objects they kept. A call that
 * fails must raise its numbered error and leave the order as it was, and an enumerator must keep
 * its own list when the collection changes later.
 */
#include <gtest/gtest.h>

#include "qor/col_qor.h"
#include "support/test_util.h"

using namespace qor;
using test::errorOf;

namespace {

// Three items: under "A", under "B", and without a key.
struct Three {
  Col_QOR col;
  // These references keep each object alive after the collection drops it, so the raw pointers
  // from order() can still be compared with them.
  std::shared_ptr<Cl_QOR> a, b, c;
  Three() {
    a = col.Add(nullptr, u"A");
    b = col.Add(nullptr, u"B");
    c = col.Add(nullptr);
  }
  std::vector<Cl_QOR*> order() const {
    std::vector<Cl_QOR*> v;
    for (const auto& i : col) v.push_back(i.get());
    return v;
  }
};

TEST(Collection, ItemsByPositionAndByKeyInTheOrderOfAddition) {
  EXPECT_EQ(Col_QOR().Count(), 0);
  Three t;
  EXPECT_EQ(t.col.Count(), 3);
  // The index and the item it names: 0 the first, 1 the second, 2 the third.
  const std::vector<std::pair<Variant, int>> cases = {
      {Variant(int32_t{1}), 0}, {Variant(int16_t{2}), 1}, {Variant(3.0), 2},
      {Variant(u"A"), 0},       {Variant(u"B"), 1},       {Variant(u"b"), 1},  // keys ignore case
      {Variant(2.5), 1},        {Variant(1.5), 1},        {Variant(float{0.6f}), 0},  // halves to even
      {Variant::date(3.0), 2},
  };
  // A fractional index is rounded to a position first: 2.5 becomes position 2, slot 1 here, and
  // 0.6 becomes position 1, slot 0.
  const Cl_QOR* items[] = {t.a.get(), t.b.get(), t.c.get()};
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(t.col.Item(cases[i].first).get(), items[cases[i].second]) << "case " << i;
}

TEST(Collection, AddMakesANewObjectHoldingTheDatMask) {
  Col_QOR col;
  auto mask = std::make_shared<PropertyBag>();
  auto first = col.Add(mask, u"k");
  auto second = col.Add(nullptr);
  EXPECT_EQ(first->DlF_DatMask(), mask);
  EXPECT_EQ(second->DlF_DatMask(), nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->nibble(16), u"1111");  // a fully made object
}

TEST(Collection, RemoveMovesTheLaterItemsUp) {
  Three t;
  t.col.Remove(Variant(int32_t{1}));
  EXPECT_EQ(t.order(), (std::vector<Cl_QOR*>{t.b.get(), t.c.get()}));
  EXPECT_EQ(t.col.Item(Variant(int32_t{1})), t.b);
  t.col.Remove(Variant(u"b"));
  EXPECT_EQ(t.order(), (std::vector<Cl_QOR*>{t.c.get()}));
  // A removed key is free again, and a removed object is no longer held.
  std::weak_ptr<Cl_QOR> gone = t.b;
  // The test's own reference has to go before the check: the weak pointer then expires only if
  // Remove released the collection's reference too.
  t.b.reset();
  EXPECT_TRUE(gone.expired());
  auto again = t.col.Add(nullptr, u"B");
  EXPECT_EQ(t.col.Item(Variant(u"B")), again);
  EXPECT_EQ(t.col.Count(), 2);
}

TEST(Collection, FailuresLeaveTheCollectionAsItWas) {
  auto array = Variant(SafeArray::vector(0, {Variant(int32_t{1})}));
  const std::vector<std::pair<Variant, int>> cases = {
      {Variant(int32_t{0}), 9},  {Variant(int32_t{4}), 9},  {Variant(-1.0), 9},
      {Variant(true), 9},        // True is -1
      {Variant(), 9},            // Empty is 0
      {Variant(3.5), 9},         // rounds to 4
      {Variant(u"C"), 5},        {Variant(u""), 5},         {Variant(u"1"), 5},  // a text is a key
      {Variant::null(), 94},     {Variant(1e10), 6},        {array, 13},
      {Variant(Variant::Object(std::make_shared<PropertyBag>())), 13},
  };
  for (const auto& c : cases) {
    // Named apart: clang 14 lets no lambda capture a structured binding.
    const Variant& index = c.first;
    const int number = c.second;
    // A new trio for each index, so that one case cannot disturb the next.
    Three t;
    EXPECT_EQ(errorOf([&] { t.col.Item(index); }), number) << "type " << static_cast<int>(index.type());
    EXPECT_EQ(errorOf([&] { t.col.Remove(index); }), number) << "type " << static_cast<int>(index.type());
    EXPECT_EQ(t.order(), (std::vector<Cl_QOR*>{t.a.get(), t.b.get(), t.c.get()}));
  }
}

TEST(Collection, ADuplicateKeyAddsNothing) {
  Three t;
  EXPECT_EQ(test::errorTextOf([&] { t.col.Add(nullptr, u"a"); }),
            "457 This key is already associated with an element of this collection");
  EXPECT_EQ(t.order(), (std::vector<Cl_QOR*>{t.a.get(), t.b.get(), t.c.get()}));
  t.col.Add(nullptr);  // items without a key never clash
  // An empty key is accepted as well; with the keyless item just added, the count goes from 3 to
  // 5.
  t.col.Add(nullptr, u"");
  EXPECT_EQ(t.col.Count(), 5);
}

TEST(Collection, TheEnumeratorIsASnapshotInOrder) {
  Three t;
  auto e = t.col.NewEnum();
  t.col.Remove(Variant(int32_t{2}));
  std::vector<Cl_QOR*> seen;
  for (const auto& i : e) seen.push_back(i.get());
  EXPECT_EQ(seen, (std::vector<Cl_QOR*>{t.a.get(), t.b.get(), t.c.get()}));
  // The loop above left the cursor of Next at the start. Skip(1) then passes b, still in the
  // snapshot although it was removed from the collection, and past the end Next returns null, even
  // after a further Skip.
  EXPECT_EQ(e.Next(), t.a);
  e.Skip(1);
  EXPECT_EQ(e.Next(), t.c);
  EXPECT_EQ(e.Next(), nullptr);
  e.Skip(5);
  EXPECT_EQ(e.Next(), nullptr);
  e.Reset();
  EXPECT_EQ(e.Next(), t.a);
  EXPECT_EQ(t.order(), (std::vector<Cl_QOR*>{t.a.get(), t.c.get()}));
}

}  // namespace
