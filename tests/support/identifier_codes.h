// Generated identifier codes and the python3-stdnum peer, shared by the
// agreement test and the peer benchmark: personal tax codes, VAT numbers, EAN
// codes and Code 32 codes, each of a named sort (valid, wrong check, a
// duplicate-code substitution, an impossible date, ...), with the plain
// byte-string arithmetic of each check digit, which the benchmarks also time
// as the limit of what a check can cost.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace qor::test {

// ---------------------------------------------------------------- plain arithmetic

// The check letter of the first fifteen characters (upper-case letters and
// digits) of a personal tax code.
inline char taxCodeLetter(std::string_view s) {
  static constexpr uint8_t kOdd[36] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 1, 0, 5, 7, 9, 13, 15, 17,
                                       19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
  unsigned sum = 0;
  for (size_t i = 0; i < 15; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const unsigned place = c <= '9' ? c - '0' : c - 'A' + 10;
    sum += i % 2 == 0 ? kOdd[place] : (c <= '9' ? place : place - 10);
  }
  return static_cast<char>('A' + sum % 26);
}

// The Luhn check digit of the first ten digits of a VAT number.
inline char vatDigit(std::string_view s) {
  unsigned sum = 0;
  for (size_t i = 0; i < 10; ++i) {
    const unsigned d = static_cast<unsigned>(s[i] - '0');
    sum += i % 2 == 0 ? d : (2 * d > 9 ? 2 * d - 9 : 2 * d);
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The EAN check digit of a code whose last character is the check place.
inline int eanDigit(std::string_view s) {
  unsigned sum = 0;
  const size_t n = s.size() - 1;
  for (size_t i = 0; i < n; ++i) sum += static_cast<unsigned>(s[i] - '0') * ((n - i) % 2 == 1 ? 3 : 1);
  return static_cast<int>((10 - sum % 10) % 10);
}

// The Code 32 check digit of the first eight digits.
inline int code32Digit(std::string_view s) {
  unsigned sum = 0;
  for (size_t i = 0; i < 8; i += 2) {
    const unsigned twice = 2 * static_cast<unsigned>(s[i + 1] - '0');
    sum += static_cast<unsigned>(s[i] - '0') + twice / 10 + twice % 10;
  }
  return static_cast<int>(sum % 10);
}

// ---------------------------------------------------------------- generated codes

enum class CodeKind { TaxCode, Vat, Ean, Code32 };

struct GeneratedCode {
  CodeKind kind;
  const char* sort;  // what was made: "valid", "wrong check", ...
  std::string code;
};

class CodeMaker {
 public:
  explicit CodeMaker(uint64_t seed) : gen_(seed) {}

  // n codes, the four kinds in turn.
  std::vector<GeneratedCode> make(size_t n) {
    std::vector<GeneratedCode> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      switch (i % 4) {
        case 0: out.push_back(taxCode()); break;
        case 1: out.push_back(vat()); break;
        case 2: out.push_back(ean()); break;
        default: out.push_back(code32()); break;
      }
    }
    return out;
  }

  // A personal tax code of one of the sorts, by turns of chance.
  GeneratedCode taxCode() {
    const unsigned pick = below(100);
    std::string s = personal(pick < 60 ? DateSort::Real : pick < 70 ? DateSort::Impossible : DateSort::Real);
    const char* sort = "valid";
    if (pick >= 60 && pick < 70) {
      sort = "impossible date";
    } else if (pick >= 70 && pick < 80) {
      sort = "substitution";  // digits of the date and place replaced by letters, as for duplicates
      static constexpr size_t kDigitPlaces[] = {14, 13, 12, 10, 9, 7, 6};
      for (size_t k = 0, n = 1 + below(7); k < n; ++k) s[kDigitPlaces[k]] = "LMNPQRSTUV"[s[kDigitPlaces[k]] - '0'];
    } else if (pick >= 80 && pick < 88) {
      sort = "lower case";
    } else if (pick >= 88 && pick < 94) {
      sort = "letters and digits";
      for (size_t i = 0; i < 15; ++i) s[i] = kAlphabet[below(36)];
    }
    s.push_back(taxCodeLetter(s));
    if (pick >= 80 && pick < 88) {
      for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    } else if (pick >= 94) {
      sort = "wrong check";
      s.back() = static_cast<char>('A' + (s.back() - 'A' + 1 + below(25)) % 26);
    } else if (pick < 5) {
      sort = "with blanks";
      s.insert(11, " ");
      s.insert(6, " ");
    }
    return {CodeKind::TaxCode, sort, s};
  }

  GeneratedCode vat() {
    const unsigned pick = below(100);
    std::string s = digits(7);
    const char* sort = "valid";
    unsigned province = 1 + below(100);
    if (pick >= 70 && pick < 80) {
      sort = "province outside the list";
      province = 101 + below(19);
    } else if (pick >= 80 && pick < 85) {
      sort = "company zero";
      s = "0000000";
    }
    s += std::to_string(1000 + province).substr(1);
    s.push_back(vatDigit(s));
    if (pick >= 85) {
      sort = "wrong check";
      s.back() = static_cast<char>('0' + (s.back() - '0' + 1 + below(9)) % 10);
    } else if (pick < 10) {
      sort = "with IT prefix";
      s.insert(0, pick < 5 ? "IT" : "it");
    }
    return {CodeKind::Vat, sort, s};
  }

  GeneratedCode ean() {
    static constexpr size_t kLengths[] = {8, 12, 13, 14, 13, 13, 9, 11};
    const size_t length = kLengths[below(8)];
    std::string s = digits(length - 1) + "0";
    s.back() = static_cast<char>('0' + eanDigit(s));
    const char* sort = length == 9 || length == 11 ? "other length" : "valid";
    if (below(100) >= 85) {
      sort = length == 9 || length == 11 ? "other length, wrong check" : "wrong check";
      s.back() = static_cast<char>('0' + (s.back() - '0' + 1 + below(9)) % 10);
    }
    return {CodeKind::Ean, sort, s};
  }

  GeneratedCode code32() {
    const unsigned pick = below(100);
    std::string s = (pick < 80 ? "0" : std::string(1, static_cast<char>('1' + below(9)))) + digits(7);
    s.push_back(static_cast<char>('0' + code32Digit(s)));
    const char* sort = pick < 80 ? "valid" : "first digit not 0";
    if (pick >= 65 && pick < 80) {
      sort = "wrong check";
      s.back() = static_cast<char>('0' + (s.back() - '0' + 1 + below(9)) % 10);
    }
    return {CodeKind::Code32, sort, s};
  }

 private:
  static constexpr const char* kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  enum class DateSort { Real, Impossible };

  unsigned below(unsigned n) { return static_cast<unsigned>(gen_() % n); }
  std::string digits(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + below(10)));
    return s;
  }
  std::string letters(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('A' + below(26)));
    return s;
  }

  // Fifteen characters: surname and name, year, month, day (plus 40 for a
  // woman), place. A real date keeps to the length of its month (February 28
  // days, whatever the year); an impossible one is a 30 or 31 that the month
  // lacks, or a day from 32 to 40.
  std::string personal(DateSort date) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const unsigned month = below(12);
    int day = 1 + static_cast<int>(below(static_cast<unsigned>(kDays[month])));
    unsigned womanShift = below(2) * 40;
    if (date == DateSort::Impossible) {
      if (below(2) == 0) {
        day = 32 + static_cast<int>(below(9));
        womanShift = 0;
      } else {
        static constexpr unsigned kShort[] = {1, 3, 5, 8, 10};  // February, April, June, September, November
        const unsigned m = kShort[below(5)];
        day = m == 1 ? 30 + static_cast<int>(below(2)) : 31;
        return letters(6) + digits(2) + "ABCDEHLMPRST"[m] + std::to_string(day + static_cast<int>(womanShift)) +
               letters(1) + digits(3);
      }
    }
    std::string d = std::to_string(100 + day + static_cast<int>(womanShift)).substr(1);
    return letters(6) + digits(2) + "ABCDEHLMPRST"[month] + d + letters(1) + digits(3);
  }

  std::mt19937_64 gen_;
};

// ---------------------------------------------------------------- the peer

inline constexpr const char* kPython = "/usr/bin/python3";

// Reads lines "kind<TAB>code" (kind c, p, e or 3) from the file named first.
// "answers": prints for each line stdnum's check character and whether it
// holds the code valid ("-" for a check it cannot compute). "time": prints
// for each kind a line "kind count seconds", the seconds of one is_valid
// loop over its codes. Prints "missing" when stdnum cannot be imported.
inline constexpr const char* kPeerScript = R"(
import sys, time
try:
    from stdnum.it import codicefiscale, iva, aic
    from stdnum import ean, luhn
except ImportError:
    print("missing"); sys.exit(0)
rows = [l.rstrip("\n").split("\t", 1) for l in open(sys.argv[1], encoding="utf-8")]
valid = {"c": codicefiscale.is_valid, "p": iva.is_valid, "e": ean.is_valid, "3": aic.is_valid}
def check(kind, code):
    try:
        if kind == "c": return codicefiscale.calc_check_digit(codicefiscale.compact(code)[:15])
        if kind == "p": return luhn.calc_check_digit(iva.compact(code)[:10])
        if kind == "e": return ean.calc_check_digit(code[:-1])
        return aic.calc_check_digit(code)
    except Exception:
        return "-"
if sys.argv[2] == "answers":
    out = sys.stdout
    for kind, code in rows:
        out.write("%s\t%d\n" % (check(kind, code), valid[kind](code)))
else:
    groups = {}
    for kind, code in rows:
        groups.setdefault(kind, []).append(code)
    for kind, codes in groups.items():
        f = valid[kind]
        t = time.perf_counter()
        for c in codes:
            f(c)
        print(kind, len(codes), time.perf_counter() - t)
)";

inline char kindLetter(CodeKind k) {
  switch (k) {
    case CodeKind::TaxCode: return 'c';
    case CodeKind::Vat: return 'p';
    case CodeKind::Ean: return 'e';
    case CodeKind::Code32: return '3';
  }
  return '?';
}

// Runs the peer over the codes in `mode`; its standard output, or "" when
// python3 cannot be run.
inline std::string runPeer(const std::vector<GeneratedCode>& codes, const char* mode) {
  if (access(kPython, X_OK) != 0) return "";
  char codesPath[] = "/tmp/qor_codes_XXXXXX";
  char scriptPath[] = "/tmp/qor_peer_XXXXXX";
  const int cf = mkstemp(codesPath);
  const int sf = mkstemp(scriptPath);
  std::string out;
  if (cf >= 0 && sf >= 0) {
    FILE* f = fdopen(cf, "w");
    for (const GeneratedCode& c : codes) fprintf(f, "%c\t%s\n", kindLetter(c.kind), c.code.c_str());
    fclose(f);
    FILE* s = fdopen(sf, "w");
    fputs(kPeerScript, s);
    fclose(s);
    const std::string command = std::string(kPython) + " " + scriptPath + " " + codesPath + " " + mode;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[65536];
      for (size_t got; (got = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, got);
      pclose(p);
    }
  }
  unlink(codesPath);
  unlink(scriptPath);
  return out;
}

// ---------------------------------------------------------------- verdicts

// A check character ("-" when there is none) and whether the code is valid.
struct Verdict {
  std::string check;
  bool valid = false;
};

// The peer's answers, one per code, or fewer when it stopped early.
inline std::vector<Verdict> parseAnswers(const std::string& answers) {
  std::vector<Verdict> out;
  std::istringstream lines(answers);
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) break;
    out.push_back({line.substr(0, tab), line.substr(tab + 1) == "1"});
  }
  return out;
}

// qor's check character and verdict for a code, taken as the peer's are:
// the tax-code letter over the first fifteen characters once blanks are
// dropped, the VAT digit over the ten after any prefix; validity by
// Is_CFTest, by Is_PITest (an organisation's code counts), or the computed
// barcode digit equal to the printed one.
inline Verdict qorVerdict(Cl_QOR& q, const GeneratedCode& g) {
  const Text code = fromUtf8(g.code);
  switch (g.kind) {
    case CodeKind::TaxCode: {
      const Text letter = q.Get_CheckCF(q.SostChar(code, u" ", u"").substr(0, 15));
      return {letter.empty() ? "-" : toUtf8(letter), q.Is_CFTest(code) == CF_IsOK};
    }
    case CodeKind::Vat: {
      const EnPI_Result r = q.Is_PITest(code);
      const Text digits = code.size() == 13 ? code.substr(2) : code;
      return {toUtf8(q.Get_CheckPI(digits.substr(0, 10))), r == PI_IsOK || r == PI_IsCF};
    }
    case CodeKind::Ean: {
      const int16_t d = q.BCheck_EAN(code);
      return {std::to_string(d), d == code.back() - u'0'};
    }
    case CodeKind::Code32: {
      const int16_t d = q.BCheck_Code32(code);
      return {std::to_string(d), d == code.back() - u'0'};
    }
  }
  return {};
}

// "c valid", "p wrong check", ...: the kind's letter and the sort.
inline std::string sortName(const GeneratedCode& g) { return std::string(1, kindLetter(g.kind)) + " " + g.sort; }

}  // namespace qor::test
