// Rounding to decimals, the step roundings, cascaded discounts and the three
// VAT computations. Every expression keeps the order of its operations: the
// last bit of each double, and with it every tie, depends on it.
#include "numbers/rounding.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "values/arithmetic.h"
#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace qor::numbers {

namespace {

// Decimal literals are converted exactly by the compiler: exact powers up to
// 10^22, the nearest double above that.
constexpr double kPowersOfTen[] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23,
    1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35,
    1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47,
    1e48, 1e49, 1e50, 1e51, 1e52, 1e53, 1e54, 1e55, 1e56, 1e57, 1e58, 1e59,
    1e60, 1e61, 1e62, 1e63, 1e64, 1e65, 1e66, 1e67, 1e68, 1e69, 1e70, 1e71,
    1e72, 1e73, 1e74, 1e75, 1e76, 1e77, 1e78, 1e79, 1e80, 1e81, 1e82, 1e83,
    1e84, 1e85, 1e86, 1e87, 1e88, 1e89, 1e90, 1e91, 1e92, 1e93, 1e94, 1e95,
    1e96, 1e97, 1e98, 1e99, 1e100, 1e101, 1e102, 1e103, 1e104, 1e105, 1e106, 1e107,
    1e108, 1e109, 1e110, 1e111, 1e112, 1e113, 1e114, 1e115, 1e116, 1e117, 1e118, 1e119,
    1e120, 1e121, 1e122, 1e123, 1e124, 1e125, 1e126, 1e127, 1e128, 1e129, 1e130, 1e131,
    1e132, 1e133, 1e134, 1e135, 1e136, 1e137, 1e138, 1e139, 1e140, 1e141, 1e142, 1e143,
    1e144, 1e145, 1e146, 1e147, 1e148, 1e149, 1e150, 1e151, 1e152, 1e153, 1e154, 1e155,
    1e156, 1e157, 1e158, 1e159, 1e160, 1e161, 1e162, 1e163, 1e164, 1e165, 1e166, 1e167,
    1e168, 1e169, 1e170, 1e171, 1e172, 1e173, 1e174, 1e175, 1e176, 1e177, 1e178, 1e179,
    1e180, 1e181, 1e182, 1e183, 1e184, 1e185, 1e186, 1e187, 1e188, 1e189, 1e190, 1e191,
    1e192, 1e193, 1e194, 1e195, 1e196, 1e197, 1e198, 1e199, 1e200, 1e201, 1e202, 1e203,
    1e204, 1e205, 1e206, 1e207, 1e208, 1e209, 1e210, 1e211, 1e212, 1e213, 1e214, 1e215,
    1e216, 1e217, 1e218, 1e219, 1e220, 1e221, 1e222, 1e223, 1e224, 1e225, 1e226, 1e227,
    1e228, 1e229, 1e230, 1e231, 1e232, 1e233, 1e234, 1e235, 1e236, 1e237, 1e238, 1e239,
    1e240, 1e241, 1e242, 1e243, 1e244, 1e245, 1e246, 1e247, 1e248, 1e249, 1e250, 1e251,
    1e252, 1e253, 1e254, 1e255, 1e256, 1e257, 1e258, 1e259, 1e260, 1e261, 1e262, 1e263,
    1e264, 1e265, 1e266, 1e267, 1e268, 1e269, 1e270, 1e271, 1e272, 1e273, 1e274, 1e275,
    1e276, 1e277, 1e278, 1e279, 1e280, 1e281, 1e282, 1e283, 1e284, 1e285, 1e286, 1e287,
    1e288, 1e289, 1e290, 1e291, 1e292, 1e293, 1e294, 1e295, 1e296, 1e297, 1e298, 1e299,
    1e300, 1e301, 1e302, 1e303, 1e304, 1e305, 1e306, 1e307, 1e308,
};
constexpr int kPowerCount = static_cast<int>(sizeof kPowersOfTen / sizeof kPowersOfTen[0]);

// A value rounded to double where it stands. A compiler allowed to fuse a
// product into the following sum (a multiply-add skips the product's own
// rounding) would change the last bit of these results; it cannot look
// through a volatile.
double strict(double x) {
  volatile double v = x;
  return v;
}

}  // namespace

double powerOfTen(int n) {
  return n < kPowerCount ? kPowersOfTen[n] : HUGE_VAL;
}

double roundDecimals(double value, int decimals) {
  if (decimals < 0) raise(kInvalidCall);
  const double p = powerOfTen(decimals);
  const double scaled = strict(value * p);
  // More decimals than the double can hold: nothing to round.
  if (!std::isfinite(scaled)) return value;
  double whole = std::nearbyint(scaled);
  // The product was rounded to a double; when it landed on a half, the
  // rounding error tells on which side of the half the exact product lies.
  if (scaled - std::floor(scaled) == 0.5) {
    const double error = std::fma(value, p, -scaled);
    if (error > 0) whole = std::ceil(scaled);
    if (error < 0) whole = std::floor(scaled);
  }
  return whole / p;
}

}  // namespace qor::numbers

namespace qor {

using numbers::powerOfTen;
using numbers::roundDecimals;
using numbers::strict;

namespace {

// The frame of the four step roundings: whole steps below Num / Approx, plus
// one more step when the mode's rule on the fraction says so.
template <class Up>
double roundToStep(double Num, double Approx, Up up) {
  if (Approx == 0) return Num;
  const double r = checked(Num / Approx);
  const double q = std::floor(r);
  const double f = r - q;
  const double u = up(f) ? 1.0 : 0.0;
  // Two products, each rounded, then their sum.
  return checked(strict(checked(q * Approx)) + strict(u * Approx));
}

// One unit in the last of `decimals` decimals.
double lastUnit(int decimals) { return 1.0 / powerOfTen(decimals); }

// Whether a number text is in plain positional form (no exponent).
bool positional(const Text& t) {
  for (char16_t c : t)
    if (c == u'E') return false;
  return true;
}

// Whether the decimal text of a number ends exactly on a half of the last of
// `decimals` decimals: `decimals` + 1 fraction digits, the last one 5.
bool endsOnHalf(const Text& t, char16_t separator, int decimals) {
  const size_t sep = t.find(separator);
  if (sep == Text::npos) return false;
  return t.size() - sep - 1 == static_cast<size_t>(decimals) + 1 && t.back() == u'5';
}

}  // namespace

double Cl_QOR::Arrot(double Num, double Approx) {
  const SettingsScope inForce(settings());
  return roundToStep(Num, Approx, [](double f) { return f > 0.5; });
}

double Cl_QOR::Arrot_Ecc(double Num, double Approx) {
  const SettingsScope inForce(settings());
  return roundToStep(Num, Approx, [](double f) { return f > 0; });
}

double Cl_QOR::Arrot_Dif(double Num, double Approx) {
  const SettingsScope inForce(settings());
  // The fraction reaches 1 only when r - q rounds up, for a quotient a hair
  // below a whole number: the result is then that whole number of steps.
  return roundToStep(Num, Approx, [](double f) { return f == 1; });
}

double Cl_QOR::Arrot_Fis(double Num, double Approx) {
  const SettingsScope inForce(settings());
  return roundToStep(Num, Approx, [](double f) { return f + 0.000001 >= 0.5; });
}

double Cl_QOR::PrzScontato(double Prz, double Sc1, double Sc2) {
  const SettingsScope inForce(settings());
  double result = Prz;
  if (Sc1 != 0) result = checked(checked(100 - Sc1) * Prz) / 100;
  if (Sc2 != 0) result = checked(checked(100 - Sc2) * result) / 100;
  return result;
}

double Cl_QOR::CalcIVA(double Impo, float Perc, int16_t ArroDec) {
  const SettingsScope inForce(settings());
  const double v = checked(static_cast<double>(Perc) * Impo) / 100;
  double r = roundDecimals(v, ArroDec);
  // Base rounding went up, or kept the value.
  if (!(r < v)) return r;

  // It went down: look at the first dropped digit on the 15-digit texts, so
  // that a half in decimal (0.125 for 20 % of 0.625) goes up.
  const Regional& reg = regional();
  const Text tv = doubleText(v, reg);
  const Text tr = doubleText(r, reg);
  // An exponent text has no digit at that place: the base rounding stands
  // (a tiny amount rounds to 0, a huge one has no decimals to round).
  if (!positional(tv) || !positional(tr)) return r;
  if (v < 0) {
    // A negative amount that went away from zero is already the nearest step;
    // only an exact half goes back toward zero, that is up, the way halves of
    // positive amounts go.
    if (!endsOnHalf(tv, reg.decimal, ArroDec)) return r;
  } else {
    // The first dropped digit stands ArroDec places after v's separator. (It
    // is not at the length of r's text: that text drops trailing zeros and
    // may have no separator, which would leave 0.105, 1.005 or 2.5 rounded
    // down.)
    const size_t sep = tv.find(reg.decimal);
    const size_t at = sep + 1 + static_cast<size_t>(ArroDec);
    if (sep == Text::npos || at >= tv.size() || tv[at] < u'5') return r;
  }
  r = r + lastUnit(ArroDec);
  return roundDecimals(r, ArroDec);
}

double Cl_QOR::ScorpIVA(double Impo, double Perc, int16_t ArroDec) {
  const SettingsScope inForce(settings());
  const int d = std::abs(static_cast<int>(ArroDec));
  const bool byExcess = ArroDec < 0;
  if (Perc + 100 == 0) raise(kDivisionByZero);
  double n = checked(checked(Impo / checked(Perc + 100)) * 100);
  n = roundDecimals(n, d);
  if (byExcess) {
    // Net plus VAT must never fall short of the total.
    const double t = roundDecimals(checked((Perc + 100) * n) / 100, d);
    if (t < Impo) n = n + lastUnit(d);
  }
  return n;
}

double Cl_QOR::EstraiIVA(double Tot, double Perc, ByRef<int16_t> ArroDec) {
  const SettingsScope inForce(settings());
  if (Perc + 100 == 0) raise(kDivisionByZero);
  const double n = strict(checked(checked(Tot / checked(Perc + 100)) * 100));
  int16_t& decimals = ArroDec.get();
  if (decimals < 0) decimals = 0;
  return roundDecimals(checked(Tot - n), decimals);
}

}  // namespace qor
