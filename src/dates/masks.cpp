// Date masks and conversions: the "dd/mm/yyyy" entry mask (empty as
// "__/__/____"), the yyyymmdd numeric date, the automation date, and their
// sortable and SQL forms.
#include <initializer_list>

#include "dates/common.h"
#include "qor/cl_qor.h"

namespace qor {

using dates::kEmptyMask;
using dates::left;
using dates::mid;
using dates::right;

namespace {

Text join(std::initializer_list<TextView> parts) {
  size_t n = 0;
  for (TextView p : parts) n += p.size();
  Text r;
  r.reserve(n);
  for (TextView p : parts) r.append(p);
  return r;
}

// A number as the members join it into a date text: whole numbers as plain
// digits (a fraction keeps its decimals and the reader refuses it). The range
// is tested first: a field such as "9e99" is no whole number a 64-bit
// integer holds, and converting it would be undefined.
Text plainNumber(double v) {
  if (v > -1e15 && v < 1e15 && v == static_cast<double>(static_cast<int64_t>(v)))
    return longText(static_cast<int64_t>(v));
  return doubleText(v);
}

enum class MaskState { Empty, Incomplete, Complete };

// The key year, month, day taken from a mask by position, and what it holds.
struct MaskKey {
  Text key;
  MaskState state;
};

MaskKey maskKey(TextView msk) {
  MaskKey k{join({right(msk, 4), mid(msk, 4, 2), left(msk, 2)}), MaskState::Complete};
  if (trimView(k.key).empty() || k.key == u"________")
    k.state = MaskState::Empty;
  else if (k.key.find(u'_') != Text::npos)
    k.state = MaskState::Incomplete;
  return k;
}

bool isMaskShaped(TextView t) { return t.size() == 10 && t[2] == u'/' && t[5] == u'/'; }

bool isNumericDate(TextView t) {
  if (t.size() != 8) return false;
  for (char16_t c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// Year, month and day of a date laid out as FmtNum lays them out: the year in
// 4 places with blanks, month and day in 2 with zeros, joined by sep. Every
// year of the calendar (100 to 9999) fits its 4 places and has no fraction
// or grouping to write, so the digits are written straight away.
Text yearMonthDay(const DateParts& p, TextView sep) {
  Text out;
  out.reserve(8 + 2 * sep.size());
  const int y = p.year;
  out.push_back(y >= 1000 ? static_cast<char16_t>(u'0' + y / 1000) : u' ');
  out.push_back(static_cast<char16_t>(u'0' + y / 100 % 10));
  out.push_back(static_cast<char16_t>(u'0' + y / 10 % 10));
  out.push_back(static_cast<char16_t>(u'0' + y % 10));
  auto two = [&](int n) {
    out.append(sep);
    out.push_back(static_cast<char16_t>(u'0' + n / 10));
    out.push_back(static_cast<char16_t>(u'0' + n % 10));
  };
  two(p.month);
  two(p.day);
  return out;
}

Text yearMonthDay(double serial, TextView sep) { return yearMonthDay(partsFromSerial(serial), sep); }

// Whether the short-date pattern starts with a field whose digits are never
// all zeros (the day or month in one or two digits, the year in four), so
// that the text form of any day but day zero reads as a number other than 0.
bool shortDateReadsNonZero(const Regional& r) {
  const TextView f = r.shortDate;
  if (f.empty()) return false;
  const char16_t c = f[0];
  size_t run = 1;
  while (run < f.size() && f[run] == c) ++run;
  return ((c == u'd' || c == u'M') && run <= 2) || (c == u'y' && run == 4);
}

}  // namespace

// ------------------------------------------------------------------ numeric date to mask

Text Cl_QOR::FormattaData(const Variant& sData) {
  const SettingsScope inForce(settings());
  const Text t = sData.isNull() ? Text(u"0") : textForm(sData);
  if (readPointDecimal(t) == 0) return Text(kEmptyMask);
  if (t.size() >= 3 && t[2] == u'/') return t;  // a mask already
  return join({mid(t, 7, 2), u"/", mid(t, 5, 2), u"/", left(t, 4)});
}

Text Cl_QOR::Date2Mask(const Variant& Data) {
  const SettingsScope inForce(settings());
  if (Data.is<DateValue>()) return dateText(Data.as<DateValue>().serial);
  if (Data.is<int32_t>()) return FormattaData(Variant(longText(Data.as<int32_t>())));
  return toText(Data);
}

Text Cl_QOR::FmtData(int16_t dd, int16_t mm, int16_t yy) {
  const SettingsScope inForce(settings());
  return join({AllineaDxZeri(2, longText(dd)), u"/", AllineaDxZeri(2, longText(mm)), u"/",
               AllineaDxZeri(4, longText(yy))});
}

Text Cl_QOR::Cal2Dat(int16_t d, int16_t M, int16_t Y) {
  const SettingsScope inForce(settings());
  // Zeros put in front and only the last places kept: a longer number loses
  // its leading digits.
  const Text day = u"00" + longText(d), month = u"00" + longText(M), year = u"0000" + longText(Y);
  return join({right(day, 2), u"/", right(month, 2), u"/", right(year, 4)});
}

// ------------------------------------------------------------------ mask to numeric date

Text Cl_QOR::Msk2Str(const Text& Msk) {
  const SettingsScope inForce(settings());
  MaskKey k = maskKey(Msk);
  return k.state == MaskState::Complete ? std::move(k.key) : Text(u"00000000");
}

int32_t Cl_QOR::Msk2Dat(const Text& Msk) {
  const SettingsScope inForce(settings());
  const MaskKey k = maskKey(Msk);
  return k.state == MaskState::Complete ? toLong(Variant(k.key)) : 0;
}

int32_t Cl_QOR::Msk2Date(const Text& Msk) {
  const SettingsScope inForce(settings());
  if (maskKey(Msk).state != MaskState::Complete) return 0;
  // A mask reads as Msk2Dat reads it; a text of another shape is read whole
  // ("20061225" is its own value, letters a type mismatch).
  if (isMaskShaped(Msk)) return Msk2Dat(Msk);
  return toLong(Variant(Msk));
}

int16_t Cl_QOR::Msk2Day(const Text& Msk) {
  const SettingsScope inForce(settings());
  return roundToInteger(readPointDecimal(left(Msk, 2)));
}
int16_t Cl_QOR::Msk2Mon(const Text& Msk) {
  const SettingsScope inForce(settings());
  return roundToInteger(readPointDecimal(mid(Msk, 4, 2)));
}
int16_t Cl_QOR::Msk2Yea(const Text& Msk) {
  const SettingsScope inForce(settings());
  return roundToInteger(readPointDecimal(right(Msk, 4)));
}

Text Cl_QOR::GbDate(const Text& sData) {
  const SettingsScope inForce(settings());
  return join({mid(sData, 4, 3), left(sData, 3), right(sData, 4)});
}

// ------------------------------------------------------------------ typed dates

DateValue Cl_QOR::Msk2VarDate(const Text& Msk_0) {
  const SettingsScope inForce(settings());
  if (Msk_0 == kEmptyMask) return DateValue{0};
  const Text typed = SostChar(Msk_0, u"oO_", u"00");
  const double today = dates::today(platform());
  const DateParts now = partsFromSerial(today);

  double day = readPointDecimal(GetPipeStr(typed, 1, u"/"));
  if (day <= 0) day = now.day;
  double month = readPointDecimal(GetPipeStr(typed, 2, u"/"));
  if (month <= 0) month = now.month;
  if (month > 12) month = 12;

  // The year completed from the current one, C: one digit in this decade,
  // two digits in the thirty years either side of this year, three in this
  // millennium (or the one before above 500). Each test sees the year the
  // one before left; the year is read back as a number after each, so a
  // sign in it is a type mismatch.
  Text T = GetPipeStr(typed, 3, u"/");
  double Y = readPointDecimal(T);
  const Text C = writeDate(today, u"yyyy");
  if (Y < 10) {
    T = join({left(C, 3), doubleText(Y)});
    Y = toDouble(Variant(T));
  }
  if (Y < 100) {
    const double d = Y - readPointDecimal(right(C, 2));
    const double century = readPointDecimal(left(C, 2));
    T = join({d > 30 || d < -30 ? plainNumber(century - 1) : Text(left(C, 2)), doubleText(Y)});
    Y = toDouble(Variant(T));
  }
  if (Y < 1000) {
    const double millennium = readPointDecimal(left(C, 1));
    T = join({plainNumber(Y > 500 ? millennium - 1 : millennium), doubleText(Y)});
    Y = toDouble(Variant(T));
  }

  Variant dayValue(day), monthValue(month);
  const Text typedDate = join({MettiADes(dayValue, 2, u"0"), u"/", MettiADes(monthValue, 2, u"0"), u"/", T});
  double serial = 0;
  if (!readDate(typedDate, serial, platform())) {
    platform().messageBox(u"Data non valida ! ASSUMO DATA ODIERNA !\r\n\r\n>" + lower(dateText(today)) + u"<",
                          u"Function: Msk2VarDate", MsgIcon::Critical, MsgButtons::OK);
    serial = today;
  }
  return DateValue{serial};
}

DateValue Cl_QOR::ToDate(const Text& cData, DateValue Defau) {
  const SettingsScope inForce(settings());
  if (cData.empty()) return DateValue{0};
  const Text typed = SostChar(cData, u"oO_", u"00");
  double result = dates::datePart(Defau.serial);
  double serial = 0;
  if (readDate(typed, serial, platform())) result = dates::datePart(serial);
  return DateValue{result};
}

Text Cl_QOR::FixDateMask(ByRef<Variant> value) {
  const SettingsScope inForce(settings());
  Variant& v = value.get();
  Text T;
  try {
    T = textForm(v);
    if (T == kEmptyMask) return T;
    const double today = dates::today(platform());
    const double century = readPointDecimal(left(writeDate(today, u"yyyy"), 2)) * 100;
    // Fields by position; a field read as exactly 0 is today's.
    double day = readPointDecimal(left(T, 2));
    if (day == 0) day = readPointDecimal(writeDate(today, u"dd"));
    double month = readPointDecimal(mid(T, 4, 2));
    if (month == 0) month = readPointDecimal(writeDate(today, u"mm"));
    double year = readPointDecimal(right(T, 4));
    if (year < 100) year = year > 0 ? year + century : readPointDecimal(writeDate(today, u"yyyy"));
    const double serial = dates::readOrMismatch(
        join({plainNumber(day), u"/", plainNumber(month), u"/", plainNumber(year)}), platform());
    Text mask = writeDate(serial, u"dd/mm/yyyy");
    v = Variant(mask);
    return mask;
  } catch (const AutomationError&) {
    platform().beep();
    return T;
  }
}

double Cl_QOR::Date20(ByRef<Variant> S) {
  const SettingsScope inForce(settings());
  Variant& s = S.get();
  // Each step runs under the error trap: a failure shows what failed and the
  // next step goes on.
  auto trapped = [&](auto&& step) {
    try {
      step();
    } catch (const AutomationError& e) {
      Text shown;
      try {
        shown = textForm(s);
      } catch (const AutomationError&) {
        // a value without a text form shows as nothing
      }
      platform().messageBox(u"Chicazze : " + longText(e.number()) + u" - " +
                                fromUtf8(e.description()) + u" : '" + shown + u"'",
                            u"DLLQor", MsgIcon::None, MsgButtons::OK);
    }
  };
  double result = 0;
  if (s.isNull()) s = Variant(Text(kEmptyMask));
  if (s.isText() && s.text() != kEmptyMask) {
    double working = 3;
    trapped([&] { s = Variant(FixDateMask(s)); });
    trapped([&] { working = dates::readOrMismatch(s.text(), platform()); });
    result = working;
  }
  if (s.is<DateValue>()) {
    result = s.as<DateValue>().serial;
  } else {
    trapped([&] {
      if (textForm(s) == kEmptyMask) return;
      s = Variant(FixDateMask(s));
      result = dates::readOrMismatch(s.text(), platform());
    });
  }
  return result;
}

// ------------------------------------------------------------------ mask of a value

Text Cl_QOR::Zero2Date(const Variant& Zz) {
  const SettingsScope inForce(settings());
  if (Zz.isNull()) return Text(kEmptyMask);
  double serial = 0;
  // On or after 1 January 1900: the zero date and the day after are no dates.
  if (!readDate(textForm(Zz), serial, platform()) || serial < 2) return Text(kEmptyMask);
  return writeDate(serial, u"dd/mm/yyyy");
}

Text Cl_QOR::Zero2DateBl(const Variant& Zz) {
  const SettingsScope inForce(settings());
  Text r = Zero2Date(Zz);
  return r == kEmptyMask ? Text(10, u' ') : r;
}

// ------------------------------------------------------------------ sortable and SQL forms

Text Cl_QOR::Date2Sort(const Variant& Data, const Text& Sep) {
  const SettingsScope inForce(settings());
  // Year, month and day, whichever of the three shapes holds them: a date,
  // a numeric date of 8 digits (text or number), a "dd/mm/yyyy" mask. Any
  // other text comes back as it is.
  if (Data.is<DateValue>()) {
    const double serial = Data.as<DateValue>().serial;
    if (!isDateSerial(serial)) raise(kInvalidCall);
    const DateParts p = partsFromSerial(serial);
    return join({AllineaDxZeri(4, longText(p.year)), Sep, AllineaDxZeri(2, longText(p.month)), Sep,
                 AllineaDxZeri(2, longText(p.day))});
  }
  Text t = toText(Data);
  if (isNumericDate(t)) return join({left(t, 4), Sep, mid(t, 5, 2), Sep, mid(t, 7, 2)});
  if (isMaskShaped(t)) return join({right(t, 4), Sep, mid(t, 4, 2), Sep, left(t, 2)});
  return t;
}

Text Cl_QOR::Dat2Str(DateValue Dat_) {
  const SettingsScope inForce(settings());
  // The zero date's text is its time alone, which reads as 0. Any other day
  // shows its date first, which under the usual patterns reads as a number
  // other than 0 without writing it; other patterns ("yy" in 2000 reads 0)
  // take the text form.
  const double s = Dat_.serial;
  if (!isDateSerial(s)) raise(kInvalidCall);
  const DateParts p = partsFromSerial(s);
  if (p.serialDay == 0 || !shortDateReadsNonZero(regional())) {
    if (readPointDecimal(dateText(s)) == 0) return u"00000000";
  }
  return yearMonthDay(p, TextView());
}

Text Cl_QOR::Dat2ANSI(DateValue Dat_) {
  const SettingsScope inForce(settings());
  if (!isDateSerial(Dat_.serial)) raise(kInvalidCall);
  return yearMonthDay(Dat_.serial, u"-") + u" 00:00:00";
}

Text Cl_QOR::Dat2ANSIFull(DateValue Dat_) {
  const SettingsScope inForce(settings());
  const double s = Dat_.serial;
  // The time only when the date's text shows one with ":" (never under
  // settings whose time separator is another).
  const bool timed = dateText(s).find(u':') != Text::npos;
  return join({u"{ts '", yearMonthDay(s, u"-"),
               timed ? join({u" ", writeDate(s, u"hh"), u":", writeDate(s, u"nn"), u":", writeDate(s, u"ss")})
                     : Text(u" 00:00:00"),
               u"'}"});
}

}  // namespace qor
