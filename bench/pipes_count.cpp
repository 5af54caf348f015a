// Runs one record walk N times over a record of F fields, for callgrind to
// count instructions (bench/pipes_count.sh): the machine's timing wobbles,
// instruction counts do not.
//   bench_pipes_count GetPipeStr|PipeCount|PipeQuale F N
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pipes_record.h"
#include "qor/cl_qor.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s GetPipeStr|PipeCount|PipeQuale FIELDS N\n", argv[0]);
    return 2;
  }
  const long fields = std::atol(argv[2]), n = std::atol(argv[3]);
  qor::Cl_QOR q;
  const qor::Text row = bench::pipeRecord(fields, u"|");
  long sink = 0;
  for (long i = 0; i < n; ++i) {
    if (std::strcmp(argv[1], "GetPipeStr") == 0)
      sink += static_cast<long>(q.GetPipeStr(row, static_cast<int16_t>(fields)).size());
    else if (std::strcmp(argv[1], "PipeCount") == 0)
      sink += q.PipeCount(row);
    else if (std::strcmp(argv[1], "PipeQuale") == 0)
      sink += q.PipeQuale(row, u"Bianchi", u"|", true);
    else
      return 2;
  }
  return sink == -1 ? 1 : 0;
}
