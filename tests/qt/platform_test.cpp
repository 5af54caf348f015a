// The Qt platform: message boxes answered by a timer as a user would answer
// them, keystrokes typed into the focus widget, the window functions over
// the application's widgets, the list window and the text viewer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

#include "qor/cl_qor.h"
#include "qor/qt.h"
#include "qt/qt_support.h"
#include "support/scratch.h"
#include "support/test_util.h"

using namespace qor;
using namespace qor::test;

namespace {

// Calls p_ directly, or through q_, which is built on it. A message box or list window blocks its
// caller, so those tests set a timer first and look and answer from inside the window's event
// loop. Keys sent with sendKeys are posted and arrive when events are next processed.
class QtPlatformTest : public ItalianTest {
 protected:
  void TearDown() override {
    // A viewer left open would be found by its name in a later test. topLevelWidgets() returns a
    // list of its own, so deleting inside the loop does not disturb the walk.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QStringLiteral("qorTextViewer")) delete w;
    ItalianTest::TearDown();
  }
  qt::QtPlatform p_;
  Cl_QOR q_{p_};
};

// What the box showed, seen from inside it.
struct Seen {
  // The defaults differ from what the first test expects, so a look that found no box makes its
  // checks fail.
  Text title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  Qt::TextFormat format = Qt::AutoText;
  bool modal = false;
};

void look(Seen& seen) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  // Leaves seen as it was, including what an earlier box put there.
  if (!box) return;
  seen = {tx(box->windowTitle()), tx(box->text()), box->icon(), box->standardButtons(),
          box->textFormat(), box->isModal()};
}

TEST_F(QtPlatformTest, AMessageBoxConfirmedByTheTimerProcAnswersYes) {
  QWidget owner;
  ASSERT_TRUE(showActive(owner));
  const int32_t h = qt::windowHandle(&owner);
  Seen seen;
  // As a host does it: a timer for TimerProc, then the box; the timer
  // finds the dialog and presses Enter on its default button.
  qt::setTimer(h, 0x5000, 50, [&] {
    // Looks before TimerProc runs, because the Enter it sends closes the box.
    look(seen);
    q_.TimerProc(h, 0x113, 0x5000, 0);
  });
  EXPECT_EQ(p_.messageBox(u"Stampo la fattura?\r\n<b>2</b> copie", u"Fattura", MsgIcon::Question,
                          MsgButtons::YesNo),
            MsgResult::Yes);
  EXPECT_EQ(seen.title, u"Fattura");
  EXPECT_EQ(seen.text, u"Stampo la fattura?\n<b>2</b> copie");  // line ends as line feeds, no markup
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.icon, QMessageBox::Question);
  EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_TRUE(seen.modal);
  // TimerProc stopped its timer.
  EXPECT_FALSE(p_.killTimer(h, 0x5000));
}

TEST_F(QtPlatformTest, AMessageBoxAnsweredNoByItsKey) {
  Seen seen;
  // Set before messageBox is called, which returns only after the box is answered.
  QTimer::singleShot(50, [&] {
    look(seen);
    p_.sendKeys(u"n");
  });
  EXPECT_EQ(p_.messageBox(u"Cancello?", u"Archivio", MsgIcon::Exclamation, MsgButtons::YesNo),
            MsgResult::No);
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  QTimer::singleShot(50, [&] {
    look(seen);
    p_.sendKeys(u"{enter}");
  });
  EXPECT_EQ(p_.messageBox(u"Fatto", u"", MsgIcon::Critical, MsgButtons::OK), MsgResult::OK);
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons, QMessageBox::Ok);
}

TEST_F(QtPlatformTest, KeysAreTypedIntoTheFocusWidget) {
  QWidget form;
  auto* edit = new QLineEdit(&form);
  // Given the form, the layout installs itself there, which is why form.layout() finds it on the
  // next line.
  new QVBoxLayout(&form);
  form.layout()->addWidget(edit);
  ASSERT_TRUE(showActive(form));
  edit->setFocus();
  int entered = 0;
  QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++entered; });
  struct Case {
    const char16_t* keys;
    const char* text;
    int entered;
  };
  // Shift covers the bracketed group alone, so c stays small in "ABc". In "abc{LEFT 2}{BS}" the
  // cursor goes from 3 to 1 and the backspace takes the a, leaving "bc". In "ab{enter}{HOME}{del}"
  // Enter counts once and the delete at the start leaves "b".
  const Case cases[] = {
      {u"ab1", "ab1", 0},
      {u"+(ab)c", "ABc", 0},
      {u"abc{LEFT 2}{BS}", "bc", 0},
      {u"x{+}{%}{^}{~}{(}{)}{{}{}}", "x+%^~(){}", 0},
      {u"12~", "12", 1},
      {u"ab{enter}{HOME}{del}", "b", 1},
      {u"Sì, già", "Sì, già", 0},
      {u"a^a", "a", 0},  // Ctrl+A selects, types nothing
      {u"{a 3}{TAB}", "aaa", 0},
  };
  for (const Case& c : cases) {
    edit->clear();
    // Set again for each case, as a Tab in the keys can move the focus.
    edit->setFocus();
    entered = 0;
    p_.sendKeys(c.keys);
    EXPECT_EQ(edit->text(), QString()) << "posted, not typed at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.text)) << toUtf8(c.keys);
    EXPECT_EQ(entered, c.entered) << toUtf8(c.keys);
  }
  // A notation that cannot be read types nothing at all.
  edit->clear();
  edit->setFocus();
  // Some of these begin with good keys, such as "ab{NOPE}": that "ab" must not arrive either, so
  // the whole text has to be understood before a key is posted.
  for (const char16_t* bad : {u"ab{NOPE}", u"{enter", u"(ab", u"a)", u"}", u"{}", u"+", u"{F17}", u"{a x}"}) {
    EXPECT_EQ(errorOf([&] { p_.sendKeys(bad); }), kInvalidCall) << toUtf8(bad);
    // Delivers whatever might have been posted, so that the empty field proves something.
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), QString()) << toUtf8(bad);
  }
}

TEST_F(QtPlatformTest, FindWindowLooksThroughTheShownWindows) {
  QWidget main;
  main.setWindowTitle(QStringLiteral("Fatture"));
  ASSERT_TRUE(showActive(main));
  QDialog print(&main);
  print.setWindowTitle(QStringLiteral("Stampa"));
  print.show();
  QDialog hidden(&main);
  hidden.setWindowTitle(QStringLiteral("Nascosta"));
  // The title matches whatever its case, no title matches any dialog, and an empty class name
  // matches any class. A window not shown is not found, nor is main under the dialogs' class.
  EXPECT_EQ(p_.findWindow(u"#32770", u"stampa"), qt::windowHandle(&print));
  EXPECT_EQ(p_.findWindow(u"#32770", std::nullopt), qt::windowHandle(&print));
  EXPECT_EQ(p_.findWindow(u"#32770", u"Nascosta"), 0);
  EXPECT_EQ(p_.findWindow(u"#32770", u"Fatture"), 0);
  EXPECT_EQ(p_.findWindow(u"QWidget", u"FATTURE"), qt::windowHandle(&main));
  EXPECT_EQ(p_.findWindow(u"", u"Stampa"), qt::windowHandle(&print));
  EXPECT_EQ(p_.findWindow(u"QMainWindow", std::nullopt), 0);
  EXPECT_TRUE(p_.setForegroundWindow(qt::windowHandle(&print)));
  EXPECT_FALSE(p_.setForegroundWindow(0));
  // A handle of a widget that is gone names nothing.
  int32_t gone;
  {
    QWidget w;
    // The handle is taken while the widget lives and used after the closing brace has destroyed
    // it.
    gone = qt::windowHandle(&w);
  }
  EXPECT_EQ(qt::widgetOf(gone), nullptr);
  EXPECT_EQ(p_.sendMessage(gone, 0x194, 100, 0), 0);
}

TEST_F(QtPlatformTest, FormPrimoPianoKeepsTheFormOnTopWhereItIs) {
  QWidget form;
  form.resize(320, 200);
  form.move(40, 60);
  ASSERT_TRUE(showActive(form));
  // Read after the window is shown, since showing it may place it elsewhere than asked.
  const QPoint place = form.pos();
  auto f = qt::form(&form);
  q_.FormPrimoPiano(f, true);
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // Qt hides a window when its flags are changed, so it has to be shown again, in the same place
  // and size.
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.pos(), place);
  EXPECT_EQ(form.size(), QSize(320, 200));
  q_.FormPrimoPiano(f, false);
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.pos(), place);
  EXPECT_EQ(form.size(), QSize(320, 200));
}

TEST_F(QtPlatformTest, AllargaListSetsTheExtentOfTheWidestRow) {
  QWidget form;
  auto* l = new QListWidget(&form);
  l->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
  // Narrow on purpose: row 1 has to be wider than the list for the scroll bar to get a range.
  l->resize(120, 100);
  const QString rows[] = {QStringLiteral("A01|Alfa"), QStringLiteral("B02|Beta, la seconda riga, più lunga"),
                          QStringLiteral("C03")};
  for (const QString& r : rows) l->addItem(r);
  ASSERT_TRUE(showActive(form));
  auto list = qt::listBox(l);
  const QFontMetricsF m(l->font(), l);
  // The expected width, measured with the list's own font and rounded to a whole number of pixels.
  auto wide = [&](int i) { return roundToLong(m.horizontalAdvance(rows[i])); };
  EXPECT_EQ(q_.GetListWdt(list, 1), wide(1));
  EXPECT_EQ(q_.GetListWdt(list, 2), wide(2));
  // The form's font is given back.
  const QFont before = form.font();
  EXPECT_EQ(qt::form(&form)->get(u"Font").as<Variant::Object>()->get(u"Name"), Variant(tx(before.family())));
  q_.AllargaList(list, 0);
  // Row 2 is the shortest and cannot decide the maximum, so it is left out; 4 pixels are added to
  // the widest row.
  EXPECT_EQ(qt::horizontalExtent(l), std::max(wide(0), wide(1)) + 4);
  EXPECT_EQ(p_.sendMessage(qt::windowHandle(l), 0x193, 0, 0), qt::horizontalExtent(l));
  // The scroll bar's range is brought up to date when events are processed.
  QCoreApplication::processEvents();
  EXPECT_GT(l->horizontalScrollBar()->maximum(), 0);
  // With a form named, only that row.
  q_.AllargaList(list, 2, Variant(qt::form(&form)));
  // The extent shrinks to the named row: a new value replaces the old one even when it is smaller.
  EXPECT_EQ(qt::horizontalExtent(l), wide(2) + 4);
  q_.SetListHScroll(qt::windowHandle(l), 0);
  EXPECT_EQ(qt::horizontalExtent(l), 0);
}

TEST_F(QtPlatformTest, SetComboWidthWidensTheDropDown) {
  QComboBox c;
  c.addItem(QStringLiteral("C001|Ferramenta Rossi s.n.c."));
  c.resize(100, 24);
  q_.SetComboWidth(qt::comboBox(&c), 300);
  // The width goes to the list that drops down, not to the combo, which was made 100 wide.
  EXPECT_EQ(c.view()->minimumWidth(), 300);
  EXPECT_EQ(p_.sendMessage(qt::windowHandle(&c), 0x15F, 0, 0), 300);
}

TEST_F(QtPlatformTest, TheListExportOpensAReadOnlyTextWindow) {
  ScratchPrefix prefix;
  ScopedEnv viewer("QOR_TEXT_VIEWER", nullptr);
  QWidget form;
  auto* l = new QListWidget(&form);
  // The object name becomes the front of the file name, followed by the start of the title:
  // LstArt_Articoli_.TXT. The pipe before the title is dropped.
  l->setObjectName(QStringLiteral("LstArt"));
  l->addItems({QStringLiteral("A01|Carta"), QStringLiteral("B02|Toner àè")});
  q_.List2TxtPth(qt::listBox(l), u"|Articoli in esaurimento", u"C:\\");
  QPlainTextEdit* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("qorTextViewer")) shown = qobject_cast<QPlainTextEdit*>(w);
  // Stays null if no window has that name or if it is not a QPlainTextEdit; the test must stop
  // here, before the pointer is used.
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(shown->isReadOnly());
  EXPECT_EQ(shown->windowTitle(), QStringLiteral("LstArt_Articoli_.TXT"));
  EXPECT_EQ(shown->toPlainText(),
            QStringLiteral("Articoli in esaurimento\n=======================\nA01|Carta\nB02|Toner àè\n"));
  EXPECT_TRUE(std::filesystem::exists(prefix.driveC() / "LstArt_Articoli_.TXT"));
}

TEST_F(QtPlatformTest, TheListWindowShowsTheLines) {
  QStringList rows;
  QString title;
  QTimer::singleShot(50, [&] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) return;
    title = w->windowTitle();
    if (auto* l = w->findChild<QListWidget*>(QStringLiteral("Lst_Lista")))
      for (int i = 0; i < l->count(); ++i) rows << l->item(i)->text();
    // Closes the window so that listWindow returns; the rows must be copied before this.
    static_cast<QDialog*>(w)->accept();
  });
  p_.listWindow(u"Record", u"tag", u"help", {u"1 Rossi", u"2 Milano"});
  EXPECT_EQ(title, QStringLiteral("Record"));
  EXPECT_EQ(rows, QStringList({QStringLiteral("1 Rossi"), QStringLiteral("2 Milano")}));
}

TEST_F(QtPlatformTest, TheScreenIsMeasuredInTwipsFromItsDotsPerInch) {
  QScreen* s = QGuiApplication::primaryScreen();
  ASSERT_NE(s, nullptr);
  // An inch is 1440 twips, so at 96 dots per inch a pixel is 15 twips and the 200 pixel form below
  // reads 3000. The cast to float matters, as the values are compared exactly.
  const float perPixel = static_cast<float>(1440 / s->logicalDotsPerInchX());
  auto screen = p_.screen();
  EXPECT_EQ(screen->get(u"TwipsPerPixelX"), Variant(perPixel));
  EXPECT_EQ(screen->get(u"Width"), Variant(static_cast<float>(s->geometry().width() * perPixel)));
  EXPECT_EQ(qt::twipsPerPixelX(), perPixel);
  // A form's size reads back in those twips.
  QWidget form;
  form.resize(200, 100);
  EXPECT_EQ(toDouble(qt::form(&form)->get(u"Width")), 200 * perPixel);
}

}  // namespace
