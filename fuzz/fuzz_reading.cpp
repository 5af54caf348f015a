// The number readers on arbitrary text. The input bytes are UTF-16 code units,
// low byte first, at most 64 of them so that the prefix walk below stays cheap.
// Properties, under both presets:
//   - readLocaleNumber and readPointDecimal never throw;
//   - numericPrefixLength equals the length found by reading the first 1, 2,
//     ... characters one at a time until a piece fails;
//   - the numeric test of a text agrees with the reader;
//   - readPointDecimal gives neither NaN nor an infinity;
//   - a finite number read, written with doubleText and read back, is the
//     number rounded to 15 significant digits.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "values/significant.h"
#include "qor/automation.h"

namespace {

constexpr size_t kMaxUnits = 64;

[[noreturn]] void violated(const char* what) {
  std::fprintf(stderr, "property violated: %s\n", what);
  __builtin_trap();
}

const qor::Regional& preset(int k) {
  static const qor::Regional* const presets[2] = {qor::regionalPreset("it-IT"),
                                                  qor::regionalPreset("en-US")};
  if (!presets[k]) violated("missing regional preset");
  return *presets[k];
}

qor::NumberRead readOrTrap(qor::TextView t, double& out, const qor::Regional& r) {
  try {
    return qor::readLocaleNumber(t, out, r);
  } catch (...) {
    violated("readLocaleNumber threw");
  }
}

// The longest prefix whose every piece from the first character on passes.
size_t prefixByReading(qor::TextView t, const qor::Regional& r) {
  size_t n = 0;
  for (size_t k = 1; k <= t.size(); ++k) {
    double d = 0;
    if (readOrTrap(t.substr(0, k), d, r) != qor::NumberRead::Ok) break;
    n = k;
  }
  return n;
}

// d rounded to 15 significant digits, as the nearest double (an infinity when
// the rounding carries it beyond the largest double).
double roundedTo15(double d) {
  const qor::SignificantDigits g = qor::significantDigits(d, 15);
  std::string s = d < 0 ? "-0." : "0.";
  s.append(g.d, static_cast<size_t>(g.n));
  s += 'e';
  s += std::to_string(g.exp10 + 1);
  // The process stays in the C locale, so strtod reads a point.
  return std::strtod(s.c_str(), nullptr);
}

void checkTextForm(double d) {
  for (int w = 0; w < 2; ++w) {
    const qor::Regional& r = preset(w);
    qor::Text written;
    try {
      written = qor::doubleText(d, r);
    } catch (...) {
      violated("doubleText threw");
    }
    double back = 0;
    const qor::NumberRead res = readOrTrap(written, back, r);
    if (d == 0) {
      if (res != qor::NumberRead::Ok || back != 0) violated("zero does not read back as zero");
      continue;
    }
    const double expected = roundedTo15(d);
    if (std::isinf(expected)) {
      if (res != qor::NumberRead::Overflow) violated("a text beyond the range reads as a number");
      continue;
    }
    if (res != qor::NumberRead::Ok) violated("doubleText gives a text the reader rejects");
    if (std::memcmp(&back, &expected, sizeof back) != 0)
      violated("doubleText read back is not the number rounded to 15 digits");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t units = std::min(size / 2, kMaxUnits);
  qor::Text t(units, u'\0');
  for (size_t i = 0; i < units; ++i)
    t[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));

  for (int k = 0; k < 2; ++k) {
    const qor::Regional& r = preset(k);
    double d = 0;
    const qor::NumberRead res = readOrTrap(t, d, r);

    size_t prefix = 0;
    try {
      prefix = qor::numericPrefixLength(t, r);
    } catch (...) {
      violated("numericPrefixLength threw");
    }
    if (prefix != prefixByReading(t, r))
      violated("numericPrefixLength differs from reading piece by piece");

    qor::setRegional(r);
    bool numeric = false;
    try {
      numeric = qor::isNumeric(qor::Variant(t));
    } catch (...) {
      violated("isNumeric threw");
    }
    if (numeric != (res == qor::NumberRead::Ok)) violated("isNumeric disagrees with the reader");

    if (res == qor::NumberRead::Ok) {
      if (!std::isfinite(d)) violated("readLocaleNumber accepted a number that is not finite");
      checkTextForm(d);
    }
  }
  qor::resetRegional();

  double p = 0;
  try {
    p = qor::readPointDecimal(t);
  } catch (...) {
    violated("readPointDecimal threw");
  }
  if (std::isnan(p)) violated("readPointDecimal gave NaN");
  if (std::isinf(p)) violated("readPointDecimal gave an infinity");
  checkTextForm(p);
  return 0;
}
