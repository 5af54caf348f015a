// Character translation and word replacement over texts of growing length:
// the time per character should stay flat, and a call should fault in no
// pages beyond its result's (the "faults" column: minor faults a call).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "faults.h"
#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace {

using qor::Text;

// Italian-looking prose with an apostrophe, accents and a word to replace.
Text sample(int64_t length) {
  static const Text piece =
      u"l'IVA \u00E8 dovuta sul totale, perch\u00E9 la fattura \u00E8 emessa. ";
  Text t;
  t.reserve(static_cast<size_t>(length));
  while (static_cast<int64_t>(t.size()) < length) t += piece;
  t.resize(static_cast<size_t>(length));
  return t;
}

void BM_SostChar(benchmark::State& state) {
  qor::Cl_QOR o;
  const Text s = sample(state.range(0));
  const Text c1 = u"'\u00E8\u00E9,.";
  const Text c2 = u"`ee";
  const long faults = bench::minorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(o.SostChar(s, c1, c2));
  bench::reportText(state, faults);
}

void BM_SostCharLongList(benchmark::State& state) {
  qor::Cl_QOR o;
  const Text s = sample(state.range(0));
  const Text c1 = u"abcdefghijklmnopqrstuvwxyz\u00E8\u00E9";
  const Text c2 = u"ABCDEFGHIJKLMNOPQRSTUVWXYZEE";
  const long faults = bench::minorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(o.SostChar(s, c1, c2));
  bench::reportText(state, faults);
}

void BM_SostHiChar(benchmark::State& state) {
  qor::Cl_QOR o;
  const Text s = sample(state.range(0));
  const long faults = bench::minorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(o.SostHiChar(s));
  bench::reportText(state, faults);
}

// SostWord holds its positions in 16 bits, so past 30,000 characters the
// text goes on without the words it replaces (else the call overflows).
Text replaceable(int64_t length) {
  Text t = sample(std::min<int64_t>(length, 30000));
  while (static_cast<int64_t>(t.size()) < length) t += u"-nessuna-parola-da-sostituire-";
  t.resize(static_cast<size_t>(length));
  return t;
}

// Every "\u00E8" (one in about twenty characters) becomes a longer word.
void BM_SostWordGrowing(benchmark::State& state) {
  qor::Cl_QOR o;
  const qor::Variant s(replaceable(state.range(0)));
  const Text find = u"\u00E8";
  const Text repl = u"e'";
  const long faults = bench::minorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(o.SostWord(s, find, repl));
  bench::reportText(state, faults);
}

// A word replaced by a shorter one, and a frequent one removed.
void BM_SostWordShrinking(benchmark::State& state) {
  qor::Cl_QOR o;
  const qor::Variant s(replaceable(state.range(0)));
  const long faults = bench::minorFaults();
  for (auto _ : state) {
    benchmark::DoNotOptimize(o.SostWord(s, u"fattura", u"ft"));
    benchmark::DoNotOptimize(o.SostWord(s, u" ", u""));
  }
  bench::reportText(state, faults);
}

void BM_ApoDup(benchmark::State& state) {
  qor::Cl_QOR o;
  const qor::Variant s(sample(state.range(0)));
  const long faults = bench::minorFaults();
  for (auto _ : state) benchmark::DoNotOptimize(o.Apo_Dup(s));
  bench::reportText(state, faults);
}

BENCHMARK(BM_SostChar)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SostCharLongList)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SostHiChar)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SostWordGrowing)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SostWordShrinking)->Arg(1000)->Arg(10000)->Arg(100000);
// Apo_Dup holds its positions in 16 bits: 30,000 characters at most.
BENCHMARK(BM_ApoDup)->Arg(1000)->Arg(10000)->Arg(30000);

}  // namespace

BENCHMARK_MAIN();
