// The list and combo helpers on real QListWidget and QComboBox widgets give
// the answers and leave the rows, selection and item data that the same
// calls give and leave on a property bag with the same rows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "qor/cl_qor.h"
#include "qor/qt.h"
#include "qt/qt_support.h"
#include "support/recording_platform.h"
#include "support/test_util.h"
#include "ui/controls.h"

using namespace qor;
using namespace qor::test;

namespace {

// Picks which control Twin builds and which members state() reads. Selected and SelCount are read
// for List alone, because a combo's bag is given no Selected rows. same() runs one list of calls
// on a fresh Twin of each Kind and compares answers and state after each call.
enum class Kind { List, Combo };

// A list (of several selection, whose ListIndex only moves the focus, as a
// bag's does) or a combo box, on a form, and a bag with the same rows.
struct Twin {
  Twin(Kind k, const std::vector<Text>& rows) : kind(k) {
    std::vector<Variant> items, data, selected;
    for (const Text& r : rows) {
      items.emplace_back(r);
      data.emplace_back(int32_t{0});
      selected.emplace_back(false);
    }
    // The qualified names are needed: inside Twin the member bag and the parameter rows hide the
    // helper functions so called.
    bag = qor::test::bag({{u"List", qor::test::rows(items)},
                          {u"ListIndex", Variant(int32_t{-1})},
                          {u"ItemData", qor::test::rows(data)}});
    if (k == Kind::List) {
      bag->set(u"Selected", qor::test::rows(selected));
      auto* l = new QListWidget(&form);
      l->setSelectionMode(QAbstractItemView::MultiSelection);
      for (const Text& r : rows) l->addItem(qs(r));
      l->setCurrentRow(-1);
      widget = qt::listBox(l);
    } else {
      auto* c = new QComboBox(&form);
      for (const Text& r : rows) c->addItem(qs(r));
      // A QComboBox makes its first added row the current one, so without this the widget would
      // start at 0 and the bag at -1.
      c->setCurrentIndex(-1);
      widget = qt::comboBox(c);
    }
  }

  Kind kind;
  // Owns the list or combo as its child. Declared before widget, it is destroyed after it, so Twin
  // lets go of the wrapper while the control still exists.
  QWidget form;
  std::shared_ptr<HostObject> widget;
  Bag bag;
};

// What the members see of a list: its count, selection and every row.
std::vector<std::string> state(HostObject& o, Kind k) {
  std::vector<std::string> s;
  auto show = [&](const char* name, const Variant& v) { s.push_back(std::string(name) + "=" + toUtf8(textForm(v))); };
  const int32_t n = toLong(o.get(u"ListCount"));
  show("ListCount", Variant(n));
  show("ListIndex", o.get(u"ListIndex"));
  if (k == Kind::List) show("SelCount", o.get(u"SelCount"));
  // For four rows this gives 3 + 4 * 3 = 15 strings for a list and 2 + 4 * 2 = 10 for a combo. A
  // wrong row count also changes the length, so the comparison fails on it.
  for (int32_t i = 0; i < n; ++i) {
    const Variant at(i);
    show("List", o.get(u"List", &at));
    show("ItemData", o.get(u"ItemData", &at));
    if (k == Kind::List) show("Selected", o.get(u"Selected", &at));
  }
  return s;
}

// A call's answer and write-backs as text, or its error.
using Call = std::function<std::string(Cl_QOR&, const std::shared_ptr<HostObject>&)>;

// Turning the error into text lets a refused call be compared like an answered one, and the
// sequence goes on. The error number alone is compared, not its message; other exceptions pass
// through.
std::string outcome(Cl_QOR& q, const std::shared_ptr<HostObject>& o, const Call& call) {
  try {
    return call(q, o);
  } catch (const AutomationError& e) {
    return "error " + std::to_string(e.number());
  }
}

// Runs the same helper code over two platforms: onBag_ records its boxes, onWidget_ shows real
// ones. Both objects last for the whole test, so what they hold carries over from one case to the
// next, while the rows are new in each Twin.
class ListsOnWidgets : public ItalianTest {
 protected:
  // The calls, one after the other, on a twin of each kind: the same
  // answers and the same state after each.
  void same(const std::vector<Text>& rows, const std::vector<Call>& calls, const std::string& what,
            std::vector<Kind> kinds = {Kind::List, Kind::Combo}) {
    for (Kind k : kinds) {
      Twin t(k, rows);
      for (size_t i = 0; i < calls.size(); ++i) {
        const std::string where = what + (k == Kind::List ? " (list" : " (combo") + ", call " +
                                  std::to_string(i) + ")";
        EXPECT_EQ(outcome(onBag_, t.bag, calls[i]), outcome(onWidget_, t.widget, calls[i])) << where;
        EXPECT_EQ(state(*t.bag, k), state(*t.widget, k)) << where;
      }
    }
  }

  // Each Cl_QOR takes the platform declared just above it. Members are built in this order, so the
  // platforms must stay first.
  RecordingPlatform recording_;
  Cl_QOR onBag_{recording_};
  qt::QtPlatform qtPlatform_;
  Cl_QOR onWidget_{qtPlatform_};
};

const std::vector<Text> kCodes = {u"A01|Alfa", u"B02|Beta", u"  C03 |  Gamma ", u"  D04  "};

TEST_F(ListsOnWidgets, QualeFindsTheSameRows) {
  struct Case {
    const char16_t* txt;
    int16_t posPipe;
  };
  // With posPipe 0 the whole row is compared, 1 and 2 take a part between the pipes and -1 accepts
  // a piece of the row. No row has a third part, so 3 asks for one that is missing.
  const Case cases[] = {{u"B02", 1},  {u"B02", 0},   {u"Bet", -1},   {u"Beta", 2}, {u"b02", 1},
                        {u" B02", 1}, {u"C03", 1},   {u"Gamma", 2},  {u"C03 |  Gamma", 0},
                        {u"D04", 0},  {u"amm", -1},  {u"Alfa", 3},   {u"", 1}};
  for (const Case& c : cases) {
    same(kCodes,
         {[&](Cl_QOR& q, const auto& o) {
           // Both helpers get the same object whatever its kind, so QualeLst also meets a combo
           // and QualeCmb a list.
           return std::to_string(q.QualeLst(o, c.txt, c.posPipe)) + " " +
                  std::to_string(q.QualeCmb(o, c.txt, c.posPipe));
         }},
         toUtf8(c.txt));
  }
  // And the answers are the right ones, not only the same.
  Twin t(Kind::Combo, kCodes);
  EXPECT_EQ(onWidget_.QualeCmb(t.widget, u"B02"), 1);
  EXPECT_EQ(onWidget_.QualeCmb(t.widget, u"Bet", -1), 1);
  // Row 1 is "B02|Beta": its first part equals "B02", but the whole row does not, hence -1 here
  // and 1 above.
  EXPECT_EQ(onWidget_.QualeCmb(t.widget, u"B02", 0), -1);
}

TEST_F(ListsOnWidgets, QualePSearchesFromTheSameRow) {
  const std::vector<Text> rows = {u" 1 ;a", u"2;b", u"1; c "};
  struct Case {
    const char16_t* txt;
    int16_t posPipe;
    int32_t startIdx;
  };
  // The rows are 0 to 2, so a start of 3 is just past the end and -1 just before the beginning.
  const Case cases[] = {{u"1", 1, 0}, {u"1", 1, 1}, {u"1", 1, 2}, {u"2", 1, 2}, {u"1", 1, 3},
                        {u"c", 2, 0}, {u"2;b", 0, 0}, {u";", -1, 1}, {u"1", 1, -1}};
  for (const Case& c : cases) {
    same(rows,
         {[&](Cl_QOR& q, const auto& o) {
           return std::to_string(q.QualeCmbP(o, c.txt, c.posPipe, u";", c.startIdx)) + " " +
                  std::to_string(q.QualeLstP(o, c.txt, c.posPipe, u";", c.startIdx));
         }},
         std::to_string(c.startIdx));
  }
  Twin t(Kind::List, rows);
  // Row 0 also holds a 1, but the search starts at row 1 and so answers 2.
  EXPECT_EQ(onWidget_.QualeLstP(t.widget, u"1", 1, u";", 1), 2);
  // A row before the first is the control's to refuse, as the bag does.
  EXPECT_EQ(errorOf([&] { onWidget_.QualeLstP(t.widget, u"1", 1, u";", -1); }), kSubscript);
}

TEST_F(ListsOnWidgets, LstFindWalksTheMatchesSelectingThem) {
  // The bag and the widget walk with a ListStart variable each.
  int16_t startBag = 0, startWidget = 0;
  std::vector<Call> steps;
  // Code 1 is in rows 0 and 2, so asking three times is once more than there are matches. The 9 is
  // in no row, and the last code has blanks around it.
  for (Variant code : {Variant(int32_t{1}), Variant(int32_t{1}), Variant(int32_t{1}), Variant(u"9"),
                       Variant::null(), Variant(u" 2 ")}) {
    // code is captured by copy because the loop variable is gone when the step runs; the two start
    // variables are shared by reference.
    steps.push_back([&, code](Cl_QOR& q, const auto& o) {
      // The address of q tells which side is running. The variables are not reset between the list
      // and the combo, so the combo goes on from the start the list left, on both sides alike.
      int16_t& start = &q == &onBag_ ? startBag : startWidget;
      // The answer is stored first so that start is read after the call has written it; within one
      // expression that order would not be fixed.
      const int32_t r = q.LstFind(o, code, start);
      return std::to_string(r) + " start " + std::to_string(start);
    });
  }
  same({u"1|a", u"2|b", u"1|c"}, steps, "LstFind");
}

TEST_F(ListsOnWidgets, Set_CmbPosSelectsTheSameRow) {
  // The rows are 0 to 3, with -1 and 99 outside them. The call answers an empty text, so a
  // difference shows up in state() or as an error number.
  for (int32_t pos : {-1, 1, 2, 3, 99}) {
    same(kCodes, {[pos](Cl_QOR& q, const auto& o) {
           q.Set_CmbPos(o, pos);
           return std::string();
         }},
         "Set_CmbPos " + std::to_string(pos));
  }
  same({}, {[](Cl_QOR& q, const auto& o) {
         q.Set_CmbPos(o, 0);
         return std::string();
       }},
       "Set_CmbPos on no rows");
}

TEST_F(ListsOnWidgets, AddItemRemoveItemAndClearMoveTheSelectionAlike) {
  auto method = [](const char16_t* name, std::vector<Variant> args) {
    // mutable lets the captured args be passed to call as a modifiable vector.
    return [name, args](Cl_QOR&, const auto& o) mutable {
      o->call(name, args);
      return std::string();
    };
  };
  auto select = [](int32_t i) {
    return [i](Cl_QOR&, const auto& o) {
      o->put(u"ListIndex", Variant(i));
      return std::string();
    };
  };
  auto data = [](int32_t i, int32_t v) {
    return [i, v](Cl_QOR&, const auto& o) {
      const Variant at(i);
      o->put(u"ItemData", Variant(v), &at);
      return std::string();
    };
  };
  // Row b is selected at 1. Adding x at 0 moves it to 2, removing x brings it back to 1, and the
  // next removal takes b itself away, leaving a, c, y. The z at 9 and the removal of 7 are outside
  // those three rows, and two calls lack their arguments.
  same({u"a", u"b", u"c"},
       {select(1), data(1, 77), method(u"AddItem", {Variant(u"x"), Variant(int32_t{0})}),
        method(u"AddItem", {Variant(u"y")}), method(u"RemoveItem", {Variant(int32_t{0})}),
        method(u"RemoveItem", {Variant(int32_t{1})}),  // the selected row
        method(u"AddItem", {Variant(u"z"), Variant(int32_t{9})}),
        method(u"RemoveItem", {Variant(int32_t{7})}), method(u"AddItem", {}),
        method(u"RemoveItem", {}), select(2), method(u"Clear", {}), method(u"AddItem", {Variant(u"w")})},
       "methods");
}

TEST_F(ListsOnWidgets, SelectedAndSelCountOfAListOfSeveralSelection) {
  auto choose = [](int32_t i, bool on) {
    return [i, on](Cl_QOR&, const auto& o) {
      const Variant at(i);
      o->put(u"Selected", Variant(on), &at);
      return std::string();
    };
  };
  // Row 0 is chosen, then row 2, then 0 is let go, so state() shows whether each row is kept apart
  // from the others. Row 9 does not exist.
  same(kCodes, {choose(0, true), choose(2, true), choose(0, false), choose(9, true)}, "Selected",
       {Kind::List});
}

// The message boxes shown while the test waits, each answered with its
// default button once seen.
class BoxWatcher {
 public:
  BoxWatcher() {
    // The box runs its own event loop, which is what lets this timer fire while the call that
    // opened the box is still waiting.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // Everything is read before the click, because the click closes the box.
      seen.push_back({tx(box->windowTitle()), tx(box->text()), box->icon(), box->standardButtons()});
      box->defaultButton()->click();
    });
    timer_.start(10);
  }
  struct Box {
    Text title, text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
  };
  std::vector<Box> seen;

 private:
  // Declared after seen, so it is destroyed first and no tick can write to a vector that is gone.
  QTimer timer_;
};

TEST_F(ListsOnWidgets, TestListSelectShowsTheSameBoxes) {
  struct Case {
    std::vector<Text> rows;
    int32_t selected;  // -1: none
    bool selToo;
    bool result;
    const char16_t* box;  // nullptr: none
  };
  // An empty list is refused with its own text. With rows but none chosen the outcome hangs on
  // selToo: true is refused, false is accepted without a box.
  const Case cases[] = {
      {{}, -1, true, false, u"Nessun dato in elenco !!"},
      {{u"a", u"b"}, -1, true, false, u"Nessun dato selezionato !!"},
      {{u"a", u"b"}, -1, false, true, nullptr},
      {{u"a", u"b"}, 1, true, true, nullptr},
  };
  for (const Case& c : cases) {
    Twin t(Kind::List, c.rows);
    if (c.selected >= 0) {
      const Variant at(c.selected);
      t.bag->put(u"Selected", Variant(true), &at);
      t.widget->put(u"Selected", Variant(true), &at);
    }
    // Must exist before TestListSelect is called: on the widget side that call does not return
    // until the box is answered.
    BoxWatcher watcher;
    Text onBag, onWidget;
    EXPECT_EQ(onBag_.TestListSelect(t.bag, onBag, c.selToo), c.result);
    EXPECT_EQ(onWidget_.TestListSelect(t.widget, onWidget, c.selToo), c.result);
    // The name is written back in the cases without a box too.
    EXPECT_EQ(onWidget, u"TestListSelect");
    EXPECT_EQ(onWidget, onBag);
    EXPECT_EQ(state(*t.bag, Kind::List), state(*t.widget, Kind::List));
    if (!c.box) {
      EXPECT_TRUE(watcher.seen.empty());
      continue;
    }
    // ASSERT, not EXPECT, since the lines below read element 0.
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].text, c.box);
    EXPECT_EQ(watcher.seen[0].title, u"TestListSelect");
    EXPECT_EQ(watcher.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(watcher.seen[0].buttons, QMessageBox::Ok);
    ASSERT_EQ(recording_.boxes.size(), 1u);
    EXPECT_EQ(recording_.boxes[0].text, c.box);
    // recording_ lasts for the whole test, unlike the watcher; left uncleared, the next box would
    // make the count 2.
    recording_.boxes.clear();
  }
}

TEST_F(ListsOnWidgets, QualeOptFindsTheChosenButton) {
  QWidget form;
  std::vector<QRadioButton*> buttons;
  for (const char* caption : {"Contanti", "Bonifico", "Ri.Ba."})
    buttons.push_back(new QRadioButton(QString::fromUtf8(caption), &form));
  auto group = qt::optionGroup(buttons);
  // A snapshot of the buttons as they are now, so it has to be made again after each change of the
  // chosen one.
  auto bagGroup = [&] {
    std::vector<Variant> items;
    for (QRadioButton* b : buttons) items.emplace_back(Variant::Object(qor::test::bag({{u"Value", Variant(b->isChecked())}})));
    return qor::test::bag({{u"Count", Variant(int32_t(buttons.size()))}, {u"Item", qor::test::rows(items)}});
  };
  struct Case {
    int chosen;  // -1: none
    int16_t nOpt;
  };
  // An exclusive radio button that is checked ignores setChecked(false), so exclusivity is lifted
  // for the moment of clearing.
  auto none = [&] {
    for (QRadioButton* b : buttons) {
      b->setAutoExclusive(false);
      b->setChecked(false);
      b->setAutoExclusive(true);
    }
  };
  for (const Case c : {Case{1, 0}, Case{2, 0}, Case{-1, 0}, Case{2, 2}, Case{0, 3}}) {
    none();
    if (c.chosen >= 0) buttons[static_cast<size_t>(c.chosen)]->setChecked(true);
    // QualeOpt writes the count back, so each side needs its own copy. Given 0 it comes back as
    // the group's Count, 3 further down.
    int16_t nBag = c.nOpt, nWidget = c.nOpt;
    const int16_t onBag = onBag_.QualeOpt(Variant(Variant::Object(bagGroup())), nBag);
    EXPECT_EQ(onWidget_.QualeOpt(Variant(group), nWidget), onBag) << c.chosen;
    EXPECT_EQ(nWidget, nBag) << c.chosen;
  }
  int16_t n = 0;
  buttons[1]->setChecked(true);
  EXPECT_EQ(onWidget_.QualeOpt(Variant(group), n), 1);
  EXPECT_EQ(n, 3);
  // An element the array does not have is the control array's own error.
  none();
  // There are elements 0 to 2, so a count of 4 reaches for element 3. No button is chosen, so no
  // answer turns up before that.
  n = 4;
  EXPECT_EQ(errorTextOf([&] { onWidget_.QualeOpt(Variant(group), n); }),
            "340 Control array element '3' doesn't exist");
  // The members choose a button by its Value, and none when it is put false.
  const Variant at(int32_t{2});
  auto third = group->get(u"Item", &at).as<Variant::Object>();
  third->put(u"Value", Variant(true));
  EXPECT_TRUE(buttons[2]->isChecked());
  third->put(u"Value", Variant(false));
  EXPECT_FALSE(buttons[2]->isChecked());
}

TEST(ListOnWidget, ListIndexOfAListOfOneSelectionIsTheSelectedRow) {
  QListWidget l;
  l.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  auto list = qt::listBox(&l);
  list->put(u"ListIndex", Variant(int32_t{2}));
  EXPECT_TRUE(l.item(2)->isSelected());
  EXPECT_EQ(toLong(list->get(u"SelCount")), 1);
  EXPECT_EQ(list->get(u"Text"), Variant(u"c"));
  const Variant first(int32_t{0});
  // In single selection choosing row 0 lets go of row 2 and takes ListIndex with it, unlike the
  // several-selection list of Twin.
  list->put(u"Selected", Variant(true), &first);
  EXPECT_EQ(toLong(list->get(u"ListIndex")), 0);
  EXPECT_FALSE(l.item(2)->isSelected());
  list->put(u"ListIndex", Variant(int32_t{-1}));
  EXPECT_EQ(toLong(list->get(u"SelCount")), 0);
  // The rows are 0 to 2, so 3 is the first value refused, while -1 above is valid and clears the
  // selection.
  EXPECT_EQ(errorTextOf([&] { list->put(u"ListIndex", Variant(int32_t{3})); }), "380 Invalid property value");
  EXPECT_EQ(errorOf([&] { list->get(u"Nope"); }), kNoSuchMember);
  // One handle for the widget, whichever object asks.
  EXPECT_EQ(list->get(u"hWnd"), qt::listBox(&l)->get(u"hWnd"));
  EXPECT_EQ(qt::widgetOf(toLong(list->get(u"hWnd"))), &l);
}

TEST(ListOnWidget, AGoneWidgetIsAnObjectNotSet) {
  // Without a parent the list belongs to the test, which deletes it while the wrapper is still
  // held; the wrapper has to notice this.
  auto* l = new QListWidget;
  auto list = qt::listBox(l);
  delete l;
  EXPECT_EQ(errorOf([&] { list->get(u"ListCount"); }), kObjectNotSet);
}

}  // namespace
