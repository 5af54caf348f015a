// Amounts in Italian words, in the compact form of cheques and bank receipts:
// words run together, each with a capital (the thousands word "mila" aside),
// the cents as two digits after a slash: «MilleDueCentoTrentaQuattro/56».
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace qor {

namespace {

// 1 to 20: the numbers one to twenty; the tens word of a digit t (2 to 9) is
// at t + 18, so 20 serves both.
constexpr std::array<std::u16string_view, 28> kWords = {
    u"",         u"Uno",         u"Due",        u"Tre",         u"Quattro",
    u"Cinque",   u"Sei",         u"Sette",      u"Otto",        u"Nove",
    u"Dieci",    u"Undici",      u"Dodici",     u"Tredici",     u"Quattordici",
    u"Quindici", u"Sedici",      u"Diciassette", u"Diciotto",   u"Diciannove",
    u"Venti",    u"Trenta",      u"Quaranta",   u"Cinquanta",   u"Sessanta",
    u"Settanta", u"Ottanta",     u"Novanta",
};

// A word by its index; an index outside the table is a subscript error, which
// is how amounts beyond the words the table has fail.
std::u16string_view word(int64_t index) {
  if (index < 1 || index >= static_cast<int64_t>(kWords.size())) raise(kSubscript);
  return kWords[static_cast<size_t>(index)];
}

// The words of one amount, gathered in place: the longest spelling within
// the range of the table is under 200 characters.
class Spelling {
 public:
  void operator+=(std::u16string_view w) {
    if (w.size() > sizeof buf_ / sizeof buf_[0] - len_) raise(kSubscript);
    std::copy(w.begin(), w.end(), buf_ + len_);
    len_ += w.size();
  }
  void operator+=(char16_t c) { *this += std::u16string_view(&c, 1); }
  Text text() const { return Text(buf_, len_); }

 private:
  char16_t buf_[256];
  size_t len_ = 0;
};

// A group of 1 to 999 (more for the billions of amounts out of range, whose
// hundreds figure is then looked up like a digit).
void spellGroup(Spelling& out, int64_t g) {
  const int64_t h = g / 100;
  if (h != 0) {
    if (h != 1) out += word(h);
    out += u"Cento";
  }
  const int64_t r = g - 100 * h;
  if (r >= 1 && r <= 20) {
    out += word(r);
  } else if (r > 20) {
    const int64_t t = r / 10;
    const int64_t u = r - 10 * t;
    std::u16string_view tens = word(t + 18);
    // «Vent» before «Uno», «Trent» before «Otto».
    if (u == 1 || u == 8) tens.remove_suffix(1);
    out += tens;
    if (u != 0) out += word(u);
  }
}

// The spellings of the groups 1 to 999, made once, so that an amount costs
// one copy per group.
class GroupWords {
 public:
  GroupWords() {
    for (int64_t g = 1; g < 1000; ++g) {
      Spelling s;
      spellGroup(s, g);
      words_[static_cast<size_t>(g)] = s.text();
    }
  }
  void append(Spelling& out, int64_t g) const {
    if (g < 1000) {
      out += words_[static_cast<size_t>(g)];
    } else {
      spellGroup(out, g);
    }
  }

 private:
  std::array<Text, 1000> words_;
};

// Amounts from here on are long past the last one the table can spell (and
// their wholes would not fit the arithmetic below).
constexpr double kBeyondWords = 1e18;

}  // namespace

Text Cl_QOR::Num2Let(double nn) {
  // A negative amount has a negative group, which has no word; amounts past
  // the table's words fail the same way, infinity among them.
  if (!(nn >= 0) || !(nn < kBeyondWords)) raise(kSubscript);
  double W = std::floor(nn);
  const double F = nn - W;
  int16_t cents = roundToInteger(F * 100);
  // A fraction that rounds to a hundred cents is one more unit, so that the
  // words say what the figures printed beside them say.
  if (cents == 100) {
    cents = 0;
    W = W + 1;
  }

  static const GroupWords groups;
  Spelling out;
  const int64_t whole = static_cast<int64_t>(W);
  if (whole == 0) {
    out += u"Zero";
  } else {
    constexpr int64_t kBillion = 1000000000, kMillion = 1000000, kThousand = 1000;
    const int64_t B = whole / kBillion;
    const int64_t M = (whole - B * kBillion) / kMillion;
    const int64_t T = (whole - B * kBillion - M * kMillion) / kThousand;
    const int64_t U = whole - B * kBillion - M * kMillion - T * kThousand;
    if (B != 0) {
      if (B == 1) {
        out += u"UnMiliardo";
      } else {
        groups.append(out, B);
        out += u"Miliardi";
      }
    }
    if (M != 0) {
      if (M == 1) {
        out += u"UnMilione";
      } else {
        groups.append(out, M);
        out += u"Milioni";
      }
    }
    if (T != 0) {
      if (T == 1) {
        out += u"Mille";
      } else {
        groups.append(out, T);
        out += u"mila";
      }
    }
    if (U != 0) groups.append(out, U);
  }
  if (cents > 0) {
    // The cents right-aligned in two places filled with "0", as MettiADes
    // lays out their text form: 0 to 99 are always two digits.
    out += u'/';
    out += static_cast<char16_t>(u'0' + cents / 10);
    out += static_cast<char16_t>(u'0' + cents % 10);
  }
  return out.text();
}

}  // namespace qor
