#include "numbers/picture.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "values/significant.h"

namespace qor::numbers {

namespace {

constexpr int kSignificant = 15;

bool isDigitPlace(char16_t c) { return c == u'#' || c == u'0'; }

}  // namespace

namespace {

// The short road of a value with no more decimals than the picture: when
// ax * 10^decimals is a whole number below 10^15, its digits are ax taken to
// 15 significant digits, and the decimals leave them as they are.
bool wholeAtDecimals(double ax, int decimals, RoundedDigits& r) {
  return decimals >= 0 && decimals <= 22 && wholeAtPower(ax, decimals, kSignificant, r);
}

}  // namespace

RoundedDigits roundForPicture(double x, int decimals) {
  RoundedDigits r;
  if (x == 0) return r;
  double ax = std::fabs(x);
  if (wholeAtDecimals(ax, decimals, r)) {
    r.negative = x < 0;
    return r;
  }

  SignificantDigits g = significantDigits(ax, kSignificant);
  std::memcpy(r.d, g.d, static_cast<size_t>(g.n));
  int n = g.n, exp10 = g.exp10;
  auto increment = [&](int count) {
    int i = count - 1;
    while (i >= 0 && r.d[i] == '9') r.d[i--] = '0';
    if (i >= 0) {
      ++r.d[i];
      return;
    }
    // All nines: the value becomes the next power of ten.
    r.d[0] = '1';
    ++exp10;
    n = 1;
  };

  // Then the decimals of the picture, ties away from zero. keep is the number
  // of digits whose place is 10^-decimals or above.
  int keep = exp10 + decimals + 1;
  if (keep < n) {
    if (keep < 0) return r;  // below half a unit of the last place: zero
    bool up = r.d[keep] >= '5';
    n = keep;
    if (up) {
      if (n == 0) {
        // Only the place just below the last one was there: one unit of it.
        r.d[0] = '1';
        n = 1;
        exp10 = -decimals;
      } else {
        increment(n);
      }
    }
  }
  while (n > 0 && r.d[n - 1] == '0') --n;
  r.n = n;
  r.exp10 = exp10;
  r.negative = x < 0 && n > 0;
  return r;
}

namespace {

// The picture taken apart once: where the "." is and how many digit places
// stand on each side of it. A picture is plain when it has digit places only,
// every "#" before every "0" in the whole part and only "0" after the "."
// (the fields of the formatters): its layout follows from the counts alone.
struct PictureShape {
  TextView whole, fraction;
  bool hasPoint = false;
  bool plain = true;
  int places = 0;     // digit places before the "."
  int zeros = 0;      // "0" places before the "."
  int decimals = 0;   // digit places after it
};

PictureShape shapeOf(TextView picture) {
  PictureShape s;
  const char16_t* p = picture.data();
  const char16_t* end = p + picture.size();
  const char16_t* q = p;
  for (; q != end; ++q) {
    const char16_t c = *q;
    if (c == u'0') {
      ++s.zeros;
    } else if (c == u'#') {
      s.plain = s.plain && s.zeros == 0;
    } else if (c == u'.') {
      break;
    } else {
      s.plain = false;
    }
  }
  s.whole = TextView(p, static_cast<size_t>(q - p));
  if (q != end) {
    s.hasPoint = true;
    const char16_t* f = q + 1;
    for (q = f; q != end; ++q) {
      s.decimals += isDigitPlace(*q);
      s.plain = s.plain && *q == u'0';
    }
    s.fraction = TextView(f, static_cast<size_t>(end - f));
  }
  s.places = static_cast<int>(s.whole.size());
  if (!s.plain) {
    s.places = 0;
    for (char16_t c : s.whole) s.places += isDigitPlace(c);
  }
  return s;
}

// The layout of a plain picture, right-aligned in `width` places: its length
// is known before a character is written, so it goes straight into the result.
Text layOutPlain(const PictureShape& s, const RoundedDigits& g, int width, char16_t decimal) {
  const int wholeDigits = g.wholeDigits();
  // The "0" places are the lowest ones, so the whole part shows every place
  // below the higher of the digits and the "0" places.
  const int shown = std::max(wholeDigits, s.zeros);
  const size_t len = static_cast<size_t>(g.negative + shown + (s.hasPoint ? 1 + s.decimals : 0));
  const size_t pad = static_cast<int64_t>(len) < width ? static_cast<size_t>(width) - len : 0;
  Text out(pad + len, u' ');
  char16_t* w = out.data() + pad;
  if (g.negative) *w++ = u'-';
  for (int i = wholeDigits; i < shown; ++i) *w++ = u'0';
  for (int k = wholeDigits - 1; k >= 0; --k) *w++ = static_cast<char16_t>(g.digitAt(k));
  if (s.hasPoint) {
    *w++ = decimal;
    for (int j = 1; j <= s.decimals; ++j) *w++ = static_cast<char16_t>(g.digitAt(-j));
  }
  return out;
}

// The most characters the layout can take: every character of the picture
// gives at most one, the first digit place also the whole digits that do not
// fit, and the sign one more.
size_t roomFor(const PictureShape& s, size_t pictureSize, const RoundedDigits& g, int& wholeDigits) {
  wholeDigits = g.wholeDigits();
  return pictureSize + 1 + static_cast<size_t>(wholeDigits > s.places ? wholeDigits - s.places : 0);
}

// Writes the layout from w on and returns where it ends.
char16_t* writeLayout(char16_t* w, const PictureShape& s, const RoundedDigits& g, int wholeDigits,
                      char16_t decimal) {
  if (g.negative) *w++ = u'-';
  auto digit = [&](int place) { return static_cast<char16_t>(g.digitAt(place)); };
  // k is the place (power of ten) of the digit place being written; the
  // first digit place takes every digit that does not fit.
  int k = s.places - 1;
  bool first = true;
  for (char16_t c : s.whole) {
    if (!isDigitPlace(c)) {
      *w++ = c;
      continue;
    }
    if (k < wholeDigits) {
      for (int p = first ? wholeDigits - 1 : k; p >= k; --p) *w++ = digit(p);
    } else if (c == u'0') {
      *w++ = u'0';
    }
    first = false;
    --k;
  }
  // A picture without whole digit places still shows the whole digits, just
  // before the decimal separator.
  if (s.places == 0)
    for (int p = wholeDigits - 1; p >= 0; --p) *w++ = digit(p);

  if (s.hasPoint) {
    *w++ = decimal;
    // The lowest place holding a digit other than 0.
    const int lowest = g.isZero() ? 0 : g.exp10 - g.n + 1;
    int place = -1;
    for (char16_t c : s.fraction) {
      if (!isDigitPlace(c)) {
        *w++ = c;
        continue;
      }
      // "#" shows its digit when it or a later one is not 0.
      if (c == u'0' || place >= lowest) *w++ = digit(place);
      --place;
    }
  }
  return w;
}

// The layout, right-aligned in `width` places: laid out in a buffer on the
// stack (on the heap only for a picture or a number of hundreds of
// characters), so the result is the only text allocated, made in one go.
Text layOutIn(double x, TextView picture, int width, const Regional& reg) {
  if (!std::isfinite(x)) raise(kOverflow);
  const PictureShape s = shapeOf(picture);
  const RoundedDigits g = roundForPicture(x, s.decimals);
  if (s.plain) return layOutPlain(s, g, width, reg.decimal);
  int wholeDigits = 0;
  const size_t room = roomFor(s, picture.size(), g, wholeDigits);
  UnitRoom<128> space;
  char16_t* buf = space.take(room);
  const size_t len = static_cast<size_t>(writeLayout(buf, s, g, wholeDigits, reg.decimal) - buf);
  const size_t pad = static_cast<int64_t>(len) < width ? static_cast<size_t>(width) - len : 0;
  Text out(pad + len, u' ');
  std::memcpy(out.data() + pad, buf, len * sizeof(char16_t));
  return out;
}

}  // namespace

Text layOut(double x, TextView picture, const Regional& reg) { return layOutIn(x, picture, 0, reg); }

Text layOutRight(double x, TextView picture, int width, const Regional& reg) {
  return layOutIn(x, picture, width, reg);
}

Text alignRight(Text s, int width) {
  if (static_cast<int64_t>(s.size()) < width)
    s.insert(0, static_cast<size_t>(width) - s.size(), u' ');
  return s;
}

}  // namespace qor::numbers
