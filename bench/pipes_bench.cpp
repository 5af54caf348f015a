// The record walks over records of 10 to 30,000 fields: reading the last
// field, counting the fields and searching for a value that is not there.
// Each walks the record once, so the time per field stays flat; ten times
// the fields may cost at most twelve times the time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pipes_record.h"
#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"

namespace {

using qor::Text;

void fields(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void BM_GetPipeStrLastField(benchmark::State& state) {
  qor::Cl_QOR o;
  const Text row = bench::pipeRecord(state.range(0), u"|");
  const auto last = static_cast<int16_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(o.GetPipeStr(row, last));
  fields(state);
}

void BM_PipeCount(benchmark::State& state) {
  qor::Cl_QOR o;
  const Text row = bench::pipeRecord(state.range(0), u"|");
  for (auto _ : state) benchmark::DoNotOptimize(o.PipeCount(row));
  fields(state);
}

void BM_PipeQualeMissing(benchmark::State& state) {
  qor::Cl_QOR o;
  const Text row = bench::pipeRecord(state.range(0), u"|");
  for (auto _ : state) benchmark::DoNotOptimize(o.PipeQuale(row, u"Bianchi", u"|", true));
  fields(state);
}

// A separator of two characters: the counting walk copies the record once.
// No empty fields: "::::" holds three separators as the fields are read.
void BM_PipeCountTwoCharacterSeparator(benchmark::State& state) {
  qor::Cl_QOR o;
  const Text row = bench::pipeRecord(state.range(0), u"::", false);
  for (auto _ : state) benchmark::DoNotOptimize(o.PipeCount(row, u"::"));
  fields(state);
}

void BM_Pipe2STRows(benchmark::State& state) {
  qor::Cl_QOR o;
  const Text row = bench::pipeRecord(state.range(0), u"|");
  for (auto _ : state) benchmark::DoNotOptimize(o.Pipe2STRows(row));
  fields(state);
}

// One short field, called directly and by name: the price of the late-bound
// path over the direct one for a member whose own work is small. The name is
// a view made before the loop, as in the padding benchmarks.
const Text kShortRow = u"IT|Rossi|12,50|";

void BM_GetPipeStrShortDirect(benchmark::State& state) {
  qor::Cl_QOR o;
  const Text sep = u"|";
  for (auto _ : state) benchmark::DoNotOptimize(o.GetPipeStr(kShortRow, 2, sep));
}

void BM_GetPipeStrShortByName(benchmark::State& state) {
  qor::Cl_QOR o;
  std::vector<qor::Variant> args = {kShortRow, int16_t{2}, u"|"};
  constexpr qor::TextView name = u"GetPipeStr";
  for (auto _ : state) benchmark::DoNotOptimize(qor::dispatch::call(o, name, args));
}

void BM_GetPipeStrShortByMember(benchmark::State& state) {
  qor::Cl_QOR o;
  std::vector<qor::Variant> args = {kShortRow, int16_t{2}, u"|"};
  const qor::dispatch::Member& m = *qor::dispatch::find(u"GetPipeStr");
  for (auto _ : state) benchmark::DoNotOptimize(qor::dispatch::call(o, m, args));
}

BENCHMARK(BM_GetPipeStrShortDirect);
BENCHMARK(BM_GetPipeStrShortByName);
BENCHMARK(BM_GetPipeStrShortByMember);

#define FIELD_COUNTS Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Arg(30000)->Complexity(benchmark::oN)
BENCHMARK(BM_GetPipeStrLastField)->FIELD_COUNTS;
BENCHMARK(BM_PipeCount)->FIELD_COUNTS;
BENCHMARK(BM_PipeQualeMissing)->FIELD_COUNTS;
BENCHMARK(BM_PipeCountTwoCharacterSeparator)->FIELD_COUNTS;
BENCHMARK(BM_Pipe2STRows)->FIELD_COUNTS;

}  // namespace

BENCHMARK_MAIN();
