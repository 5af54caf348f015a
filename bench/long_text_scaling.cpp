// How the text and record members grow from 100,000 to 1,000,000 characters:
// each member is timed on both lengths (the best of several rounds) and the
// ratio printed beside its goal, at most 11 for ten times the input. A walk
// that is linear in instructions can still miss it when each call faults in
// fresh pages or zero-fills what it then overwrites; and a member that is one
// copy grows as a bare copy of the same bytes does (the last row, its peer).
// Through the batch, where a heap that gives memory back after every call
// did fault pages in: build/bench/bench_batch_pipe --long.
//   build/bench/bench_long_text_scaling
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "qor/cl_qor.h"

namespace {

using qor::Text;

Text prose(size_t length) {
  static const Text piece = u"l'IVA \u00E8 dovuta  sul totale & netto,\tperch\u00E9 la fattura \u00E8 emessa.  ";
  Text t;
  t.reserve(length);
  while (t.size() < length) t += piece;
  t.resize(length);
  return t;
}

// A record of fields of a hundred characters: at most 10,000 fields, as the
// record members count fields in 16 bits.
Text record(size_t length) {
  static const Text field = Text(99, u'x') + u"|";
  Text t;
  t.reserve(length);
  while (t.size() < length) t += field;
  t.resize(length);
  return t;
}

// Seconds a call: the best of five rounds of enough calls to take 50 ms.
double secondsPerCall(const std::function<void()>& call) {
  using clock = std::chrono::steady_clock;
  int calls = 1;
  for (;;) {
    const auto t0 = clock::now();
    for (int i = 0; i < calls; ++i) call();
    if (clock::now() - t0 > std::chrono::milliseconds(50)) break;
    calls *= 2;
  }
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const auto t0 = clock::now();
    for (int i = 0; i < calls; ++i) call();
    best = std::min(best, std::chrono::duration<double>(clock::now() - t0).count() / calls);
  }
  return best;
}

volatile size_t sink;

}  // namespace

int main() {
  qor::Cl_QOR q;
  struct Case {
    const char* name;
    std::function<void(const Text& prose, const Text& record)> call;
  };
  const std::vector<Case> cases = {
      {"SostChar", [&](const Text& p, const Text&) { sink = q.SostChar(p, u"'\u00E8\u00E9,.", u"`ee").size(); }},
      {"SostLoChar", [&](const Text& p, const Text&) { sink = q.SostLoChar(p).size(); }},
      {"FixAmper", [&](const Text& p, const Text&) { sink = q.FixAmper(p).size(); }},
      {"CompSpac", [&](const Text& p, const Text&) { sink = q.CompSpac(qor::Variant(p)).size(); }},
      {"PipeSost", [&](const Text&, const Text& r) { sink = q.PipeSost(r, 5, u"nuovo").size(); }},
      {"SostPipeStr", [&](const Text&, const Text& r) {
         int16_t pos = 5;
         sink = q.SostPipeStr(r, pos, u"nuovo").size();
       }},
      // The peer of SostPipeStr: the same copy of the record around the new
      // field, without the member. A copy grows with the caches, not the
      // input: 100,000 characters (400 KB read and written) stay in a core's
      // L2, a million go through L3.
      {"BareCopy", [&](const Text&, const Text& r) {
         Text t;
         t.reserve(r.size() + 5);
         t.append(r, 0, 400).append(u"nuovo").append(r, 500);
         sink = t.size();
       }},
  };
  std::printf("%-12s %14s %14s %7s  %s\n", "member", "100k (us)", "1M (us)", "ratio", "goal <= 11");
  int missed = 0;
  for (const Case& c : cases) {
    double t[2];
    for (int k = 0; k < 2; ++k) {
      const size_t n = k == 0 ? 100000 : 1000000;
      const Text p = prose(n), r = record(n);
      t[k] = secondsPerCall([&] { c.call(p, r); });
    }
    const double ratio = t[1] / t[0];
    const bool peer = std::string_view(c.name) == "BareCopy";
    missed += !peer && ratio > 11;
    std::printf("%-12s %14.1f %14.1f %7.1f  %s\n", c.name, t[0] * 1e6, t[1] * 1e6, ratio,
                peer ? "peer" : ratio <= 11 ? "met" : "missed");
  }
  return missed ? 1 : 0;
}
