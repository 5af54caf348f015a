// Instructions per call, direct and by name, for callgrind: the machine's
// wall time wobbles, instruction counts do not. Run through
// bench/call_cost.sh, which counts a run of N calls and a run of none and
// prints the difference per call and the ratio by name / direct. Every run,
// the run of none too, first makes one call: what only the first call pays
// (the name table built, the loader binding symbols) is not a call's cost.
//
//   bench_call_cost CASE N     CASE: MettiADes AllineaDxZeri MettiInCentro FmtNum ...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"

using qor::Text;
using qor::Variant;

namespace {

const Text kTen = u"  Rossi   ";
constexpr int16_t kWidth = 20;

struct Case {
  const char* name;
  std::function<void(qor::Cl_QOR&, long)> direct;
  std::function<void(qor::Cl_QOR&, long)> byName;
};

template <class T>
void keep(T&& v) {
  asm volatile("" : : "g"(&v) : "memory");
}

// The host keeps its argument list and passes it again on each call, by name.
void byName(qor::Cl_QOR& q, qor::TextView name, std::vector<Variant> args, long n) {
  for (long i = 0; i < n; ++i) keep(qor::dispatch::call(q, name, args));
}

const Case kCases[] = {
    {"MettiADes",
     [](qor::Cl_QOR& q, long n) {
       Variant s(kTen);
       const Text star = u"*";
       for (long i = 0; i < n; ++i) keep(q.MettiADes(s, kWidth, star));
     },
     [](qor::Cl_QOR& q, long n) { byName(q, u"MettiADes", {kTen, kWidth, u"*"}, n); }},
    {"AllineaDxZeri",
     [](qor::Cl_QOR& q, long n) {
       for (long i = 0; i < n; ++i) keep(q.AllineaDxZeri(kWidth, kTen));
     },
     [](qor::Cl_QOR& q, long n) { byName(q, u"AllineaDxZeri", {kWidth, kTen}, n); }},
    {"MettiInCentro",
     [](qor::Cl_QOR& q, long n) {
       Variant s(kTen);
       for (long i = 0; i < n; ++i) keep(q.MettiInCentro(s, kWidth));
     },
     [](qor::Cl_QOR& q, long n) { byName(q, u"MettiInCentro", {kTen, kWidth}, n); }},
    {"FmtNum",
     [](qor::Cl_QOR& q, long n) {
       Variant v(1234.5);
       for (long i = 0; i < n; ++i) keep(q.FmtNum(v, 12, 2));
     },
     [](qor::Cl_QOR& q, long n) { byName(q, u"FmtNum", {1234.5, int16_t{12}, int16_t{2}}, n); }},
    {"SostChar",
     [](qor::Cl_QOR& q, long n) {
       const Text a = u"a", b = u"b";
       for (long i = 0; i < n; ++i) keep(q.SostChar(kTen, a, b));
     },
     [](qor::Cl_QOR& q, long n) { byName(q, u"SostChar", {kTen, u"a", u"b"}, n); }},
    {"GetPipeStr",
     [](qor::Cl_QOR& q, long n) {
       const Text row = u"IT|Rossi|12,50|", sep = u"|";
       for (long i = 0; i < n; ++i) keep(q.GetPipeStr(row, 2, sep));
     },
     [](qor::Cl_QOR& q, long n) { byName(q, u"GetPipeStr", {u"IT|Rossi|12,50|", int16_t{2}, u"|"}, n); }},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s CASE direct|name N\n", argv[0]);
    return 2;
  }
  qor::setRegional(*qor::regionalPreset("it-IT"));
  qor::Cl_QOR q;
  long n = std::atol(argv[3]);
  for (const Case& c : kCases) {
    if (std::strcmp(c.name, argv[1]) != 0) continue;
    const auto& run = std::strcmp(argv[2], "direct") == 0 ? c.direct : c.byName;
    // One call first, in every run, also of none: what the first call pays
    // once (the name table built, the loader binding the symbols) is not
    // the cost of a call.
    run(q, 1);
    run(q, n);
    return 0;
  }
  std::fprintf(stderr, "no case %s\n", argv[1]);
  return 2;
}
