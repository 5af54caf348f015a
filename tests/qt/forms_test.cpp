// Forms and text boxes on real widgets: a date typed and left, the gradient
// painted on a form, a form's geometry saved and restored, and the invoice
// example's picture.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "qor/cl_qor.h"
#include "qor/qt.h"
#include "qt/qt_support.h"
#include "support/recording_platform.h"
#include "support/scratch.h"
#include "support/test_util.h"
#include "ui/controls.h"

using namespace qor;
using namespace qor::test;

namespace {

// The Qt platform with its clock pinned.
class PinnedQtPlatform : public qt::QtPlatform {
 public:
  double today = serialFromParts(2026, 12, 17, 10, 30, 0);
  double now() override { return today; }
};

class QtForms : public ItalianTest {
 protected:
  PinnedQtPlatform p_;
  Cl_QOR q_{p_};
};

TEST_F(QtForms, ADateTypedAndLeftIsCompleted) {
  QWidget form;
  auto* date = new QLineEdit(&form);
  date->setInputMask(QStringLiteral("00/00/0000;_"));
  auto* next = new QLineEdit(&form);
  auto* layout = new QVBoxLayout(&form);
  layout->addWidget(date);
  layout->addWidget(next);
  std::vector<int16_t> results;
  auto box = qt::textBox(date);
  qt::onLostFocus(date, [&] { results.push_back(q_.LostFocusDate(Variant(box))); });
  ASSERT_TRUE(showActive(form));
  EXPECT_EQ(box->get(u"Text"), Variant(u"__/__/____"));

  struct Case {
    const char* typed;
    const char16_t* shown;   // the text before leaving
    const char16_t* after;   // and after
    int16_t result;
    bool focusBack;
  };
  const Case cases[] = {
      {"5", u"5_/__/____", u"05/12/2026", -1, false},
      {"010106", u"01/01/06__", u"01/01/2006", -1, false},
      {"", u"__/__/____", u"__/__/____", -1, false},
      {"31022026", u"31/02/2026", u"31/02/2026", 0, true},
  };
  for (const Case& c : cases) {
    date->setFocus();
    date->clear();
    date->setCursorPosition(0);
    QTest::keyClicks(date, QString::fromLatin1(c.typed));
    EXPECT_EQ(box->get(u"Text"), Variant(c.shown)) << c.typed;
    results.clear();
    QTest::keyClick(date, Qt::Key_Tab);  // leaves the field
    QCoreApplication::processEvents();
    ASSERT_EQ(results.size(), 1u) << c.typed;
    EXPECT_EQ(results[0], c.result) << c.typed;
    EXPECT_EQ(box->get(u"Text"), Variant(c.after)) << c.typed;
    EXPECT_EQ(date->hasFocus(), c.focusBack) << c.typed;
  }
}

TEST_F(QtForms, TheTextBoxSelectionIsTheLineEdits) {
  QLineEdit e(QStringLiteral("12,55"));
  auto box = qt::textBox(&e);
  e.setSelection(1, 3);
  EXPECT_EQ(box->get(u"SelStart"), Variant(int32_t{1}));
  EXPECT_EQ(box->get(u"SelLength"), Variant(int32_t{3}));
  EXPECT_EQ(box->get(u"SelText"), Variant(u"2,5"));
  e.setProperty("Tag", QStringLiteral("N"));
  int16_t key = '.';
  EXPECT_EQ(q_.TestDec(Variant(box), key, 2, u""), 0);  // a second separator
  EXPECT_EQ(key, 0);
  key = '-';
  q_.TestDec(Variant(box), key, 2, u"");
  EXPECT_EQ(e.text(), QStringLiteral("-12,55"));
  box->put(u"SelStart", Variant(int32_t{99}));
  EXPECT_EQ(e.cursorPosition(), 6);
  box->put(u"SelLength", Variant(int32_t{0}));
  EXPECT_FALSE(e.hasSelectedText());
}

TEST_F(QtForms, TestDecFiltersTheKeysTyped) {
  QWidget form;
  auto* price = new QLineEdit(&form);
  price->setProperty("Tag", QStringLiteral("N"));
  auto box = qt::textBox(price);
  std::vector<int16_t> seen;
  qt::onKeyPress(price, [&](int16_t& key) {
    seen.push_back(key);
    q_.TestDec(Variant(box), key, 2, u"");
  });
  ASSERT_TRUE(showActive(form));
  price->setFocus();
  struct Case {
    const char* typed;
    const char* text;
  };
  const Case cases[] = {
      {"12.5", "12,5"},    // the point types the comma
      {"12,5,", "12,5"},   // one separator
      {"1a2", "12"},       // not a digit
      {"12,555", "12,55"}, // two decimals at most
      {"12,5-", "-12,5"},  // minus changes the sign
  };
  for (const Case& c : cases) {
    price->clear();
    QTest::keyClicks(price, QString::fromLatin1(c.typed));
    EXPECT_EQ(price->text(), QString::fromLatin1(c.text)) << c.typed;
  }
  QTest::keyClick(price, Qt::Key_Backspace);
  EXPECT_EQ(price->text(), QStringLiteral("-12,"));
  EXPECT_EQ(seen.back(), 8);
}

TEST_F(QtForms, FadeForm2PaintsTheBandsOnTheForm) {
  QWidget form;
  form.resize(300, 1025);  // bands of 10 pixels: H = 1025 - 25
  auto f = qt::form(&form);
  int16_t r2 = 255, g2 = 255, b2 = 255, r3 = 0, g3 = 0, b3 = 0;
  q_.FadeForm2(Variant(f), 0, 0, 0, true, r2, g2, b2, 50, r3, g3, b3);
  const QImage picture = form.grab().toImage();
  // Band k from 10 k - 2 to 10 k + 10, under band k + 1 from 10 k + 8: the
  // first in colour 1, band 20 at 0.4 of colour 2, the last (t 0.99) at
  // 0.02 of it, ending at 1000; below it the form's own colour.
  struct Pixel {
    int x, y, grey;
  };
  for (const Pixel p : {Pixel{0, 0, 0}, Pixel{299, 7, 0}, Pixel{150, 200, 102}, Pixel{10, 988, 5},
                        Pixel{299, 999, 5}})
    EXPECT_EQ(picture.pixelColor(p.x, p.y), QColor(p.grey, p.grey, p.grey)) << p.y;
  EXPECT_EQ(picture.pixelColor(10, 1005), form.palette().color(QPalette::Window));
  // Every band in the colour the same call gives a property-bag form of
  // that height: rows 10 k to 10 k + 7 are band k's alone.
  RecordingPlatform recording;
  recording.display->set(u"TwipsPerPixelY", Variant(qt::twipsPerPixelY()));
  Cl_QOR onBag(recording);
  const Bag bagForm = bag({{u"Height", f->get(u"Height")}, {u"ScaleMode", Variant(int16_t{1})},
                           {u"DrawStyle", Variant(int16_t{0})}, {u"AutoRedraw", Variant(false)}});
  int16_t s2 = 255, t2 = 255, u2 = 255, s3 = 0, t3 = 0, u3 = 0;
  onBag.FadeForm2(object(bagForm), 0, 0, 0, true, s2, t2, u2, 50, s3, t3, u3);
  ASSERT_EQ(bagForm->calls().size(), 100u);
  for (size_t k = 0; k < 100; ++k) {
    const int32_t c = toLong(bagForm->calls()[k].args.at(4));
    EXPECT_EQ(picture.pixelColor(150, static_cast<int>(10 * k + 3)), QColor(c & 0xff, (c >> 8) & 0xff, c >> 16))
        << "band " << k;
  }
  // The drawing settings are given back; the picture stays until Cls.
  EXPECT_EQ(f->get(u"ScaleMode"), Variant(int16_t{1}));
  EXPECT_EQ(f->get(u"DrawStyle"), Variant(int16_t{0}));
  EXPECT_EQ(f->get(u"AutoRedraw"), Variant(false));
  EXPECT_EQ(form.grab().toImage().pixelColor(10, 0), QColor(0, 0, 0));
  f->call(u"Cls", {});
  EXPECT_NE(form.grab().toImage().pixelColor(10, 0), QColor(0, 0, 0));
}

TEST_F(QtForms, TheGeometryIsSavedAndRestored) {
  ScratchPrefix prefix;
  const float px = qt::twipsPerPixelX(), py = qt::twipsPerPixelY();
  {
    QWidget form;
    form.setObjectName(QStringLiteral("FrmClienti"));
    form.resize(500, 300);
    form.move(40, 60);
    ASSERT_TRUE(showActive(form));
    q_.FormSizeSAVE(qt::form(&form));
  }
  const Text record = q_.LOADPrivateString(u"FormSize", u"FrmClienti_Size", u"", u"DLLQor.ini");
  EXPECT_EQ(record, u"0|" + singleText(60 * py) + u"|" + singleText(40 * px) + u"|" + singleText(300 * py) +
                        u"|" + singleText(500 * px) + u"|");
  QWidget again;
  again.setObjectName(QStringLiteral("FrmClienti"));
  again.resize(200, 100);
  int32_t h0 = 0, w0 = 0;
  q_.FormSizeLOAD(qt::form(&again), h0, w0);
  EXPECT_EQ(h0, roundToLong(100 * py));  // the current size, written back
  EXPECT_EQ(w0, roundToLong(200 * px));
  EXPECT_EQ(again.pos(), QPoint(40, 60));
  EXPECT_EQ(again.size(), QSize(500, 300));
  ASSERT_TRUE(showActive(again));
  EXPECT_EQ(again.pos(), QPoint(40, 60));
  EXPECT_EQ(again.size(), QSize(500, 300));

  // A fixed-size form keeps its size; a maximised one is saved as such.
  QWidget fixed;
  fixed.setObjectName(QStringLiteral("FrmClienti"));
  fixed.setFixedSize(250, 150);
  int32_t h = 0, w = 0;
  q_.FormSizeLOAD(qt::form(&fixed), h, w);
  EXPECT_EQ(qt::form(&fixed)->get(u"BorderStyle"), Variant(int16_t{1}));
  EXPECT_EQ(fixed.pos(), QPoint(40, 60));
  EXPECT_EQ(fixed.size(), QSize(250, 150));
  again.setWindowState(Qt::WindowMaximized);
  q_.FormSizeSAVE(qt::form(&again));
  EXPECT_EQ(q_.LOADPrivateString(u"FormSize", u"FrmClienti_Size", u"", u"DLLQor.ini"), u"2" + record.substr(1));
}

TEST(QtExample, TheInvoiceFormWritesItsPicture) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString png = dir.filePath(QStringLiteral("fatture.png"));
  QProcess run;
  // On the platform the tests run on (main sets offscreen when none is named).
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QOR_PREFIX"), dir.filePath(QStringLiteral("prefix")));
  run.setProcessEnvironment(env);
  run.start(QStringLiteral(QOR_FATTURE_PATH), {QStringLiteral("--screenshot"), png});
  ASSERT_TRUE(run.waitForFinished(60000));
  EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  const QImage picture(png);
  ASSERT_FALSE(picture.isNull());
  EXPECT_GE(picture.width(), 600);
  EXPECT_GE(picture.height(), 380);
  // Not blank: the gradient, the text and the widgets make many colours.
  QSet<QRgb> colours;
  for (int y = 0; y < picture.height(); y += 2)
    for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 100);
  // And the form's place and size went to the prefix's INI.
  QFile ini(dir.filePath(QStringLiteral("prefix/drive_c/windows/DLLQor.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_TRUE(ini.readAll().contains("FrmFattura_Size=0|"));
}

}  // namespace
