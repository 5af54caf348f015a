// The reading rules for numbers: the numeric test and the locale number
// reader are one grammar (readLocaleNumber), so they can never disagree; the
// point-decimal reader; value comparison.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/digits.h"
#include "values/significant.h"
#include "qor/automation.h"

namespace qor {

namespace {


// Builds the ASCII form "-ddd.ddde+nn" while scanning and converts it with
// from_chars, which is exact and ignores the process locale.
class NumberText {
 public:
  // Digits past the first 780 cannot change a double; they are dropped, and
  // dropped whole digits scale the exponent instead.
  bool room() const { return n_ < 780; }
  void push(char c) { buf_[n_++] = c; }
  NumberRead convert(bool negative, int64_t magnitude, double& out) {
    double v = 0;
    auto res = std::from_chars(buf_, buf_ + n_, v, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
      if (magnitude > 0) return NumberRead::Overflow;
      v = 0;  // underflow reads as zero
    } else if (res.ec != std::errc()) {
      return NumberRead::NotNumeric;
    }
    out = negative ? -v : v;
    return NumberRead::Ok;
  }

 private:
  char buf_[800];
  size_t n_ = 0;
};

NumberRead readHex(TextView t, size_t i, double& out) {
  uint64_t v = 0;
  size_t digits = 0;
  while (i < t.size() && hexDigitValue(t[i]) >= 0) {
    v = v * 16 + static_cast<uint64_t>(hexDigitValue(t[i]));
    ++i;
    if (++digits > 8) return NumberRead::Overflow;
  }
  while (i < t.size() && t[i] == u' ') ++i;
  if (digits == 0 || i != t.size()) return NumberRead::NotNumeric;
  // Up to four digits make a 16-bit value, up to eight a 32-bit one, both in
  // two's complement as the runtime reads them: "&hFFFF" is -1, "&h00012C" 300.
  if (digits <= 4)
    out = static_cast<int16_t>(static_cast<uint16_t>(v));
  else
    out = static_cast<int32_t>(static_cast<uint32_t>(v));
  return NumberRead::Ok;
}

// The short road of the common shape: a sign, digits, a decimal separator and
// digits, nothing else. With at most 19 digits the digits make an exact whole
// number m; below 2^53 it is an exact double, and so is 10^f for f <= 22, so
// m / 10^f is one correctly rounded division: the same double the full reader
// gets from the text. Any other text (blanks, groups, an exponent, too many
// digits, a separator that is a digit, a blank or also the group separator)
// is left to the full reader.
bool readPlain(TextView t, double& out, const Regional& r) {
  const char16_t* p = t.data();
  const char16_t* end = p + t.size();
  bool negative = false;
  if (p != end && (*p == u'+' || *p == u'-')) negative = *p++ == u'-';
  uint64_t m = 0;
  int digits = 0, fraction = 0;
  for (; p != end && isDigit(*p); ++p, ++digits) m = m * 10 + static_cast<uint64_t>(*p - u'0');
  if (p != end) {
    if (*p != r.decimal || isDigit(r.decimal) || r.decimal == r.group || r.decimal == u' ') return false;
    const char16_t* start = ++p;
    for (; p != end && isDigit(*p); ++p, ++digits) m = m * 10 + static_cast<uint64_t>(*p - u'0');
    if (p != end) return false;
    fraction = static_cast<int>(p - start);
  }
  if (digits == 0 || digits > 19 || m >= (uint64_t{1} << 53) || fraction > 22) return false;
  double v = static_cast<double>(m) / kExactPowersOfTen[fraction];
  out = negative ? -v : v;
  return true;
}

}  // namespace

NumberRead readLocaleNumber(TextView t, double& out, const Regional& r) {
  if (readPlain(t, out, r)) return NumberRead::Ok;
  size_t i = 0, n = t.size();
  while (i < n && t[i] == u' ') ++i;
  if (i + 1 < n && t[i] == u'&' && (t[i + 1] == u'h' || t[i + 1] == u'H')) return readHex(t, i + 2, out);

  bool negative = false;
  if (i < n && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';

  NumberText text;
  bool anyDigit = false;
  int64_t wholeSignificant = 0;  // whole digits after leading zeros
  int64_t fractionZeros = 0;     // leading zeros of the fraction while the whole part is zero
  bool significantSeen = false;
  int64_t droppedWhole = 0;
  for (; i < n; ++i) {
    char16_t c = t[i];
    if (isDigit(c)) {
      anyDigit = true;
      if (c != u'0' || significantSeen) {
        significantSeen = true;
        ++wholeSignificant;
        if (text.room()) text.push(static_cast<char>(c));
        else ++droppedWhole;
      }
    } else if (c == r.group && anyDigit) {
      // group separators are skipped anywhere in the whole part, without
      // checking the size of the groups
    } else {
      break;
    }
  }
  if (!significantSeen) text.push('0');
  if (i < n && t[i] == r.decimal) {
    ++i;
    text.push('.');
    for (; i < n && isDigit(t[i]); ++i) {
      anyDigit = true;
      // Leading zeros of a fraction with a zero whole part become exponent,
      // so that long runs of them do not push the digits out of the buffer.
      if (!significantSeen && t[i] == u'0') {
        ++fractionZeros;
        continue;
      }
      significantSeen = true;
      if (text.room() && droppedWhole == 0) text.push(static_cast<char>(t[i]));
    }
  }
  if (!anyDigit) return NumberRead::NotNumeric;

  int64_t exponent = 0;
  if (i < n && (t[i] == u'e' || t[i] == u'E' || t[i] == u'd' || t[i] == u'D')) {
    ++i;
    bool expNegative = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) expNegative = t[i++] == u'-';
    size_t start = i;
    for (; i < n && isDigit(t[i]); ++i)
      if (exponent < 100000) exponent = exponent * 10 + (t[i] - u'0');
    if (i == start) return NumberRead::NotNumeric;
    if (expNegative) exponent = -exponent;
  }
  if (int64_t scale = exponent + droppedWhole - (wholeSignificant ? 0 : fractionZeros); scale != 0) {
    text.push('e');
    for (char c : std::to_string(scale)) text.push(c);
  }
  while (i < n && t[i] == u' ') ++i;
  if (i != n) return NumberRead::NotNumeric;

  int64_t magnitude = wholeSignificant > 0 ? wholeSignificant + exponent : exponent - fractionZeros;
  return text.convert(negative, magnitude, out);
}

size_t numericPrefixLength(TextView t, const Regional& r) {
  // The grammar of readLocaleNumber as a state machine over the prefixes: a
  // prefix passes when the machine ends in an accepting state (and its value
  // fits a double, checked after the walk).
  enum State { Lead, Sign, Whole, Point, Fraction, ExpMark, ExpSign, ExpDigits, Trail, Amp, Hex0, Hex, HexTrail };
  State s = Lead;
  int hexDigits = 0;
  size_t n = 0;
  for (char16_t c : t) {
    bool digit = isDigit(c);
    bool expMark = c == u'e' || c == u'E' || c == u'd' || c == u'D';
    bool accepting = false;
    switch (s) {
      case Lead:
        if (c == u' ') s = Lead;
        else if (c == u'+' || c == u'-') s = Sign;
        else if (digit) s = Whole, accepting = true;
        else if (c == r.decimal) s = Point;
        else if (c == u'&') s = Amp;
        else return n;
        break;
      case Sign:
        if (digit) s = Whole, accepting = true;
        else if (c == r.decimal) s = Point;
        else return n;
        break;
      case Whole:
        accepting = true;
        if (digit || c == r.group) s = Whole;
        else if (c == r.decimal) s = Fraction;
        else if (expMark) s = ExpMark, accepting = false;
        else if (c == u' ') s = Trail;
        else return n;
        break;
      case Point:
        if (digit) s = Fraction, accepting = true;
        else return n;
        break;
      case Fraction:
        accepting = true;
        if (digit) s = Fraction;
        else if (expMark) s = ExpMark, accepting = false;
        else if (c == u' ') s = Trail;
        else return n;
        break;
      case ExpMark:
        if (c == u'+' || c == u'-') s = ExpSign;
        else if (digit) s = ExpDigits, accepting = true;
        else return n;
        break;
      case ExpSign:
        if (digit) s = ExpDigits, accepting = true;
        else return n;
        break;
      case ExpDigits:
      case Trail:
        if (digit && s == ExpDigits) accepting = true;
        else if (c == u' ') s = Trail, accepting = true;
        else return n;
        break;
      case Amp:
        if (c == u'h' || c == u'H') s = Hex0;
        else return n;
        break;
      case Hex0:
      case Hex:
        if (hexDigitValue(c) >= 0) s = Hex, accepting = ++hexDigits <= 8;
        else if (s == Hex && c == u' ') s = HexTrail, accepting = true;
        else return n;
        break;
      case HexTrail:
        if (c == u' ') accepting = true;
        else return n;
        break;
    }
    if (!accepting) return n;
    ++n;
  }
  // Every piece up to n is well formed; a value too large for a double stays
  // too large as the piece grows, so the first piece that overflows (found by
  // halving) ends the growth.
  double v;
  if (n == 0 || readLocaleNumber(t.substr(0, n), v, r) == NumberRead::Ok) return n;
  size_t lo = 0, hi = n;  // lo passes (or is empty), hi overflows
  while (hi - lo > 1) {
    size_t mid = lo + (hi - lo) / 2;
    (readLocaleNumber(t.substr(0, mid), v, r) == NumberRead::Ok ? lo : hi) = mid;
  }
  return lo;
}

bool isNumeric(const Variant& v) {
  switch (v.type()) {
    case VarType::Empty:
    case VarType::Boolean:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double: return true;
    case VarType::String: {
      double d;
      return readLocaleNumber(v.text(), d) == NumberRead::Ok;
    }
    default: return false;
  }
}

double readPointDecimal(TextView t) {
  // Blanks, tabs and line feeds do not count wherever they stand.
  std::string s;
  s.reserve(t.size());
  for (char16_t c : t) {
    if (c == u' ' || c == u'\t' || c == u'\n') continue;
    s.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
  }
  size_t i = 0, n = s.size();
  std::string num;
  if (i < n && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
  size_t digits = 0;
  int64_t whole = 0;  // whole digits after leading zeros, for telling overflow from underflow
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
    if (s[i] != '0' || whole > 0) ++whole;
    num.push_back(s[i]);
  }
  if (i < n && s[i] == '.') {
    num.push_back('.');
    for (++i; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) num.push_back(s[i]);
  }
  int64_t exponent = 0;
  if (digits == 0) return 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    size_t j = i + 1;
    std::string e = "e";
    if (j < n && (s[j] == '+' || s[j] == '-')) e.push_back(s[j++]);
    size_t start = j;
    for (; j < n && s[j] >= '0' && s[j] <= '9'; ++j) {
      e.push_back(s[j]);
      if (exponent < 100000) exponent = exponent * 10 + (s[j] - '0');
    }
    if (j > start) num += e;
    if (e.size() > 1 && e[1] == '-') exponent = -exponent;
  }
  const char* b = num.c_str();
  if (*b == '+') ++b;
  double v = 0;
  auto res = std::from_chars(b, num.c_str() + num.size(), v, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars reports underflow and overflow alike; an overflow needs a
    // result too large for a double, which the runtime reports as overflow.
    if (whole + exponent > 0) return num[0] == '-' ? -DBL_MAX : DBL_MAX;
    return 0;
  }
  return v;
}

Ordering compareValues(const Variant& a, const Variant& b) {
  auto kind = [](const Variant& v) {
    switch (v.type()) {
      case VarType::Null: return 0;
      case VarType::String: return 2;
      case VarType::Empty:
      case VarType::Boolean:
      case VarType::Integer:
      case VarType::Long:
      case VarType::Single:
      case VarType::Double:
      case VarType::Date: return 1;
      default: raise(kTypeMismatch);
    }
  };
  int ka = kind(a), kb = kind(b);
  if (ka == 0 || kb == 0) return Ordering::Unknown;
  if (ka == 2 && kb == 2) {
    int c = a.text().compare(b.text());
    return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal;
  }
  if (ka != kb) return ka == 1 ? Ordering::Less : Ordering::Greater;
  double x = toDouble(a), y = toDouble(b);
  return x < y ? Ordering::Less : x > y ? Ordering::Greater : Ordering::Equal;
}

}  // namespace qor
