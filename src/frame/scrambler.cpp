// The password scrambler and the three user texts. Scrambling is a chained
// exclusive or over the ANSI codes of the characters, with a mask and a step
// fixed for the deployment: not a cipher, only enough that a password kept in
// a settings file or a database field cannot be read at a glance.
//
// Deployment settings, read from the environment at each call:
//   QOR_PWD_MASK   the mask, 0 to 255 (decimal, or hexadecimal after "0x");
//                  137 when unset or empty
//   QOR_PWD_STEP   the step, 1 to 127; 1 when unset or empty
//   QOR_USR_PDUMMY, QOR_USR_GOD, QOR_USR_PGOD
//                  the scrambled forms that UserInit loads into Usr_PDummy,
//                  Usr_God and Usr_PGod, written as two hexadecimal digits per
//                  ANSI code (the form Str2Hex writes; blanks between pairs are
//                  allowed), because scrambled texts hold control characters.
//                  Unset leaves the property as it is; set to nothing gives
//                  the empty text.
// The step decides how often scrambling fails: a scrambled code below the
// step makes the running value negative and the next code unrepresentable.
// With a step of 1 that happens only for a scrambled code of 0, so about one
// character in 256; the mask 137 keeps it rare for short typed passwords.
// A setting that is not valid fails the call with error 5 and a description
// naming the variable; the value itself is never shown, since it may be a
// secret.
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/digits.h"
#include "qor/cl_qor.h"

namespace qor {

namespace {

constexpr int kDefaultMask = 137;
constexpr int kDefaultStep = 1;

[[noreturn]] void badSetting(const char* name, const char* what) {
  throw AutomationError(kInvalidCall, std::string(name) + " " + what);
}

// A whole number from lo to hi in an environment variable, or def when unset.
int numberSetting(const char* name, int def, int lo, int hi, const char* what) {
  const char* v = std::getenv(name);
  if (!v || !*v) return def;
  std::string_view s = v;
  int base = 10;
  if (s.starts_with("0x") || s.starts_with("0X")) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty() || s.size() > 8) badSetting(name, what);
  long n = 0;
  for (char c : s) {
    int d = hexDigitValue(c);
    if (d < 0 || d >= base) badSetting(name, what);
    n = n * base + d;
  }
  if (n < lo || n > hi) badSetting(name, what);
  return static_cast<int>(n);
}

struct Parameters {
  int mask;
  int step;
};

Parameters parameters() {
  return {numberSetting("QOR_PWD_MASK", kDefaultMask, 0, 255, "is not a number from 0 to 255"),
          numberSetting("QOR_PWD_STEP", kDefaultStep, 1, 127, "is not a number from 1 to 127")};
}

// The scrambled text a user-text setting holds; false when it is unset.
bool userSetting(const char* name, Text& out) {
  const char* v = std::getenv(name);
  if (!v) return false;
  out.clear();
  for (const char* p = v; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    int hi = hexDigitValue(p[0]);
    int lo = hi < 0 ? -1 : hexDigitValue(p[1]);
    if (lo < 0) badSetting(name, "does not hold pairs of hexadecimal digits");
    out.push_back(ansiChar(static_cast<uint8_t>(hi * 16 + lo)));
    p += 2;
  }
  return true;
}

}  // namespace

// u := a Xor mask Xor K for each code a, K := u - step; the last running
// value is appended as one more character. K is a 16-bit signed value: once
// negative, the next code (or that last character) is outside 0 to 255 and
// the call fails with error 5.
Text Cl_QOR::PwdCrypt(const Text& Pwd) {
  const SettingsScope inForce(settings());
  if (Pwd.empty()) return Pwd;
  const Parameters p = parameters();
  Text r;
  r.reserve(Pwd.size() + 1);
  int k = 0;
  for (char16_t c : Pwd) {
    int u = ansiCode(c) ^ p.mask ^ k;
    r.push_back(ansiCharChecked(u));
    k = u - p.step;
  }
  r.push_back(ansiCharChecked(k));
  return r;
}

// The inverse over every character but the last, which is neither read nor
// checked: a scrambled text with another last character reads the same.
Text Cl_QOR::PwdDeCrypt(const Text& Pwd) {
  const SettingsScope inForce(settings());
  if (Pwd.empty()) return Pwd;
  const Parameters p = parameters();
  Text r;
  r.reserve(Pwd.size() - 1);
  int k = 0;
  for (size_t i = 0; i + 1 < Pwd.size(); ++i) {
    int u = ansiCode(Pwd[i]);
    r.push_back(ansiCharChecked(u ^ p.mask ^ k));
    k = u - p.step;
  }
  return r;
}

void Cl_QOR::UserInit() {
  const SettingsScope inForce(settings());
  Text scrambled;
  if (userSetting("QOR_USR_PDUMMY", scrambled)) Usr_PDummy(PwdDeCrypt(scrambled));
  if (userSetting("QOR_USR_GOD", scrambled)) Usr_God(PwdDeCrypt(scrambled));
  if (userSetting("QOR_USR_PGOD", scrambled)) Usr_PGod(PwdDeCrypt(scrambled));
}

}  // namespace qor
