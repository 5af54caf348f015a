// Fixed-width layout: aligning a value right, left or in the centre of a field
// of N characters with spaces, zeros or a filler character; lengthening,
// repeating, overwriting and cutting texts. These run in every report line the
// hosts print, so each result is built in one allocation of its final size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "text/padding.h"

namespace qor {

namespace {

// The fill character: the first of Filler, a space when Filler is empty.
char16_t fillChar(const Text& filler) { return filler.empty() ? u' ' : filler.front(); }

// r: the last n characters of n fill characters followed by t.
Checked<void> alignRight(Text& r, TextView t, int16_t n, char16_t fill) {
  if (n < 0) return Failure{kInvalidCall};
  const size_t width = static_cast<size_t>(n);
  if (t.size() >= width) {
    r.append(t.substr(t.size() - width));
    return {};
  }
  r.reserve(width);
  r.append(width - t.size(), fill);
  r.append(t);
  return {};
}

// r: the first n characters of t followed by n fill characters.
Checked<void> alignLeft(Text& r, TextView t, int16_t n, char16_t fill) {
  if (n < 0) return Failure{kInvalidCall};
  const size_t width = static_cast<size_t>(n);
  if (t.size() >= width) {
    r.append(t.substr(0, width));
    return {};
  }
  r.reserve(width);
  r.append(t);
  r.append(width - t.size(), fill);
  return {};
}

// r: p fill characters on each side, p being half the free room rounded to
// even, then cut to n; when the rounding went down the missing character goes
// in front as a space, whatever the fill. A text longer than n comes back
// whole.
void centre(Text& r, TextView t, int16_t n, char16_t fill) {
  if (n < 0 || t.size() > static_cast<size_t>(n)) {
    r.append(t);
    return;
  }
  const int32_t len = static_cast<int32_t>(t.size());
  // Within [-16384, 16384]: the rounding cannot overflow.
  const int32_t p = static_cast<int32_t>(std::nearbyint((n - len) / 2.0));
  const int32_t right = std::min(p, n - p - len);  // one less when rounded up
  const int32_t lead = n - (2 * p + len);          // 1 when rounded down, else 0 or -1
  r.reserve(static_cast<size_t>(n));
  if (lead > 0) r.append(static_cast<size_t>(lead), u' ');
  r.append(static_cast<size_t>(p), fill);
  r.append(t);
  r.append(static_cast<size_t>(right), fill);
}

// The text of a by-reference variant, which the caller's variable then holds:
// a text stays as it is, anything else is replaced by its text form (nullptr
// when it has none: error 13, the variable unchanged).
const Text* textInPlace(Variant& s) {
  if (!s.isText()) {
    Checked<Text> t = checked::textForm(s);
    if (t.failed()) return nullptr;
    s = Variant(std::move(t.value()));
  }
  return &s.text();
}

}  // namespace

namespace checked {

Checked<void> AllineaDxSpazi(Cl_QOR&, Text& record, const Text& fill) {
  const Checked<int16_t> width = length16(record);
  if (width.failed()) return width.failure();
  const Checked<int16_t> len = length16(fill);
  if (len.failed()) return len.failure();
  if (len.value() >= width.value()) {
    record = fill;
    return {};
  }
  // Record is not fill here (their lengths differ) and already holds width
  // characters, so it is rewritten in its own buffer.
  record.assign(static_cast<size_t>(width.value() - len.value()), u' ');
  record.append(fill);
  return {};
}

Checked<void> AllineaDxZeri(Cl_QOR&, Text& r, int16_t LenCod, const Text& fill) {
  const Checked<int16_t> len = length16(fill);
  if (len.failed()) return len.failure();
  const int32_t zeros = LenCod - len.value();
  if (zeros < INT16_MIN) return Failure{kOverflow};
  if (zeros <= 0) {
    r = fill;
    return {};
  }
  r.reserve(static_cast<size_t>(LenCod));
  r.append(static_cast<size_t>(zeros), u'0');
  r.append(fill);
  return {};
}

Checked<void> PoniADes(Cl_QOR&, Text& r, const Text& S, int16_t N) {
  return alignRight(r, trimView(S), N, u' ');
}

Checked<void> PoniASin(Cl_QOR&, Text& r, const Text& S, int16_t N) {
  return alignLeft(r, trimView(S), N, u' ');
}

Checked<void> Allunga(Cl_QOR&, Text& r, const Text& S, int16_t B, const Text& C) {
  if (B <= 0 || static_cast<size_t>(B) <= S.size()) {
    r = S;
    return {};
  }
  if (C.empty()) return Failure{kInvalidCall};
  r.reserve(static_cast<size_t>(B));
  r.append(S);
  r.append(static_cast<size_t>(B) - S.size(), C.front());
  return {};
}

Checked<void> MettiADes(Cl_QOR&, Text& r, Variant& S, int16_t N, const Text& Filler) {
  const Text* s = textInPlace(S);
  if (!s) return Failure{kTypeMismatch};
  return alignRight(r, trimView(*s), N, fillChar(Filler));
}

Checked<void> MettiASin(Cl_QOR&, Text& r, Variant& S, int16_t N, const Text& Filler) {
  const Text* s = textInPlace(S);
  if (!s) return Failure{kTypeMismatch};
  return alignLeft(r, trimView(*s), N, fillChar(Filler));
}

Checked<void> MettiInCentro(Cl_QOR&, Text& r, Variant& S, int16_t N, const Text& Filler, bool NoTrim) {
  const Text* s = textInPlace(S);
  if (!s) return Failure{kTypeMismatch};
  centre(r, NoTrim ? TextView(*s) : trimView(*s), N, fillChar(Filler));
  return {};
}

Checked<void> StrInsert(Cl_QOR&, Text& r, const Text& S_Long, const Text& S_Short, int16_t C_Pos,
                        bool B_Trim) {
  const TextView sh = B_Trim ? trimView(S_Short) : TextView(S_Short);
  if (sh.empty()) return {};
  const Checked<int16_t> longLen = length16(S_Long);
  if (longLen.failed()) return longLen.failure();
  const Checked<int16_t> shortLen = length16(sh);
  if (shortLen.failed()) return shortLen.failure();
  r = S_Long;
  // Strictly before the last Ls + 1 positions: the short text never reaches
  // the last character of the long one.
  if (C_Pos >= 1 && C_Pos < longLen.value() - shortLen.value())
    r.replace(static_cast<size_t>(C_Pos - 1), sh.size(), sh);
  return {};
}

Checked<void> STR_Trunc(Cl_QOR&, Text& r, const Text& S, int16_t NCharToCut) {
  const Checked<int16_t> len = length16(S);
  if (len.failed()) return len.failure();
  if (NCharToCut <= 0)
    r = S;
  else if (len.value() >= NCharToCut)
    r.append(S, 0, static_cast<size_t>(len.value() - NCharToCut));
  return {};
}

}  // namespace checked

void Cl_QOR::AllineaDxSpazi(ByRef<Text> Record, const Text& fill) {
  const SettingsScope inForce(settings());
  checked::AllineaDxSpazi(*this, Record.get(), fill).orRaise();
}

Text Cl_QOR::AllineaDxZeri(int16_t LenCod, const Text& fill) {
  const SettingsScope inForce(settings());
  return textOrRaise([&](Text& r) { return checked::AllineaDxZeri(*this, r, LenCod, fill); });
}

void Cl_QOR::AllineaSinZeri(ByRef<Text> stringa, int16_t Pos) {
  const SettingsScope inForce(settings());
  if (Pos > 0) stringa.get().append(static_cast<size_t>(Pos), u'0');
}

Text Cl_QOR::PoniADes(const Text& S, int16_t N) {
  const SettingsScope inForce(settings());
  return textOrRaise([&](Text& r) { return checked::PoniADes(*this, r, S, N); });
}

Text Cl_QOR::PoniASin(const Text& S, int16_t N) {
  const SettingsScope inForce(settings());
  return textOrRaise([&](Text& r) { return checked::PoniASin(*this, r, S, N); });
}

Text Cl_QOR::Allunga(const Text& S, int16_t B, const Text& C) {
  const SettingsScope inForce(settings());
  return textOrRaise([&](Text& r) { return checked::Allunga(*this, r, S, B, C); });
}

Text Cl_QOR::Repl(int16_t Volte, const Text& Frase) {
  const SettingsScope inForce(settings());
  if (Volte < 1 || Frase.empty()) return Text();
  Text r;
  r.reserve(Frase.size() * static_cast<size_t>(Volte));
  for (int16_t i = 0; i < Volte; ++i) r.append(Frase);
  return r;
}

Text Cl_QOR::MettiADes(ByRef<Variant> S, int16_t N, const Text& Filler) {
  const SettingsScope inForce(settings());
  return textOrRaise([&](Text& r) { return checked::MettiADes(*this, r, S.get(), N, Filler); });
}

Text Cl_QOR::MettiASin(ByRef<Variant> S, int16_t N, const Text& Filler) {
  const SettingsScope inForce(settings());
  return textOrRaise([&](Text& r) { return checked::MettiASin(*this, r, S.get(), N, Filler); });
}

Text Cl_QOR::MettiInCentro(ByRef<Variant> S, int16_t N, const Text& Filler, bool NoTrim) {
  const SettingsScope inForce(settings());
  return textOrRaise(
      [&](Text& r) { return checked::MettiInCentro(*this, r, S.get(), N, Filler, NoTrim); });
}

Text Cl_QOR::Cntr(const Text& S, int16_t N) {
  const SettingsScope inForce(settings());
  Text r;
  centre(r, trimView(S), N, u' ');
  return r;
}

Text Cl_QOR::StrInsert(const Text& S_Long, const Text& S_Short, int16_t C_Pos, bool B_Trim) {
  const SettingsScope inForce(settings());
  return textOrRaise(
      [&](Text& r) { return checked::StrInsert(*this, r, S_Long, S_Short, C_Pos, B_Trim); });
}

Text Cl_QOR::STR_Trunc(const Text& S, int16_t NCharToCut) {
  const SettingsScope inForce(settings());
  return textOrRaise([&](Text& r) { return checked::STR_Trunc(*this, r, S, NCharToCut); });
}

}  // namespace qor
