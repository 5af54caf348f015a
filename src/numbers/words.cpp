// Amounts in Italian words, in the compact form of cheques and bank receipts:
// words run together, each with a capital (the thousands word "mila" aside),
// the cents as two digits after a slash: «MilleDueCentoTrentaQuattro/56».
#include <array>
#include <cstdint>
#include <cstring>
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

// A run of words of at most 16 characters, written out as a whole: the 16
// places are copied in one move and the end advances by its size, so the
// next piece overwrites whatever lies past it. A piece fills a cache line,
// so that reading one touches one line and its index is a shift.
struct alignas(64) Piece {
  char16_t text[16];
  uint8_t size;
};

// Made at compile time; a run longer than its places does not compile.
constexpr Piece piece(std::u16string_view first, std::u16string_view second = {}) {
  Piece p{};
  for (char16_t c : first) p.text[p.size++] = c;
  for (char16_t c : second) p.text[p.size++] = c;
  return p;
}

// The hundreds of a group by its hundreds figure: «Cento», «DueCento» ...
// A billions group past 999 has a figure of 10 to 27, which is looked up like
// a digit («DieciCento», «NovantaCento»); the word table ends there.
constexpr std::array<Piece, 28> kHundreds = [] {
  std::array<Piece, 28> t{};
  t[1] = piece(u"Cento");
  for (size_t h = 2; h < t.size(); ++h) t[h] = piece(kWords[h], u"Cento");
  return t;
}();

// What a group spells below its hundreds, 0 to 99.
constexpr std::array<Piece, 100> kBelowHundred = [] {
  std::array<Piece, 100> t{};
  for (size_t r = 1; r <= 20; ++r) t[r] = piece(kWords[r]);
  for (size_t r = 21; r < t.size(); ++r) {
    const size_t u = r % 10;
    std::u16string_view tens = kWords[r / 10 + 18];
    // «Vent» before «Uno», «Trent» before «Otto»; never after a hundred
    // («CentoOttanta»), as the hundreds are a piece of their own.
    if (u == 1 || u == 8) tens.remove_suffix(1);
    t[r] = piece(tens, kWords[u]);
  }
  return t;
}();

constexpr Piece kZero = piece(u"Zero");
constexpr Piece kOneBillion = piece(u"UnMiliardo"), kBillions = piece(u"Miliardi");
constexpr Piece kOneMillion = piece(u"UnMilione"), kMillions = piece(u"Milioni");
constexpr Piece kOneThousand = piece(u"Mille"), kThousands = piece(u"mila");

// "/" and the cents, 1 to 99, right-aligned in two places filled with "0", as
// MettiADes lays out their text form; no cents write nothing.
struct Cents {
  char16_t text[4];
};
constexpr std::array<Cents, 100> kCents = [] {
  std::array<Cents, 100> t{};
  for (size_t c = 1; c < t.size(); ++c) {
    t[c] = {u'/', static_cast<char16_t>(u'0' + c / 10), static_cast<char16_t>(u'0' + c % 10)};
  }
  return t;
}();

// Room for the longest amount: four groups of at most three pieces (the
// units have no scale word, which leaves room for the cents), and the 16
// places the last piece copies whole.
constexpr size_t kRoom = 4 * 3 * 16 + 16;

[[gnu::always_inline]] inline void put(char16_t*& end, const Piece& p) {
  std::memcpy(end, p.text, sizeof p.text);
  end += p.size;
}

// A group of 1 to 999, or a billions group up to 2799.
[[gnu::always_inline]] inline void group(char16_t*& end, uint32_t g) {
  put(end, kHundreds[g / 100]);
  put(end, kBelowHundred[g % 100]);
}

// A group followed by its scale word; one of it has a word of its own.
// These three are inlined: called for each group, they would cost more as
// calls than what they do.
[[gnu::always_inline]] inline void scaled(char16_t*& end, uint32_t g, const Piece& one, const Piece& many) {
  if (g == 0) return;
  if (g == 1) {
    put(end, one);
  } else {
    group(end, g);
    put(end, many);
  }
}

// From here on the billions group has a hundreds figure of 28 or more, past
// the end of the word table: such amounts fail as a lookup outside it does.
constexpr double kBeyondWords = 2.8e12;

}  // namespace

Text Cl_QOR::Num2Let(double nn) {
  const SettingsScope inForce(settings());
  // A negative amount has a negative group, which has no word; amounts past
  // the table's words fail the same way, infinity and NaN among them.
  if (!(nn >= 0) || !(nn < kBeyondWords)) raise(kSubscript);
  // The whole part fits 42 bits: the conversion truncates it exactly as
  // flooring would, and the fraction is exact.
  int64_t whole = static_cast<int64_t>(nn);
  const double F = nn - static_cast<double>(whole);
  // The cents as roundToInteger rounds them, without the call: F × 100 lies
  // in [0, 100] and a double past 2^52 has no fraction, so the sum is rounded
  // to a whole number in the rounding mode (ties to even by default), and
  // taking 2^52 off again is exact.
  int cents = static_cast<int>(F * 100 + 0x1p52 - 0x1p52);
  // A fraction that rounds to a hundred cents is one more unit, so that the
  // words say what the figures printed beside them say.
  if (cents == 100) {
    cents = 0;
    ++whole;
    if (static_cast<double>(whole) == kBeyondWords) raise(kSubscript);
  }

  char16_t buf[kRoom];
  char16_t* end = buf;
  if (whole == 0) {
    put(end, kZero);
  } else {
    const auto all = static_cast<uint64_t>(whole);
    const auto B = static_cast<uint32_t>(all / 1000000000);
    const auto rest = static_cast<uint32_t>(all - uint64_t{B} * 1000000000);
    const uint32_t M = rest / 1000000;
    const uint32_t T = rest / 1000 % 1000;
    const uint32_t U = rest % 1000;
    scaled(end, B, kOneBillion, kBillions);
    scaled(end, M, kOneMillion, kMillions);
    scaled(end, T, kOneThousand, kThousands);
    if (U != 0) group(end, U);
  }
  std::memcpy(end, kCents[cents].text, sizeof kCents[cents].text);
  if (cents > 0) end += 3;
  return Text(buf, static_cast<size_t>(end - buf));
}

}  // namespace qor
