// Numbers stored as raw bytes by DOS-era data files: 2-byte integers, and
// 4-byte and 8-byte floating-point numbers in the IEEE layout or in the older
// Microsoft Binary Format. Each character of the field is one byte (its code
// in the ANSI code page), first byte first, little-endian.
#include <cmath>
#include <cstring>

#include "qor/cl_qor.h"

namespace qor {

namespace {

// Below this magnitude a decoded value is a plain 0: denormals, negative
// zero and the dust of tiny exponents do not reach the host's sums.
constexpr double kFlush = 1e-70;

// The field's bytes as one little-endian number (4 or 8 bytes).
uint64_t littleEndian(const Text& s) {
  uint64_t v = 0;
  for (size_t i = s.size(); i-- > 0;) v = (v << 8) | ansiCode(s[i]);
  return v;
}

double flushed(double v) { return std::fabs(v) < kFlush ? 0.0 : v; }

// The field in the 4-byte or the 8-byte form of a format, by its length.
template <class Decode4, class Decode8>
double decode(const Text& s, Decode4 four, Decode8 eight) {
  length16(s);  // the bytes are read through a 16-bit loop
  // Any other length has no layout to read: 0, as Cvi gives for a field of
  // the wrong size.
  if (s.size() != 4 && s.size() != 8) return 0.0;
  const uint64_t bits = littleEndian(s);
  if (bits == 0) return 0.0;
  return flushed(s.size() == 8 ? eight(bits) : four(static_cast<uint32_t>(bits)));
}

}  // namespace

int16_t Cl_QOR::Cvi(const Text& S) {
  const SettingsScope inForce(settings());
  if (S.size() != 2) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(littleEndian(S)));
}

double Cl_QOR::Cvd(const Text& S) {
  const SettingsScope inForce(settings());
  return decode(
      S,
      [](uint32_t bits) {
        const uint32_t exponent = (bits >> 23) & 0xFF;
        // All ones is an infinity or not a number: no value to give.
        if (exponent == 0xFF) raise(kOverflow);
        // A zero exponent is zero or a denormal: 0.
        if (exponent == 0) return 0.0;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return static_cast<double>(f);
      },
      [](uint64_t bits) {
        const uint64_t exponent = (bits >> 52) & 0x7FF;
        if (exponent == 0x7FF) raise(kOverflow);
        if (exponent == 0) return 0.0;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      });
}

double Cl_QOR::CvdMbf(const Text& S) {
  const SettingsScope inForce(settings());
  // (1 + fraction) * 2^(E - 129), 0 whenever the exponent byte E is 0; the
  // sign is the top bit of the byte below the exponent. The 56 bits of a
  // double's mantissa round to the nearest double.
  return decode(
      S,
      [](uint32_t bits) {
        const int exponent = static_cast<int>(bits >> 24);
        if (exponent == 0) return 0.0;
        const uint32_t mantissa = (bits & 0x7FFFFF) | 0x800000;
        const double v = std::ldexp(static_cast<double>(mantissa), exponent - 129 - 23);
        return (bits & 0x800000) ? -v : v;
      },
      [](uint64_t bits) {
        const int exponent = static_cast<int>(bits >> 56);
        if (exponent == 0) return 0.0;
        const uint64_t mantissa = (bits & 0x7FFFFFFFFFFFFFull) | 0x80000000000000ull;
        const double v = std::ldexp(static_cast<double>(mantissa), exponent - 129 - 55);
        return (bits & 0x80000000000000ull) ? -v : v;
      });
}

}  // namespace qor
