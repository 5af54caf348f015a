// The platform of a Qt application: its message boxes, beep and event loop,
// the list window and the text viewer as its own windows, and the window
// functions over its widgets by their handles. Without a QApplication every
// service is the Linux platform's.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cstdlib>
#include <cstring>

#include "widget_object.h"

namespace qor::qt {

using detail::qstring;
using detail::text;

namespace {

constexpr int32_t LB_GETHORIZONTALEXTENT = 0x193;
constexpr int32_t LB_SETHORIZONTALEXTENT = 0x194;
constexpr int32_t CB_GETDROPPEDWIDTH = 0x15F;
constexpr int32_t CB_SETDROPPEDWIDTH = 0x160;
constexpr int32_t CB_ERR = -1;

constexpr int32_t SWP_NOSIZE = 0x1;
constexpr int32_t SWP_NOMOVE = 0x2;
constexpr int32_t SWP_NOZORDER = 0x4;
constexpr int32_t SWP_NOACTIVATE = 0x10;
constexpr int32_t SWP_SHOWWINDOW = 0x40;
constexpr int32_t SWP_HIDEWINDOW = 0x80;
constexpr int32_t HWND_TOP = 0, HWND_BOTTOM = 1, HWND_TOPMOST = -1, HWND_NOTOPMOST = -2;

bool haveApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// A text for a box: every line end (CR LF, CR or LF) a line feed.
QString lineFeeds(const Text& t) {
  QString s = qstring(t);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(u'\r', u'\n');
  return s;
}

QMessageBox::Icon iconOf(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Exclamation:
      return QMessageBox::Warning;
    case MsgIcon::Critical:
      return QMessageBox::Critical;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Rows as wide as the list's horizontal extent, so that the list scrolls
// sideways over that width, as a Windows list box does.
class ExtentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  int extent = 0;
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QSize s = QStyledItemDelegate::sizeHint(o, i);
    if (extent > 0) s.setWidth(extent);
    return s;
  }
};

void setExtent(QListWidget& list, int32_t pixels) {
  pixels = std::max(pixels, 0);
  list.setProperty("qorHorizontalExtent", pixels);
  auto* d = dynamic_cast<ExtentDelegate*>(list.itemDelegate());
  if (!d) {
    // A delegate of the host's own draws the rows as it likes: the extent
    // is only kept.
    if (std::strcmp(list.itemDelegate()->metaObject()->className(), "QStyledItemDelegate") != 0) return;
    d = new ExtentDelegate(&list);
    list.setItemDelegate(d);
  }
  d->extent = pixels;
  list.doItemsLayout();
}

// The program of a Windows command line (quotes group; no escapes in a
// program name) and the rest of the line after it.
std::pair<Text, TextView> program(TextView line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == u' ' || line[i] == u'\t')) ++i;
  Text word;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    if (line[i] == u'"') quoted = !quoted;
    else if (!quoted && (line[i] == u' ' || line[i] == u'\t')) break;
    else word += line[i];
  }
  return {word, line.substr(i)};
}

// Notepad named the Windows way: bare or by a Windows path, with or
// without ".EXE", in any case.
bool isNotepad(TextView program) {
  if (program.find(u'/') != TextView::npos) return false;
  const size_t cut = program.find_last_of(u"\\:");
  Text name = upper(cut == TextView::npos ? program : program.substr(cut + 1));
  if (TextView(name).ends_with(u".EXE")) name.resize(name.size() - 4);
  return name == u"NOTEPAD";
}

// The file Notepad is given: the rest of its command line, trimmed of
// blanks and of the quotes around it.
Text notepadFile(TextView rest) {
  while (!rest.empty() && (rest.front() == u' ' || rest.front() == u'\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == u' ' || rest.back() == u'\t')) rest.remove_suffix(1);
  if (rest.size() >= 2 && rest.front() == u'"' && rest.back() == u'"') rest = rest.substr(1, rest.size() - 2);
  return Text(rest);
}

// A text file as Notepad reads it: UTF-8 or UTF-16 by their marks, else the
// ANSI code page.
QString readTextFile(const std::string& path, bool& ok) {
  QFile f(QString::fromStdString(path));
  ok = f.open(QIODevice::ReadOnly);
  if (!ok) return QString();
  const QByteArray b = f.readAll();
  if (b.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(b.mid(3));
  if (b.startsWith("\xFF\xFE"))
    return QString(reinterpret_cast<const QChar*>(b.constData() + 2), (b.size() - 2) / 2);
  return qstring(fromAnsi(std::string_view(b.constData(), static_cast<size_t>(b.size()))));
}

// The text viewer: a read-only window of the file, shown as the window
// style asks (0 hidden: nothing is shown).
void showTextWindow(Platform& p, const Text& file, int32_t windowStyle) {
  if (windowStyle == 0) return;
  const std::string path = file.empty() ? std::string() : p.hostPath(file);
  auto* view = new QPlainTextEdit;
  view->setObjectName(QStringLiteral("qorTextViewer"));
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  bool ok = true;
  QString contents = path.empty() ? QString() : readTextFile(path, ok);
  contents.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  view->setPlainText(ok ? contents : QStringLiteral("The file cannot be read: ") + QString::fromStdString(path));
  view->setWindowTitle(path.empty() ? QStringLiteral("-") : QFileInfo(QString::fromStdString(path)).fileName());
  view->resize(720, 480);
  const bool activate = windowStyle == 1 || windowStyle == 2 || windowStyle == 3;
  if (!activate) view->setAttribute(Qt::WA_ShowWithoutActivating);
  if (windowStyle == 2 || windowStyle == 6 || windowStyle == 7) view->showMinimized();
  else if (windowStyle == 3) view->showMaximized();
  else view->show();
  if (activate) {
    view->raise();
    view->activateWindow();
  }
}

bool classMatches(QWidget& w, const Text& className) {
  if (className.empty()) return true;
  if (className == u"#32770") return qobject_cast<QDialog*>(&w) != nullptr;
  if (equalNoCase(className, text(QString::fromLatin1(w.metaObject()->className())))) return true;
  return w.inherits(toUtf8(className).c_str());
}

}  // namespace

MsgResult QtPlatform::messageBox(const Text& text, const Text& title, MsgIcon icon,
                                 MsgButtons buttons) {
  if (!haveApplication()) return LinuxPlatform::messageBox(text, title, icon, buttons);
  const bool question = buttons == MsgButtons::YesNo;
  QMessageBox box(iconOf(icon), qstring(title), lineFeeds(text),
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                  QApplication::activeWindow());
  // The text is shown as it is, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(question ? QMessageBox::Yes : QMessageBox::Ok);
  const int r = box.exec();
  if (r == QMessageBox::Yes) return MsgResult::Yes;
  if (r == QMessageBox::No) return MsgResult::No;
  return question ? safeAnswer(buttons) : MsgResult::OK;
}

void QtPlatform::beep() {
  if (haveApplication()) QApplication::beep();
  else LinuxPlatform::beep();
}

void QtPlatform::doEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void QtPlatform::startProgram(const Text& commandLine, int32_t windowStyle) {
  const char* viewer = std::getenv("QOR_TEXT_VIEWER");
  const auto [name, rest] = program(commandLine);
  if (haveApplication() && isNotepad(name) && !(viewer && *viewer)) {
    showTextWindow(*this, notepadFile(rest), windowStyle);
    return;
  }
  LinuxPlatform::startProgram(commandLine, windowStyle);
}

void QtPlatform::listWindow(const Text& caption, const Text& tag, const Text& help,
                            const std::vector<Text>& lines) {
  if (!haveApplication()) {
    LinuxPlatform::listWindow(caption, tag, help, lines);
    return;
  }
  QDialog window(QApplication::activeWindow());
  window.setObjectName(QStringLiteral("qorListWindow"));
  window.setWindowTitle(qstring(caption));
  window.setProperty("Tag", qstring(tag));
  window.setProperty("aHelp_INI", qstring(help));
  auto* layout = new QVBoxLayout(&window);
  auto* list = new QListWidget(&window);
  list->setObjectName(QStringLiteral("Lst_Lista"));
  list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  for (const Text& line : lines) list->addItem(qstring(line));
  layout->addWidget(list);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Ok, &window);
  QObject::connect(close, &QDialogButtonBox::accepted, &window, &QDialog::accept);
  layout->addWidget(close);
  window.resize(640, 400);
  window.exec();
}

std::shared_ptr<HostObject> QtPlatform::screen() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Platform::screen();
  return qt::screen();
}

int32_t QtPlatform::sendMessage(int32_t hWnd, int32_t message, int32_t wParam, int32_t lParam) {
  QWidget* w = widgetOf(hWnd);
  if (!w) return Platform::sendMessage(hWnd, message, wParam, lParam);
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    if (message == LB_SETHORIZONTALEXTENT) setExtent(*list, wParam);
    if (message == LB_GETHORIZONTALEXTENT) return horizontalExtent(list);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (message == CB_SETDROPPEDWIDTH) {
      if (wParam < 0) return CB_ERR;
      combo->view()->setMinimumWidth(wParam);
      return std::max(wParam, combo->width());
    }
    if (message == CB_GETDROPPEDWIDTH) return std::max(combo->view()->minimumWidth(), combo->width());
  }
  return 0;
}

bool QtPlatform::setWindowPos(int32_t hWnd, int32_t insertAfter, int32_t x, int32_t y,
                              int32_t width, int32_t height, int32_t flags) {
  QWidget* w = widgetOf(hWnd);
  if (!w) return Platform::setWindowPos(hWnd, insertAfter, x, y, width, height, flags);
  bool reshow = false;
  if (!(flags & SWP_NOZORDER)) {
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
      const bool top = insertAfter == HWND_TOPMOST;
      if (w->isWindow() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != top) {
        // Changing a window's flags hides it.
        reshow = w->isVisible();
        w->setWindowFlag(Qt::WindowStaysOnTopHint, top);
      }
    } else if (insertAfter == HWND_TOP) {
      w->raise();
    } else if (insertAfter == HWND_BOTTOM) {
      w->lower();
    }
  }
  if (!(flags & SWP_NOMOVE)) w->move(x, y);
  // The size of a window's inside, as the form objects measure it.
  if (!(flags & SWP_NOSIZE)) w->resize(std::max(width, 0), std::max(height, 0));
  if (flags & SWP_HIDEWINDOW) {
    w->hide();
  } else if (reshow || (flags & SWP_SHOWWINDOW)) {
    const bool quiet = flags & SWP_NOACTIVATE;
    const bool had = w->testAttribute(Qt::WA_ShowWithoutActivating);
    if (quiet) w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->show();
    if (quiet) w->setAttribute(Qt::WA_ShowWithoutActivating, had);
  }
  return true;
}

int32_t QtPlatform::findWindow(const Text& className, const std::optional<Text>& title) {
  if (!haveApplication()) return Platform::findWindow(className, title);
  QList<QWidget*> order;
  if (QWidget* modal = QApplication::activeModalWidget()) order.append(modal);
  if (QWidget* active = QApplication::activeWindow(); active && !order.contains(active)) order.append(active);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!order.contains(w)) order.append(w);
  for (QWidget* w : order) {
    if (!w->isWindow() || !w->isVisible()) continue;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) continue;
    if (!classMatches(*w, className)) continue;
    if (title && !equalNoCase(*title, text(w->windowTitle()))) continue;
    return windowHandle(w);
  }
  return 0;
}

bool QtPlatform::setForegroundWindow(int32_t hWnd) {
  QWidget* w = widgetOf(hWnd);
  if (!w) return Platform::setForegroundWindow(hWnd);
  QWidget* window = w->window();
  window->raise();
  window->activateWindow();
  return true;
}

}  // namespace qor::qt
