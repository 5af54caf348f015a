// Times of day and durations: minutes and seconds to clock texts and back,
// the time between two clock texts, and the dated header of a report page.
#include <cstdint>

#include "dates/common.h"
#include "qor/cl_qor.h"

namespace qor {

namespace {

// A field of a clock text by the point-decimal reader (missing: 0).
double clockField(Cl_QOR& o, const Text& clock, int16_t k, const Text& sep) {
  return readPointDecimal(o.GetPipeStr(clock, k, sep));
}

}  // namespace

Text Cl_QOR::Min2hh(ByRef<int32_t> tt, int16_t Lun) {
  const SettingsScope inForce(settings());
  int32_t& t = tt.get();
  if (t == INT32_MIN) raise(kOverflow);  // its absolute value does not fit
  const bool negative = t < 0;
  if (negative) t = -t;
  const int32_t hours = t / 60;
  const int32_t minutes = t - hours * 60;
  Text r;
  if (negative) r.push_back(u'-');
  r += longText(hours);
  r.push_back(u':');
  r += dates::right(u"00" + longText(minutes), 2);
  if (Lun > 0) {
    Variant v(std::move(r));
    return MettiADes(v, Lun, Text());
  }
  return r;
}

int32_t Cl_QOR::Hh2Min(DateValue Hh, int16_t) {
  const SettingsScope inForce(settings());
  // The time's text split on ".": this needs settings whose time separator
  // is "." (10:30 written 10.30.00); under ":" the hours field is no number.
  const Text t = dateText(Hh.serial) + u".";
  return toLong(Variant(GetPipeStr(t, 1, u"."))) * 60 + toLong(Variant(GetPipeStr(t, 2, u".")));
}

int32_t Cl_QOR::Hh2Sec(const Text& P_Hh) {
  const SettingsScope inForce(settings());
  Text T = P_Hh;
  if (PipeCount(P_Hh, u" ") == 2) T = GetPipeStr(P_Hh, 2, u" ");  // a date, a blank, a time
  T = SostChar(T, u".", u":");
  const int32_t minutes = Hh2Min(DateValue{dates::readOrMismatch(T, platform())});
  return roundToLong(minutes * 60.0 + clockField(*this, T, 3, u":"));
}

Text Cl_QOR::Sec2Hh(int32_t L_Sec) {
  const SettingsScope inForce(settings());
  if (L_Sec <= 0) return u"00:00:00";
  const int32_t hours = L_Sec / 3600;
  const int32_t rest = L_Sec - hours * 3600;
  const int32_t minutes = rest / 60;
  const int32_t seconds = rest - minutes * 60;
  Text r = FmtNum(Variant(hours), 5, 0, false, Text(), -1);
  r.push_back(u':');
  r += FmtNum(Variant(minutes), 2, 0, false, u"0", -1);
  r.push_back(u':');
  r += FmtNum(Variant(seconds), 2, 0, false, u"0", -1);
  return r;
}

Text Cl_QOR::Ora_Diff(const Text& O_Ini, const Text& O_Fin, const Text& Sep) {
  const SettingsScope inForce(settings());
  if (O_Ini.empty()) return Text();
  double h = clockField(*this, O_Fin, 1, Sep) - clockField(*this, O_Ini, 1, Sep);
  double m = clockField(*this, O_Fin, 2, Sep) - clockField(*this, O_Ini, 2, Sep);
  double s = clockField(*this, O_Fin, 3, Sep) - clockField(*this, O_Ini, 3, Sep);
  // Borrowing once from each larger unit: the end may be past one midnight.
  if (s < 0) {
    s += 60;
    m -= 1;
  }
  if (m < 0) {
    m += 60;
    h -= 1;
  }
  if (h < 0) h += 24;
  Text r = FmtNum(Variant(h), 2, 0, false, u"0", -1);
  r.push_back(u':');
  r += FmtNum(Variant(m), 2, 0, false, u"0", -1);
  r.push_back(u':');
  r += FmtNum(Variant(s), 2, 0, false, u"0", -1);
  return r;
}

Text Cl_QOR::HeadPrtDate(const Text& Hed, int32_t NPage) {
  const SettingsScope inForce(settings());
  // Today and the time now: the "mm" after the hour is the minutes.
  const Text head = writeDate(platform().now(), u"dd-mm-yyyy hh:mm ");
  // The page number right-aligned in 5 places ("@@@@@"), a longer one whole.
  const Text page = longText(NPage);
  Text tail = u" Pag. N. ";
  if (page.size() < 5) tail.append(5 - page.size(), u' ');
  tail += page;
  tail.push_back(u' ');
  if (Hed.size() < head.size() + tail.size()) return Hed;
  Text r = head;
  r.append(Hed, 0, Hed.size() - head.size() - tail.size());
  r += tail;
  return r;
}

}  // namespace qor
