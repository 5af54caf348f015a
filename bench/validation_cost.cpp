// Instructions per call of Is_CFTest, Get_CheckPI and BCheck_EAN against the
// plain byte-string loop doing the same arithmetic, for callgrind: the
// machine's wall time wobbles, instruction counts do not. Run through
// bench/validation_cost.sh, which counts a run of N calls and a run of none
// and prints the difference per call and the ratio member / plain loop.
//
//   bench_validation_cost Is_CFTest|Get_CheckPI|BCheck_EAN member|plain N
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/support/identifier_codes.h"
#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace {

using qor::test::CodeKind;

constexpr size_t kCodes = 1024;

template <class T>
void keep(T&& v) {
  asm volatile("" : : "g"(&v) : "memory");
}

// kCodes codes of one kind as they are stored (capitals, no blanks, no
// prefix), as byte strings and as texts.
void codesOf(CodeKind kind, std::vector<std::string>& bytes, std::vector<qor::Text>& texts) {
  qor::test::CodeMaker maker(7);
  while (bytes.size() < kCodes) {
    qor::test::GeneratedCode g = kind == CodeKind::TaxCode ? maker.taxCode()
                                 : kind == CodeKind::Vat   ? maker.vat()
                                                           : maker.ean();
    if (g.code.find(' ') != std::string::npos || (kind == CodeKind::Vat && g.code.size() == 13)) continue;
    for (char& ch : g.code) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    texts.push_back(qor::fromUtf8(g.code));
    bytes.push_back(std::move(g.code));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s Is_CFTest|Get_CheckPI|BCheck_EAN member|plain N\n", argv[0]);
    return 2;
  }
  qor::setRegional(*qor::regionalPreset("it-IT"));
  const std::string name = argv[1];
  const bool member = std::strcmp(argv[2], "member") == 0;
  const long n = std::atol(argv[3]);
  const CodeKind kind = name == "Is_CFTest" ? CodeKind::TaxCode : name == "Get_CheckPI" ? CodeKind::Vat : CodeKind::Ean;
  std::vector<std::string> bytes;
  std::vector<qor::Text> texts;
  codesOf(kind, bytes, texts);
  qor::Cl_QOR q;
  for (long i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(i) % kCodes;
    const std::string& s = bytes[k];
    switch (kind) {
      case CodeKind::TaxCode:
        if (member) keep(q.Is_CFTest(texts[k]));
        else keep(s.size() == 16 && qor::test::taxCodeLetter(s) == s[15]);
        break;
      case CodeKind::Vat:
        if (member) keep(q.Get_CheckPI(texts[k]));
        else keep(qor::test::vatDigit(s));
        break;
      default:
        if (member) keep(q.BCheck_EAN(texts[k]));
        else keep(qor::test::eanDigit(s));
        break;
    }
  }
  return 0;
}
