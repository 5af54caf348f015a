// Calendar arithmetic and names: the first and last day of a month or year,
// month arithmetic clamped to the shorter month, the months a period
// touches, weekdays and the Monday and Sunday of a week, and the Italian
// names of weekdays, months and payroll periods.
#include <cmath>

#include "dates/common.h"
#include "qor/cl_qor.h"

namespace qor {

using dates::mid;

namespace {

constexpr const char16_t* kWeekdays[] = {u"Domenica", u"Lunedì",  u"Martedì", u"Mercoledì",
                                         u"Giovedì",  u"Venerdì", u"Sabato"};

struct Period {
  int16_t code;
  const char16_t* name;
};
constexpr Period kPeriods[] = {
    {1, u"Gennaio"},      {2, u"Febbraio"},     {3, u"Marzo"},        {4, u"Aprile"},
    {5, u"Maggio"},       {6, u"Giugno"},       {7, u"Luglio"},       {8, u"Agosto"},
    {9, u"Settembre"},    {10, u"Ottobre"},     {11, u"Novembre"},    {12, u"Dicembre"},
    {13, u"Tredicesima"}, {14, u"Quattordicesima"}, {15, u"Quindicesima"}, {97, u"RiepStip"},
    {98, u"TFR"},         {99, u"Anno"},
};

struct MonthWord {
  int16_t month;
  const char16_t* word;
};
constexpr MonthWord kMonthWords[] = {
    {1, u"GENNAIO"},   {1, u"GEN"},       {1, u"JANUARY"},  {1, u"JAN"},
    {2, u"FEBBRAIO"},  {2, u"FEB"},       {2, u"FEBRUARY"},
    {3, u"MARZO"},     {3, u"MAR"},       {3, u"MARCH"},
    {4, u"APRILE"},    {4, u"APR"},       {4, u"APRIL"},
    {5, u"MAGGIO"},    {5, u"MAG"},       {5, u"MAY"},
    {6, u"GIUGNO"},    {6, u"GIU"},       {6, u"JUNE"},     {6, u"JUN"},
    {7, u"LUGLIO"},    {7, u"LUG"},       {7, u"JULY"},     {7, u"JUL"},
    {8, u"AGOSTO"},    {8, u"AGO"},       {8, u"AUGUST"},   {8, u"AUG"},
    {9, u"SETTEMBRE"}, {9, u"SET"},       {9, u"SEPTEMBER"}, {9, u"SEP"},
    {10, u"OTTOBRE"},  {10, u"OTT"},      {10, u"OCTOBER"}, {10, u"OCT"},
    {11, u"NOVEMBRE"}, {11, u"NOV"},      {11, u"NOVEMBER"},
    {12, u"DICEMBRE"}, {12, u"DIC"},      {12, u"DECEMBER"}, {12, u"DEC"},
};

// The mask's text from position `from` on, after a new beginning.
Text withHead(const char16_t* head, TextView mask, size_t from) {
  Text r(head);
  r.append(mid(mask, from, Text::npos));
  return r;
}

}  // namespace

// ------------------------------------------------------------------ boundaries

Text Cl_QOR::IniMese(const Variant& Data) {
  const SettingsScope inForce(settings());
  return withHead(u"01", Date2Mask(Data), 3);
}
Text Cl_QOR::IniAnno(const Variant& Data) {
  const SettingsScope inForce(settings());
  return withHead(u"01/01", Date2Mask(Data), 6);
}
Text Cl_QOR::FinAnno(const Variant& Data) {
  const SettingsScope inForce(settings());
  return withHead(u"31/12", Date2Mask(Data), 6);
}

Text Cl_QOR::FinMese(const Variant& Data) {
  const SettingsScope inForce(settings());
  // The day before the first of the next month (reached as 35 days after
  // this first, back to its month's first) is the last of this month, at
  // the time of day the first's text carries; counted at once here, so the
  // last month of 9999, which has no next, has its last day too.
  const double first = dates::readOrMismatch(IniMese(Data), platform());
  const DateParts p = partsFromSerial(first);
  return dateText(dates::plusDays(first, daysInMonth(p.year, p.month) - p.day));
}

bool Cl_QOR::IsFineMese(const Variant& Giorno) {
  const SettingsScope inForce(settings());
  const auto d = dates::dateOf(Giorno, platform());
  return d && dates::isLastOfMonth(*d);
}

bool Cl_QOR::Is_FineMese(ByRef<DateValue> Gior) {
  const SettingsScope inForce(settings());
  DateValue& g = Gior.get();
  if (g.serial == 0) g.serial = platform().now();
  return dates::isLastOfMonth(g.serial);  // its month differs from the next day's
}

bool Cl_QOR::Is_IniMese(ByRef<DateValue> Gior) {
  const SettingsScope inForce(settings());
  DateValue& g = Gior.get();
  if (g.serial == 0) g.serial = platform().now();
  return dates::isFirstOfMonth(g.serial);  // its month differs from the day before's
}

// ------------------------------------------------------------------ months

Text Cl_QOR::AddMesi(const Variant& Data, int16_t N_Mesi) {
  const SettingsScope inForce(settings());
  const Text M = Date2Mask(Data);
  double month = toDouble(Variant(Text(mid(M, 4, 2)))) + N_Mesi;
  Variant year(Text(dates::right(M, 4)));
  while (month > 12) {
    month -= 12;
    year = Variant(toDouble(year) + 1);
  }
  while (month <= 0) {
    month += 12;
    year = Variant(toDouble(year) - 1);
  }
  Text R(dates::left(M, 3));
  R += FmtNum(Variant(month), 2, 0, false, u"0", -1);
  R += u'/';
  R += FmtNum(year, 4, 0, false, u"0", -1);
  // Past the end of a shorter month: its last day. Both texts begin with the
  // two-digit day and share month and year, so comparing them compares days.
  Text E = FinMese(Variant(R));
  return E < R ? E : R;
}

int32_t Cl_QOR::ContaMesi(DateValue Dat_Ini, DateValue Dat_Fin) {
  const SettingsScope inForce(settings());
  if (daysBetween(Dat_Ini.serial, Dat_Fin.serial) < 0) return 0;
  if (!isDateSerial(Dat_Ini.serial) || !isDateSerial(Dat_Fin.serial)) raise(kInvalidCall);
  // Stepping with AddMesi from the first of the first month, a month at a
  // time while on or before the first of the last, counts the months from
  // one to the other, both included; counted at once here. Times of day do
  // not count (AddMesi would have failed on the time in a date's text).
  const DateParts a = partsFromSerial(Dat_Ini.serial), b = partsFromSerial(Dat_Fin.serial);
  return (b.year - a.year) * 12 + (b.month - a.month) + 1;
}

int16_t Cl_QOR::GiorniAFineMese(DateValue Oggi) {
  const SettingsScope inForce(settings());
  const double last = dates::readOrMismatch(FinMese(Variant::date(Oggi.serial)), platform());
  return roundToInteger(daysBetween(Oggi.serial, last));
}

int32_t Cl_QOR::Dat_Diff(const Text& Dat_Prima, const Text& Dat_Dopo) {
  const SettingsScope inForce(settings());
  double a = 0, b = 0;
  if (!readDate(Dat_Prima, a, platform()) || !readDate(Dat_Dopo, b, platform())) return 0;
  return static_cast<int32_t>(dates::datePart(b) - dates::datePart(a));
}

// ------------------------------------------------------------------ weeks

int16_t Cl_QOR::DOW(const Variant& Data) {
  const SettingsScope inForce(settings());
  const auto d = dates::dateOf(Data, platform());
  if (!d) return -1;
  if (!isDateSerial(*d)) raise(kInvalidCall);
  return static_cast<int16_t>(weekdayOf(partsFromSerial(*d).serialDay));
}

Text Cl_QOR::Date2Lun(const Variant& Data) {
  const SettingsScope inForce(settings());
  const auto d = dates::dateOf(Data, platform());
  if (!d) return u"0";
  int w = DOW(Data);
  if (w == 0) w = 7;  // Sunday closes the week
  return dateText(dates::plusDays(*d, -(w - 1)));
}

Text Cl_QOR::Date2Dom(const Variant& Data) {
  const SettingsScope inForce(settings());
  const Text monday = Date2Lun(Data);
  double serial = 0;
  if (!readDate(monday, serial, platform())) return u"0";
  return dateText(dates::plusDays(serial, 6));
}

Text Cl_QOR::Date2WikDay(const Variant& v_Data) {
  const SettingsScope inForce(settings());
  if (isNumeric(v_Data)) {
    // The number rounded (halves to even) picks the day: 6.4 is Saturday.
    const double n = std::nearbyint(toDouble(v_Data));
    if (!(n >= 0 && n <= 6)) return Text();
    return kWeekdays[static_cast<int>(n)];
  }
  if (!dates::dateOf(v_Data, platform())) return Text();
  return kWeekdays[DOW(v_Data)];
}

// ------------------------------------------------------------------ names

Text Cl_QOR::Num2Mes(int16_t NuMes) {
  const SettingsScope inForce(settings());
  for (const Period& p : kPeriods)
    if (p.code == NuMes) return p.name;
  return Text();
}

int16_t Cl_QOR::Mese2Num(const Text& p_Mese) {
  const SettingsScope inForce(settings());
  const Text word = upper(SostChar(trim(p_Mese), u".", Text()));
  if (word.empty()) return 0;
  for (const MonthWord& w : kMonthWords)
    if (word == w.word) return w.month;
  return 0;
}

}  // namespace qor
