// Fixed-width number formatting: numbers right-aligned in a field with the
// decimal comma and, on request, "'" between groups of three digits.
#include <algorithm>
#include <cmath>

#include "numbers/format.h"

#include "core/digits.h"
#include "numbers/picture.h"
#include "text/padding.h"

namespace qor {

using numbers::layOutRight;

namespace {

constexpr char16_t kGroupMark = u'\'';


Checked<double> finiteValue(const Variant& N) {
  Checked<double> v = checked::toDouble(N);
  if (!v.failed() && !std::isfinite(v.value())) return Failure{kOverflow};
  return v;
}

// A field's picture, on the stack for the widths reports use: building it
// in a text cost an allocation on every call.
class Picture {
 public:
  void assign(size_t n, char16_t c) {
    data_ = room_.take(n);
    std::fill_n(data_, n, c);
    size_ = n;
  }
  char16_t& operator[](size_t i) { return data_[i]; }
  char16_t* begin() { return data_; }
  size_t size() const { return size_; }
  operator TextView() const { return TextView(data_, size_); }

 private:
  numbers::UnitRoom<64> room_;
  char16_t* data_ = nullptr;
  size_t size_ = 0;
};

// The picture of a field of Lun characters with Dec decimals: the whole part
// is "#" places ending in one "0", then "." and Dec "0" places. wholeLength
// receives the length of the whole part.
Checked<void> fieldPicture(Picture& p, int Lun, int Dec, int& wholeLength) {
  wholeLength = Dec == 0 ? Lun : Lun - Dec - 1;
  if (Dec < 0 || wholeLength < 1) return Failure{kInvalidCall};
  p.assign(static_cast<size_t>(wholeLength + (Dec != 0 ? Dec + 1 : 0)), u'0');
  std::fill_n(p.begin(), wholeLength - 1, u'#');
  if (Dec != 0) p[static_cast<size_t>(wholeLength)] = u'.';
  return {};
}

// The warning both formatters show when the width cannot hold the decimals;
// once it is closed, the value is read and laid out by the fallback picture
// (so a text that is not a number fails after the box).
Checked<void> formatError(Text& out, Platform& platform, const Variant& N, bool zero,
                          TextView fallback) {
  platform.messageBox(u"ERRORE di formato in Function FmtNum!", u"FmtNum", MsgIcon::Exclamation,
                      MsgButtons::OK);
  const Checked<double> v = zero ? Checked<double>(0.0) : finiteValue(N);
  if (v.failed()) return v.failure();
  out = layOutRight(v.value(), fallback, 15);
  return {};
}

// A "'" every three digit places of the whole part, from the right.
void putGroupMarks(Picture& picture, int wholeLength) {
  for (int pos = wholeLength - 3; pos >= 1; pos -= 4)
    picture[static_cast<size_t>(pos - 1)] = kGroupMark;
}

// Leading blanks become copies of the first character of fill.
void applyFill(Text& t, const Text& fill) {
  if (fill.empty()) return;
  for (char16_t& c : t) {
    if (c != u' ') break;
    c = fill[0];
  }
}

}  // namespace

namespace checked {

Checked<void> FmtNum(Cl_QOR& q, Text& t, const Variant& N, int16_t Lun, int16_t Dec, bool& grouped,
                     const Text& Fill_Num, int16_t MaxEndingZeros) {
  const bool zero = N.isNull() || N.isEmpty() || (N.isText() && N.text().empty());
  if (Dec >= 1 && Lun < Dec + 2) return formatError(t, q.platform(), N, zero, u"0000000000Z.ZZZ");
  int wholeLength = 0;
  Picture picture;
  if (Checked<void> field = fieldPicture(picture, Lun, Dec, wholeLength); field.failed()) return field;
  const Checked<double> value = zero ? Checked<double>(0.0) : finiteValue(N);
  if (value.failed()) return value.failure();
  const double v = value.value();

  if (grouped) {
    // Digits and marks the number needs; the marks are dropped when they
    // would not fit.
    double L = 0;
    if (v != 0) L = q.Log10(Variant(std::fabs(v))) + (v < 0 ? 1 : 0);
    double D = std::floor(L) + 1;
    double G = std::floor((D - 1) / 3);
    double E = G + D + (Dec != 0 ? Dec + 1 : 0);
    if (E > Lun) grouped = false;
  }

  if (grouped) {
    putGroupMarks(picture, wholeLength);
    t = layOutRight(v, picture, static_cast<int>(picture.size()));
    // Marks left of the first digit become blanks. A minus sign they kept
    // apart from the digits moves next to them, so the field still reads as
    // a number.
    size_t minus = Text::npos;
    for (size_t i = 0; i < t.size(); ++i) {
      if (isDigit(t[i])) {
        if (minus != Text::npos && minus + 1 < i) {
          t[minus] = u' ';
          t[i - 1] = u'-';
        }
        break;
      }
      if (t[i] == kGroupMark)
        t[i] = u' ';
      else if (t[i] == u'-')
        minus = i;
    }
  } else {
    t = layOutRight(v, picture, static_cast<int>(picture.size()));
  }

  applyFill(t, Fill_Num);

  if (v != 0 && MaxEndingZeros >= 0) {
    size_t comma = t.find(u',');
    if (comma != Text::npos) {
      // The positions are kept in bytes: beyond 255 they overflow.
      size_t p = comma + 1;  // 1-based position of the comma
      if (p > 255 || t.size() - p > 255) return Failure{kOverflow};
      size_t keep = p + static_cast<size_t>(MaxEndingZeros);
      bool onlyZeros = t.find_first_not_of(u'0', p) == Text::npos;
      if (onlyZeros) {
        if (MaxEndingZeros == 0)
          t.resize(comma);
        else if (t.size() > keep)
          t.resize(keep);
      } else {
        size_t last = t.find_last_not_of(u'0');
        t.resize(last + 1);
        if (t.size() < keep) t.append(keep - t.size(), u'0');
      }
    }
  }

  if (MaxEndingZeros == -2 && v == 0) t.assign(static_cast<size_t>(Lun), u' ');
  return {};
}

Checked<void> FmtNumOld(Cl_QOR& q, Text& t, const Variant& N, int16_t Lun, int16_t& dec,
                        bool& Fl_Mig, const Text& Fill_Num) {
  if (dec < 0) dec = 0;
  const bool zero = N.isNull() || N.isEmpty();
  if (dec >= 1 && Lun < dec + 2) return formatError(t, q.platform(), N, zero, u"00000000000.00000");
  int wholeLength = 0;
  Picture picture;
  if (Checked<void> field = fieldPicture(picture, Lun, dec, wholeLength); field.failed()) return field;
  // The empty text is not taken as zero here: it fails as a number.
  const Checked<double> value = zero ? Checked<double>(0.0) : finiteValue(N);
  if (value.failed()) return value.failure();
  const double v = value.value();
  if (v == 0 && dec > 0) {
    Variant s(Text(u"0,") + Text(static_cast<size_t>(dec), u'0'));
    return MettiADes(q, t, s, Lun, Text());
  }

  if (Fl_Mig) {
    putGroupMarks(picture, wholeLength);
    t = layOutRight(v, picture, static_cast<int>(picture.size()));
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i] == kGroupMark) t[i] = u' ';
      if (i + 1 < t.size() && isDigit(t[i + 1])) break;
    }
  } else {
    t = layOutRight(v, picture, static_cast<int>(picture.size()));
  }
  // The minus sign goes next to the digits.
  size_t minus = t.find(u'-');
  if (minus != Text::npos) {
    t[minus] = u' ';
    t[t.rfind(u' ')] = u'-';
  }
  applyFill(t, Fill_Num);
  return {};
}

Checked<void> NoVirg(Cl_QOR& q, Text& out, const Variant& N, int16_t Lun, int16_t Dec) {
  if (Lun == INT16_MAX) return Failure{kOverflow};
  // FmtNum with its declared defaults for the rest.
  bool grouped = false;
  Text t;
  const Checked<void> field = FmtNum(q, t, N, static_cast<int16_t>(Lun + 1), Dec, grouped, Text(), -1);
  if (field.failed()) return field;
  size_t comma = t.find(u',');
  if (comma == Text::npos) {
    out = std::move(t);
    return {};
  }
  int width = Lun - Dec;
  if (width < INT16_MIN || width > INT16_MAX) return Failure{kOverflow};
  if (width < 0) return Failure{kInvalidCall};
  // The whole part right-aligned in width places, losing its leading digits
  // when it is longer; the decimals follow without the comma.
  size_t w = static_cast<size_t>(width);
  out.reserve(w + t.size() - comma - 1);
  if (comma < w) out.append(w - comma, u' ');
  out.append(t, comma > w ? comma - w : 0, comma < w ? comma : w);
  out.append(t, comma + 1);
  return {};
}

}  // namespace checked

Text Cl_QOR::FmtNum(const Variant& N, int16_t Lun, int16_t Dec, ByRef<bool> Fl_Mig,
                    const Text& Fill_Num, int16_t MaxEndingZeros) {
  const SettingsScope inForce(settings());
  return textOrRaise([&](Text& r) {
    return checked::FmtNum(*this, r, N, Lun, Dec, Fl_Mig.get(), Fill_Num, MaxEndingZeros);
  });
}

Text Cl_QOR::FmtNumOld(const Variant& N, int16_t Lun, ByRef<int16_t> Dec, ByRef<bool> Fl_Mig,
                       const Text& Fill_Num) {
  const SettingsScope inForce(settings());
  return textOrRaise([&](Text& r) {
    return checked::FmtNumOld(*this, r, N, Lun, Dec.get(), Fl_Mig.get(), Fill_Num);
  });
}

Text Cl_QOR::NoVirg(const Variant& N, int16_t Lun, int16_t Dec) {
  const SettingsScope inForce(settings());
  return textOrRaise([&](Text& r) { return checked::NoVirg(*this, r, N, Lun, Dec); });
}

Text Cl_QOR::FmtTag(const Text& Txt, ByRef<Variant> Lun, const Text& Tag, bool Trimmed) {
  const SettingsScope inForce(settings());
  Variant& lun = Lun.get();
  double value = 0;
  if (Tag.size() != 2 || Tag[0] != u'N') return Txt;
  double digit = 0;
  if (readLocaleNumber(TextView(Tag).substr(1), digit) != NumberRead::Ok) return Txt;
  if (readLocaleNumber(Txt, value) != NumberRead::Ok) return Txt;
  if (toDouble(lun) < 1) lun = Variant(int16_t{8});
  Text t = FmtNum(Variant(value), toInteger(lun), static_cast<int16_t>(Tag[1] - u'0'));
  return Trimmed ? trim(t) : t;
}

Text Cl_QOR::FmtZero(const Variant& T_Tag) {
  const SettingsScope inForce(settings());
  Text tag = toText(T_Tag);
  if (tag.empty() || tag[0] != u'N') return Text();
  Text out(u"0");
  double n = readPointDecimal(TextView(tag).substr(1));
  if (n > 0) {
    int32_t zeros = roundToLong(n);
    // No text of the runtime holds more characters than this.
    if (zeros > 0x3FFFFFFE) raise(kOutOfMemory);
    out.push_back(u',');
    out.append(static_cast<size_t>(zeros), u'0');
  }
  return out;
}

Text Cl_QOR::InvPunt(const Text& N) {
  const SettingsScope inForce(settings());
  Text t = N;
  for (char16_t& c : t) {
    if (c == u',')
      c = u'.';
    else if (c == u'.')
      c = u',';
  }
  if (!t.empty() && t.back() == u'.') t.pop_back();
  return t;
}

Text Cl_QOR::Perc2Str(ByRef<Variant> Perc, ByRef<int16_t> LStr, ByRef<Text> SStr) {
  const SettingsScope inForce(settings());
  Variant& perc = Perc.get();
  int16_t& len = LStr.get();
  Text& chars = SStr.get();

  double p = toDouble(perc);
  if (std::isnan(p)) raise(kOverflow);
  if (p < 0) {
    // The caller's value keeps its type where it has one.
    switch (perc.type()) {
      case VarType::Integer:
        if (perc.as<int16_t>() == INT16_MIN) raise(kOverflow);
        perc = Variant(static_cast<int16_t>(-perc.as<int16_t>()));
        break;
      case VarType::Long:
        if (perc.as<int32_t>() == INT32_MIN) raise(kOverflow);
        perc = Variant(static_cast<int32_t>(-perc.as<int32_t>()));
        break;
      case VarType::Single: perc = Variant(std::fabs(perc.as<float>())); break;
      case VarType::Boolean: perc = Variant(int16_t{1}); break;
      case VarType::Date: perc = Variant::date(-p); break;
      default: perc = Variant(-p); break;
    }
    p = -p;
  }
  if (p > 100) {
    perc = Variant(int16_t{100});
    p = 100;
  }
  if (len == 0) len = 10;

  Text background;
  if (len > 0) {
    if (chars.size() < 2) chars.push_back(u'.');
    if (chars.size() > 2) chars.resize(2);
    // An empty SStr has only the "." just added: it serves as background too.
    background.assign(static_cast<size_t>(len), chars.size() > 1 ? chars[1] : chars[0]);
  } else {
    // A ruler: "|" R "+" R "|" R "+" R "|" with R a run of m "-".
    int m = -static_cast<int>(len);
    int rulerLength = 4 * m + 5;
    if (len == INT16_MIN || rulerLength > INT16_MAX) raise(kOverflow);
    Text run(static_cast<size_t>(m), u'-');
    background.reserve(static_cast<size_t>(rulerLength));
    for (int i = 0; i < 4; ++i) {
      background.push_back(i % 2 == 0 ? u'|' : u'+');
      background += run;
    }
    background.push_back(u'|');
    len = static_cast<int16_t>(rulerLength);
  }

  if (chars.empty()) raise(kInvalidCall);
  // Perc / 100 first, as the bar has always been computed: 57 of 100 places
  // gives 56.
  size_t k = static_cast<size_t>(std::floor(len * (p / 100)));
  if (k > background.size()) k = background.size();
  Text out(k, chars[0]);
  out.append(background, k);
  return out;
}

}  // namespace qor
