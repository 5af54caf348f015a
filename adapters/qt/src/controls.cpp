// The controls of a Qt form as host objects: list and combo boxes over
// QListWidget and QComboBox (one set of rules for their rows), text boxes
// over QLineEdit, check boxes, and arrays of option buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "widget_object.h"

namespace qor::qt {

namespace detail {

// Throws, as do invalidValue and noElement below, so a caller needs no return or else after them:
// the code behind such a call runs only when the check has passed. The setters use it for names
// they know but may not change, which keeps error 383 apart from the error for an unknown member.
void readOnly() { throw AutomationError(383, "Property is read-only"); }
void invalidValue() { throw AutomationError(380, "Invalid property value"); }
void noElement(int32_t i) {
  throw AutomationError(340, "Control array element '" + std::to_string(i) + "' doesn't exist");
}

// ------------------------------------------------------------ fonts

Variant FontObject::get(TextView name, const Variant* /*index*/) {
  // The name is compared in the folded form that key gives, so a literal added to these tests has
  // to be in lower case.
  const Text k = key(name);
  // The font is fetched at each access. A FontObject keeps no copy, so it answers with the font as
  // it stands now, even when it was changed elsewhere after the object was made.
  const QFont f = get_();
  if (k == u"name") return Variant(text(f.family()));
  if (k == u"size") {
    // Qt answers -1 as the point size of a font that was set in pixels, so a positive size tells
    // the two kinds apart. At 15 twips a pixel a font of 16 pixels answers 16 * 15 / 20 = 12
    // points.
    if (f.pointSizeF() > 0) return Variant(f.pointSizeF());
    // A font given in pixels: 20 twips a point.
    return Variant(f.pixelSize() * static_cast<double>(twipsPerPixelY()) / 20);
  }
  if (k == u"bold") return Variant(f.bold());
  if (k == u"italic") return Variant(f.italic());
  if (k == u"underline") return Variant(f.underline());
  if (k == u"strikethrough") return Variant(f.strikeOut());
  raise(kNoSuchMember);
}

// Takes a copy of the font, changes one attribute and hands the whole font to set_, so the other
// attributes stay as they were. A bad value or an unknown name throws before set_ is reached and
// leaves the font in use untouched.
void FontObject::put(TextView name, const Variant& value, const Variant* /*index*/) {
  const Text k = key(name);
  QFont f = get_();
  if (k == u"name") {
    f.setFamily(qstring(toText(value)));
  } else if (k == u"size") {
    const double size = toDouble(value);
    // The range is written as a negated test so that NaN is refused too, since every comparison
    // with NaN is false. Zero fails, 2160 itself passes.
    if (!(size > 0 && size <= 2160)) invalidValue();
    f.setPointSizeF(size);
  } else if (k == u"bold") {
    f.setBold(toBoolean(value));
  } else if (k == u"italic") {
    f.setItalic(toBoolean(value));
  } else if (k == u"underline") {
    f.setUnderline(toBoolean(value));
  } else if (k == u"strikethrough") {
    f.setStrikeOut(toBoolean(value));
  } else {
    raise(kNoSuchMember);
  }
  set_(f);
}

// A property read can arrive as a call without arguments and is answered by get. A font has no
// methods and no indexed members, so a call with arguments names nothing.
Variant FontObject::call(TextView name, std::span<Variant> args) {
  if (args.empty()) return get(name, nullptr);
  raise(kNoSuchMember);
}

// ------------------------------------------------------------ every control

QWidget& WidgetObject::widget() const {
  // Tested anew at each use, because the widget can be destroyed between two calls on the same
  // host object. For the same reason the reference returned should not be kept beyond the member
  // being answered.
  if (!widget_) raise(kObjectNotSet);
  return *widget_;
}

namespace {

// A control's place and size in its parent; a window's place is that of its
// frame on the screen and its size that of its inside: Qt knows a window's
// frame only once the window manager has framed it, so a frame's size would
// read back otherwise before and after the window is shown, and a form's
// size saved and restored would grow by its frame at each run.
QRect outer(const QWidget& w) { return QRect(w.pos(), w.size()); }

// Writes back what outer reads. move places a window by its frame, as pos reports it; setGeometry
// would place the inside instead, and a framed window would shift by its frame each time one of
// its measures was set.
void setOuter(QWidget& w, const QRect& r) {
  w.move(r.topLeft());
  w.resize(r.size());
}

}  // namespace

// The last stop for reads: the derived classes test their own names first and pass the rest down
// to here, so a name that nobody knows ends in the raise at the bottom.
Variant WidgetObject::get(TextView name, const Variant* index) {
  QWidget& w = widget();
  const Text k = key(name);
  if (k == u"name") return Variant(text(w.objectName()));
  if (k == u"tag") return Variant(text(w.property("Tag").toString()));
  if (k == u"hwnd") return Variant(windowHandle(&w));
  if (k == u"left") return Variant(twipsX(outer(w).x()));
  if (k == u"top") return Variant(twipsY(outer(w).y()));
  if (k == u"width") return Variant(twipsX(outer(w).width()));
  if (k == u"height") return Variant(twipsY(outer(w).height()));
  // isHidden rather than isVisible: a control on a form not yet shown is not visible to Qt
  // although nobody hid it, and it has to read as visible here.
  if (k == u"visible") return Variant(!w.isHidden());
  // This takes the parents into account: a control inside a disabled frame reads as disabled
  // although it was never disabled itself.
  if (k == u"enabled") return Variant(w.isEnabled());
  if (k == u"font") {
    // The two functions below capture a weak pointer of their own and not this object. The font
    // object can therefore be kept after the host object is dropped, and it still notices when the
    // widget goes.
    QPointer<QWidget> p(&w);
    auto font = std::make_shared<FontObject>(
        [p] {
          if (!p) raise(kObjectNotSet);
          return p->font();
        },
        [p](const QFont& f) {
          if (!p) raise(kObjectNotSet);
          p->setFont(f);
        });
    return Variant(Variant::Object(font));
  }
  // For a top-level window window() is the widget itself, so without the isWindow test a form
  // would answer itself as its container. It gets the unknown member error instead.
  if (k == u"container" && !w.isWindow()) return Variant(Variant::Object(form(w.window())));
  (void)index;
  raise(kNoSuchMember);
}

void WidgetObject::put(TextView name, const Variant& value, const Variant* /*index*/) {
  QWidget& w = widget();
  const Text k = key(name);
  // The whole rectangle is read, one measure changed and all of it written back. moveLeft and
  // moveTop keep the size, where setLeft and setTop would stretch the rectangle; setWidth and
  // setHeight keep the top left corner.
  QRect r = outer(w);
  if (k == u"tag") {
    w.setProperty("Tag", qstring(toText(value)));
  } else if (k == u"left") {
    r.moveLeft(pixelsX(value));
    setOuter(w, r);
  } else if (k == u"top") {
    r.moveTop(pixelsY(value));
    setOuter(w, r);
  } else if (k == u"width") {
    const int px = pixelsX(value);
    // The sign is checked after the conversion to whole pixels. At 15 twips a pixel, -30 twips is
    // -2 pixels and is refused, while -5 twips rounds to 0 and is accepted.
    if (px < 0) invalidValue();
    r.setWidth(px);
    setOuter(w, r);
  } else if (k == u"height") {
    const int px = pixelsY(value);
    if (px < 0) invalidValue();
    r.setHeight(px);
    setOuter(w, r);
  } else if (k == u"visible") {
    w.setVisible(toBoolean(value));
  } else if (k == u"enabled") {
    w.setEnabled(toBoolean(value));
  } else if (k == u"name" || k == u"hwnd" || k == u"container" || k == u"font") {
    // These names can be read, so writing them must not claim that they do not exist. The font is
    // changed through the attributes of the object that get returns.
    readOnly();
  } else {
    raise(kNoSuchMember);
  }
}

// Methods and reads both come through here. A name that is no method is tried as a property, a
// single argument being its index. get is virtual, so the search starts again at the most derived
// class: List(3) on a list box passes down to here and reaches RowsObject::get with index 3.
Variant WidgetObject::call(TextView name, std::span<Variant> args) {
  const Text k = key(name);
  if (k == u"setfocus") {
    if (!args.empty()) raise(kWrongArgCount);
    widget().setFocus(Qt::OtherFocusReason);
    return Variant();
  }
  if (args.empty()) return get(name, nullptr);
  if (args.size() == 1) return get(name, &args[0]);
  raise(kNoSuchMember);
}

// ------------------------------------------------------------ list and combo boxes

namespace {

// The rows of a list or a combo box, and what AddItem, RemoveItem and
// Clear do to them and to the selection, written once for both.
class RowsObject : public WidgetObject {
 public:
  using WidgetObject::WidgetObject;

  Variant get(TextView name, const Variant* index) override {
    const Text k = key(name);
    if (k == u"listcount") return Variant(count());
    if (k == u"list") return Variant(text(rowText(row(index))));
    if (k == u"listindex") return Variant(current());
    if (k == u"itemdata") return Variant(rowData(row(index)));
    if (k == u"newindex") {
      // The number is kept as a dynamic property of the widget, so several host objects over one
      // list agree on it. Before the first AddItem the property is not there and the answer is -1.
      const QVariant v = widget().property("qorNewIndex");
      return Variant(int32_t{v.isValid() ? v.toInt() : -1});
    }
    return WidgetObject::get(name, index);
  }

  void put(TextView name, const Variant& value, const Variant* index) override {
    const Text k = key(name);
    if (k == u"listindex") {
      const int32_t i = toLong(value);
      // -1 is a valid value and means no row. With 3 rows, -1 to 2 pass; anything else counts as a
      // bad value, error 380, and not as the subscript error that row raises.
      if (i < -1 || i >= count()) invalidValue();
      setCurrent(i);
    } else if (k == u"list") {
      setRowText(row(index), qstring(toText(value)));
    } else if (k == u"itemdata") {
      setRowData(row(index), toLong(value));
    } else if (k == u"listcount" || k == u"newindex") {
      readOnly();
    } else {
      WidgetObject::put(name, value, index);
    }
  }

  Variant call(TextView name, std::span<Variant> args) override {
    const Text k = key(name);
    if (k == u"additem") {
      if (args.empty()) raise(kArgNotOptional);
      if (args.size() > 2) raise(kWrongArgCount);
      const QString item = qstring(toText(args[0]));
      const int32_t n = count();
      int32_t at = n;
      // An optional argument can be present but marked as missing. It is then treated as if it had
      // been left out, and the row goes to the end.
      if (args.size() == 2 && !args[1].isMissing()) {
        at = toLong(args[1]);
        // The place just behind the last row is allowed: with 3 rows, 0 to 3 are valid, and 3
        // appends.
        if (at < 0 || at > n) raise(kInvalidCall);
      }
      insertRow(at, item);
      // RemoveItem and Clear set this back to -1, since after them the number could name another
      // row or none.
      widget().setProperty("qorNewIndex", at);
      return Variant();
    }
    if (k == u"removeitem") {
      if (args.empty() || args[0].isMissing()) raise(kArgNotOptional);
      if (args.size() > 1) raise(kWrongArgCount);
      const int32_t at = toLong(args[0]);
      if (at < 0 || at >= count()) raise(kInvalidCall);
      // This has to be read before the row goes, because Qt moves the current row to a neighbour
      // when it is removed. If row 2 is current and row 0 is removed, selected is false and Qt
      // itself counts the current row down to 1.
      const bool selected = current() == at;
      removeRow(at);
      // The row removed while selected leaves no row selected.
      if (selected) setCurrent(-1);
      widget().setProperty("qorNewIndex", -1);
      return Variant();
    }
    if (k == u"clear") {
      if (!args.empty()) raise(kWrongArgCount);
      // Emptying the widget leaves it without a current row, so unlike RemoveItem this needs no
      // setCurrent(-1).
      clearRows();
      widget().setProperty("qorNewIndex", -1);
      return Variant();
    }
    return WidgetObject::call(name, args);
  }

 protected:
  // Row i of the rows there are: error 9 for another.
  int row(const Variant* index) {
    // No value here means that no index was given, which is an argument count error. Only an index
    // that is there can be out of range.
    const std::optional<int32_t> i = indexOf(index);
    if (!i) raise(kWrongArgCount);
    if (*i < 0 || *i >= count()) raise(kSubscript);
    return *i;
  }

  // What each kind of widget supplies. The callers above check first: insertRow gets a place from
  // 0 to count(), the other functions that take a row get 0 to count() - 1, and setCurrent also
  // takes -1. The implementations rely on this and do not test again, so a new caller must go
  // through row or make its own check.
  virtual int32_t count() = 0;
  virtual QString rowText(int i) = 0;
  virtual void setRowText(int i, const QString& t) = 0;
  virtual int32_t rowData(int i) = 0;
  virtual void setRowData(int i, int32_t v) = 0;
  virtual void insertRow(int i, const QString& t) = 0;
  virtual void removeRow(int i) = 0;
  virtual void clearRows() = 0;
  virtual int32_t current() = 0;
  virtual void setCurrent(int32_t i) = 0;  // -1: none
};

// Qt keeps the current row and the selected rows apart. ListIndex and Text follow the current row,
// Selected and SelCount the selection; only in a list of single selection does setting one also
// set the other.
class ListBoxObject : public RowsObject {
 public:
  explicit ListBoxObject(QListWidget* l) : RowsObject(l) {}

  Variant get(TextView name, const Variant* index) override {
    const Text k = key(name);
    QListWidget& l = as<QListWidget>();
    if (k == u"selected") return Variant(l.item(row(index))->isSelected());
    if (k == u"selcount") return Variant(static_cast<int32_t>(l.selectedItems().size()));
    // Without a current row currentItem is null, and the text is then empty instead of an error.
    if (k == u"text") return Variant(l.currentItem() ? text(l.currentItem()->text()) : Text());
    if (k == u"multiselect") {
      // Lists of single selection and lists that allow none both take the default and answer 0.
      switch (l.selectionMode()) {
        case QAbstractItemView::MultiSelection:
          return Variant(int16_t{1});
        case QAbstractItemView::ExtendedSelection:
        case QAbstractItemView::ContiguousSelection:
          return Variant(int16_t{2});
        default:
          return Variant(int16_t{0});
      }
    }
    return RowsObject::get(name, index);
  }

  void put(TextView name, const Variant& value, const Variant* index) override {
    const Text k = key(name);
    QListWidget& l = as<QListWidget>();
    if (k == u"selected") {
      // The index is checked before the value is converted, so with both wrong the subscript error
      // is the one raised.
      const int i = row(index);
      const bool on = toBoolean(value);
      // One row at most in a list of single selection: choosing one is
      // selecting it.
      if (on && l.selectionMode() == QAbstractItemView::SingleSelection)
        l.setCurrentRow(i);
      else
        l.item(i)->setSelected(on);
    } else if (k == u"selcount" || k == u"text" || k == u"multiselect") {
      readOnly();
    } else {
      RowsObject::put(name, value, index);
    }
  }

 protected:
  int32_t count() override { return as<QListWidget>().count(); }
  QString rowText(int i) override { return as<QListWidget>().item(i)->text(); }
  void setRowText(int i, const QString& t) override { as<QListWidget>().item(i)->setText(t); }
  // A row that was never given data holds an invalid QVariant, which converts to 0.
  int32_t rowData(int i) override { return as<QListWidget>().item(i)->data(Qt::UserRole).toInt(); }
  void setRowData(int i, int32_t v) override {
    as<QListWidget>().item(i)->setData(Qt::UserRole, v);
  }
  void insertRow(int i, const QString& t) override { as<QListWidget>().insertItem(i, t); }
  // takeItem gives up the list's ownership of the item, so it has to be deleted here or each
  // removed row would leak.
  void removeRow(int i) override { delete as<QListWidget>().takeItem(i); }
  void clearRows() override { as<QListWidget>().clear(); }
  int32_t current() override { return as<QListWidget>().currentRow(); }
  // In a list of one selection the row of ListIndex is the one selected; in
  // a list of several ListIndex only moves the focus, as the user's arrow
  // keys do, and Selected says which rows are chosen.
  void setCurrent(int32_t i) override {
    // An i of -1 works in both branches, as it makes an invalid model index. setCurrentRow then
    // also clears the selection, while NoUpdate drops the current row and leaves the selected rows
    // alone.
    QListWidget& l = as<QListWidget>();
    if (l.selectionMode() == QAbstractItemView::SingleSelection)
      l.setCurrentRow(i);
    else
      l.selectionModel()->setCurrentIndex(l.model()->index(i, 0), QItemSelectionModel::NoUpdate);
  }
};

class ComboBoxObject : public RowsObject {
 public:
  explicit ComboBoxObject(QComboBox* c) : RowsObject(c) {}

  Variant get(TextView name, const Variant* index) override {
    const Text k = key(name);
    QComboBox& c = as<QComboBox>();
    if (k == u"text") return Variant(text(c.currentText()));
    // Just two answers are possible: 0 for a box with an edit field, 2 for one that shows only its
    // rows.
    if (k == u"style") return Variant(int16_t{c.isEditable() ? int16_t{0} : int16_t{2}});
    return RowsObject::get(name, index);
  }

  void put(TextView name, const Variant& value, const Variant* index) override {
    const Text k = key(name);
    QComboBox& c = as<QComboBox>();
    if (k == u"text") {
      const QString t = qstring(toText(value));
      // setEditText changes the edit field alone. ListIndex stays where it was, even when the text
      // equals that of another row.
      if (c.isEditable()) {
        c.setEditText(t);
        return;
      }
      // A drop-down list shows only its rows: the text chooses one of them.
      const int i = c.findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
      // The match is exact and minds case, so "rossi" does not choose a row "Rossi"; of several
      // equal rows the first is taken. A text that is no row is refused as a write to a read-only
      // property, since there is no edit field to hold it.
      if (i < 0) readOnly();
      c.setCurrentIndex(i);
    } else if (k == u"style") {
      readOnly();
    } else {
      RowsObject::put(name, value, index);
    }
  }

 protected:
  int32_t count() override { return as<QComboBox>().count(); }
  QString rowText(int i) override { return as<QComboBox>().itemText(i); }
  void setRowText(int i, const QString& t) override { as<QComboBox>().setItemText(i, t); }
  int32_t rowData(int i) override { return as<QComboBox>().itemData(i, Qt::UserRole).toInt(); }
  void setRowData(int i, int32_t v) override { as<QComboBox>().setItemData(i, v, Qt::UserRole); }
  void insertRow(int i, const QString& t) override {
    QComboBox& c = as<QComboBox>();
    // Qt chooses the first row put into an empty drop-down list; a row
    // added chooses nothing.
    const bool none = c.currentIndex() < 0;
    c.insertItem(i, t);
    // A choice made before is left to Qt, which moves it along with its row: with row 1 chosen, a
    // row added at 0 makes ListIndex 2.
    if (none) c.setCurrentIndex(-1);
  }
  void removeRow(int i) override { as<QComboBox>().removeItem(i); }
  void clearRows() override { as<QComboBox>().clear(); }
  int32_t current() override { return as<QComboBox>().currentIndex(); }
  void setCurrent(int32_t i) override { as<QComboBox>().setCurrentIndex(i); }
};

// ------------------------------------------------------------ text boxes

class TextBoxObject : public WidgetObject {
 public:
  explicit TextBoxObject(QLineEdit* e) : WidgetObject(e) {}

  Variant get(TextView name, const Variant* index) override {
    const Text k = key(name);
    QLineEdit& e = as<QLineEdit>();
    if (k == u"text") return Variant(text(shown(e)));
    if (k == u"selstart") return Variant(selStart(e));
    if (k == u"sellength") return Variant(static_cast<int32_t>(e.selectionLength()));
    if (k == u"seltext") return Variant(text(e.selectedText()));
    if (k == u"locked") return Variant(e.isReadOnly());
    // 32767 is Qt's own default and stands for no limit, which the members express as 0. put makes
    // the opposite exchange.
    if (k == u"maxlength") return Variant(e.maxLength() == 32767 ? 0 : e.maxLength());
    return WidgetObject::get(name, index);
  }

  void put(TextView name, const Variant& value, const Variant* index) override {
    const Text k = key(name);
    QLineEdit& e = as<QLineEdit>();
    if (k == u"text") {
      // setText drops the selection and puts the cursor at the end, so SelStart and SelLength have
      // to be set after Text.
      e.setText(qstring(toText(value)));
    } else if (k == u"selstart") {
      const int32_t at = toLong(value);
      if (at < 0) invalidValue();
      // A position past the end is taken as the end: 20 in a text of 5 characters gives 5. Moving
      // the cursor drops the selection, so SelStart has to be set before SelLength.
      e.setCursorPosition(std::min<int32_t>(at, static_cast<int32_t>(shown(e).size())));
    } else if (k == u"sellength") {
      const int32_t n = toLong(value);
      if (n < 0) invalidValue();
      const int32_t start = selStart(e);
      const auto size = static_cast<int32_t>(shown(e).size());
      // The length is cut to what is left of the text: from position 6 of 10 characters a length
      // of 9 selects min(9, 4) = 4.
      e.setSelection(start, std::min(n, size - start));
    } else if (k == u"seltext") {
      // insert replaces the selected text, or adds at the cursor when nothing is selected.
      e.insert(qstring(toText(value)));
    } else if (k == u"locked") {
      e.setReadOnly(toBoolean(value));
    } else if (k == u"maxlength") {
      const int32_t n = toLong(value);
      if (n < 0) invalidValue();
      e.setMaxLength(n == 0 ? 32767 : n);
    } else {
      WidgetObject::put(name, value, index);
    }
  }

 private:
  // A masked box shows its blanks ("__/__/____" when nothing is typed) and
  // the members read the mask as shown; a plain one its text.
  static QString shown(const QLineEdit& e) {
    // The echo mode matters because displayText gives the masking characters of a password box.
    // Such a box answers text() instead, mask or no mask.
    return !e.inputMask().isEmpty() && e.echoMode() == QLineEdit::Normal ? e.displayText() : e.text();
  }
  static int32_t selStart(const QLineEdit& e) {
    // selectionStart is -1 without a selection, so the cursor position serves then. With a
    // selection the cursor can be at either end of it and would not do.
    return e.hasSelectedText() ? e.selectionStart() : e.cursorPosition();
  }
};

// ------------------------------------------------------------ check boxes and option buttons

class CheckBoxObject : public WidgetObject {
 public:
  explicit CheckBoxObject(QCheckBox* b) : WidgetObject(b) {}

  Variant get(TextView name, const Variant* index) override {
    const Text k = key(name);
    QCheckBox& b = as<QCheckBox>();
    if (k == u"value") {
      switch (b.checkState()) {
        case Qt::Checked:
          return Variant(int16_t{1});
        case Qt::PartiallyChecked:
          return Variant(int16_t{2});
        default:
          return Variant(int16_t{0});
      }
    }
    if (k == u"caption") return Variant(text(b.text()));
    return WidgetObject::get(name, index);
  }

  void put(TextView name, const Variant& value, const Variant* index) override {
    const Text k = key(name);
    QCheckBox& b = as<QCheckBox>();
    if (k == u"value") {
      const int32_t v = toLong(value);
      if (v < 0 || v > 2) invalidValue();
      // Setting the partial state also makes the box tristate in Qt, so from then on the user can
      // reach the greyed state by clicking.
      b.setCheckState(v == 0 ? Qt::Unchecked : v == 1 ? Qt::Checked : Qt::PartiallyChecked);
    } else if (k == u"caption") {
      b.setText(qstring(toText(value)));
    } else {
      WidgetObject::put(name, value, index);
    }
  }
};

// OptionGroupObject makes a new one for each Item(i). It adds only its index, the rest being read
// from the button, so two objects over one button cannot disagree.
class OptionButtonObject : public WidgetObject {
 public:
  OptionButtonObject(QRadioButton* b, int32_t i) : WidgetObject(b), index_(i) {}

  Variant get(TextView name, const Variant* index) override {
    const Text k = key(name);
    QRadioButton& b = as<QRadioButton>();
    if (k == u"value") return Variant(b.isChecked());
    if (k == u"caption") return Variant(text(b.text()));
    if (k == u"index") return Variant(int16_t(index_));
    return WidgetObject::get(name, index);
  }

  void put(TextView name, const Variant& value, const Variant* index) override {
    const Text k = key(name);
    QRadioButton& b = as<QRadioButton>();
    if (k == u"value") {
      const bool on = toBoolean(value);
      // An exclusive button does not let itself be unchecked: no button
      // chosen is a state the members may set.
      const bool exclusive = b.autoExclusive();
      if (!on) b.setAutoExclusive(false);
      b.setChecked(on);
      // Put back at once, so that the next click on a button unchecks the others again. When on is
      // true the flag was never cleared, and setChecked itself unchecks the neighbours.
      b.setAutoExclusive(exclusive);
    } else if (k == u"caption") {
      b.setText(qstring(toText(value)));
    } else if (k == u"index") {
      readOnly();
    } else {
      WidgetObject::put(name, value, index);
    }
  }

 private:
  int32_t index_;
};

// Stands for several widgets, so it derives from HostObject directly and has none of the members
// every control has. Each button is held weakly: a destroyed one leaves its place empty and the
// others keep their index.
class OptionGroupObject : public HostObject {
 public:
  explicit OptionGroupObject(std::vector<QRadioButton*> buttons) {
    for (QRadioButton* b : buttons) buttons_.emplace_back(b);
  }

  Variant get(TextView name, const Variant* index) override {
    const Text k = key(name);
    const auto n = static_cast<int32_t>(buttons_.size());
    if (k == u"count") return Variant(n);
    if (k == u"lbound") return Variant(int32_t{0});
    // An empty group answers -1, so a loop from LBound to UBound does not run at all.
    if (k == u"ubound") return Variant(n - 1);
    if (k == u"item") {
      const std::optional<int32_t> i = indexOf(index);
      if (!i) raise(kWrongArgCount);
      // An index outside the array and a button that has been destroyed are different errors: 340
      // here, object not set below.
      if (*i < 0 || *i >= n) noElement(*i);
      QRadioButton* b = buttons_[static_cast<size_t>(*i)];
      if (!b) raise(kObjectNotSet);
      return Variant(Variant::Object(std::make_shared<OptionButtonObject>(b, *i)));
    }
    raise(kNoSuchMember);
  }

  void put(TextView name, const Variant& /*value*/, const Variant* /*index*/) override {
    const Text k = key(name);
    // readOnly throws, so the raise after it is reached only for names the group does not know.
    if (k == u"count" || k == u"lbound" || k == u"ubound" || k == u"item") readOnly();
    raise(kNoSuchMember);
  }

  Variant call(TextView name, std::span<Variant> args) override {
    if (args.empty()) return get(name, nullptr);
    if (args.size() == 1) return get(name, &args[0]);
    raise(kNoSuchMember);
  }

 private:
  std::vector<QPointer<QRadioButton>> buttons_;
};

}  // namespace

}  // namespace detail

// Each call makes a new host object. The shared pointer owns that object and not the widget, which
// stays with its Qt parent.
std::shared_ptr<HostObject> listBox(QListWidget* list) {
  return std::make_shared<detail::ListBoxObject>(list);
}

std::shared_ptr<HostObject> comboBox(QComboBox* combo) {
  return std::make_shared<detail::ComboBoxObject>(combo);
}

std::shared_ptr<HostObject> textBox(QLineEdit* edit) {
  return std::make_shared<detail::TextBoxObject>(edit);
}

std::shared_ptr<HostObject> checkBox(QCheckBox* box) {
  return std::make_shared<detail::CheckBoxObject>(box);
}

// The position in the vector becomes the index of the button, so the order given here is the
// numbering that the members see.
std::shared_ptr<HostObject> optionGroup(std::vector<QRadioButton*> buttons) {
  return std::make_shared<detail::OptionGroupObject>(std::move(buttons));
}

}  // namespace qor::qt
