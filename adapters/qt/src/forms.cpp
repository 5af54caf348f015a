// Forms and the screen as host objects. A form keeps, with its widget, what
// the members set on it for drawing (scale mode, draw style, redraw, the
// font it measures and writes with) and a picture of what Line drew, which
// it paints under its child widgets each time it is painted.
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <optional>

#include "widget_object.h"

namespace qor::qt {

namespace {

constexpr float kTwipsPerInch = 1440;
constexpr float kFixedTwipsPerPixel = 15;  // where no screen is known: 96 to the inch

// A resolution of 0 or less would divide by zero or turn measures negative, so it falls back to
// the fixed value. 96 dots per inch give 15 twips a pixel, 144 give 10.
float twipsPerPixel(double dpi) {
  return dpi > 0 ? static_cast<float>(kTwipsPerInch / dpi) : kFixedTwipsPerPixel;
}

// Without an application object, or with a plain QCoreApplication, the cast gives null. There is
// no screen to ask then, and the callers take their fixed values.
QScreen* primary() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                      : nullptr;
}

}  // namespace

float twipsPerPixelX() {
  // The screen is looked up at each call, so a new primary screen or resolution counts from the
  // next measure on.
  QScreen* s = primary();
  return s ? twipsPerPixel(s->logicalDotsPerInchX()) : kFixedTwipsPerPixel;
}

float twipsPerPixelY() {
  QScreen* s = primary();
  return s ? twipsPerPixel(s->logicalDotsPerInchY()) : kFixedTwipsPerPixel;
}

namespace detail {

float twipsX(double pixels) { return static_cast<float>(pixels * twipsPerPixelX()); }
float twipsY(double pixels) { return static_cast<float>(pixels * twipsPerPixelY()); }
// The result is a whole pixel, so a measure need not read back as it was written: at 15 twips a
// pixel, 100 twips round to 7 pixels and read back as 105.
int pixelsX(const Variant& twips) { return roundToLong(toDouble(twips) / twipsPerPixelX()); }
int pixelsY(const Variant& twips) { return roundToLong(toDouble(twips) / twipsPerPixelY()); }

namespace {

// The numbers are the ones the scalemode member takes and returns, so they cannot be reassigned.
enum ScaleMode { kUser = 0, kTwips = 1, kPoints = 2, kPixels = 3, kCharacters = 4, kInches = 5,
                 kMillimetres = 6, kCentimetres = 7 };

// Twips a unit of a scale mode across (x) or down: characters are 120 twips
// wide and 240 high; the user scale is taken as twips.
double twipsPerUnit(int mode, bool x) {
  switch (mode) {
    case kPoints:
      return 20;
    case kPixels:
      return x ? twipsPerPixelX() : twipsPerPixelY();
    case kCharacters:
      return x ? 120 : 240;
    case kInches:
      return 1440;
    case kMillimetres:
      return 1440 / 25.4;
    case kCentimetres:
      return 1440 / 2.54;
    default:
      return 1;
  }
}

// What the members set on a form for drawing, and the picture drawn on it;
// a child of the form's widget, so it goes with it. It paints the picture
// as the widget paints, before the widget's own painting and its children.
class FormState : public QObject {
 public:
  static constexpr const char* kName = "qor_form_state";

  explicit FormState(QWidget* w) : QObject(w), widget_(w) {
    // of finds the state again by this name. Without it each access would make a new FormState and
    // the settings would seem to be lost.
    setObjectName(kName);
    w->installEventFilter(this);
  }

  // Gives the widget's one state and makes it on first use, even when a property is only being
  // read. The search stops at direct children, so that the state of a form nested inside is not
  // taken for this one's. The cast relies on no other child bearing the name.
  static FormState& of(QWidget& w) {
    auto* s = static_cast<FormState*>(w.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
    return s ? *s : *new FormState(&w);
  }

  int scaleMode = kTwips;
  int drawStyle = 0;
  bool autoRedraw = false;
  // Empty until a member sets a font. After that the drawing font is a full copy and no longer
  // follows changes to the widget's font.
  std::optional<QFont> font;

  QFont drawingFont() const { return font ? *font : widget_->font(); }

  // A filled box, in logical pixels, on a picture in the screen's own
  // pixels (sharp on a screen of several device pixels to the logical one).
  void fill(const QRectF& r, const QColor& c) {
    const qreal ratio = widget_->devicePixelRatioF();
    // The picture only grows, so what was drawn near the edge survives when the form is made
    // smaller and then larger again. A form of 400 by 300 at a ratio of 1.5 needs 600 by 450
    // pixels.
    const QSize need = (QSizeF(widget_->size()) * ratio).toSize().expandedTo(picture_.size());
    if (picture_.isNull() || picture_.size() != need) {
      QImage bigger(need, QImage::Format_ARGB32_Premultiplied);
      // With the ratio set, painters on the image work in logical pixels, so r and the copy of the
      // old picture need no scaling here.
      bigger.setDevicePixelRatio(ratio);
      bigger.fill(Qt::transparent);
      // The painter is a temporary and ends with this statement; bigger must not have a painter
      // open on it when it is moved below.
      if (!picture_.isNull()) QPainter(&bigger).drawImage(0, 0, picture_);
      picture_ = std::move(bigger);
    }
    QPainter p(&picture_);
    p.fillRect(r, c);
    // Only asks for a repaint. The box appears when the paint event comes and eventFilter draws
    // the picture.
    widget_->update();
  }

  void clear() {
    // A null image makes eventFilter skip the drawing and lets the next fill start from the form's
    // present size.
    picture_ = QImage();
    widget_->update();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == widget_ && e->type() == QEvent::Paint && !picture_.isNull()) {
      // This painter ends with the block, before the widget opens its own: Qt does not allow two
      // painters on one widget at once.
      QPainter p(widget_);
      p.drawImage(0, 0, picture_);
    }
    // False passes the event on, so the widget still paints itself over the picture. True would
    // suppress its own painting.
    return false;
  }

 private:
  QWidget* widget_;
  QImage picture_;
};

class FormObject : public WidgetObject {
 public:
  explicit FormObject(QWidget* w) : WidgetObject(w) {}

  Variant get(TextView name, const Variant* index) override {
    const Text k = key(name);
    QWidget& w = widget();
    FormState& s = FormState::of(w);
    if (k == u"windowstate") {
      const Qt::WindowStates st = w.windowState();
      // Tested first because a maximised window that was then minimised carries both flags and has
      // to answer 1.
      if (st & Qt::WindowMinimized) return Variant(int16_t{1});
      if (st & (Qt::WindowMaximized | Qt::WindowFullScreen)) return Variant(int16_t{2});
      return Variant(int16_t{0});
    }
    if (k == u"borderstyle") return Variant(borderStyle(w));
    if (k == u"mdiform") {
      auto* main = qobject_cast<QMainWindow*>(&w);
      // main is null for a widget that is no main window, and the cast of a missing central widget
      // is null as well; both answer False.
      return Variant(main && qobject_cast<QMdiArea*>(main->centralWidget()));
    }
    if (k == u"caption") return Variant(text(w.windowTitle()));
    if (k == u"scalemode") return Variant(int16_t(s.scaleMode));
    if (k == u"scalewidth") return Variant(units(w.width(), s.scaleMode, true));
    if (k == u"scaleheight") return Variant(units(w.height(), s.scaleMode, false));
    if (k == u"drawstyle") return Variant(int16_t(s.drawStyle));
    if (k == u"autoredraw") return Variant(s.autoRedraw);
    if (k == u"font") {
      // Replaces the font member of WidgetObject: what is set here goes into FormState, and the
      // widget and its children keep the font they have.
      QPointer<QWidget> p(&w);
      auto font = std::make_shared<FontObject>(
          [p] {
            if (!p) raise(kObjectNotSet);
            return FormState::of(*p).drawingFont();
          },
          [p](const QFont& f) {
            if (!p) raise(kObjectNotSet);
            FormState::of(*p).font = f;
          });
      return Variant(Variant::Object(font));
    }
    return WidgetObject::get(name, index);
  }

  void put(TextView name, const Variant& value, const Variant* index) override {
    const Text k = key(name);
    QWidget& w = widget();
    FormState& s = FormState::of(w);
    if (k == u"windowstate") {
      const int32_t v = toLong(value);
      if (v < 0 || v > 2) invalidValue();
      // Clears only the three states that v decides about and keeps the others, such as the active
      // flag. With v = 0 nothing is added and the window is normal.
      Qt::WindowStates st = w.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized |
                                               Qt::WindowFullScreen);
      if (v == 1) st |= Qt::WindowMinimized;
      if (v == 2) st |= Qt::WindowMaximized;
      w.setWindowState(st);
    } else if (k == u"caption") {
      w.setWindowTitle(qstring(toText(value)));
    } else if (k == u"scalemode") {
      const int32_t v = toLong(value);
      if (v < 0 || v > 7) invalidValue();
      s.scaleMode = v;
    } else if (k == u"drawstyle") {
      const int32_t v = toLong(value);
      if (v < 0 || v > 6) invalidValue();
      s.drawStyle = v;
    } else if (k == u"autoredraw") {
      s.autoRedraw = toBoolean(value);
    } else if (k == u"borderstyle" || k == u"mdiform" || k == u"scalewidth" ||
               k == u"scaleheight") {
      readOnly();
    } else {
      WidgetObject::put(name, value, index);
    }
  }

  Variant call(TextView name, std::span<Variant> args) override {
    const Text k = key(name);
    QWidget& w = widget();
    FormState& s = FormState::of(w);
    if (k == u"textwidth" || k == u"textheight") {
      if (args.empty()) raise(kArgNotOptional);
      if (args.size() > 1) raise(kWrongArgCount);
      const QFontMetricsF m(s.drawingFont(), &w);
      const QString t = qstring(toText(args[0]));
      // The widest line of a text of several, and their heights together.
      const QStringList lines = QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
      // An empty text splits into one empty line, so it is one line high and 0 wide.
      if (k == u"textheight") return Variant(units(m.height() * lines.size(), s.scaleMode, false));
      double widest = 0;
      for (const QString& line : lines) widest = std::max(widest, m.horizontalAdvance(line));
      return Variant(units(widest, s.scaleMode, true));
    }
    if (k == u"line") {
      if (args.size() != 5) raise(args.size() < 5 ? kArgNotOptional : kWrongArgCount);
      const double x = pixels(args[0], s.scaleMode, true), y = pixels(args[1], s.scaleMode, false);
      const double wd = pixels(args[2], s.scaleMode, true), ht = pixels(args[3], s.scaleMode, false);
      const int32_t c = toLong(args[4]);
      // normalized turns a negative width or height into a box on the other side: x 10 with width
      // -4 covers 6 to 10. The colour has red in its lowest byte, so 255 is red and 65280 is
      // green; bits above the third byte are ignored.
      s.fill(QRectF(x, y, wd, ht).normalized(), QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff));
      return Variant();
    }
    if (k == u"cls") {
      if (!args.empty()) raise(kWrongArgCount);
      s.clear();
      return Variant();
    }
    return WidgetObject::call(name, args);
  }

 private:
  static double units(double pixels, int mode, bool x) {
    // Goes by way of twips: 100 pixels at 15 twips are 1500 twips, or 1500 / 20 = 75 in points.
    // pixels below is the way back: 1 inch is 1440 / 15 = 96 pixels.
    return pixels * (x ? twipsPerPixelX() : twipsPerPixelY()) / twipsPerUnit(mode, x);
  }
  static double pixels(const Variant& units, int mode, bool x) {
    return toDouble(units) * twipsPerUnit(mode, x) / (x ? twipsPerPixelX() : twipsPerPixelY());
  }

  static int16_t borderStyle(const QWidget& w) {
    const Qt::WindowFlags f = w.windowFlags();
    if (f & Qt::FramelessWindowHint) return 0;
    // A window with equal minimum and maximum size cannot be resized, which is how a fixed border
    // shows in Qt.
    const bool fixed = w.minimumSize() == w.maximumSize();
    // The window type is a value of several bits that shares some with other types, so it has to
    // be masked and compared whole. A plain test against Qt::Tool would also be true for a dialog.
    if ((f & Qt::WindowType_Mask) == Qt::Tool) return fixed ? 4 : 5;
    return fixed ? 1 : 2;
  }
};

class ScreenObject : public HostObject {
 public:
  Variant get(TextView name, const Variant* /*index*/) override {
    const Text k = key(name);
    QScreen* s = primary();
    // Without a screen 1920 by 1080 pixels are assumed, which at 15 twips a pixel answers 28800 by
    // 16200.
    const QSize size = s ? s->geometry().size() : QSize(1920, 1080);
    if (k == u"width") return Variant(static_cast<float>(size.width() * twipsPerPixelX()));
    if (k == u"height") return Variant(static_cast<float>(size.height() * twipsPerPixelY()));
    if (k == u"twipsperpixelx") return Variant(twipsPerPixelX());
    if (k == u"twipsperpixely") return Variant(twipsPerPixelY());
    raise(kNoSuchMember);
  }
  void put(TextView name, const Variant& /*value*/, const Variant* /*index*/) override {
    const Text k = key(name);
    if (k == u"width" || k == u"height" || k == u"twipsperpixelx" || k == u"twipsperpixely")
      readOnly();
    raise(kNoSuchMember);
  }
  Variant call(TextView name, std::span<Variant> args) override {
    if (args.empty()) return get(name, nullptr);
    raise(kNoSuchMember);
  }
};

// Calls leave when the widget loses the focus to another of its application.
class LostFocusFilter : public QObject {
 public:
  // The widget is the parent and deletes the filter, so whatever leave refers to has to live as
  // long as the widget does.
  LostFocusFilter(QWidget* w, std::function<void()> leave) : QObject(w), leave_(std::move(leave)) {
    w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* /*o*/, QEvent* e) override {
    if (e->type() == QEvent::FocusOut) {
      const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
      // Runs before the widget has handled the event itself, as a filter comes first.
      if (r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason) leave_();
    }
    return false;
  }

 private:
  std::function<void()> leave_;
};

// Gives each character typed to the filter before the widget sees it.
class KeyPressFilter : public QObject {
 public:
  KeyPressFilter(QWidget* w, std::function<void(int16_t&)> filter)
      : QObject(w), widget_(w), filter_(std::move(filter)) {
    w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* /*o*/, QEvent* e) override {
    // While retyping_ is set, the key sent below passes through to the widget. Without it the
    // filter would be given its own replacement again.
    if (e->type() != QEvent::KeyPress || retyping_) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Keys without a character, such as the arrows, and combinations with Ctrl or Alt go to the
    // widget unseen by the filter.
    if (k->text().size() != 1 || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const char16_t typed = k->text()[0].unicode();
    int16_t code = ansiCode(typed);
    const int16_t before = code;
    filter_(code);
    if (code == before) return false;
    if (code != 0) {
      // Another character: typed in place of this one.
      const QChar instead(ansiChar(static_cast<uint8_t>(code)));
      // Qt's key codes for letters are those of the capitals, while the text carries the character
      // itself: an "a" is sent as key 65 with the text "a".
      QKeyEvent again(QEvent::KeyPress, instead.toUpper().unicode(), k->modifiers(), QString(instead));
      retyping_ = true;
      QCoreApplication::sendEvent(widget_, &again);
      retyping_ = false;
    }
    // Keeps the original key from the widget, whether it was cancelled with 0 or replaced above.
    return true;
  }

 private:
  QWidget* widget_;
  std::function<void(int16_t&)> filter_;
  bool retyping_ = false;
};

}  // namespace

}  // namespace detail

std::shared_ptr<HostObject> form(QWidget* widget) { return std::make_shared<detail::FormObject>(widget); }

std::shared_ptr<HostObject> screen() { return std::make_shared<detail::ScreenObject>(); }

void onLostFocus(QWidget* widget, std::function<void()> leave) {
  new detail::LostFocusFilter(widget, std::move(leave));
}

// A second call on the same widget adds a filter and does not replace the first. Qt runs the one
// installed last first.
void onKeyPress(QWidget* widget, std::function<void(int16_t& keyAscii)> filter) {
  new detail::KeyPressFilter(widget, std::move(filter));
}

}  // namespace qor::qt
