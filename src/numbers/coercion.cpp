// Turning loosely typed values into numbers, and the small arithmetic members.
#include <cmath>

#include "qor/cl_qor.h"

namespace qor {

namespace {

// A text read by the locale number reader, failing as a conversion does.
double readOrFail(TextView t) {
  double d = 0;
  switch (readLocaleNumber(t, d)) {
    case NumberRead::Ok: return d;
    case NumberRead::Overflow: raise(kOverflow);
    case NumberRead::NotNumeric: break;
  }
  raise(kTypeMismatch);
}

// The whole part of N plus step, as a 32-bit integer, unless N is already
// whole by value comparison (a text never is).
int32_t ceilStep(const Variant& N, double step) {
  int32_t result = toLong(N);
  double whole = std::floor(toDouble(N));
  if (compareValues(Variant(whole), N) != Ordering::Equal) result = roundToLong(whole + step);
  return result;
}

}  // namespace

double Cl_QOR::ToNumber(const Variant& S) {
  const SettingsScope inForce(settings());
  if (S.isNull() || S.isError()) return 0;
  if (!S.isText() && isNumeric(S)) return toDouble(S);
  // Not numeric as a whole: keep the longest leading piece that is, grown one
  // character at a time and stopping at the first length that fails.
  Text own;
  const Text& t = S.isText() ? S.text() : (own = textForm(S));
  double value = 0;
  if (S.isText() && readLocaleNumber(t, value) == NumberRead::Ok) return value;
  size_t kept = numericPrefixLength(t);
  if (kept == 0) return 0;
  TextView piece = TextView(t).substr(0, kept);
  // A piece with a full stop is read with "." as the decimal point.
  if (piece.find(u'.') != TextView::npos) return readPointDecimal(piece);
  readLocaleNumber(piece, value);
  return value;
}

double Cl_QOR::Str2Num(const Variant& S) {
  const SettingsScope inForce(settings());
  if (S.isText()) {
    double value = 0;
    if (readLocaleNumber(S.text(), value) != NumberRead::Ok) return 0;
    return S.text().find(u'.') != Text::npos ? readPointDecimal(S.text()) : value;
  }
  if (!isNumeric(S)) return 0;
  // A number is looked at through its text form, which has a full stop only
  // under settings whose decimal separator is one.
  Text form = textForm(S);
  return form.find(u'.') != Text::npos ? readPointDecimal(form) : toDouble(S);
}

double Cl_QOR::Space2Dbl(const Variant& Txt) {
  const SettingsScope inForce(settings());
  if (Txt.isEmpty() || (Txt.isText() && Txt.text().empty())) return 0;
  return toDouble(Txt);
}

double Cl_QOR::Blank20(const Text& S) {
  const SettingsScope inForce(settings());
  if (S.empty()) return 0;
  return readOrFail(S);
}

bool Cl_QOR::ToBoolean(const Variant& T_Val) {
  const SettingsScope inForce(settings());
  if (isNumeric(T_Val)) return ToNumber(T_Val) != 0;
  Text t = upper(toText(T_Val));
  return t == u"TRUE" || t == u"VERO" || t == u"YES" || t == u"SI" || t == u"OK" || t == u"VA BENE";
}

double Cl_QOR::Log10(const Variant& X) {
  const SettingsScope inForce(settings());
  double x = toDouble(X);
  if (!(x > 0)) raise(kInvalidCall);
  // Kept as the quotient of natural logarithms: callers depend on 1000 giving
  // 2.9999999999999996 (the width estimate of FmtNum does).
  return std::log(x) / std::log(10.0);
}

int32_t Cl_QOR::Ceil(const Variant& N) {
  const SettingsScope inForce(settings());
  return ceilStep(N, 1);
}

int32_t Cl_QOR::UnCeil(const Variant& N) {
  const SettingsScope inForce(settings());
  return ceilStep(N, -1);
}

double Cl_QOR::Min(const Variant& a, const Variant& B) {
  const SettingsScope inForce(settings());
  double result = toDouble(a);
  if (compareValues(B, a) == Ordering::Less) result = toDouble(B);
  return result;
}

Variant Cl_QOR::Minim(const Variant& a, const Variant& B) {
  const SettingsScope inForce(settings());
  return compareValues(B, a) == Ordering::Less ? B : a;
}

Variant Cl_QOR::Maxim(const Variant& a, const Variant& B) {
  const SettingsScope inForce(settings());
  return compareValues(B, a) == Ordering::Greater ? B : a;
}

void Cl_QOR::Incr(ByRef<Variant> NumVar, double QtaIncr) {
  const SettingsScope inForce(settings());
  NumVar = addValues(NumVar.get(), Variant(QtaIncr));
}

void Cl_QOR::Decr(ByRef<Variant> NumVar, double QtaDecr) {
  const SettingsScope inForce(settings());
  NumVar = subtractValues(NumVar.get(), Variant(QtaDecr));
}

}  // namespace qor
