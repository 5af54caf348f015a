#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "values/checked.h"
#include "values/significant.h"
#include "qor/automation.h"
#include "qor/host.h"

namespace qor {

namespace {

// The exponent of a to_chars text from its "e": "e+17", "e-05".
int exponentAfter(const char* e) {
  bool negative = e[1] == '-';
  int v = 0;
  for (const char* p = e + 2; *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');
  return negative ? -v : v;
}

// The short road of the common case, amounts and quantities with a few
// decimals: the first k at which ax * 10^k is a whole number below 10^sig.
bool shortDecimal(double ax, int sig, SignificantDigits& r) {
  for (int k = 0; k <= 22; ++k) {
    if (!(ax * kExactPowersOfTen[k] < kExactPowersOfTen[sig])) return false;
    if (wholeAtPower(ax, k, sig, r)) return true;
  }
  return false;
}

}  // namespace

SignificantDigits significantDigits(double x, int sig) {
  SignificantDigits r{};
  double ax = std::fabs(x);
  if (shortDecimal(ax, sig, r)) return r;
  char buf[40];
  // The shortest text that reads back as ax. With at most `sig` digits it is
  // also ax rounded to `sig` digits: decimals of 15 digits or fewer lie
  // further apart than two normal doubles, so none is nearer to ax.
  char* end = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific).ptr;
  *end = '\0';
  const char* e = std::strchr(buf, 'e');
  int shortest = e - buf > 1 ? static_cast<int>(e - buf) - 1 : 1;
  if (shortest <= sig && ax >= DBL_MIN) {
    r.d[0] = buf[0];
    if (shortest > 1) std::memcpy(r.d + 1, buf + 2, static_cast<size_t>(shortest - 1));
    r.n = shortest;
    r.exp10 = exponentAfter(e);
  } else {
    // 17 significant digits, correctly rounded, then `sig`, ties away from
    // zero. Only "5" followed by zeros in the 17-digit text can hide a tie
    // or a value just below it; the exact expansion settles that rare case
    // (a double has at most 767 significant digits).
    end = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, 16).ptr;
    *end = '\0';
    char all[17];
    all[0] = buf[0];
    std::memcpy(all + 1, buf + 2, 16);
    r.exp10 = exponentAfter(buf + 18);
    bool up = all[sig] > '5';
    if (all[sig] == '5') {
      bool zeros = true;
      for (int i = sig + 1; i < 17; ++i) zeros = zeros && all[i] == '0';
      if (!zeros) {
        up = true;
      } else {
        char exact[800];
        std::to_chars(exact, exact + sizeof exact, ax, std::chars_format::scientific, 780);
        up = exact[1 + sig] >= '5';
      }
    }
    std::memcpy(r.d, all, static_cast<size_t>(sig));
    r.n = sig;
    if (up) {
      int i = sig - 1;
      while (i >= 0 && r.d[i] == '9') r.d[i--] = '0';
      if (i < 0) {
        r.d[0] = '1';
        r.n = 1;
        ++r.exp10;
      } else {
        ++r.d[i];
      }
    }
  }
  while (r.n > 1 && r.d[r.n - 1] == '0') --r.n;
  return r;
}

namespace {

void appendNumber(Text& out, int value, bool twoDigits) {
  if (twoDigits && value >= 0 && value < 10) out.push_back(u'0');
  char b[16];
  char* end = std::to_chars(b, b + sizeof b, value).ptr;
  out.append(b, end);
}

Text floatingText(double x, int sig, char16_t decimal) {
  if (x == 0) return u"0";
  if (std::isnan(x)) return u"NaN";
  if (std::isinf(x)) return x > 0 ? u"Infinity" : u"-Infinity";
  SignificantDigits g = significantDigits(x, sig);
  Text out;
  out.reserve(24);
  if (x < 0) out.push_back(u'-');
  bool fixed = g.exp10 < sig && (g.exp10 >= 0 || (-g.exp10 - 1) + g.n <= sig);
  if (fixed) {
    if (g.exp10 >= 0) {
      for (int i = 0; i <= g.exp10; ++i) out.push_back(i < g.n ? g.d[i] : u'0');
      if (g.n > g.exp10 + 1) {
        out.push_back(decimal);
        for (int i = g.exp10 + 1; i < g.n; ++i) out.push_back(g.d[i]);
      }
    } else {
      out.push_back(u'0');
      out.push_back(decimal);
      out.append(static_cast<size_t>(-g.exp10 - 1), u'0');
      for (int i = 0; i < g.n; ++i) out.push_back(g.d[i]);
    }
    return out;
  }
  out.push_back(g.d[0]);
  if (g.n > 1) {
    out.push_back(decimal);
    for (int i = 1; i < g.n; ++i) out.push_back(g.d[i]);
  }
  out.push_back(u'E');
  out.push_back(g.exp10 < 0 ? u'-' : u'+');
  appendNumber(out, std::abs(g.exp10), true);
  return out;
}


}  // namespace

Text doubleText(double d, const Regional& r) { return floatingText(d, 15, r.decimal); }

Text singleText(float f, const Regional& r) { return floatingText(static_cast<double>(f), 7, r.decimal); }

Text longText(int64_t n) {
  char b[24];
  char* end = std::to_chars(b, b + sizeof b, n).ptr;
  return Text(b, end);
}

namespace checked {

Checked<Text> textForm(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
    case VarType::Null: return Text();
    case VarType::String: return v.text();
    case VarType::Boolean: return Text(v.as<bool>() ? u"True" : u"False");
    case VarType::Integer: return longText(v.as<int16_t>());
    case VarType::Long: return longText(v.as<int32_t>());
    case VarType::Single: return singleText(v.as<float>());
    case VarType::Double: return doubleText(v.as<double>());
    case VarType::Date: return dateText(v.as<DateValue>().serial);
    default: return Failure{kTypeMismatch};  // an array, an object, an error value
  }
}

Checked<Text> toText(const Variant& v) {
  if (v.isNull()) return Failure{kInvalidNull};
  return checked::textForm(v);
}

}  // namespace checked

Text textForm(const Variant& v) { return checked::textForm(v).orRaise(); }

Text toText(const Variant& v) { return checked::toText(v).orRaise(); }

}  // namespace qor
