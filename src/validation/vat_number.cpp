// The Italian VAT number: eleven digits, the last a Luhn check digit over the
// first ten. Is_PITest classifies what a user typed; Get_CheckPI computes the
// digit. The tax-code checks reach both through vatCheckDigit and vatClass.
#include <cstdint>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "validation/checks.h"

namespace qor::validation {

namespace {

// One digit of the sum: the odd places count the digit, the even ones twice
// the digit, less 9 when that is more than 9.
unsigned luhnTerm(size_t i, unsigned d) { return i % 2 == 0 ? d : (2 * d > 9 ? 2 * d - 9 : 2 * d); }
char16_t luhnDigit(unsigned sum) { return static_cast<char16_t>(u'0' + (10 - sum % 10) % 10); }

// The common code, ten to 300 plain digits, in one pass: nothing to clean,
// surely numeric, every digit readable. False for anything else.
bool plainDigits(TextView t, char16_t& digit) {
  if (t.size() < 10 || t.size() > 300) return false;
  unsigned sum = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const unsigned d = static_cast<unsigned>(t[i]) - u'0';
    if (d > 9) return false;
    if (i < 10) sum += luhnTerm(i, d);
  }
  digit = luhnDigit(sum);
  return true;
}

}  // namespace

char16_t vatCheckDigit(TextView t) {
  char16_t digit = 0;
  if (plainDigits(t, digit)) return digit;
  const Cleaned cleaned(t, kDropCheckDigit);
  const TextView s = cleaned;
  if (s.size() < 10 || !cleaned.numeric()) return 0;
  // A numeric code may still hold a sign, an exponent or "&h" among its first
  // ten characters, which no digit reading accepts. An eleventh and later
  // characters are not read.
  unsigned sum = 0;
  for (size_t i = 0; i < 10; ++i) {
    const unsigned d = static_cast<unsigned>(s[i]) - u'0';
    if (d > 9) raise(kTypeMismatch);
    sum += luhnTerm(i, d);
  }
  return luhnDigit(sum);
}

EnPI_Result vatClass(TextView t) {
  const Cleaned cleaned(t, kDropClassify);
  TextView s = cleaned;
  if (s.empty()) return PI_Null;
  // Thirteen characters carry a country prefix: the Italian one (in any case)
  // is dropped, any other makes a foreign number.
  if (s.size() == 13) {
    if (upperChar(s[0]) != u'I' || upperChar(s[1]) != u'T') return PI_Estera;
    s.remove_prefix(2);
    if (!numeric(s)) return PI_Alfa;
  } else if (!cleaned.numeric()) {
    return PI_Alfa;
  }
  if (s.size() < 11) return PI_Short;
  if (s.size() > 11) return PI_Long;
  // The check digit is computed on s cleaned once more: a "-" kept so far is
  // dropped there, so "-1234567890" is judged on the ten digits after it.
  const char16_t check = vatCheckDigit(s);
  if (check == 0 || s.back() != check) return PI_Bad;
  return s.front() == u'8' || s.front() == u'9' ? PI_IsCF : PI_IsOK;
}

}  // namespace qor::validation

namespace qor {

EnPI_Result Cl_QOR::Is_PITest(const Text& T_PI) {
  const SettingsScope inForce(settings());
  return validation::vatClass(T_PI);
}

Text Cl_QOR::Get_CheckPI(const Text& T_PI) {
  const SettingsScope inForce(settings());
  const char16_t digit = validation::vatCheckDigit(T_PI);
  return digit ? Text(1, digit) : Text();
}

}  // namespace qor
