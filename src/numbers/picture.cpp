#include "numbers/picture.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/automation/significant.h"

namespace qor::numbers {

namespace {

constexpr int kSignificant = 15;

bool isDigitPlace(char16_t c) { return c == u'#' || c == u'0'; }

}  // namespace

RoundedDigits roundForPicture(double x, int decimals) {
  RoundedDigits r;
  if (x == 0) return r;
  double ax = std::fabs(x);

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

void appendLayout(Text& out, double x, TextView picture, const Regional& reg) {
  if (!std::isfinite(x)) raise(kOverflow);
  size_t dot = picture.find(u'.');
  TextView wholePic = picture.substr(0, dot);
  TextView fracPic = dot == TextView::npos ? TextView() : picture.substr(dot + 1);

  int decimals = 0;
  for (char16_t c : fracPic) decimals += isDigitPlace(c);
  int places = 0;
  for (char16_t c : wholePic) places += isDigitPlace(c);

  RoundedDigits g = roundForPicture(x, decimals);
  int wholeDigits = g.isZero() || g.exp10 < 0 ? 0 : g.exp10 + 1;

  // Every character of the picture gives at most one, the first digit place
  // the digits that do not fit, and the sign one more.
  size_t base = out.size();
  out.resize(base + picture.size() + 2 +
             static_cast<size_t>(wholeDigits > places ? wholeDigits - places : 0));
  char16_t* w = out.data() + base;
  if (g.negative) *w++ = u'-';

  auto digit = [&](int place) { return static_cast<char16_t>(g.digitAt(place)); };
  // k is the place (power of ten) of the digit place being written.
  int k = places - 1;
  for (char16_t c : wholePic) {
    if (!isDigitPlace(c)) {
      *w++ = c;
      continue;
    }
    if (k == places - 1 && wholeDigits > places) {
      // The first digit place takes every digit that does not fit.
      for (int p = wholeDigits - 1; p >= k; --p) *w++ = digit(p);
    } else if (k < wholeDigits) {
      *w++ = digit(k);
    } else if (c == u'0') {
      *w++ = u'0';
    }
    --k;
  }
  // A picture without whole digit places still shows the whole digits, just
  // before the decimal separator.
  if (places == 0)
    for (int p = wholeDigits - 1; p >= 0; --p) *w++ = digit(p);

  if (dot != TextView::npos) {
    *w++ = reg.decimal;
    // The lowest place holding a digit other than 0.
    int lowest = g.isZero() ? 0 : g.exp10 - g.n + 1;
    int place = -1;
    for (char16_t c : fracPic) {
      if (!isDigitPlace(c)) {
        *w++ = c;
        continue;
      }
      // "#" shows its digit when it or a later one is not 0.
      if (c == u'0' || place >= lowest) *w++ = digit(place);
      --place;
    }
  }
  out.resize(static_cast<size_t>(w - out.data()));
}

}  // namespace

Text layOut(double x, TextView picture, const Regional& reg) {
  Text out;
  appendLayout(out, x, picture, reg);
  return out;
}

Text layOutRight(double x, TextView picture, int width, const Regional& reg) {
  // Laid out in a buffer kept by the thread, so the result is the only text
  // allocated.
  thread_local Text laid;
  laid.clear();
  appendLayout(laid, x, picture, reg);
  size_t pad =
      static_cast<int64_t>(laid.size()) < width ? static_cast<size_t>(width) - laid.size() : 0;
  Text out;
  out.reserve(pad + laid.size());
  out.append(pad, u' ');
  out += laid;
  return out;
}

Text alignRight(Text s, int width) {
  if (static_cast<int64_t>(s.size()) < width)
    s.insert(0, static_cast<size_t>(width) - s.size(), u' ');
  return s;
}

}  // namespace qor::numbers
