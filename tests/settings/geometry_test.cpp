/*
 * Checks how FormSizeLOAD and FormSizeSAVE keep a form's window state, place and size between
 * runs. They use DLLQor.ini, where the key made of the form's name and "_Size" holds
 * "state|top|left|height|width|" in twips. Loading turns the record into properties of the form,
 * within the limits of the screen and of a minimum size the caller passes by reference; saving
 * does the reverse. The fixture puts the file in a scratch prefix and uses property bags as forms.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "qor/cl_qor.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"

namespace qor {
namespace {

using test::errorOf;
using test::ScratchPrefix;

// The base class brings Italian settings, which is why fractions in the records carry a comma. The
// platform is declared before the object built from it, because members are constructed in that
// order.
class FormGeometry : public test::ItalianTest {
 protected:
  // A form of 3000 by 4000 twips at 200, 300.
  static std::shared_ptr<PropertyBag> form(int32_t border = 2, int16_t state = 0) {
    auto f = std::make_shared<PropertyBag>();
    f->set(u"Name", Variant(u"FrmClienti"));
    f->set(u"WindowState", Variant(state));
    f->set(u"Top", Variant(200.0f));
    f->set(u"Left", Variant(300.0f));
    f->set(u"Height", Variant(3000.0f));
    f->set(u"Width", Variant(4000.0f));
    f->set(u"BorderStyle", Variant(border));
    return f;
  }
  static double at(PropertyBag& f, TextView name) { return toDouble(f.get(name)); }
  std::string ini() const { return ScratchPrefix::read(scratch_.driveC() / "windows" / "DLLQor.ini"); }
  // Replaces the whole file, so nothing from an earlier record or an older key is left over.
  void setRecord(const std::string& record) const {
    ScratchPrefix::write(scratch_.driveC() / "windows" / "DLLQor.ini",
                         "[FormSize]\r\nFrmClienti_Size=" + record + "\r\n");
  }

  ScratchPrefix scratch_;
  test::RecordingPlatform p;
  Cl_QOR o{p};
};

TEST_F(FormGeometry, LoadAppliesTheRecordByTheFormsStateAndBorder) {
  struct Case {
    const char* record;  // nullptr: none saved
    int32_t border;
    // The minimum height and width the caller passes. They are large enough to be used as they
    // are, so the call must hand them back unchanged.
    int32_t h0, w0;
    // What the form must hold after the call. Wherever the load leaves a property alone, this is
    // the value form() gave it.
    double state, top, left, height, width;
  };
  // For the cases at the screen's edge: the screen is 1080 * 15 = 16200 twips high and 1920 * 15 =
  // 28800 wide. A top of 16099 and a left of 28700 are kept, while 16101 and 28701 become 0, so a
  // form has to start roughly 100 twips or more before the far edge. In the short record "0|100",
  // the missing height and width read as 0 and are then raised to the minimum, 4500 by 6000.
  const Case cases[] = {
      // First opening: normal, at 1, 1, with the minimum size.
      {nullptr, 2, 4500, 6000, 0, 1, 1, 4500, 6000},
      {"0|100|150|5000|7000|", 2, 4500, 6000, 0, 100, 150, 5000, 7000},
      {"0|100|150|5000|7000|", 5, 4500, 6000, 0, 100, 150, 5000, 7000},
      // Smaller than the minimum.
      {"0|100|150|2000|2000|", 2, 4500, 6000, 0, 100, 150, 4500, 6000},
      // Maximised: nothing of the record but the state.
      {"2|100|100|3000|3000|", 2, 4500, 6000, 2, 200, 300, 3000, 4000},
      // Saved minimised: opens normal at the saved place.
      {"1|100|100|5000|7000|", 2, 4500, 6000, 0, 100, 100, 5000, 7000},
      // Beyond the screen (1920 by 1080 pixels of 15 twips) or above it.
      {"0|16101|28701|5000|7000|", 2, 4500, 6000, 0, 0, 0, 5000, 7000},
      {"0|16099|28700|5000|7000|", 2, 4500, 6000, 0, 16099, 28700, 5000, 7000},
      {"0|-5|-1|5000|7000|", 2, 4500, 6000, 0, 0, 0, 5000, 7000},
      // A fixed border: the size stays the form's.
      {"0|100|100|5000|7000|", 1, 4500, 6000, 0, 100, 100, 3000, 4000},
      // Short or broken records read 0 for what is missing.
      {"0|100", 2, 4500, 6000, 0, 100, 0, 4500, 6000},
      {"x|y|z|w|v|", 2, 4500, 6000, 0, 0, 0, 4500, 6000},
      {"0|100,5|200|5000|7000|", 2, 4500, 6000, 0, 100.5, 200, 5000, 7000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record ? c.record : "(none)");
    if (c.record) {
      setRecord(c.record);
    } else {
      // Removing a file that does not exist is no error, so this case can stand anywhere in the
      // table.
      std::filesystem::remove(scratch_.driveC() / "windows" / "DLLQor.ini");
    }
    // A new form for each case; otherwise values applied by the case before would hide a property
    // that the load failed to set.
    auto f = form(c.border);
    int32_t h0 = c.h0, w0 = c.w0;
    o.FormSizeLOAD(f, h0, w0);
    EXPECT_EQ(at(*f, u"WindowState"), c.state);
    EXPECT_EQ(at(*f, u"Top"), c.top);
    EXPECT_EQ(at(*f, u"Left"), c.left);
    EXPECT_EQ(at(*f, u"Height"), c.height);
    EXPECT_EQ(at(*f, u"Width"), c.width);
    EXPECT_EQ(h0, c.h0);
    EXPECT_EQ(w0, c.w0);
  }
}

TEST_F(FormGeometry, AMinimumBelow1000IsTheFormsOwnSizeAndGoesBackToTheCaller) {
  auto f = form();
  // Shows that the form's own size is rounded to a whole number before it serves as the minimum:
  // 2999.5 becomes 3000, both in h0 and on the form.
  f->put(u"Height", Variant(2999.5));
  // 0 and 999 are both below 1000, so each is replaced by the form's own height or width.
  int32_t h0 = 0, w0 = 999;
  o.FormSizeLOAD(f, h0, w0);
  EXPECT_EQ(h0, 3000);
  EXPECT_EQ(w0, 4000);
  EXPECT_EQ(at(*f, u"Height"), 3000);
  EXPECT_EQ(at(*f, u"Top"), 1);
}

TEST_F(FormGeometry, SaveWritesTheRecordAndEmptiesTheOlderKeys) {
  // The older layout had one key for each property. The save empties those of this form but does
  // not delete them, and AltraT, which belongs to another form name, keeps its 5.
  ScratchPrefix::write(scratch_.driveC() / "windows" / "DLLQor.ini",
                       "[FormSize]\r\nFrmClientiT=120\r\nFrmClientiW=\r\nAltraT=5\r\n");
  auto f = form();
  // 1200.25 has an exact float value, so the record shows "1200,25" without stray digits.
  f->put(u"Top", Variant(1200.25f));
  f->put(u"Left", Variant(-30.0f));
  o.FormSizeSAVE(f);
  EXPECT_EQ(at(*f, u"Left"), 0);  // the form moves on the screen
  EXPECT_EQ(ini(),
            "[FormSize]\r\nFrmClientiT=\r\nFrmClientiW=\r\nAltraT=5\r\n"
            "FrmClienti_Size=0|1200,25|0|3000|4000|\r\n");

  // Maximised, only the state is written over the last normal record.
  setRecord("0|500|600|4000|5000|");
  o.FormSizeSAVE(form(2, 2));
  EXPECT_EQ(ini(), "[FormSize]\r\nFrmClienti_Size=2|500|600|4000|5000|\r\n");
  // Without the file there is no normal record to keep, so the minimised save below writes 1, 1 as
  // the place and 1500 by 1500 as the size.
  std::filesystem::remove(scratch_.driveC() / "windows" / "DLLQor.ini");
  o.FormSizeSAVE(form(2, 1));
  EXPECT_EQ(ini(), "[FormSize]\r\nFrmClienti_Size=1|1|1|1500|1500|\r\n");

  // What one saves the other restores.
  auto g = form();
  // 700 is neither form()'s own 200 nor the 1 of a first opening, so h can have got it only from
  // the saved record.
  g->put(u"Top", Variant(700.0f));
  o.FormSizeSAVE(g);
  auto h = form();
  int32_t h0 = 1000, w0 = 1000;
  o.FormSizeLOAD(h, h0, w0);
  EXPECT_EQ(at(*h, u"Top"), 700);
}

TEST_F(FormGeometry, WhatIsNotAnOrdinaryFormIsRefusedBeforeAnythingIsDone) {
  auto mdi = form();
  mdi->set(u"MDIForm", Variant(true));
  int32_t h0 = 0, w0 = 0;
  EXPECT_EQ(errorOf([&] { o.FormSizeLOAD(mdi, h0, w0); }), kTypeMismatch);
  // Still 0: the refusal comes before the minimum is replaced by the form's own size, which would
  // have made it 3000.
  EXPECT_EQ(h0, 0);
  EXPECT_EQ(errorOf([&] { o.FormSizeSAVE(mdi); }), kTypeMismatch);
  // Neither refused call has written to the file.
  EXPECT_EQ(ini(), "");
  EXPECT_EQ(errorOf([&] { o.FormSizeSAVE(nullptr); }), kObjectNotSet);
  // An object without the needed properties fails differently from no object at all.
  auto bare = std::make_shared<PropertyBag>();
  EXPECT_EQ(errorOf([&] { o.FormSizeSAVE(bare); }), kNoSuchMember);
}

}  // namespace
}  // namespace qor
