// The members on a Qt 6 desktop: host objects over real widgets, and a
// platform whose message boxes, beep, pending messages, keystrokes and
// windows are the application's own.
//
//   QApplication app(argc, argv);
//   qor::qt::QtPlatform platform;
//   qor::setCurrentPlatform(&platform);          // or Cl_QOR q(platform)
//   qor::Cl_QOR q(platform);
//   auto clienti = qor::qt::comboBox(ui.cmbClienti);
//   q.QualeCmb(clienti, u"C002");                  // the row whose first field is C002
//   auto data = qor::qt::textBox(ui.txtData);
//   qor::qt::onLostFocus(ui.txtData, [&] { q.LostFocusDate(qor::Variant(data)); });
//
// A host object holds its widget weakly: once the widget is gone every use
// is error 91 (object variable not set). Names compare without case, as the
// members expect; a property the widget does not have is error 438.
//
// Measures are in twips, 1440 to the inch, from the primary screen's logical
// dots per inch (15 twips a pixel at 96); 15 when there is no screen.
//
// Everything here runs on the GUI thread, which owns the widgets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "qor/host.h"
#include "qor/platform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QWidget;

namespace qor::qt {

// ---------------------------------------------------------------- measures

// Twips a logical pixel across and down.
float twipsPerPixelX();
float twipsPerPixelY();

// ---------------------------------------------------------------- host objects
//
// Every control answers Name (objectName), Tag (the widget's "Tag" property,
// which the host sets with setProperty), hWnd (windowHandle), Left, Top,
// Width, Height (twips, in its parent), Visible, Enabled, Font (an object
// with Name, Size, Bold, Italic over the widget's font), Container (the form
// that holds it: its top-level window) and SetFocus().

// A list box: ListCount, List(i), ListIndex (-1 none; the selected row of a
// list of one selection, the focus row of one of several), Selected(i), SelCount,
// ItemData(i) (the rows' Qt::UserRole data as a Long), NewIndex, Text (the
// current row), MultiSelect; AddItem(item [, index]), RemoveItem(index),
// Clear(). Rows count from 0; an index outside the rows is error 9, outside
// the places AddItem and RemoveItem take error 5 (as the property bag
// answers); the row removed while selected leaves ListIndex -1.
std::shared_ptr<HostObject> listBox(QListWidget* list);
// A combo box: the same rows and methods without Selected and SelCount, and
// Text, the edit field (of an editable combo box) or the current row.
std::shared_ptr<HostObject> comboBox(QComboBox* combo);
// A text box: Text (with an input mask, the text as shown, its blanks
// included: "__/__/____"), SelStart, SelLength, SelText, Locked, MaxLength.
std::shared_ptr<HostObject> textBox(QLineEdit* edit);
// A check box: Value (0 unchecked, 1 checked, 2 greyed), Caption.
std::shared_ptr<HostObject> checkBox(QCheckBox* box);
// An array of option buttons, in this order: Count, LBound, UBound, and
// Item(i), the button (Value true when chosen, Caption). A missing element is
// error 340.
std::shared_ptr<HostObject> optionGroup(std::vector<QRadioButton*> buttons);
// A form (any widget; a window's Left and Top are the place of its frame on
// the screen, its Width and Height the size of its inside, which read back
// the same before and after the window manager frames it): WindowState (0
// normal, 1 minimised, 2 maximised), BorderStyle (0 none, 1 fixed, 2
// sizable, 4 fixed tool window, 5 sizable tool window), MDIForm, Caption, ScaleMode (1 twips, the default; 3
// pixels; 2 points, 4 characters, 5 inches, 6 millimetres, 7 centimetres),
// ScaleWidth, ScaleHeight, AutoRedraw, DrawStyle, Font (the font it measures
// and writes with, its widget's font until set), TextWidth(text),
// TextHeight(text), Line(x, y, width, height, colour) (a filled box in
// ScaleMode units, colour red + 256 x green + 65536 x blue), Cls(). What
// Line draws stays on the form, under its child widgets, until Cls. The
// settings live with the widget, so every object over one form shares them.
std::shared_ptr<HostObject> form(QWidget* widget);
// The primary screen: Width, Height (twips), TwipsPerPixelX, TwipsPerPixelY.
std::shared_ptr<HostObject> screen();

// Calls leave whenever the widget loses the focus to another widget of the
// application (the LostFocus event): not when a popup opens or the
// application's window is deactivated.
void onLostFocus(QWidget* widget, std::function<void()> leave);

// Calls filter with the code of each character typed into the widget (the
// KeyPress event, KeyAscii: its Windows-1252 code, 8 for backspace, 13 for
// Enter), before the widget takes it: a code set to 0 cancels the key,
// another code types that character instead.
//   qor::qt::onKeyPress(ui->txtPrezzo, [&](int16_t& key) { q.TestDec(box, key, 2, u""); });
void onKeyPress(QWidget* widget, std::function<void(int16_t& keyAscii)> filter);

// ---------------------------------------------------------------- window handles
//
// The hWnd of a widget: a number given on first asking and kept for the
// widget's life (never 0). The platform's window functions take them.
int32_t windowHandle(QWidget* widget);
// The widget of a handle; nullptr when it is not one or the widget is gone.
QWidget* widgetOf(int32_t hWnd);
// What the last LB_SETHORIZONTALEXTENT set on the list: pixels, 0 when none.
int32_t horizontalExtent(const QListWidget* list);
// A timer as the host sets one for TimerProc: proc runs every milliseconds
// until the platform's killTimer(hWnd, idEvent) (which TimerProc calls).
// Setting one already running starts it again.
void setTimer(int32_t hWnd, int32_t idEvent, int milliseconds, std::function<void()> proc);

// ---------------------------------------------------------------- the platform

// The Linux platform with the user interface of a QApplication: a modal
// QMessageBox owned by the active window; QApplication::beep; pending
// messages processed once; keystrokes in the runtime's notation posted to
// the focus widget (of the modal dialog, when one is open); the list window
// as a modal dialog; Notepad, when QOR_TEXT_VIEWER names no viewer, a
// read-only text window; the screen through QScreen; the window functions
// over the application's own widgets by their handles. Without a
// QApplication it is the Linux platform.
class QtPlatform : public LinuxPlatform {
 public:
  MsgResult messageBox(const Text& text, const Text& title, MsgIcon icon,
                       MsgButtons buttons) override;
  void beep() override;
  void doEvents() override;
  // Keys: characters as typed, "~" Enter, "+" Shift, "^" Ctrl and "%" Alt
  // before a key or a group in parentheses, "{name}" and "{name n}" for n
  // strokes (ENTER, TAB, ESC, BS, DEL, INS, HOME, END, PGUP, PGDN, UP, DOWN,
  // LEFT, RIGHT, F1 to F16, ...; "{+}" and the like for the characters with a
  // meaning). A notation that cannot be read is error 5 and sends nothing.
  void sendKeys(const Text& keys) override;
  void startProgram(const Text& commandLine, int32_t windowStyle) override;
  void listWindow(const Text& caption, const Text& tag, const Text& help,
                  const std::vector<Text>& lines) override;
  std::shared_ptr<HostObject> screen() override;

  // LB_SETHORIZONTALEXTENT and LB_GETHORIZONTALEXTENT to a list,
  // CB_SETDROPPEDWIDTH and CB_GETDROPPEDWIDTH to a combo box.
  int32_t sendMessage(int32_t hWnd, int32_t message, int32_t wParam, int32_t lParam) override;
  // The stay-on-top flag (insertAfter -1 and -2), the place of the window's
  // frame and the size of its inside in pixels (as the form objects measure
  // them), shown without being activated for flag 0x10.
  bool setWindowPos(int32_t hWnd, int32_t insertAfter, int32_t x, int32_t y, int32_t width,
                    int32_t height, int32_t flags) override;
  // The shown top-level windows, the modal one first, then the active one:
  // class "#32770" is a dialog (QDialog, QMessageBox), another class a Qt
  // class name the window is or inherits; titles compare without case.
  int32_t findWindow(const Text& className, const std::optional<Text>& title) override;
  bool setForegroundWindow(int32_t hWnd) override;
  bool killTimer(int32_t hWnd, int32_t idEvent) override;
};

}  // namespace qor::qt
