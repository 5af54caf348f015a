// Helpers for the events of the host's forms and entry fields: the key filter
// of numeric text boxes, completing a typed date or time when the box loses
// the focus, a form kept above the others, a gradient painted on a form,
// colours as six hexadecimal digits, the width of a fixed-font box, a page
// eject on a print file, and the timer callback that confirms a dialog.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "dates/common.h"
#include "values/controls.h"
#include "core/digits.h"
#include "qor/cl_qor.h"
#include "qor/dates.h"

namespace qor {

using dates::mid;

namespace {

constexpr int16_t kBackspace = 8;
constexpr int16_t kComma = 44;
constexpr int16_t kMinus = 45;
constexpr int16_t kPoint = 46;

constexpr int32_t kConfirmTimer = 0x5000;
const Text kDialogClass = u"#32770";

// The 16-bit value of a sum or product, or the overflow error.
int16_t integer16(int32_t v) {
  if (v < INT16_MIN || v > INT16_MAX) raise(kOverflow);
  return static_cast<int16_t>(v);
}

// The 1-based position of c in t, 0 when absent.
int32_t position(TextView t, char16_t c) {
  const size_t at = t.find(c);
  return at == TextView::npos ? 0 : static_cast<int32_t>(at + 1);
}

double quotient(double a, double b) {
  if (b == 0) raise(kDivisionByZero);
  return a / b;
}

// A number of the masks' fields as its text, without blanks.
Text fieldText(double v) {
  Text t = doubleText(v);
  t.erase(std::remove(t.begin(), t.end(), u' '), t.end());
  return t;
}

// A pair of hexadecimal digits, read up to the first that is not one.
int pairValue(TextView pair) {
  int v = 0;
  for (char16_t c : pair) {
    const int d = hexDigitValue(c);
    if (d < 0) break;
    v = v * 16 + d;
  }
  return v;
}

// What a lost-focus check does with a text it cannot complete: the focus
// goes back to the box (when it can take it) and a beep tells the user; 0.
int16_t refuse(Platform& p, const Variant& Ctrl) {
  try {
    controls::setFocus(controls::objectIn(Ctrl));
  } catch (const AutomationError&) {
    // Not a box that can take the focus: the beep still tells the user.
  }
  p.beep();
  return 0;
}

// The dialog TimerProc confirms: the one titled QOR_DIALOG_TITLE when that
// is set, else any.
std::optional<Text> expectedDialog() {
  const char* v = std::getenv("QOR_DIALOG_TITLE");
  if (!v || !*v) return std::nullopt;
  return fromUtf8(v);
}

}  // namespace

// The key filter of a text box, called from its key-press event: "." types
// the decimal comma in every box; in a box whose Tag begins with "N" only
// digits, backspace, one comma (none with MaxDec 0; MaxDec below 0 is 2) and
// minus pass, a digit only while the decimals after the comma are fewer than
// MaxDec, and minus changes the sign of the number in the box instead of
// typing. A refused key beeps and becomes 0. A comma typed over the whole
// text empties the box and is let through (KeyA stays 44) with the answer 0.
int16_t Cl_QOR::TestDec(const Variant& TxB, ByRef<int16_t> KeyA, int16_t MaxDec,
                        const Text& /*Msg*/) {
  const SettingsScope inForce(settings());
  int16_t& key = KeyA.get();
  if (key == kPoint) key = kComma;
  if (MaxDec < 0) MaxDec = 2;
  HostObject& box = controls::objectIn(TxB);
  const Text tag = controls::textOf(box, u"Tag");
  if (tag.empty() || tag[0] != u'N') return key;
  const bool digit = key >= u'0' && key <= u'9';
  if (!digit && key != kBackspace && key != kComma && key != kMinus) {
    platform().beep();
    key = 0;
    return 0;
  }
  const Text text = controls::text(box);
  const int32_t separator = position(text, u'.') + position(text, u',');
  if (key == kComma) {
    if (MaxDec == 0 || separator > 0) {
      if (controls::textOf(box, u"SelText").size() == text.size()) {
        controls::setText(box, Text());
        return 0;
      }
      platform().beep();
      key = 0;
    }
  } else if (key == kMinus) {
    if (!text.empty()) {
      double n = 0;
      const NumberRead r = readLocaleNumber(text, n);
      if (r == NumberRead::NotNumeric) raise(kTypeMismatch);
      if (r == NumberRead::Overflow) raise(kOverflow);
      controls::setText(box, doubleText(-n));
    }
    platform().beep();
    key = 0;
  } else if (digit) {
    const int32_t caret = controls::longOf(box, u"SelStart");
    if (separator > 0 && caret >= separator &&
        static_cast<int32_t>(text.size()) - separator >= MaxDec) {
      platform().beep();
      key = 0;
    }
  }
  return key;
}

// Completes a date mask when its box loses the focus: a day or month not
// typed is today's, a year not typed this year, a two-digit year in this
// century. A text that is no date gives the focus back, beeps and answers 0;
// nothing here fails the call.
int16_t Cl_QOR::LostFocusDate(const Variant& Ctrl) {
  const SettingsScope inForce(settings());
  try {
    const double today = platform().now();
    const Text day = writeDate(today, u"dd");
    const Text month = writeDate(today, u"mm");
    const Text year = writeDate(today, u"yyyy");
    const double century = readPointDecimal(dates::left(year, 2)) * 100;
    HostObject& box = controls::objectIn(Ctrl);
    const Text t = controls::text(box);
    if (t == dates::kEmptyMask) return -1;
    const double d = readPointDecimal(mid(t, 1, 2));
    const double m = readPointDecimal(mid(t, 4, 2));
    const double y = readPointDecimal(dates::right(t, 4));
    const Text dd = d == 0 ? day : fieldText(d);
    const Text mm = m == 0 ? month : fieldText(m);
    const Text yy = y <= 0 ? year : fieldText(y < 100 ? y + century : y);
    const double serial = dates::readOrMismatch(dd + u"/" + mm + u"/" + yy, platform());
    controls::setText(box, writeDate(serial, u"dd/mm/yyyy"));
    return -1;
  } catch (const AutomationError&) {
    return refuse(platform(), Ctrl);
  }
}

// The same for a time mask "__.__": a part not typed counts as 0.
int16_t Cl_QOR::LostFocusTime(const Variant& Ctrl) {
  const SettingsScope inForce(settings());
  try {
    HostObject& box = controls::objectIn(Ctrl);
    const Text t = controls::text(box);
    if (t == u"__.__") return -1;
    const double h = readPointDecimal(mid(t, 1, 2));
    const double m = readPointDecimal(mid(t, 4, 2));
    const double serial = dates::readOrMismatch(fieldText(h) + u"." + fieldText(m), platform());
    controls::setText(box, writeDate(serial, u"hh:nn"));
    return -1;
  } catch (const AutomationError&) {
    return refuse(platform(), Ctrl);
  }
}

// Keeps the form above every other window, or no longer, where it stands,
// without activating it.
void Cl_QOR::FormPrimoPiano(const std::shared_ptr<HostObject>& Myfrm, bool SetOnTop) {
  const SettingsScope inForce(settings());
  constexpr int32_t kTopmost = -1, kNoTopmost = -2, kShowNoActivate = 0x50;
  HostObject& form = controls::need(Myfrm);
  const auto screen = platform().screen();
  const int32_t h = controls::hWnd(form);
  const double px = controls::doubleOf(*screen, u"TwipsPerPixelX");
  const double py = controls::doubleOf(*screen, u"TwipsPerPixelY");
  const int32_t x = roundToLong(quotient(controls::doubleOf(form, u"Left"), px));
  const int32_t y = roundToLong(quotient(controls::doubleOf(form, u"Top"), py));
  const int32_t w = roundToLong(quotient(controls::doubleOf(form, u"Width"), px));
  const int32_t ht = roundToLong(quotient(controls::doubleOf(form, u"Height"), py));
  platform().setWindowPos(h, SetOnTop ? kTopmost : kNoTopmost, x, y, w, ht, kShowNoActivate);
}

// Paints the form's background from colour 1 at the top through colour 2 at
// Perc % of its height to colour 3 at the bottom, in 100 overlapping bands.
// A colour 2 left out (a component below 0) is the complement of colour 1,
// for colour 3 too, and is left in the caller's variables; a colour 3 left
// out alone stays -1, and the components it gives below 0 are drawn as 0 (and
// above 255 as 255, as the colour function takes them).
void Cl_QOR::FadeForm2(const Variant& Frm, int16_t R1, int16_t G1, int16_t B1, bool /*UpDown*/,
                       ByRef<int16_t> R2, ByRef<int16_t> G2, ByRef<int16_t> B2, int16_t Perc,
                       ByRef<int16_t> R3, ByRef<int16_t> G3, ByRef<int16_t> B3) {
  const SettingsScope inForce(settings());
  double p = Perc / 100.0;
  if (p == 0) p = 0.001;
  if (p == 1) p = 0.999;
  int16_t* second[] = {&R2.get(), &G2.get(), &B2.get()};
  int16_t* third[] = {&R3.get(), &G3.get(), &B3.get()};
  const int16_t first[] = {R1, G1, B1};
  for (int k = 0; k < 3; ++k) {
    if (*second[k] < 0) {
      const int16_t complement = integer16(255 - int32_t{first[k]});
      *second[k] = complement;
      *third[k] = complement;
    }
  }
  HostObject& form = controls::objectIn(Frm);
  const Variant scaleMode = form.get(u"ScaleMode");
  const Variant drawStyle = form.get(u"DrawStyle");
  const Variant autoRedraw = form.get(u"AutoRedraw");
  form.put(u"ScaleMode", Variant(int16_t{3}));
  form.put(u"DrawStyle", Variant(int16_t{5}));
  form.put(u"AutoRedraw", Variant(true));
  const auto screen = platform().screen();
  const double perPixel = controls::doubleOf(*screen, u"TwipsPerPixelY");
  const double h = quotient(controls::doubleOf(form, u"Height"), perPixel) - 25;
  const double width = controls::doubleOf(*screen, u"Width") + 2;
  for (double t = 0; t <= 1; t += 0.01) {
    double w1, w2, w3;
    if (t < p) {
      w1 = 1 - t / p;
      w2 = t / p;
      w3 = 0;
    } else {
      w1 = 0;
      w2 = (1 - t) / (1 - p);
      w3 = 1 - w2;
    }
    int32_t colour = 0;
    for (int k = 2; k >= 0; --k) {
      const double c = w1 * first[k] + w2 * *second[k] + w3 * *third[k];
      colour = colour * 256 + std::clamp<int32_t>(roundToInteger(c), 0, 255);
    }
    controls::line(form, -2, t * h - 2, width, h / 100 + 2, colour);
  }
  form.put(u"ScaleMode", scaleMode);
  form.put(u"DrawStyle", drawStyle);
  form.put(u"AutoRedraw", autoRedraw);
}

// The complement of each component of a colour text (RRGGBB, laid out in six
// characters as MettiADes does with "0").
Text Cl_QOR::Color_Negative(const Text& H_Col) {
  const SettingsScope inForce(settings());
  Variant col(H_Col);
  const Text c = MettiADes(col, 6, u"0");
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  Text out;
  out.reserve(6);
  for (size_t i = 0; i < 6; i += 2) {
    const int v = 255 - pairValue(TextView(c).substr(i, 2));
    out += kDigits[v / 16];
    out += kDigits[v % 16];
  }
  return out;
}

// The mean of the three components on a scale from 0 to Max.
int32_t Cl_QOR::Luminosity(const Text& H_Col, int32_t Max) {
  const SettingsScope inForce(settings());
  Variant col(H_Col);
  const Text c = MettiADes(col, 6, u"0");
  int sum = 0;
  for (size_t i = 0; i < 6; i += 2) sum += pairValue(TextView(c).substr(i, 2));
  return roundToLong(static_cast<double>(Max) * sum / 765);
}

// The width in twips of a box showing Lun characters of Lucida Console at 8
// points, in 16-bit arithmetic as the original computes it.
int32_t Cl_QOR::Txt_Width(int16_t Lun) {
  const SettingsScope inForce(settings());
  return integer16(integer16(Lun * 105) + 90);
}

// A form feed, without a line end, on the file the host opened under Nf.
void Cl_QOR::ejec(const Variant& Nf) {
  const SettingsScope inForce(settings());
  platform().files().print(toInteger(Nf), u"\f");
}

// A timer the host set to confirm a dialog it is about to show (a message
// box, say): it fires once; for the timer 20480 the first dialog on screen
// is brought forward and its default button pressed with Enter. Which dialog
// is the host's to say through QOR_DIALOG_TITLE; unset, any dialog is.
void Cl_QOR::TimerProc(int32_t hWnd, int32_t /*uMsg*/, int32_t idEvent, int32_t /*dwTime*/) {
  const SettingsScope inForce(settings());
  platform().killTimer(hWnd, idEvent);
  if (idEvent != kConfirmTimer) return;
  const int32_t dialog = platform().findWindow(kDialogClass, expectedDialog());
  if (dialog == 0) return;
  platform().setForegroundWindow(dialog);
  platform().sendKeys(u"{enter}");
}

}  // namespace qor
