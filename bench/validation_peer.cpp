// Peer comparison for the identifier checks, against python3-stdnum:
//  1. the same 100,000 generated codes (tax codes, VAT numbers, EAN and
//     Code 32, of every sort) classified by qor and validated by stdnum,
//     both times per code and their ratio (goal: qor at least 50 times
//     faster);
//  2. agreement by sort of code: check characters and verdicts (the
//     agreement test holds the same counts to what each sort must give);
//  3. build/qor --batch over 1,000,000 Is_CFTest calls against a stdnum loop
//     over the same tax codes (goal: at least 20 times faster). The batch time
//     is the whole process, start, reading and writing included; the peer's
//     is its loop alone.
// Run by hand:
//   build/bench/bench_validation_peer [number of batch calls]
// The peer runs under /usr/bin/python3 (Debian's package python3-stdnum);
// without it only qor's times are printed, with a line saying so.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/support/identifier_codes.h"
#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace {

using qor::test::CodeKind;
using qor::test::GeneratedCode;
using Clock = std::chrono::steady_clock;

constexpr size_t kCodes = 100000;
constexpr const char* kKinds = "cpe3";

const char* kindName(char k) {
  switch (k) {
    case 'c': return "tax code (Is_CFTest)";
    case 'p': return "VAT number (Is_PITest)";
    case 'e': return "EAN (BCheck_EAN)";
    default: return "Code 32 (BCheck_Code32)";
  }
}

// qor's classification of one code, the member a form would call.
long classify(qor::Cl_QOR& q, CodeKind kind, const qor::Text& code) {
  switch (kind) {
    case CodeKind::TaxCode: return q.Is_CFTest(code);
    case CodeKind::Vat: return q.Is_PITest(code);
    case CodeKind::Ean: return q.BCheck_EAN(code);
    case CodeKind::Code32: return q.BCheck_Code32(code);
  }
  return 0;
}

// Seconds per kind for one pass of qor over the codes, best of three.
std::map<char, double> timeQor(const std::vector<GeneratedCode>& codes) {
  qor::Cl_QOR q;
  std::map<char, std::vector<qor::Text>> texts;
  for (const GeneratedCode& g : codes) texts[qor::test::kindLetter(g.kind)].push_back(qor::fromUtf8(g.code));
  std::map<char, double> best;
  long sink = 0;
  for (const auto& [k, list] : texts) {
    const CodeKind kind = k == 'c' ? CodeKind::TaxCode : k == 'p' ? CodeKind::Vat : k == 'e' ? CodeKind::Ean : CodeKind::Code32;
    best[k] = 1e300;
    for (int round = 0; round < 3; ++round) {
      const auto start = Clock::now();
      for (const qor::Text& t : list) sink += classify(q, kind, t);
      best[k] = std::min(best[k], std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
  if (sink == 42) std::puts("");  // keeps the calls
  return best;
}

// The peer's seconds per kind from its "time" answer; empty when it is missing.
std::map<char, double> timePeer(const std::vector<GeneratedCode>& codes) {
  std::map<char, double> seconds;
  std::istringstream lines(qor::test::runPeer(codes, "time"));
  char kind;
  size_t count;
  double s;
  while (lines >> kind >> count >> s) seconds[kind] = s;
  return seconds;
}

void printTimes(const std::vector<GeneratedCode>& codes) {
  const std::map<char, double> ours = timeQor(codes);
  const std::map<char, double> peer = timePeer(codes);
  std::map<char, size_t> counts;
  for (const GeneratedCode& g : codes) ++counts[qor::test::kindLetter(g.kind)];
  std::printf("1. %zu codes, time per code (best of three for qor)\n", codes.size());
  std::printf("   %-26s %8s %12s %12s %8s\n", "kind", "codes", "qor ns", "stdnum ns", "ratio");
  double totalOurs = 0, totalPeer = 0;
  for (const char* k = kKinds; *k; ++k) {
    const double n = static_cast<double>(counts[*k]);
    const double o = ours.at(*k) / n * 1e9;
    totalOurs += ours.at(*k);
    if (peer.count(*k)) {
      const double p = peer.at(*k) / n * 1e9;
      totalPeer += peer.at(*k);
      std::printf("   %-26s %8zu %12.1f %12.1f %8.0f\n", kindName(*k), counts[*k], o, p, p / o);
    } else {
      std::printf("   %-26s %8zu %12.1f %12s\n", kindName(*k), counts[*k], o, "-");
    }
  }
  const double n = static_cast<double>(codes.size());
  if (peer.empty()) {
    std::printf("   stdnum missing: %s cannot import stdnum (apt-get install -y python3-stdnum)\n",
                qor::test::kPython);
    return;
  }
  std::printf("   %-26s %8zu %12.1f %12.1f %8.0f   (goal: at least 50)\n", "all", codes.size(),
              totalOurs / n * 1e9, totalPeer / n * 1e9, totalPeer / totalOurs);
}

void printAgreement(const std::vector<GeneratedCode>& codes) {
  const std::vector<qor::test::Verdict> peers = qor::test::parseAnswers(qor::test::runPeer(codes, "answers"));
  if (peers.size() != codes.size()) return;
  struct Tally {
    size_t codes = 0, sameCheck = 0, sameVerdict = 0, oursValid = 0, peerValid = 0;
  };
  std::map<std::string, Tally> bySort;
  qor::Cl_QOR q;
  for (size_t i = 0; i < codes.size(); ++i) {
    const qor::test::Verdict mine = qor::test::qorVerdict(q, codes[i]);
    Tally& t = bySort[qor::test::sortName(codes[i])];
    ++t.codes;
    t.sameCheck += mine.check == peers[i].check;
    t.sameVerdict += mine.valid == peers[i].valid;
    t.oursValid += mine.valid;
    t.peerValid += peers[i].valid;
  }
  std::printf("\n2. agreement by sort of code\n");
  std::printf("   %-34s %7s %11s %13s %10s %12s\n", "sort", "codes", "same check", "same verdict",
              "qor valid", "stdnum valid");
  for (const auto& [sort, t] : bySort)
    std::printf("   %-34s %7zu %11zu %13zu %10zu %12zu\n", sort.c_str(), t.codes, t.sameCheck, t.sameVerdict,
                t.oursValid, t.peerValid);
}

// build/qor beside this program's folder (build/bench/..).
std::string toolPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / "qor").string();
}

void printBatch(size_t calls) {
  qor::test::CodeMaker maker(99);
  std::vector<GeneratedCode> codes;
  codes.reserve(calls);
  for (size_t i = 0; i < calls; ++i) codes.push_back(maker.taxCode());

  char inPath[] = "/tmp/qor_batch_XXXXXX";
  const int fd = mkstemp(inPath);
  if (fd < 0) return;
  FILE* f = fdopen(fd, "w");
  for (const GeneratedCode& g : codes) std::fprintf(f, "[\"Is_CFTest\",\"%s\"]\n", g.code.c_str());
  std::fclose(f);

  const std::string tool = toolPath();
  std::printf("\n3. %s --batch over %zu Is_CFTest calls\n", tool.c_str(), calls);
  if (access(tool.c_str(), X_OK) != 0) {
    std::printf("   %s is missing: build the tool first\n", tool.c_str());
    std::remove(inPath);
    return;
  }
  const std::string command = "'" + tool + "' --batch <" + inPath + " >/dev/null";
  double batch = 1e300;
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) break;
    batch = std::min(batch, std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::remove(inPath);
  const double n = static_cast<double>(calls);
  std::printf("   qor --batch (whole process): %9.3f s (%8.1f ns per call, best of three)\n", batch, batch / n * 1e9);
  const std::map<char, double> peer = timePeer(codes);
  if (!peer.count('c')) {
    std::printf("   stdnum missing\n");
    return;
  }
  std::printf("   stdnum codicefiscale loop:   %9.3f s (%8.1f ns per code)\n", peer.at('c'), peer.at('c') / n * 1e9);
  std::printf("   ratio: qor --batch is %.1f times faster (goal: at least 20)\n", peer.at('c') / batch);
}

}  // namespace

int main(int argc, char** argv) {
  qor::setRegional(*qor::regionalPreset("it-IT"));
  const std::vector<GeneratedCode> codes = qor::test::CodeMaker(20240611).make(kCodes);
  printTimes(codes);
  printAgreement(codes);
  printBatch(argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 1000000);
  return 0;
}
