// Per-call cost of the VAT computation and of amounts in words. CalcIVA is
// timed on both of its paths: the plain one, where rounding goes up or lands
// on the value, and the one that reads the dropped digit on the decimal texts.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace {

struct Italian {
  Italian() { qor::setRegional(*qor::regionalPreset("it-IT")); }
};

void CalcIVAUp(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  double impo = 123.45;  // 27.159 at 22 %: rounds up to 27.16
  for (auto _ : state) {
    benchmark::DoNotOptimize(impo);
    benchmark::DoNotOptimize(q.CalcIVA(impo, 22.0f));
  }
}
BENCHMARK(CalcIVAUp);

void CalcIVADigitCheck(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  double impo = 0.625;  // 0.125 at 20 %: rounding goes down, the texts decide
  for (auto _ : state) {
    benchmark::DoNotOptimize(impo);
    benchmark::DoNotOptimize(q.CalcIVA(impo, 20.0f));
  }
}
BENCHMARK(CalcIVADigitCheck);

void Num2Let(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  // Short and long amounts in turn, as on a run of receipts.
  const std::array<double, 8> amounts = {12.05,      1234.56,    2500000.5,    87.0,
                                         999999.99,  3000001000, 125000000000, 21000.4};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(q.Num2Let(amounts[i]));
    i = (i + 1) % amounts.size();
  }
}
BENCHMARK(Num2Let);

}  // namespace

BENCHMARK_MAIN();
