// The batch mode as a host drives it: a file of calls written into a pipe to
// `qor --batch`, the answers read from another pipe. Prints calls a second
// (best of three) for
//   - 1,000,000 mixed short calls (MettiADes, FmtNum, ToNumber, an erroring
//     call every tenth line), against a bare loop that reads the same lines
//     through the same pipes, parses each with simdjson and writes a constant
//     answer (this program run as `bench_batch_pipe --bare`);
//   - 1,000,000 calls of one member that succeed, and as many that fail;
// and the peak memory of the tool per byte of one long line (a long argument
// list, a long text), from the child's maximum resident set.
// and, for --jobs 1, 2, 4 and 8, calls a second of a mixed file of pure calls
// (text, numbers, dates, pipes, binary and validation members) given as a
// file, the speed against one thread's, that over the threads (the goal: at
// least 0.7) and the CPU time the tool took.
// Run by hand: build/bench/bench_batch_pipe [path of qor]; with --jobs first,
// only the threads' figures; with --long first, only the long lines' (the
// text and record members on 100,000 and 1,000,000 characters).

#include <fcntl.h>
#include <signal.h>
#include <emmintrin.h>
#include <simdjson.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------- the bare loop

// Reads lines from standard input, parses each, writes a constant answer: the
// least a JSON Lines server can do, with the same block I/O as the tool.
int bareLoop() {
  // The pipes made as large as the tool makes them.
  for (const int fd : {0, 1}) {
    const int now = fcntl(fd, F_GETPIPE_SZ);
    if (now >= 0 && now < (1 << 20)) fcntl(fd, F_SETPIPE_SZ, 1 << 20);
  }
  simdjson::ondemand::parser parser;
  // The lines are parsed where they were read: the buffer keeps simdjson's
  // padding readable after its end.
  std::vector<char> in((1 << 18) + simdjson::SIMDJSON_PADDING);
  size_t begin = 0, end = 0;
  std::string out;
  out.reserve(1 << 17);
  uint64_t sink = 0;
  auto answer = [&](size_t at, size_t length) {
    auto doc = parser.iterate(simdjson::padded_string_view(in.data() + at, length, in.size() - at));
    for (auto v : doc.get_array()) {
      switch (v.type()) {
        case simdjson::ondemand::json_type::string:
          sink += std::string_view(v.get_string()).size();
          break;
        case simdjson::ondemand::json_type::number:
          sink += static_cast<uint64_t>(double(v.get_double()));
          break;
        default:
          break;
      }
    }
    out += "{\"result\":\"        abc0\",\"byref\":[\"abc0\",12]}\n";
    if (out.size() >= (1 << 16)) {
      if (write(1, out.data(), out.size()) < 0) std::exit(1);
      out.clear();
    }
  };
  for (;;) {
    const char* nl = static_cast<const char*>(std::memchr(in.data() + begin, '\n', end - begin));
    if (nl) {
      const size_t e = static_cast<size_t>(nl - in.data());
      answer(begin, e - begin);
      begin = e + 1;
      continue;
    }
    std::memmove(in.data(), in.data() + begin, end - begin);
    end -= begin;
    begin = 0;
    const size_t room = in.size() - simdjson::SIMDJSON_PADDING;
    if (end == room) in.resize(room * 2 + simdjson::SIMDJSON_PADDING);
    const ssize_t n = read(0, in.data() + end, in.size() - simdjson::SIMDJSON_PADDING - end);
    if (n <= 0) break;
    end += static_cast<size_t>(n);
  }
  if (!out.empty() && write(1, out.data(), out.size()) < 0) return 1;
  return sink == 42 ? 1 : 0;
}

// ---------------------------------------------------------------- driving a child

struct Run {
  double seconds;
  long maxRssKb;
  size_t outBytes;
  double cpuSeconds;  // user and system time of the child
};

// In a forked child: becomes argv, or exits with 127.
[[noreturn]] void execChild(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

// Runs argv with `input` written into its standard input through a pipe and
// its standard output read from another. The input is made after the fork
// when `make` is given, so that the child's peak memory is its own and not
// the copy of a parent holding a long line.
// `pipeBytes`: the answers' pipe made that large, for a tool that answers
// faster than a pipe of the default size carries.
Run drive(const std::vector<std::string>& argv, const std::string& given,
          std::string (*make)() = nullptr, int pipeBytes = 0) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::exit(2);
  if (pipeBytes) fcntl(out[0], F_SETPIPE_SZ, pipeBytes);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    execChild(argv);
  }
  close(in[0]);
  close(out[1]);
  const std::string made = make ? make() : std::string();
  const std::string& input = make ? made : given;
  std::thread feeder([&] {
    size_t done = 0;
    while (done < input.size()) {
      const ssize_t n =
          write(in[1], input.data() + done, std::min<size_t>(input.size() - done, 1 << 16));
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(in[1]);
  });
  std::vector<char> buf(pipeBytes ? static_cast<size_t>(pipeBytes) : 1 << 16);
  size_t outBytes = 0;
  for (;;) {
    const ssize_t n = read(out[0], buf.data(), buf.size());
    if (n <= 0) break;
    outBytes += static_cast<size_t>(n);
  }
  close(out[0]);
  feeder.join();
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s exited with status %d\n", argv[0].c_str(), status);
    std::exit(2);
  }
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return {took.count(), usage.ru_maxrss, outBytes, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

Run best(const std::vector<std::string>& argv, const std::string& input, int pipeBytes = 0) {
  Run b = drive(argv, input, nullptr, pipeBytes);
  for (int i = 0; i < 2; ++i) {
    const Run r = drive(argv, input, nullptr, pipeBytes);
    if (r.seconds < b.seconds) b = r;
  }
  return b;
}

// ---------------------------------------------------------------- the inputs

constexpr int kCalls = 1000000;

std::string mixedCalls(bool failing = true) {
  std::string s;
  char line[96];
  for (int i = 0; i < kCalls; ++i) {
    const int k = i % 10;
    if (k == 9 && !failing)
      std::snprintf(line, sizeof line, "[\"PoniADes\", \"x\", 3]\n");
    else if (k == 9)
      std::snprintf(line, sizeof line, "[\"PoniADes\", \"x\", -1]\n");
    else if (k % 3 == 0)
      std::snprintf(line, sizeof line, "[\"MettiADes\", \"abc%d\", 12]\n", i % 97);
    else if (k % 3 == 1)
      std::snprintf(line, sizeof line, "[\"FmtNum\", %d.%02d, 12, 2]\n", i % 100000, i % 97);
    else
      std::snprintf(line, sizeof line, "[\"ToNumber\", \"%d,%02d\"]\n", i % 5000, i % 100);
    s += line;
  }
  return s;
}

std::string repeated(std::string_view line) {
  std::string s;
  s.reserve(line.size() * kCalls);
  for (int i = 0; i < kCalls; ++i) s += line;
  return s;
}

// Pure calls of every kind the threads answer, none erroring alike: a
// host's day of checking, laying out and converting records.
std::string pureCalls(int calls) {
  std::string s;
  char line[160];
  for (int i = 0; i < calls; ++i) {
    const int v = i % 9973;
    switch (i % 16) {
      case 0: std::snprintf(line, sizeof line, "[\"MettiADes\", \"abc%d\", 12]\n", v); break;
      case 1: std::snprintf(line, sizeof line, "[\"FmtNum\", %d.%02d, 12, 2]\n", v, i % 97); break;
      case 2: std::snprintf(line, sizeof line, "[\"ToNumber\", \"%d,%02d\"]\n", v, i % 100); break;
      case 3: std::snprintf(line, sizeof line, "[\"Num2Let\", %d.%02d]\n", v, i % 100); break;
      case 4: std::snprintf(line, sizeof line, "[\"Dat2Str\", {\"$\":\"date\",\"v\":%d}]\n", 30000 + v); break;
      case 5: std::snprintf(line, sizeof line, "[\"Date2Sort\", \"%02d/%02d/2006\"]\n", 1 + i % 28, 1 + i % 12); break;
      case 6: std::snprintf(line, sizeof line, "[\"GetPipeStr\", \"a|b%d|c|d\", 2]\n", v); break;
      case 7: std::snprintf(line, sizeof line, "[\"PipeSost\", \"a|b|c%d|d\", 3, \"x\"]\n", v); break;
      case 8: std::snprintf(line, sizeof line, "[\"Is_CFTest\", \"RSSMRA80A01H501U\"]\n"); break;
      case 9: std::snprintf(line, sizeof line, "[\"Is_PITest\", \"%011d\"]\n", 1000000 + v); break;
      case 10: std::snprintf(line, sizeof line, "[\"Str2Hex\", \"abc%d\"]\n", v); break;
      case 11: std::snprintf(line, sizeof line, "[\"SostChar\", \"a.b.c%d\", \".\", \",\"]\n", v); break;
      case 12: std::snprintf(line, sizeof line, "[\"CalcIVA\", %d.5, 22]\n", v); break;
      case 13: std::snprintf(line, sizeof line, "[\"DOW\", \"%02d/03/2007\"]\n", 1 + i % 28); break;
      case 14: std::snprintf(line, sizeof line, "[\"PoniASin\", \"x%d\", 8]\n", v); break;
      default: std::snprintf(line, sizeof line, "[\"BCheck_EAN\", \"80012345%05d\"]\n", v); break;
    }
    s += line;
  }
  return s;
}

// The threads' figures: a file of pure calls answered with --jobs 1, 2, 4, 8.
void jobsScaling(const std::string& qor) {
  constexpr int kPure = 8000000;
  char path[] = "/tmp/qor_bench_jobs_XXXXXX";
  const int fd = mkstemp(path);
  const std::string calls = pureCalls(kPure);
  if (fd < 0 || write(fd, calls.data(), calls.size()) != static_cast<ssize_t>(calls.size())) std::exit(2);
  close(fd);
  double loads[3] = {};
  getloadavg(loads, 3);
  std::printf("pure calls from a file, %d lines (load average %.1f, %u cores):\n", kPure, loads[0],
              std::thread::hardware_concurrency());
  double one = 0;
  for (const int jobs : {1, 2, 4, 8}) {
    const Run r = best({qor, "--batch", "--regional", "it-IT", "--today", "2007-03-01T10:00:00",
                        "--jobs", std::to_string(jobs), path},
                       {}, 1 << 20);
    const double rate = kPure / r.seconds;
    if (jobs == 1) one = rate;
    std::printf(
        "  --jobs %d: %9.0f calls/s, %5.2f times one thread's, %.2f of %d threads (goal 0.7), "
        "CPU %.2f s (%.0f ns a call)\n",
        jobs, rate, rate / one, rate / one / jobs, jobs, r.cpuSeconds, r.cpuSeconds / kPure * 1e9);
  }
  unlink(path);
}

// ---------------------------------------------------------------- long lines

// JSON text of UTF-8 prose: quotes, backslashes and control characters escaped.
std::string jsonText(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char u[8];
      std::snprintf(u, sizeof u, "\\u%04x", c);
      out += u;
    } else {
      out += c;
    }
  }
  return out + '"';
}

// n characters of Italian prose (accented letters, tabs, ampersands, double
// blanks), or a record of n characters in fields of a hundred.
std::string longProse(size_t n) {
  static const char16_t piece[] = u"l'IVA \u00E8 dovuta  sul totale & netto,\tperch\u00E9 la fattura \u00E8 emessa.  ";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = piece[i % (sizeof piece / sizeof piece[0] - 1)];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string longRecord(size_t n) {
  std::string out;
  out.reserve(n);
  while (out.size() < n) out += std::string(99, 'x') + "|";
  out.resize(n);
  return out;
}

// Runs argv with standard input from the file and the answers to /dev/null,
// seven times: the least seconds and the least minor page faults of a run.
// What the tool itself does, without the copying of a pipe, which on some
// machines grows with the size of a write.
struct FileRun {
  double seconds = 1e30;
  long faults = 0;
};

FileRun fromFile(std::vector<std::string> argv, const std::string& input) {
  // In memory where there is a tmpfs, so that no write-back of the file runs
  // beside the tool.
  std::string path = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  path += "/qor_bench_long_XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0 || write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) std::exit(2);
  close(fd);
  argv.push_back(path);
  FileRun best;
  best.faults = -1;
  for (int round = 0; round < 7; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execChild(argv);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(2);
    best.seconds = std::min(best.seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (best.faults < 0 || usage.ru_minflt < best.faults) best.faults = usage.ru_minflt;
  }
  unlink(path.c_str());
  return best;
}

// The least a batch line of SostPipeStr moves, done bare in this process:
// the record's characters widened to UTF-16, copied around the new field,
// and the result and the record narrowed again for the answer. The seconds
// a line, the best of many. Data moved and nothing else grows with the
// caches, not the input: its growth is what the members' would be if they
// did no work on each character.
volatile char passesSink;

double barePasses(size_t n) {
  const std::string line(n, 'x');
  std::u16string arg(n, u'\0'), result(n + 5, u'\0');
  std::string out(2 * n + 16, '\0');
  // Sixteen characters a step, as fast as the machine moves them (n is a
  // multiple of 16).
  auto widen = [](const char* from, size_t count, char16_t* to) {
    for (size_t i = 0; i < count; i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(v, _mm_setzero_si128()));
    }
  };
  auto narrow = [](const char16_t* from, size_t count, char* to) {
    for (size_t i = 0; i < count; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(a, b));
    }
  };
  auto once = [&] {
    widen(line.data(), n, arg.data());
    std::memcpy(result.data(), arg.data(), 400 * 2);
    std::memcpy(result.data() + 400, u"nuovo", 5 * 2);
    std::memcpy(result.data() + 405, arg.data() + 500, (n - 500) * 2);
    narrow(result.data(), n, out.data());
    narrow(arg.data(), n, out.data() + n);
    passesSink = out[n / 2];
  };
  const int rounds = static_cast<int>(100000000 / n);
  double best = 1e30;
  for (int r = 0; r < 7; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) once();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds);
  }
  return best;
}

// The text and record members on lines of 100,000 and 1,000,000 characters,
// through the batch: the time a line (a run over 100 million characters, as
// 1,000 lines or as 100, so that the start-up weighs the same in both), how it
// grows for ten times the input (the goal: at most 11), and the fresh pages a
// line faults in (a heap that gives its memory back after every long line).
int longLines(const std::string& qor) {
  struct Case {
    const char* name;
    bool record;
    const char* rest;  // the arguments after the long one
  };
  const Case cases[] = {
      {"SostChar", false, ", \"'\u00e8\u00e9,.\", \"`ee\""},
      {"SostLoChar", false, ""},
      {"FixAmper", false, ""},
      {"CompSpac", false, ""},
      {"PipeSost", true, ", 5, \"nuovo\""},
      {"SostPipeStr", true, ", 5, \"nuovo\""},
      {"GetPipeStr", true, ", 5"},
      {"PipeCount", true, ""},
  };
  const std::vector<std::string> tool = {qor, "--batch", "--regional", "it-IT"};
  std::printf("%-12s %11s %11s %7s %14s  %s\n", "member", "100k (us)", "1M (us)", "ratio",
              "faults a line", "qor --batch FILE, goal <= 11");
  int missed = 0;
  for (const Case& c : cases) {
    double perLine[2], faults[2];
    for (int k = 0; k < 2; ++k) {
      const size_t n = k == 0 ? 100000 : 1000000;
      const int lines = k == 0 ? 1000 : 100;
      const std::string arg = jsonText(c.record ? longRecord(n) : longProse(n));
      const std::string line = std::string("[\"") + c.name + "\", " + arg + c.rest + "]\n";
      std::string input;
      input.reserve(line.size() * lines);
      for (int i = 0; i < lines; ++i) input += line;
      const FileRun r = fromFile(tool, input);
      perLine[k] = r.seconds / lines;
      faults[k] = static_cast<double>(r.faults) / lines;
    }
    const double ratio = perLine[1] / perLine[0];
    missed += ratio > 11;
    std::printf("%-12s %11.1f %11.1f %7.1f %6.0f %7.0f  %s\n", c.name, perLine[0] * 1e6,
                perLine[1] * 1e6, ratio, faults[0], faults[1], ratio <= 11 ? "met" : "missed");
  }
  const double bare[2] = {barePasses(100000), barePasses(1000000)};
  std::printf("%-12s %11.1f %11.1f %7.1f %14s  %s\n", "BarePasses", bare[0] * 1e6, bare[1] * 1e6,
              bare[1] / bare[0], "", "peer: SostPipeStr's data moved, no work");
  return missed ? 1 : 0;
}

std::string selfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) std::exit(2);
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "--bare") return bareLoop();
  signal(SIGPIPE, SIG_IGN);
  const std::string self = selfPath();
  const std::string qor = argc > 1 ? argv[1] : self.substr(0, self.rfind('/')) + "/../qor";
  const std::vector<std::string> tool = {qor, "--batch", "--regional", "it-IT"};
  if (argc > 1 && std::string_view(argv[1]) == "--long") {
    return longLines(argc > 2 ? argv[2] : self.substr(0, self.rfind('/')) + "/../qor");
  }
  if (argc > 1 && std::string_view(argv[1]) == "--jobs") {
    jobsScaling(argc > 2 ? argv[2] : self.substr(0, self.rfind('/')) + "/../qor");
    return 0;
  }

  // Memory: the idle tool's resident set, then one long line each.
  const Run idle = drive(tool, "[\"MettiADes\", \"a\", 2]\n");
  auto memory = [&](const char* what, std::string (*make)()) {
    const Run r = drive(tool, {}, make);
    const size_t bytes = make().size();
    const double extra =
        (static_cast<double>(r.maxRssKb) - static_cast<double>(idle.maxRssKb)) * 1024;
    std::printf(
        "%s: %zu bytes of input, peak %ld KiB (idle %ld KiB): %.2f bytes of memory a byte\n", what,
        bytes, r.maxRssKb, idle.maxRssKb, extra / static_cast<double>(bytes));
  };
  memory("a long argument list (25 million small numbers, answered 450)", [] {
    std::string list = "[\"MettiADes\"";
    while (list.size() < 50000000) list += ",1";
    return list + "]\n";
  });
  memory("a long text (50 million characters, written back)", [] {
    std::string text = "[\"MettiADes\", \"";
    text.append(50000000, 'a');
    return text + "\", 3]\n";
  });
  const std::string mixed = mixedCalls();
  const Run q = best(tool, mixed);
  const Run bare = best({self, "--bare"}, mixed);
  std::printf(
      "mixed calls through a pipe: qor %.0f calls/s, bare simdjson loop %.0f calls/s, ratio %.2f\n",
      kCalls / q.seconds, kCalls / bare.seconds, q.seconds / bare.seconds);

  const std::string succeeding = mixedCalls(false);
  const Run qs = best(tool, succeeding);
  const Run bares = best({self, "--bare"}, succeeding);
  std::printf(
      "the same, the tenth call succeeding: qor %.0f calls/s, bare simdjson loop %.0f calls/s, "
      "ratio %.2f\n",
      kCalls / qs.seconds, kCalls / bares.seconds, qs.seconds / bares.seconds);

  const Run ok = best(tool, repeated("[\"PoniADes\", \"x\", 3]\n"));
  const Run failing = best(tool, repeated("[\"PoniADes\", \"x\", -1]\n"));
  std::printf(
      "PoniADes: succeeding %.0f calls/s, failing %.0f calls/s, cost ratio failing/succeeding "
      "%.2f\n",
      kCalls / ok.seconds, kCalls / failing.seconds, failing.seconds / ok.seconds);

  jobsScaling(qor);
  return 0;
}
