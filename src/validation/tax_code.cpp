// The Italian tax code: sixteen letters and digits for a person, the last a
// check letter; eleven digits, a VAT number in form, for an organisation.
// Get_CheckCF computes the check character, Is_CFTest classifies a typed
// code, Is_CodFisc checks its layout and Is_CFAlfa checks a personal code
// strictly, check letter included.
#include <array>
#include <cstdint>
#include <iterator>

#include "core/digits.h"
#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "validation/checks.h"

namespace qor {

namespace {

// The characters a check letter is computed over, each weighed by its
// 1-based place here; a character missing from this text has place 0.
constexpr TextView kAlphabet = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The weights by place, field 1 for "0" to field 36 for "Z". At an odd
// position the digits 0 to 9 weigh what the letters A to J do.
const Text kOddWeights =
    u"1,0,5,7,9,13,15,17,19,21,1,0,5,7,9,13,15,17,19,21,2,4,18,20,11,3,6,8,12,14,16,10,22,25,24,"
    u"23";
// At an even position a digit weighs its value, a letter its place in the
// alphabet counted from 0.
const Text kEvenWeights =
    u"0,1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25";
// The month letters, January to December.
constexpr TextView kMonths = u"ABCDEHLMPRST";

// The weights by character code, read once from the weight texts by field
// number (field 0, the place of a character outside the alphabet, is the
// empty text and weighs 0). A position past the end of the code holds the
// empty character, which is found at place 1, as the digit 0 is.
struct Weights {
  std::array<uint8_t, 128> odd{}, even{};
  uint8_t oddPastEnd = 0, evenPastEnd = 0;
};

// Field `place` of a weight text, trimmed, as a number.
uint8_t weightOf(Cl_QOR& q, const Text& weights, int16_t place) {
  return static_cast<uint8_t>(q.ToNumber(Variant(q.GetPipeStr(weights, place, u",", true))));
}

const Weights& weights(Cl_QOR& q) {
  static const Weights w = [&q] {
    Weights t;
    for (char16_t c = 0; c < t.odd.size(); ++c) {
      const size_t at = kAlphabet.find(c);
      const int16_t place = at == TextView::npos ? 0 : static_cast<int16_t>(at + 1);
      t.odd[c] = weightOf(q, kOddWeights, place);
      t.even[c] = weightOf(q, kEvenWeights, place);
    }
    t.oddPastEnd = weightOf(q, kOddWeights, 1);
    t.evenPastEnd = weightOf(q, kEvenWeights, 1);
    return t;
  }();
  return w;
}

// The check letter over the first fifteen characters of a cleaned code that
// is not numeric, whatever its length; the sixteenth and later are ignored.
// The comparison with the alphabet is case-sensitive: a lower-case letter
// weighs 0.
char16_t checkLetter(Cl_QOR& q, TextView s) {
  const Weights& w = weights(q);
  // A character beyond the tables is outside the alphabet, as NUL is.
  auto weight = [](const std::array<uint8_t, 128>& t, char16_t c) -> unsigned {
    return c < t.size() ? t[c] : t[0];
  };
  unsigned sum = 0;
  if (s.size() >= 15) {
    for (size_t i = 0; i < 15; i += 2) sum += weight(w.odd, s[i]);  // positions 1, 3, ... 15
    for (size_t i = 1; i < 15; i += 2) sum += weight(w.even, s[i]);
  } else {
    for (size_t i = 0; i < 15; ++i) {
      const bool odd = i % 2 == 0;
      if (i < s.size()) {
        sum += weight(odd ? w.odd : w.even, s[i]);
      } else {
        sum += odd ? w.oddPastEnd : w.evenPastEnd;
      }
    }
  }
  return static_cast<char16_t>(u'A' + sum % 26);
}

// Get_CheckCF over a code already cleaned, given its numeric test; 0 for the
// empty text.
char16_t checkOfCleaned(Cl_QOR& q, TextView s, bool numeric) {
  if (s.empty()) return 0;
  // An organisation's code is a VAT number in form.
  if (numeric) return s.size() == 11 ? validation::vatCheckDigit(s) : 0;
  return checkLetter(q, s);
}

// Get_CheckCF as a character, 0 for the empty text.
char16_t checkCharacter(Cl_QOR& q, TextView t) {
  const validation::Cleaned s(t, validation::kDropCheckDigit);
  return checkOfCleaned(q, s, s.numeric());
}


// The characters of a 16-character layout that hold digits: positions 7 to
// 8, 10 to 11 and 13 to 15, those the code has.
class DigitPlaces {
 public:
  explicit DigitPlaces(TextView s) {
    for (size_t i : kPlaces)
      if (i < s.size()) text_[n_++] = s[i];
  }
  TextView view() const { return TextView(text_, n_); }

 private:
  static constexpr size_t kPlaces[] = {6, 7, 9, 10, 12, 13, 14};  // 0-based
  char16_t text_[std::size(kPlaces)];
  size_t n_ = 0;
};
// The positions of a 16-character layout that hold letters, 0-based.
constexpr size_t kLetterPlaces[] = {0, 1, 2, 3, 4, 5, 8, 11, 15};

}  // namespace

Text Cl_QOR::Get_CheckCF(const Text& T_Cf) {
  const SettingsScope inForce(settings());
  const char16_t c = checkCharacter(*this, T_Cf);
  return c ? Text(1, c) : Text();
}

// The layout is not looked at: a code with letters in its digit places (the
// substitutions that tell duplicate codes apart) passes when its check letter
// matches.
EnCF_Result Cl_QOR::Is_CFTest(const Text& T_Cf) {
  const SettingsScope inForce(settings());
  const validation::Cleaned cleaned(T_Cf, validation::kDropClassify);
  const TextView s = cleaned;
  const bool numeric = cleaned.numeric();
  if (numeric) {
    const EnPI_Result vat = validation::vatClass(s);
    if (vat == PI_IsOK || vat == PI_IsCF) return CF_IsOK;
  }
  // So an eleven-digit number with a wrong check digit is merely short.
  if (s.empty()) return CF_Null;
  if (s.size() >= 17) return CF_Long;
  if (s.size() <= 15) return CF_Short;
  if (numeric) return CF_Bad;
  // Cleaning for the check letter would drop only a "-": without one the
  // code and its numeric test stand as they are.
  const char16_t check = cleaned.holds(validation::kDash) ? checkCharacter(*this, s)
                                                         : checkOfCleaned(*this, s, false);
  return check != 0 && s.back() == check ? CF_IsOK : CF_Bad;
}

// The check character is not verified. Positions past the end of an
// 11-character code that is not numeric add nothing, so one with letters at
// 1 to 6 and 9 and digits at 7, 8, 10 and 11 passes.
bool Cl_QOR::Is_CodFisc(const Text& S_CF, bool StrongAlfa) {
  const SettingsScope inForce(settings());
  const validation::Cleaned cleaned(S_CF, validation::kDropLayout);
  const Text s = upper(cleaned.view());
  if (s.size() != 16 && s.size() != 11) return false;
  if (validation::numeric(s)) {
    if (s.size() == 16 || StrongAlfa) return false;
    // The numeric code of an organisation (first digit 8 or 9) is refused.
    return validation::vatClass(s) == PI_IsOK;
  }
  const TextView v = s;
  for (size_t i : kLetterPlaces)
    if (i < v.size() && validation::numeric(v.substr(i, 1))) return false;
  return validation::numeric(DigitPlaces(v).view());
}

// The text is judged exactly as passed: no trimming, no change of case.
bool Cl_QOR::Is_CFAlfa(const Text& T_Cf) {
  const SettingsScope inForce(settings());
  const TextView s = T_Cf;
  if (s.size() != 16) return false;
  if (!validation::numeric(DigitPlaces(s).view())) return false;
  for (size_t i : kLetterPlaces)
    if (isDigit(s[i])) return false;
  if (kMonths.find(s[8]) == TextView::npos) return false;
  // Women's days count from 41.
  const double day = readPointDecimal(s.substr(9, 2));
  if (!((day >= 1 && day <= 31) || (day >= 41 && day <= 71))) return false;
  const char16_t check = checkCharacter(*this, s);
  return check != 0 && check == s[15];
}

}  // namespace qor
