// Characters a second and minor page faults a call for the long-text
// benchmarks: memory mapped afresh on every call shows as faults.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace bench {

inline long minorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// Once the loop is over: state.range(0) characters a call, and the faults
// since faultsBefore (taken just before the loop) per call.
inline void reportText(benchmark::State& state, long faultsBefore) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["faults"] = benchmark::Counter(
      static_cast<double>(minorFaults() - faultsBefore) / static_cast<double>(state.iterations()));
}

}  // namespace bench
