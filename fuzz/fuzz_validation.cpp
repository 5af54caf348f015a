// The identifier checks on arbitrary codes, against the rules carried out
// the slow way: cleaning with SostChar, the numeric test on a variant, each
// digit read as an integer of its own, the check-letter weights read field by
// field with GetPipeStr and ToNumber, the barcode digits with the
// point-decimal reader and Ceil. The members take short cuts for speed (views,
// a class table, plain digits told at once); this holds them to the rules.
// Each input byte is one character, most from the alphabet that matters
// (digits, capitals and small letters of codes, the separators, signs,
// exponent and hex marks, "?"), the rest letters beyond ASCII; at most 40.
// Properties, under it-IT and en-US: every member gives the same result as
// its slow form, or both raise the same error, and that error is only ever
// the type mismatch.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace {

using qor::Text;
using qor::Variant;

constexpr size_t kMaxUnits = 40;
constexpr char16_t kAlphabet[] = u"0123456789ABCDEHILMPRSTUVXZ abcdeiltz,.-+?&hE\u00C0\u00E8";
constexpr char16_t kAlphabetChars[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const Text kOdd = u"1,0,5,7,9,13,15,17,19,21,1,0,5,7,9,13,15,17,19,21,2,4,18,20,11,3,6,8,12,14,16,10,22,25,24,23";
const Text kEven = u"0,1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25";

[[noreturn]] void violated(const char* what, const Text& code) {
  std::fprintf(stderr, "property violated: %s for \"%s\"\n", what, qor::toUtf8(code).c_str());
  __builtin_trap();
}

// ------------------------------------------------------------ the rules, the slow way

struct Slow {
  qor::Cl_QOR& q;

  Text clean(const Text& t, const Text& listed) { return q.SostChar(qor::trim(t), listed, u""); }
  static bool numeric(const Text& t) { return qor::isNumeric(Variant(t)); }
  static Text mid(const Text& t, size_t from1, size_t n) {
    return from1 > t.size() ? Text() : t.substr(from1 - 1, n);
  }

  Text checkPI(const Text& t) {
    const Text s = clean(t, u" ,.-");
    if (s.size() < 10 || !numeric(s)) return u"";
    int sum = 0;
    for (size_t i = 1; i <= 10; ++i) {
      const int d = qor::toInteger(Variant(mid(s, i, 1)));
      sum += i % 2 == 1 ? d : (2 * d > 9 ? 2 * d - 9 : 2 * d);
    }
    return Text(1, static_cast<char16_t>(u'0' + (10 - sum % 10) % 10));
  }

  qor::EnPI_Result testPI(const Text& t) {
    Text s = clean(t, u" ,.");
    if (s.empty()) return qor::PI_Null;
    if (s.size() == 13) {
      if (qor::upper(s.substr(0, 2)) != u"IT") return qor::PI_Estera;
      s = s.substr(2);
    }
    if (!numeric(s)) return qor::PI_Alfa;
    if (s.size() < 11) return qor::PI_Short;
    if (s.size() > 11) return qor::PI_Long;
    if (s.substr(10, 1) != checkPI(s)) return qor::PI_Bad;
    return s[0] == u'8' || s[0] == u'9' ? qor::PI_IsCF : qor::PI_IsOK;
  }

  Text checkCF(const Text& t) {
    const Text s = clean(t, u" ,.-");
    if (s.empty()) return u"";
    if (numeric(s)) return s.size() == 11 ? checkPI(s) : u"";
    double sum = 0;
    for (size_t i = 1; i <= 15; ++i) {
      const Text c = mid(s, i, 1);
      // Where the character stands in the alphabet; the empty text stands at 1.
      const size_t at = c.empty() ? 0 : std::u16string_view(kAlphabetChars).find(c);
      const int16_t place = c.empty() ? 1 : at == std::u16string_view::npos ? 0 : static_cast<int16_t>(at + 1);
      sum += q.ToNumber(Variant(q.GetPipeStr(i % 2 == 1 ? kOdd : kEven, place, u",", true)));
    }
    return Text(1, static_cast<char16_t>(u'A' + static_cast<int>(std::fmod(sum, 26))));
  }

  qor::EnCF_Result testCF(const Text& t) {
    const Text s = clean(t, u" ,.");
    if (numeric(s)) {
      const qor::EnPI_Result r = testPI(s);
      if (r == qor::PI_IsOK || r == qor::PI_IsCF) return qor::CF_IsOK;
    }
    if (s.empty()) return qor::CF_Null;
    if (s.size() >= 17) return qor::CF_Long;
    if (s.size() == 16) {
      if (numeric(s)) return qor::CF_Bad;
      return s.substr(15) == checkCF(s) ? qor::CF_IsOK : qor::CF_Bad;
    }
    return qor::CF_Short;
  }

  bool codFisc(const Text& t, bool strong) {
    const Text s = qor::trim(qor::upper(q.SostChar(t, u" .-", u"")));
    if (s.empty() || (s.size() != 16 && s.size() != 11)) return false;
    if (s.size() == 16 && numeric(s)) return false;
    if (s.size() == 11 && numeric(s)) return strong ? false : testPI(s) == qor::PI_IsOK;
    for (size_t p : {1, 2, 3, 4, 5, 6, 9, 12, 16})
      if (numeric(mid(s, p, 1))) return false;
    return numeric(mid(s, 7, 2) + mid(s, 10, 2) + mid(s, 13, 3));
  }

  bool cfAlfa(const Text& t) {
    if (t.size() != 16) return false;
    if (!numeric(mid(t, 7, 2) + mid(t, 10, 2) + mid(t, 13, 3))) return false;
    const Text letters = mid(t, 1, 6) + mid(t, 9, 1) + mid(t, 12, 1) + mid(t, 16, 1);
    for (char16_t c : letters)
      if (c >= u'0' && c <= u'9') return false;
    if (Text(u"ABCDEHLMPRST").find(t[8]) == Text::npos) return false;
    const double day = qor::readPointDecimal(mid(t, 10, 2));
    if (day < 1 || (day > 31 && day < 41) || day > 71) return false;
    return checkCF(t) == mid(t, 16, 1);
  }

  bool computable(const Text& code) {
    if (code.empty()) return false;
    return numeric(code.back() == u'?' ? code.substr(0, code.size() - 1) : code);
  }

  int16_t ean(const Text& code) {
    if (!computable(code)) return -1;
    const size_t l = code.size();
    double sum = 0;
    for (size_t i = 1; i < l; ++i) sum += qor::readPointDecimal(mid(code, i, 1)) * ((l - i) % 2 == 1 ? 3 : 1);
    const double m = std::fmod(sum, 10);
    if (m == 0) return 0;
    return static_cast<int16_t>(q.Ceil(Variant(m / 10)) * 10 - m);
  }

  int16_t code32(const Text& code) {
    if (!computable(code)) return -1;
    double s1 = 0, s2 = 0;
    for (size_t i = 1; i <= 7; i += 2) s1 += qor::readPointDecimal(mid(code, i, 1));
    for (size_t i = 2; i <= 8; i += 2) {
      const int twice = 2 * static_cast<int>(qor::readPointDecimal(mid(code, i, 1)));
      s2 += twice / 10 + twice % 10;
    }
    return static_cast<int16_t>(std::fmod(s1 + s2, 10));
  }
};

// What a call gives: its result as a variant, or its error number.
struct Outcome {
  Variant result;
  int32_t error = 0;
};
Outcome run(const std::function<Variant()>& f) {
  try {
    return {f(), 0};
  } catch (const qor::AutomationError& e) {
    return {Variant(), e.number()};
  }
}

void same(const char* what, const Text& code, const std::function<Variant()>& fast,
          const std::function<Variant()>& slow) {
  const Outcome a = run(fast), b = run(slow);
  if (a.error != b.error || !a.result.sameAs(b.result)) violated(what, code);
  if (a.error != 0 && a.error != qor::kTypeMismatch) violated("an error other than the type mismatch", code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Text t;
  for (size_t i = 0; i < size && i < kMaxUnits; ++i) {
    constexpr size_t kKnown = sizeof kAlphabet / sizeof kAlphabet[0] - 1;
    t.push_back(data[i] < 200 ? kAlphabet[data[i] % kKnown] : static_cast<char16_t>(0x100 + data[i]));
  }
  for (const char* name : {"it-IT", "en-US"}) {
    qor::setRegional(*qor::regionalPreset(name));
    qor::Cl_QOR q;
    Slow slow{q};
    same("Get_CheckPI", t, [&] { return Variant(q.Get_CheckPI(t)); }, [&] { return Variant(slow.checkPI(t)); });
    same("Is_PITest", t, [&] { return Variant(int32_t{q.Is_PITest(t)}); },
         [&] { return Variant(int32_t{slow.testPI(t)}); });
    same("Get_CheckCF", t, [&] { return Variant(q.Get_CheckCF(t)); }, [&] { return Variant(slow.checkCF(t)); });
    same("Is_CFTest", t, [&] { return Variant(int32_t{q.Is_CFTest(t)}); },
         [&] { return Variant(int32_t{slow.testCF(t)}); });
    for (bool strong : {false, true})
      same("Is_CodFisc", t, [&] { return Variant(q.Is_CodFisc(t, strong)); },
           [&] { return Variant(slow.codFisc(t, strong)); });
    same("Is_CFAlfa", t, [&] { return Variant(q.Is_CFAlfa(t)); }, [&] { return Variant(slow.cfAlfa(t)); });
    same("BCheck_EAN", t, [&] { return Variant(q.BCheck_EAN(t)); }, [&] { return Variant(slow.ean(t)); });
    same("BCheck_Code32", t, [&] { return Variant(q.BCheck_Code32(t)); }, [&] { return Variant(slow.code32(t)); });
  }
  return 0;
}
