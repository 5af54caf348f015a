// Justification and row splitting over texts of growing length, with the
// number of added spaces growing alongside: the time per character should
// stay flat, and a call should fault in no pages (the "faults" column: minor
// page faults per call, which memory mapped afresh on every call shows).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "faults.h"
#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace {

using qor::Text;
using qor::Variant;

// About sixty words of equal length filling `length` characters, so that
// each half of a line stays within the hundred words the spreading holds.
Text line(int64_t length) {
  const auto wordLength = static_cast<size_t>(std::max<int64_t>(1, length / 60 - 1));
  Text t;
  t.reserve(static_cast<size_t>(length));
  char16_t letter = u'a';
  while (static_cast<int64_t>(t.size()) < length) {
    if (!t.empty()) t += u' ';
    t.append(wordLength, letter);
    letter = letter == u'z' ? u'a' : static_cast<char16_t>(letter + 1);
  }
  t.resize(static_cast<size_t>(length));
  if (t.back() == u' ') t.back() = u'x';
  return t;
}

// A line of `length` characters widened by a fifteenth of its length.
void BM_Giustif(benchmark::State& state) {
  qor::Cl_QOR o;
  const Variant s(line(state.range(0)));
  const Variant width(static_cast<int32_t>(state.range(0) + state.range(0) / 15));
  const long faults = bench::minorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(o.Giustif(s, width));
  bench::reportText(state, faults);
}
// Giustif holds the width in 16 bits: 30,000 characters at most.
BENCHMARK(BM_Giustif)->Arg(1000)->Arg(10000)->Arg(30000);

// A text as it is usually given: no leading spaces.
void BM_AddSpace(benchmark::State& state) {
  qor::Cl_QOR o;
  const Variant s(line(state.range(0)));
  const Variant spaces(static_cast<int32_t>(state.range(0) / 15));
  const long faults = bench::minorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(o.AddSpace(s, spaces));
  bench::reportText(state, faults);
}
BENCHMARK(BM_AddSpace)->Arg(1000)->Arg(10000)->Arg(100000);

// Leading spaces take the slower road where positions are off from the text.
void BM_AddSpaceLeadingSpaces(benchmark::State& state) {
  qor::Cl_QOR o;
  const Variant s(Text(3, u' ') + line(state.range(0)));
  const Variant spaces(static_cast<int32_t>(state.range(0) / 15));
  const long faults = bench::minorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(o.AddSpace(s, spaces));
  bench::reportText(state, faults);
}
BENCHMARK(BM_AddSpaceLeadingSpaces)->Arg(1000)->Arg(10000)->Arg(100000);

// Prose of the same shape at every length: words of one to nine letters in
// turn. (line() lengthens its words with the text, which would change the
// road a row takes from one length to the next.)
Text prose(int64_t length) {
  Text t;
  t.reserve(static_cast<size_t>(length));
  for (size_t k = 0; static_cast<int64_t>(t.size()) < length; ++k) {
    if (!t.empty()) t += u' ';
    t.append(1 + k % 9, static_cast<char16_t>(u'a' + k % 26));
  }
  t.resize(static_cast<size_t>(length));
  if (t.back() == u' ') t.back() = u'x';
  return t;
}

// Rows of 40 characters kept on word boundaries, with a paragraph break
// every 500 characters.
void BM_SplitRows(benchmark::State& state) {
  qor::Cl_QOR o;
  Text s = prose(state.range(0));
  for (size_t i = 500; i < s.size(); i += 500) s[i] = u'\r';
  const auto rows = static_cast<int32_t>(state.range(0) / 10 + 2);
  qor::SafeArray target = qor::SafeArray::vector(
      1, std::vector<Variant>(static_cast<size_t>(rows)), qor::VarType::String);
  const long faults = bench::minorFaults();
  for (auto _ : state) {
    int16_t n = 0;
    o.SplitRows(s, target, 40, n, true);
    benchmark::DoNotOptimize(n);
  }
  bench::reportText(state, faults);
}
BENCHMARK(BM_SplitRows)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
