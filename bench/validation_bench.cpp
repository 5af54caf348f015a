// Is_CFTest, Get_CheckPI and BCheck_EAN per call over 1,024 generated codes
// of every sort, each next to a plain loop doing the same arithmetic on the
// same codes as byte strings: that loop is the limit, and the goal is to stay
// within 3 times of it. Also by name, for the price of the late-bound path.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/support/identifier_codes.h"
#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"

namespace {

using qor::test::CodeKind;

constexpr size_t kCodes = 1024;

struct Codes {
  std::vector<std::string> bytes;
  std::vector<qor::Text> texts;
};

// kCodes codes of one kind, as byte strings and as texts.
Codes codesOf(CodeKind kind) {
  qor::setRegional(*qor::regionalPreset("it-IT"));
  qor::test::CodeMaker maker(7);
  Codes c;
  while (c.bytes.size() < kCodes) {
    qor::test::GeneratedCode g = kind == CodeKind::TaxCode ? maker.taxCode()
                                 : kind == CodeKind::Vat   ? maker.vat()
                                                           : maker.ean();
    // The plain loops take codes as they are stored: no blanks, no prefix.
    if (g.code.find(' ') != std::string::npos || (kind == CodeKind::Vat && g.code.size() == 13)) continue;
    if (kind == CodeKind::TaxCode)
      for (char& ch : g.code) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    c.texts.push_back(qor::fromUtf8(g.code));
    c.bytes.push_back(std::move(g.code));
  }
  return c;
}

void IsCFTest(benchmark::State& state) {
  const Codes c = codesOf(CodeKind::TaxCode);
  qor::Cl_QOR q;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(q.Is_CFTest(c.texts[i++ % kCodes]));
}
BENCHMARK(IsCFTest);

// The limit: sixteen characters, the letter over the first fifteen compared.
void IsCFTestPlainLoop(benchmark::State& state) {
  const Codes c = codesOf(CodeKind::TaxCode);
  size_t i = 0;
  for (auto _ : state) {
    const std::string& s = c.bytes[i++ % kCodes];
    benchmark::DoNotOptimize(s.size() == 16 && qor::test::taxCodeLetter(s) == s[15]);
  }
}
BENCHMARK(IsCFTestPlainLoop);

void IsCFTestByName(benchmark::State& state) {
  const Codes c = codesOf(CodeKind::TaxCode);
  qor::Cl_QOR q;
  const qor::dispatch::Member& m = *qor::dispatch::find(u"Is_CFTest");
  std::vector<std::vector<qor::Variant>> args;
  for (const qor::Text& t : c.texts) args.push_back({qor::Variant(t)});
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qor::dispatch::call(q, m, args[i++ % kCodes]));
}
BENCHMARK(IsCFTestByName);

void GetCheckPI(benchmark::State& state) {
  const Codes c = codesOf(CodeKind::Vat);
  qor::Cl_QOR q;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(q.Get_CheckPI(c.texts[i++ % kCodes]));
}
BENCHMARK(GetCheckPI);

void GetCheckPIPlainLoop(benchmark::State& state) {
  const Codes c = codesOf(CodeKind::Vat);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qor::test::vatDigit(c.bytes[i++ % kCodes]));
}
BENCHMARK(GetCheckPIPlainLoop);

void BCheckEAN(benchmark::State& state) {
  const Codes c = codesOf(CodeKind::Ean);
  qor::Cl_QOR q;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(q.BCheck_EAN(c.texts[i++ % kCodes]));
}
BENCHMARK(BCheckEAN);

void BCheckEANPlainLoop(benchmark::State& state) {
  const Codes c = codesOf(CodeKind::Ean);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qor::test::eanDigit(c.bytes[i++ % kCodes]));
}
BENCHMARK(BCheckEANPlainLoop);

}  // namespace

BENCHMARK_MAIN();
