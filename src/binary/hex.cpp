// Hexadecimal, binary and base conversions: byte texts to hexadecimal dumps
// and back, hexadecimal digits to bits and bits to digits, numbers to bits,
// and numbers written in other bases to base 10. A character stands for its
// byte in the ANSI code page (Windows-1252).
#include <cmath>
#include <optional>

#include "values/arithmetic.h"
#include "qor/cl_qor.h"

namespace qor {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// The sixteen groups of four bits in ascending order, each closed by "|":
// B42h finds a group here and turns its place into the digit.
constexpr TextView kGroups =
    u"0000|0001|0010|0011|0100|0101|0110|0111|1000|1001|1010|1011|1100|1101|1110|1111|";

// The digits of the other bases. The 36th is the lower-case "z", so a
// capital "Z" is no digit and "z" (also the 62nd) always reads as 35.
constexpr TextView kBaseDigits = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYzabcdefghijklmnopqrstuvwxyz";

// The two hexadecimal digits of a character's byte.
void appendByte(Text& out, char16_t c) {
  const uint8_t code = ansiCode(c);
  out += kHexDigits[code >> 4];
  out += kHexDigits[code & 15];
}

// The value of an upper-case hexadecimal digit, -1 for any other character.
int upperHexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The hexadecimal form of n without leading zeros ("0" for 0).
Text hexForm(uint32_t n) {
  char16_t buf[8];
  size_t i = sizeof buf / sizeof buf[0];
  do {
    buf[--i] = kHexDigits[n & 15];
    n >>= 4;
  } while (n != 0);
  return Text(buf + i, buf + sizeof buf / sizeof buf[0]);
}

// Whether a base given as a variant equals 10, as an If on "Base <> 10"
// sees it: nothing is known of Null, a text is read as a number first.
std::optional<bool> isTen(const Variant& base) {
  if (base.isNull()) return std::nullopt;
  return toDouble(base) == 10.0;
}

}  // namespace

Text Cl_QOR::m2h(const Text& S) {
  const SettingsScope inForce(settings());
  length16(S);  // the loop counter is 16-bit
  Text r;
  r.reserve(2 * S.size());
  for (char16_t c : S) appendByte(r, c);
  return r;
}

Text Cl_QOR::Str2Hex(const Text& T_s) {
  const SettingsScope inForce(settings());
  length16(T_s);
  // A leading "§" asks for a blank after every pair; it is not converted.
  if (T_s.empty() || T_s.front() != u'§') return m2h(T_s);
  Text r;
  r.reserve(3 * (T_s.size() - 1));
  for (size_t i = 1; i < T_s.size(); ++i) {
    appendByte(r, T_s[i]);
    r += u' ';
  }
  return r;
}

Text Cl_QOR::Str2HexRows(const Text& S) {
  const SettingsScope inForce(settings());
  length16(S);
  Text r;
  r.reserve(7 * S.size());
  for (char16_t c : S) {
    r += c;
    r += u": ";
    appendByte(r, c);
    r += u"\r\n";
  }
  return r;
}

Text Cl_QOR::SeparaHex(const Text& H) {
  const SettingsScope inForce(settings());
  const int16_t n = length16(H);
  if (n < 4) return H;
  Text r;
  r.reserve(H.size() + H.size() / 4 + 1);
  for (size_t i = 0, group = 1; i < H.size(); i += 4, ++group) {
    r.append(H, i, 4);
    r += group % 2 == 1 ? u'.' : u':';
  }
  return r;
}

Text Cl_QOR::h2s(const Text& Hx, bool /*From_Rgt*/) {
  const SettingsScope inForce(settings());
  Text own;
  TextView hx = Hx;
  if (hx.size() % 2 == 1) {
    own = u"0" + Hx;
    hx = own;
  }
  Text r;
  r.reserve(hx.size() / 2);
  Text pair = u"&H..";
  for (size_t i = 0; i < hx.size(); i += 2) {
    pair[2] = hx[i];
    pair[3] = hx[i + 1];
    double code = 0;
    // The pair is read as a hexadecimal number: anything else is a type mismatch.
    if (readLocaleNumber(pair, code) != NumberRead::Ok) raise(kTypeMismatch);
    r += ansiChar(static_cast<uint8_t>(code));
  }
  return r;
}

Text Cl_QOR::h2b(const Text& H) {
  const SettingsScope inForce(settings());
  length16(H);
  Text r;
  r.reserve(4 * H.size());
  // The table's entry for a character is its place among the upper-case
  // digits (1 to 16), entry 0 for any other character.
  for (char16_t c : H) r += nibble(upperHexValue(c) + 1);
  return r;
}

Text Cl_QOR::H2Bin(const Text& HCifra) {
  const SettingsScope inForce(settings());
  if (HCifra.size() != 1) return Text();
  char16_t c = HCifra.front();
  if (c >= u'a' && c <= u'f') c = static_cast<char16_t>(c - u'a' + u'A');
  const int v = upperHexValue(c);
  return v < 0 ? Text() : nibble(v + 1);
}

Text Cl_QOR::Bin2Hex(const Text& B, bool /*Compl*/) {
  const SettingsScope inForce(settings());
  length16(B);
  if (B.empty()) return Text();
  // Zeros in front up to a whole number of groups of four.
  const size_t zeros = (4 - B.size() % 4) % 4;
  Text bits(zeros, u'0');
  bits += B;
  Text r;
  r.reserve(bits.size() / 4);
  for (size_t i = 0; i < bits.size(); i += 4) r += B42h(bits.substr(i, 4));
  return r;
}

Text Cl_QOR::B42h(const Text& B) {
  const SettingsScope inForce(settings());
  Text key = B;
  key += u'|';
  const size_t found = kGroups.find(key);
  const double p = found == TextView::npos ? 0 : static_cast<double>(found + 1);
  // The place of the match in groups of five characters, rounded: a group of
  // four bits falls on its own group; what is not found rounds to the first.
  const int16_t k = roundToInteger((p - 1) / 5 + 1);
  return k >= 1 && k <= 16 ? Text(1, kHexDigits[k - 1]) : Text();
}

Text Cl_QOR::Int2Bin(ByRef<Variant> valore) {
  const SettingsScope inForce(settings());
  Variant& v = valore.get();
  double d = toDouble(v);  // Null: invalid use of Null; a text that is no number: type mismatch
  const double whole = std::floor(d);
  if (d != whole) {
    // The integer part rounded down, of the type Int gives: a single stays
    // single, a date a date, anything else becomes a double.
    if (v.is<float>())
      v = Variant(static_cast<float>(whole));
    else if (v.is<DateValue>())
      v = Variant::date(whole);
    else
      v = Variant(whole);
    d = whole;
  }
  if (d > 2147483647.0) {
    v = Variant(int32_t{2147483647});
    d = 2147483647.0;
  }
  // Two's complement in 16 bits for a 16-bit integer (a boolean is one), in
  // 32 bits otherwise; below -2147483648 is an overflow.
  Text hex;
  if (v.is<int16_t>() || v.is<bool>())
    hex = hexForm(static_cast<uint16_t>(static_cast<int16_t>(d)));
  else
    hex = hexForm(static_cast<uint32_t>(roundToLong(d)));
  return h2b(hex);
}

Text Cl_QOR::Cv_BaseA10(const Text& Num, const Variant& Base, const Text& Cifre) {
  const SettingsScope inForce(settings());
  TextView digits = Cifre;
  if (Cifre.empty()) {
    // The first Base characters of the alphabet; a base past 62 takes the
    // whole alphabet, also one past the range of the count Left would take.
    digits = kBaseDigits;
    if (!(toDouble(Base) > 62)) {
      const int32_t count = toLong(Base);
      if (count < 0) raise(kInvalidCall);  // Left of a negative length
      digits = kBaseDigits.substr(0, static_cast<size_t>(count));
    }
  }
  double value = 0;
  if (!Num.empty()) {
    const double base = toDouble(Base);
    const size_t n = Num.size();
    for (size_t i = n; i >= 1; --i) {
      // A character that is no digit counts as -1.
      const size_t at = digits.find(Num[i - 1]);
      const double d = at == TextView::npos ? -1.0 : static_cast<double>(at);
      const double power = checked(std::pow(base, static_cast<double>(n - i)));
      value = checked(value + checked(d * power));
    }
  }
  return doubleText(value);
}

Text Cl_QOR::Cv_BaseNumL(const Text& Num, const Variant& Base0, const Variant& Base1,
                         const Text& Cifre0, const Text& /*Cifre1*/) {
  const SettingsScope inForce(settings());
  const std::optional<bool> fromTen = isTen(Base0);
  Text decimal = fromTen && !*fromTen ? Cv_BaseA10(Num, Base0, Cifre0) : Num;
  // Only base 10 is ever written: any other target gives Num back.
  const std::optional<bool> toTen = isTen(Base1);
  return toTen && *toTen ? decimal : Num;
}

}  // namespace qor
