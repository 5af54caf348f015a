// List and combo boxes of the host: finding the row that holds a code (most
// rows are pipe records, "code|description|..."), selecting rows, finding
// the chosen button of an option group, checking that a list holds (selected)
// data, and widening a list or a drop-down so that its rows can be read. The
// controls are reached by name (values/controls.h); the count of
// rows is read once, before a search walks them.
#include <limits>

#include "values/controls.h"
#include "qor/cl_qor.h"

namespace qor {

using controls::listCount;
using controls::need;
using controls::row;

namespace {

constexpr int32_t LB_SETHORIZONTALEXTENT = 0x194;
constexpr int32_t CB_SETDROPPEDWIDTH = 0x160;

// Whether F_00 holds an object, as the runtime's IsObject sees it: the empty
// reference is an object too (and fails when used).
bool isObject(const Variant& v) { return v.isObject(); }

// The sum of two Longs, or the overflow error.
int32_t plus(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_add_overflow(a, b, &r)) raise(kOverflow);
  return r;
}

}  // namespace

// QualeCmbP from row 0 with "|": a field trimmed after GetPipeStr is the
// field GetPipeStr trims itself.
int32_t Cl_QOR::QualeCmb(const std::shared_ptr<HostObject>& Cmb, const Text& Txt, int16_t PosPipe) {
  const SettingsScope inForce(settings());
  return QualeCmbP(Cmb, Txt, PosPipe, u"|", 0);
}

int32_t Cl_QOR::QualeLst(const std::shared_ptr<HostObject>& Lst, const Text& Txt, int16_t PosPipe) {
  const SettingsScope inForce(settings());
  return QualeCmb(Lst, Txt, PosPipe);
}

// The first row from StartIdx whose field PosPipe (separator Sep, trimmed),
// whose whole trimmed row (PosPipe 0) or a part of whose trimmed row (PosPipe
// below 0) is Txt, which is not trimmed; rows are compared exactly. A
// negative StartIdx is the control's to refuse.
int32_t Cl_QOR::QualeCmbP(const std::shared_ptr<HostObject>& Cmb, const Text& Txt, int16_t PosPipe,
                          const Text& Sep, int32_t StartIdx) {
  const SettingsScope inForce(settings());
  if (Txt.empty()) return -1;
  HostObject& list = need(Cmb);
  const int32_t n = listCount(list);
  if (n < plus(StartIdx, 1)) return -1;
  for (int32_t i = StartIdx; i < n; ++i) {
    Text r = row(list, i);
    Text x = PosPipe > 0 ? GetPipeStr(r, PosPipe, Sep, true) : trim(r);
    if (PosPipe < 0 && x.find(Txt) != Text::npos) return i;
    if (x == Txt) return i;
  }
  return -1;
}

int32_t Cl_QOR::QualeLstP(const std::shared_ptr<HostObject>& Lst, const Text& Txt, int16_t PosPipe,
                          const Text& Sep, int32_t StartIdx) {
  const SettingsScope inForce(settings());
  return QualeCmbP(Lst, Txt, PosPipe, Sep, StartIdx);
}

// Finds and selects the next row whose field PipePos is Cod_0, from
// ListStart; ListStart moves past the row found (back to 0 after the last
// row), so that calls with one variable walk every match and wrap. A miss
// changes nothing and answers 0, like a find in row 0: ListStart tells them
// apart. A Null code trims to Null, which equals no row.
int32_t Cl_QOR::LstFind(const std::shared_ptr<HostObject>& Lst_, const Variant& Cod_0,
                        ByRef<int16_t> ListStart, int16_t PipePos, const Text& PipeSep) {
  const SettingsScope inForce(settings());
  HostObject& list = need(Lst_);
  int16_t& start = ListStart.get();
  const int32_t n = listCount(list);
  if (n < 1 || start >= n) return 0;
  const bool null = Cod_0.isNull();
  const Text code = null ? Text() : trim(textForm(Cod_0));
  for (int32_t i = start; i < n; ++i) {
    const Text field = GetPipeStr(row(list, i), PipePos, PipeSep, true);
    if (null || field != code) continue;
    controls::select(list, i);
    const int32_t next = i + 1 < n ? i + 1 : 0;
    if (next > std::numeric_limits<int16_t>::max()) raise(kOverflow);
    start = static_cast<int16_t>(next);
    return i;
  }
  return 0;
}

// The chosen button of an option group: the first whose Value is True. An
// N_Opt of 0 asks the group for its Count and leaves it in the caller's
// variable.
int16_t Cl_QOR::QualeOpt(const Variant& T_Opt, ByRef<int16_t> N_Opt) {
  const SettingsScope inForce(settings());
  HostObject& group = controls::objectIn(T_Opt);
  int16_t& n = N_Opt.get();
  if (n == 0) n = toInteger(group.get(u"Count"));
  for (int16_t i = 0; i < n; ++i)
    if (compareValues(controls::item(group, i)->get(u"Value"), Variant(true)) == Ordering::Equal)
      return i;
  return -1;
}

void Cl_QOR::Set_CmbPos(const std::shared_ptr<HostObject>& Cmb_, int32_t T_Pos) {
  const SettingsScope inForce(settings());
  HostObject& list = need(Cmb_);
  const int32_t n = listCount(list);
  if (n == 0) return;
  controls::select(list, T_Pos >= 0 && T_Pos < n ? T_Pos : 0);
}

// The guard before acting on a list: an empty list, or (with B_SelToo) one
// without a selected row, is told to the user in a box titled t_Caption
// ("TestListSelect" when empty, left in the caller's variable), then a beep.
bool Cl_QOR::TestListSelect(const std::shared_ptr<HostObject>& Lst_, ByRef<Text> t_Caption,
                            bool B_SelToo) {
  const SettingsScope inForce(settings());
  Text& caption = t_Caption.get();
  if (caption.empty()) caption = u"TestListSelect";
  HostObject& list = need(Lst_);
  const Text* problem = nullptr;
  static const Text empty = u"Nessun dato in elenco !!";
  static const Text unselected = u"Nessun dato selezionato !!";
  if (listCount(list) < 1)
    problem = &empty;
  else if (B_SelToo && controls::selCount(list) < 1)
    problem = &unselected;
  if (!problem) return true;
  platform().messageBox(*problem, caption, MsgIcon::Critical, MsgButtons::OK);
  platform().beep();
  return false;
}

// The width in pixels of row Pos in the list's font, measured by F_00 when it
// holds an object (a list in a frame: the frame cannot measure), else by the
// list's container, whose font is lent to the list's and given back.
int32_t Cl_QOR::GetListWdt(const std::shared_ptr<HostObject>& Lst, int32_t Pos,
                           const Variant& F_00) {
  const SettingsScope inForce(settings());
  HostObject& list = need(Lst);
  const Text l = row(list, Pos);
  // The container, the fonts: held here, as a host may make them anew at
  // each reading.
  const Variant::Object container =
      isObject(F_00) ? Variant::Object() : controls::objectOf(list, u"Container");
  HostObject& c = container ? *container : controls::objectIn(F_00);
  const Variant::Object measuring = controls::objectOf(c, u"Font");
  HostObject& font = *measuring;
  const Variant name = font.get(u"Name");
  const Variant size = font.get(u"Size");
  const Variant::Object listFont = controls::objectOf(list, u"Font");
  font.put(u"Name", listFont->get(u"Name"));
  font.put(u"Size", listFont->get(u"Size"));
  double w = controls::textWidth(c, l);
  if (toDouble(c.get(u"ScaleMode")) == 1) {
    const double perPixel = toDouble(platform().screen()->get(u"TwipsPerPixelX"));
    if (perPixel == 0) raise(kDivisionByZero);
    w /= perPixel;
  }
  font.put(u"Name", name);
  font.put(u"Size", size);
  return roundToLong(w);
}

// Lets the list scroll sideways over row Pos (and, from row 0 without a
// form, over row 1 when it is the wider) plus a margin of 4 pixels.
void Cl_QOR::AllargaList(const std::shared_ptr<HostObject>& Lst, int32_t Pos, const Variant& F_00) {
  const SettingsScope inForce(settings());
  int32_t w;
  if (!isObject(F_00)) {
    w = GetListWdt(Lst, Pos);
    if (Pos == 0 && listCount(need(Lst)) > 1) {
      const int32_t w2 = GetListWdt(Lst, 1);
      if (w2 > w) w = w2;
    }
  } else {
    w = GetListWdt(Lst, Pos, F_00);
  }
  w = plus(w, 4);
  SetListHScroll(controls::hWnd(need(Lst)), w);
  platform().doEvents();
}

void Cl_QOR::SetListHScroll(int32_t Lst_hWnd, int32_t Wdt) {
  const SettingsScope inForce(settings());
  platform().sendMessage(Lst_hWnd, LB_SETHORIZONTALEXTENT, Wdt, 0);
}

void Cl_QOR::SetComboWidth(const std::shared_ptr<HostObject>& cbo, int32_t lWidth) {
  const SettingsScope inForce(settings());
  platform().sendMessage(controls::hWnd(need(cbo)), CB_SETDROPPEDWIDTH, lWidth, 0);
}

}  // namespace qor
