// Per-call cost of the two number members every other family leans on:
// ToNumber on the inputs it meets (a number, a numeric text, a text with a
// numeric head) and FmtNum on the layouts reports ask for.
#include <benchmark/benchmark.h>

#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace {

// Constructed at the top of each benchmark, before its loop, so the switch to Italian settings is
// not timed; no destructor puts the earlier settings back.
struct Italian {
  Italian() { qor::setRegional(*qor::regionalPreset("it-IT")); }
};

void ToNumberOfADouble(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  const qor::Variant v(1234.56);
  // The result is handed to DoNotOptimize so that the compiler cannot drop a call whose value
  // nobody reads.
  for (auto _ : state) benchmark::DoNotOptimize(q.ToNumber(v));
}
BENCHMARK(ToNumberOfADouble);

void ToNumberOfANumericText(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  // With it-IT the dot groups and the comma marks decimals: this is 1234.56, the value the double
  // case passes, so the two times compare.
  const qor::Variant v(u"1.234,56");
  for (auto _ : state) benchmark::DoNotOptimize(q.ToNumber(v));
}
BENCHMARK(ToNumberOfANumericText);

void ToNumberOfANumericHead(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  const qor::Variant v(u"12,5 kg");
  for (auto _ : state) benchmark::DoNotOptimize(q.ToNumber(v));
}
BENCHMARK(ToNumberOfANumericHead);

void ToNumberOfAWord(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  const qor::Variant v(u"abcdefgh");
  for (auto _ : state) benchmark::DoNotOptimize(q.ToNumber(v));
}
BENCHMARK(ToNumberOfAWord);

void FmtNumPlain(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  const qor::Variant v(1234.5);
  for (auto _ : state) benchmark::DoNotOptimize(q.FmtNum(v, 10, 2));
}
BENCHMARK(FmtNumPlain);

void FmtNumGrouped(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  const qor::Variant v(1234567.891);
  for (auto _ : state) {
    // Set afresh on each pass, so every call starts from true.
    bool grouped = true;
    benchmark::DoNotOptimize(q.FmtNum(v, 15, 2, grouped));
  }
}
BENCHMARK(FmtNumGrouped);

void FmtNumFilledTwoDigits(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  // A 16-bit integer, not a double: one digit in a width of two leaves one place to fill.
  const qor::Variant v(int16_t{7});
  const qor::Text zero = u"0";
  for (auto _ : state) benchmark::DoNotOptimize(q.FmtNum(v, 2, 0, false, zero));
}
BENCHMARK(FmtNumFilledTwoDigits);

void FmtNumOfATextTrimmingZeros(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  // One decimal is given and three are asked for, which leaves two places without digits.
  const qor::Variant v(u"12,5");
  for (auto _ : state) benchmark::DoNotOptimize(q.FmtNum(v, 10, 3, false, qor::Text(), 0));
}
BENCHMARK(FmtNumOfATextTrimmingZeros);

}  // namespace

// Expands to main, so it must stay outside the namespace.
BENCHMARK_MAIN();
