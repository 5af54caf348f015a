// Keystrokes in the runtime's notation, typed into the application as the
// keyboard would: the whole text is read first (a notation that cannot be
// read is error 5 and types nothing), then posted; each key goes, when the
// application gets to it, to the widget that has the focus then (that of
// the modal dialog when one is open), so that a dialog brought forward just
// before receives the keys meant for it.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <vector>

#include "widget_object.h"

namespace qor::qt {

namespace {

struct Stroke {
  int key;
  Qt::KeyboardModifiers modifiers;
  QString text;
};

struct NamedKey {
  const char16_t* name;
  int key;
  const char16_t* text;
};

constexpr NamedKey kNamedKeys[] = {
    {u"enter", Qt::Key_Return, u"\r"},  {u"tab", Qt::Key_Tab, u"\t"},
    {u"esc", Qt::Key_Escape, u"\x1b"},  {u"escape", Qt::Key_Escape, u"\x1b"},
    {u"backspace", Qt::Key_Backspace, u"\b"}, {u"bs", Qt::Key_Backspace, u"\b"},
    {u"bksp", Qt::Key_Backspace, u"\b"}, {u"delete", Qt::Key_Delete, u""},
    {u"del", Qt::Key_Delete, u""},      {u"insert", Qt::Key_Insert, u""},
    {u"ins", Qt::Key_Insert, u""},      {u"home", Qt::Key_Home, u""},
    {u"end", Qt::Key_End, u""},         {u"pgup", Qt::Key_PageUp, u""},
    {u"pgdn", Qt::Key_PageDown, u""},   {u"up", Qt::Key_Up, u""},
    {u"down", Qt::Key_Down, u""},       {u"left", Qt::Key_Left, u""},
    {u"right", Qt::Key_Right, u""},     {u"break", Qt::Key_Pause, u""},
    {u"capslock", Qt::Key_CapsLock, u""}, {u"numlock", Qt::Key_NumLock, u""},
    {u"scrolllock", Qt::Key_ScrollLock, u""}, {u"prtsc", Qt::Key_Print, u""},
    {u"help", Qt::Key_Help, u""},       {u"add", Qt::Key_Plus, u"+"},
    {u"subtract", Qt::Key_Minus, u"-"}, {u"multiply", Qt::Key_Asterisk, u"*"},
    {u"divide", Qt::Key_Slash, u"/"},
};

constexpr int32_t kMostRepeats = 32767;

// A character typed: its key (the upper-case letter's for letters, Shift
// for the upper-case ones) and its text, none under Ctrl or Alt.
Stroke character(char16_t c, Qt::KeyboardModifiers m) {
  int key = Qt::Key_unknown;
  if (c >= u'a' && c <= u'z') {
    key = Qt::Key_A + (c - u'a');
  } else if (c >= u'A' && c <= u'Z') {
    key = Qt::Key_A + (c - u'A');
    m |= Qt::ShiftModifier;
  } else if (c >= 0x20 && c <= 0xff) {
    key = QChar(c).toUpper().unicode();
  }
  const bool command = m & (Qt::ControlModifier | Qt::AltModifier);
  if (command) return Stroke{key, m, QString()};
  // Shift held types a letter in upper case.
  const QChar typed = m & Qt::ShiftModifier ? QChar(c).toUpper() : QChar(c);
  return Stroke{key, m, QString(typed)};
}

[[noreturn]] void unreadable() { raise(kInvalidCall); }

class Reader {
 public:
  explicit Reader(TextView s) : s_(s) {}

  std::vector<Stroke> all() {
    while (i_ < s_.size()) item(Qt::NoModifier, false);
    return std::move(out_);
  }

 private:
  // One key, a modified key or a group; false at the ")" that ends a group.
  bool item(Qt::KeyboardModifiers m, bool inGroup) {
    const char16_t c = s_[i_];
    switch (c) {
      case u'+':
      case u'^':
      case u'%': {
        ++i_;
        if (i_ >= s_.size()) unreadable();
        const Qt::KeyboardModifier add = c == u'+'   ? Qt::ShiftModifier
                                         : c == u'^' ? Qt::ControlModifier
                                                     : Qt::AltModifier;
        return item(m | add, inGroup);
      }
      case u'(':
        ++i_;
        for (;;) {
          if (i_ >= s_.size()) unreadable();
          if (!item(m, true)) break;
        }
        return true;
      case u')':
        if (!inGroup) unreadable();
        ++i_;
        return false;
      case u'{':
        braced(m);
        return true;
      case u'}':
        unreadable();
      case u'~':
        ++i_;
        out_.push_back(Stroke{Qt::Key_Return, m, QStringLiteral("\r")});
        return true;
      default:
        ++i_;
        out_.push_back(character(c, m));
        return true;
    }
  }

  // "{name}", "{name n}", "{c}" for one character, "{}}" for the brace.
  void braced(Qt::KeyboardModifiers m) {
    size_t close = s_.find(u'}', i_ + 1);
    if (i_ + 1 < s_.size() && s_[i_ + 1] == u'}' && i_ + 2 < s_.size() && s_[i_ + 2] == u'}') close = i_ + 2;
    if (close == TextView::npos) unreadable();
    TextView inside = s_.substr(i_ + 1, close - i_ - 1);
    i_ = close + 1;
    int32_t repeats = 1;
    const size_t blank = inside.rfind(u' ');
    if (blank != TextView::npos && blank > 0 && blank + 1 < inside.size()) {
      repeats = 0;
      for (char16_t d : inside.substr(blank + 1)) {
        if (d < u'0' || d > u'9') unreadable();
        repeats = repeats * 10 + (d - u'0');
        if (repeats > kMostRepeats) unreadable();
      }
      inside = inside.substr(0, blank);
    }
    if (inside.empty()) unreadable();
    Stroke stroke;
    if (inside.size() == 1) {
      stroke = character(inside[0], m);
    } else {
      const Text name = lower(inside);
      const NamedKey* found = nullptr;
      for (const NamedKey& k : kNamedKeys)
        if (name == k.name) found = &k;
      int fn = 0;
      if (!found && name.size() <= 3 && name[0] == u'f') {
        for (char16_t d : TextView(name).substr(1)) {
          if (d < u'0' || d > u'9') unreadable();
          fn = fn * 10 + (d - u'0');
        }
        if (fn < 1 || fn > 16) unreadable();
      }
      if (found) {
        const bool keypad = found->key == Qt::Key_Plus || found->key == Qt::Key_Minus ||
                            found->key == Qt::Key_Asterisk || found->key == Qt::Key_Slash;
        stroke = Stroke{found->key, keypad ? m | Qt::KeypadModifier : m,
                        QString::fromUtf16(found->text)};
      } else if (fn) {
        stroke = Stroke{Qt::Key_F1 + fn - 1, m, QString()};
      } else {
        unreadable();
      }
    }
    for (int32_t k = 0; k < repeats; ++k) out_.push_back(stroke);
  }

  TextView s_;
  size_t i_ = 0;
  std::vector<Stroke> out_;
};

// The widget the keyboard types into now.
QWidget* keyboardTarget() {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    QWidget* f = modal->focusWidget();
    return f ? f : modal;
  }
  if (QWidget* f = QApplication::focusWidget()) return f;
  return QApplication::activeWindow();
}

class KeysEvent : public QEvent {
 public:
  static QEvent::Type kind() {
    static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
  }
  explicit KeysEvent(std::vector<Stroke> s) : QEvent(kind()), strokes(std::move(s)) {}
  std::vector<Stroke> strokes;
};

// Types the strokes of a KeysEvent when the application reaches it.
class Keyboard : public QObject {
 public:
  static Keyboard& instance() {
    static QPointer<Keyboard> k;
    if (!k) k = new Keyboard(QCoreApplication::instance());
    return *k;
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != KeysEvent::kind()) return QObject::event(e);
    for (const Stroke& s : static_cast<KeysEvent*>(e)->strokes) {
      QWidget* target = keyboardTarget();
      if (!target) break;
      QPointer<QWidget> alive(target);
      QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.text);
      QCoreApplication::sendEvent(target, &press);
      if (!alive) continue;
      QKeyEvent release(QEvent::KeyRelease, s.key, s.modifiers, s.text);
      QCoreApplication::sendEvent(target, &release);
    }
    return true;
  }

 private:
  using QObject::QObject;
};

}  // namespace

void QtPlatform::sendKeys(const Text& keys) {
  std::vector<Stroke> strokes = Reader(keys).all();
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    LinuxPlatform::sendKeys(keys);
    return;
  }
  if (strokes.empty()) return;
  QCoreApplication::postEvent(&Keyboard::instance(), new KeysEvent(std::move(strokes)));
}

}  // namespace qor::qt
