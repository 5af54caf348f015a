// Peer comparison for amounts in words: Num2Let against the Italian speller of
// python3-num2words over the same 100,000 amounts, with both times and their
// ratio per amount, like with like: the peer spells the whole part and appends
// the cents as "/cc", as Num2Let writes them; best of three on both sides.
// The goal is at least 100 times faster. Run by hand:
//   build/bench/bench_num2let_peer
// The peer runs under /usr/bin/python3 (Debian's package python3-num2words);
// without it only Num2Let's time is printed, with a line saying so.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"

namespace {

constexpr int kAmounts = 100000;
constexpr const char* kPython = "/usr/bin/python3";

// Amounts in cents from one to eleven digits, so that short and long
// spellings both count: 0.07, 12.50, 1234.56 ... 987654321.09.
std::vector<double> makeAmounts() {
  std::mt19937_64 gen(20240501);
  std::vector<double> amounts;
  amounts.reserve(kAmounts);
  for (int i = 0; i < kAmounts; ++i) {
    uint64_t limit = 10;
    for (uint64_t digits = 1 + gen() % 11; digits > 1; --digits) limit *= 10;
    amounts.push_back(static_cast<double>(gen() % limit) / 100);
  }
  return amounts;
}

// Seconds for one pass of Num2Let over the amounts, best of three rounds. A
// pass takes a few milliseconds, so a round is ten passes (the time of one
// reported), which a busy machine disturbs less than a single short pass.
double timeQor(const std::vector<double>& amounts, size_t& chars) {
  constexpr int kPasses = 10;
  qor::Cl_QOR q;
  double best = 1e300;
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < kPasses; ++pass) {
      chars = 0;
      for (double a : amounts) chars += q.Num2Let(a).size();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / kPasses);
  }
  return best;
}

// The peer's seconds for one pass, or a negative value when it is missing.
double timePeer(const std::vector<double>& amounts) {
  if (access(kPython, X_OK) != 0) return -1;
  char path[] = "/tmp/qor_num2let_peer_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return -1;
  FILE* f = fdopen(fd, "w");
  for (double a : amounts) std::fprintf(f, "%.17g\n", a);
  std::fclose(f);

  const std::string script =
      "import sys, time\n"
      "try:\n"
      "    from num2words import num2words\n"
      "except ImportError:\n"
      "    print(-1); sys.exit(0)\n"
      "xs = [float(l) for l in open(sys.argv[1])]\n"
      "def words(x):\n"
      "    w = int(x)\n"
      "    c = round((x - w) * 100)\n"
      "    if c == 100: w, c = w + 1, 0\n"
      "    s = num2words(w, lang=\"it\")\n"
      "    return s + \"/%02d\" % c if c else s\n"
      "best = 1e300\n"
      "for _ in range(3):\n"
      "    n = 0\n"
      "    t = time.perf_counter()\n"
      "    for x in xs: n += len(words(x))\n"
      "    best = min(best, time.perf_counter() - t)\n"
      "print(best)\n";
  const std::string command = std::string(kPython) + " -c '" + script + "' " + path;
  double seconds = -1;
  if (FILE* p = popen(command.c_str(), "r")) {
    if (std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
    pclose(p);
  }
  std::remove(path);
  return seconds;
}

}  // namespace

int main() {
  qor::setRegional(*qor::regionalPreset("it-IT"));
  const std::vector<double> amounts = makeAmounts();
  size_t chars = 0;
  const double qorSeconds = timeQor(amounts, chars);
  const double perQor = qorSeconds / kAmounts * 1e9;
  std::printf("qor Num2Let:      %d amounts in %9.3f ms (%8.1f ns per amount, %zu characters)\n",
              kAmounts, qorSeconds * 1e3, perQor, chars);

  const double peerSeconds = timePeer(amounts);
  if (peerSeconds < 0) {
    std::printf("num2words (it):   peer missing: %s cannot import num2words "
                "(apt-get install -y python3-num2words)\n",
                kPython);
    return 0;
  }
  const double perPeer = peerSeconds / kAmounts * 1e9;
  std::printf("num2words (it):   %d amounts in %9.3f ms (%8.1f ns per amount)\n", kAmounts,
              peerSeconds * 1e3, perPeer);
  std::printf("ratio:            qor is %.0f times faster per amount (goal: at least 100)\n",
              perPeer / perQor);
  return 0;
}
