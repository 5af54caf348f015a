// The padding members on a 10-character text, called directly and by name, so
// the price of the late-bound path over the direct one is known. The name is
// a view made before the loop, as a host holds it (a counted string): made
// from the literal on each call, its length would be counted again each time,
// which is the benchmark's work, not the call's.
#include <benchmark/benchmark.h>

#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"

namespace {

const qor::Text kTen = u"  Rossi   ";  // 10 characters, trimmed to 5
constexpr int16_t kWidth = 20;

struct Italian {
  Italian() { qor::setRegional(*qor::regionalPreset("it-IT")); }
};

void MettiADesDirect(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  qor::Variant s(kTen);
  const qor::Text star = u"*";
  for (auto _ : state) benchmark::DoNotOptimize(q.MettiADes(s, kWidth, star));
}
BENCHMARK(MettiADesDirect);

void MettiADesByName(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  // A host keeps its argument list and passes it again on each call.
  std::vector<qor::Variant> args = {kTen, kWidth, u"*"};
  constexpr qor::TextView name = u"MettiADes";
  for (auto _ : state) benchmark::DoNotOptimize(qor::dispatch::call(q, name, args));
}
BENCHMARK(MettiADesByName);

// The same through a member looked up once: the call without the name search.
void MettiADesByMember(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  const qor::dispatch::Member& m = *qor::dispatch::find(u"MettiADes");
  std::vector<qor::Variant> args = {kTen, kWidth, u"*"};
  for (auto _ : state) benchmark::DoNotOptimize(qor::dispatch::call(q, m, args));
}
BENCHMARK(MettiADesByMember);

void AllineaDxZeriDirect(benchmark::State& state) {
  qor::Cl_QOR q;
  for (auto _ : state) benchmark::DoNotOptimize(q.AllineaDxZeri(kWidth, kTen));
}
BENCHMARK(AllineaDxZeriDirect);

void AllineaDxZeriByName(benchmark::State& state) {
  qor::Cl_QOR q;
  std::vector<qor::Variant> args = {kWidth, kTen};
  constexpr qor::TextView name = u"AllineaDxZeri";
  for (auto _ : state) benchmark::DoNotOptimize(qor::dispatch::call(q, name, args));
}
BENCHMARK(AllineaDxZeriByName);

void MettiInCentroDirect(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  qor::Variant s(kTen);
  for (auto _ : state) benchmark::DoNotOptimize(q.MettiInCentro(s, kWidth));
}
BENCHMARK(MettiInCentroDirect);

void MettiInCentroByName(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  std::vector<qor::Variant> args = {kTen, kWidth};
  constexpr qor::TextView name = u"MettiInCentro";
  for (auto _ : state) benchmark::DoNotOptimize(qor::dispatch::call(q, name, args));
}
BENCHMARK(MettiInCentroByName);

// A number first becomes its text: the text form is part of the price.
void MettiADesNumberDirect(benchmark::State& state) {
  Italian it;
  qor::Cl_QOR q;
  for (auto _ : state) {
    qor::Variant s(1234567.25);
    benchmark::DoNotOptimize(q.MettiADes(s, kWidth));
  }
}
BENCHMARK(MettiADesNumberDirect);

}  // namespace

BENCHMARK_MAIN();
