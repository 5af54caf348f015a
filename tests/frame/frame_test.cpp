#include <gtest/gtest.h>

#include "qor/cl_qor.h"

using namespace qor;

namespace {

TEST(Frame, NibbleTableOfANewObject) {
  Cl_QOR o;
  EXPECT_EQ(o.nibble(0), u"0000");
  EXPECT_EQ(o.nibble(1), u"0000");
  EXPECT_EQ(o.nibble(2), u"0001");
  EXPECT_EQ(o.nibble(11), u"1010");
  EXPECT_EQ(o.nibble(16), u"1111");
  o.Class_Initialize();  // refills the same values
  o.BinInit();           // does nothing
  EXPECT_EQ(o.nibble(16), u"1111");
  EXPECT_EQ(o.nibble(0), u"0000");
}

TEST(Frame, PropertiesStartEmptyAndHoldWhatIsSet) {
  Cl_QOR o;
  EXPECT_EQ(o.DlF_DatMask(), nullptr);
  EXPECT_EQ(o.DlF_TimMask(), nullptr);
  EXPECT_EQ(o.Usr_PDummy(), u"");
  auto bag = std::make_shared<PropertyBag>();
  o.DlF_TimMask(bag);
  EXPECT_EQ(bag.use_count(), 2);  // the object holds a reference
  o.DlF_TimMask(nullptr);         // setting no object releases it
  EXPECT_EQ(bag.use_count(), 1);
  o.Usr_PGod(u"x");
  EXPECT_EQ(o.Usr_PGod(), u"x");
}

TEST(Frame, ByRefBindsToTheCallersVariableOrHoldsItsOwn) {
  auto twice = [](ByRef<int16_t> v) { v = static_cast<int16_t>(v.get() * 2); };
  int16_t mine = 4;
  twice(mine);
  EXPECT_EQ(mine, 8);
  twice(int16_t{3});  // a literal is fine; nothing to write back to
}

}  // namespace
