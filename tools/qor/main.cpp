// qor: calls the members of Cl_QOR by name from the shell, one call from the
// command line or many as JSON Lines from files or standard input.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "heap.h"
#include "options.h"
#include "progress.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "qor/version.h"
#include "reg.h"
#include "tool_platform.h"
#include "values.h"

namespace {

using namespace qor;

// Exit status for a command line that cannot be used, or a QOR_REGIONAL that cannot be read; calls
// that fail and output that cannot be written give 1 instead.
constexpr int kUsage = 2;

// A usage error: one line, and where the usage is.
int usage(const std::string& problem) {
  std::fprintf(stderr, "qor: %s; see qor --help\n", problem.c_str());
  return kUsage;
}

// Standard output, checked: a result that could not be written is a failure.
int finish() {
  // The flush brings out errors of text still in the buffer; ferror remembers a write that failed
  // earlier, which a flush with nothing left to do would not report.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "qor: cannot write the result: %s\n", std::strerror(errno));
  return 1;
}

int automationFailure(const AutomationError& e, const std::string& detail = {}) {
  std::fprintf(stderr, "qor: error %d: %s%s\n", static_cast<int>(e.number()), e.what(),
               detail.empty() ? "" : (" (" + detail + ")").c_str());
  return 1;
}

std::string noMember(std::string_view name) {
  return "no member '" + std::string(name) + "'; see qor --list";
}

// Written by length and not as a C string, so a NUL character inside a result does not cut the
// line short.
void printLine(const Text& t) {
  std::string s = toUtf8(t);
  s += '\n';
  std::fwrite(s.data(), 1, s.size(), stdout);
}

// The texts of a call, refused as the batch refuses them when they are not
// UTF-8 (error 5).
std::optional<std::string> notUtf8(std::string_view name,
                                   const std::vector<std::string_view>& args) {
  // utf8Error counts from 0 and gives npos for good text; the message counts from 1, so a bad
  // first byte is reported as byte 1.
  auto at = [](std::string_view s, const std::string& what) -> std::optional<std::string> {
    const size_t bad = utf8Error(s);
    if (bad == std::string_view::npos) return std::nullopt;
    return what + " is not valid UTF-8 at byte " + std::to_string(bad + 1);
  };
  if (auto e = at(name, "the member name")) return e;
  for (size_t i = 0; i < args.size(); ++i)
    if (auto e = at(args[i], "argument " + std::to_string(i + 1))) return e;
  return std::nullopt;
}

int callOne(Cl_QOR& object, std::string_view name, const std::vector<std::string_view>& rawArgs) {
  if (const auto bad = notUtf8(name, rawArgs))
    return automationFailure(AutomationError(kInvalidCall), *bad);
  std::vector<Variant> args;
  args.reserve(rawArgs.size());
  for (std::string_view a : rawArgs) args.emplace_back(fromUtf8(a));
  const Text member = fromUtf8(name);
  if (!dispatch::find(member))
    return automationFailure(AutomationError(kNoSuchMember), noMember(name));
  try {
    const Variant result = dispatch::call(object, member, args);
    // Values without a text form are shown as the batch would write them.
    if (result.isArray() || result.isObject() || result.isError()) {
      std::string s = tool::jsonOf(result);
      s += '\n';
      std::fwrite(s.data(), 1, s.size(), stdout);
    } else {
      printLine(textForm(result));
    }
  } catch (const AutomationError& e) {
    return automationFailure(e);
  } catch (const std::bad_alloc&) {
    return automationFailure(AutomationError(kOutOfMemory));
  } catch (const std::exception& e) {
    // A fault of the library, not of the call.
    std::fprintf(stderr, "qor: error 51: Internal error: %s\n", e.what());
    return 1;
  }
  return finish();
}

// The members of Cl_QOR, then those of the batch's Col_QOR.
int list(bool byName) {
  // The name is kept beside the signature just as the sort key; the signature alone is printed.
  // Without --by-name the order is that of the two tables, one after the other.
  std::vector<std::pair<Text, Text>> all;  // name and signature
  for (const auto& m : dispatch::members()) all.emplace_back(m.name, dispatch::signature(m));
  for (const auto& c : tool::collectionMembers()) all.emplace_back(c.name, c.signature);
  if (byName)
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return lower(a.first) < lower(b.first); });
  for (const auto& [name, signature] : all) printLine(signature);
  return finish();
}

// A member's signature and what it does; "reg" and "batch" are the usage of
// those modes.
int help(std::string_view name) {
  if (name == "reg" || name == "batch") {
    std::fputs((name == "reg" ? tool::regUsageText() : tool::batchUsageText()).c_str(), stdout);
    return finish();
  }
  if (const auto bad = notUtf8(name, {}))
    return automationFailure(AutomationError(kInvalidCall), *bad);
  const dispatch::Member* m = dispatch::find(fromUtf8(name));
  if (const tool::CollectionMember* c = m ? nullptr : tool::findCollectionMember(fromUtf8(name))) {
    printLine(c->signature);
    std::printf("  %s\n", c->doc);
    return finish();
  }
  if (!m) return automationFailure(AutomationError(kNoSuchMember), noMember(name));
  printLine(dispatch::signature(*m));
  if (*m->doc) std::printf("  %s\n", m->doc);
  return finish();
}

// The files of a batch opened before any call, so that a name that cannot be
// read stops the batch before it answers anything; "-" is standard input.
struct BatchFiles {
  std::vector<tool::BatchInput> inputs;
  bool regular = true;  // every input a regular file
  uint64_t bytes = 0;   // their sizes

  ~BatchFiles() {
    for (const auto& in : inputs)
      if (in.fd != 0) ::close(in.fd);
  }

  // 0, or the exit status of a file that cannot be opened (said).
  int open(const std::vector<std::string_view>& names) {
    const std::vector<std::string_view> all = names.empty() ? std::vector<std::string_view>{"-"} : names;
    for (std::string_view n : all) {
      const std::string name(n);
      const int fd = name == "-" ? 0 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        std::fprintf(stderr, "qor: cannot read %s: %s\n", name.c_str(), std::strerror(errno));
        return 1;
      }
      inputs.push_back({fd, name == "-" ? std::string() : name});
      struct stat st{};
      if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes += static_cast<uint64_t>(st.st_size);
      } else {
        regular = false;
      }
    }
    return 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  tool::keepLargeBlocks();
  // Options as getopt_long takes them ("--regional=it-IT" or "--regional
  // it-IT", "--" last), in its "+" mode: they end at the first word that is
  // not one, so that everything after a member's name is an argument of the
  // call, "-5" too.
  enum class Mode { None, Call, Batch, List, Help, Version } mode = Mode::None;
  std::optional<double> today;
  bool regionalGiven = false;
  bool byName = false;
  std::optional<unsigned> jobs;
  tool::ProgressMode progress = tool::ProgressMode::Auto;
  auto setMode = [&](Mode m) {
    if (mode != Mode::None) return false;
    mode = m;
    return true;
  };
  std::string shortOptions;
  const std::vector<option> longOptions = tool::longOptions(tool::toolOptions(), shortOptions);
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr)) != -1;) {
    switch (c) {
      case tool::kOptRegional: {
        std::string problem;
        const std::optional<Regional> settings = parseRegional(optarg, &problem);
        if (!settings) return usage("--regional: " + problem);
        setRegional(*settings);
        regionalGiven = true;
        break;
      }
      case tool::kOptToday:
        today = tool::isoSerial(optarg);
        if (!today || std::strlen(optarg) != 19)
          return usage("--today needs a date and time as YYYY-MM-DDTHH:MM:SS");
        break;
      case tool::kOptBatch:
      case tool::kOptList:
      case tool::kOptVersion:
      case tool::kOptHelp:
        if (!setMode(c == tool::kOptBatch  ? Mode::Batch
                     : c == tool::kOptList ? Mode::List
                     : c == tool::kOptHelp ? Mode::Help
                                           : Mode::Version))
          return usage("one mode only");
        break;
      case tool::kOptByName:
        byName = true;
        break;
      case tool::kOptJobs: {
        // 0 to kMostJobs, in decimal digits only.
        constexpr unsigned kMostJobs = 1024;
        const std::string_view n(optarg);
        unsigned v = 0;
        const auto [end, problem] = std::from_chars(n.data(), n.data() + n.size(), v);
        if (n.empty() || problem != std::errc() || end != n.data() + n.size() || v > kMostJobs)
          return usage("--jobs needs a number of threads from 0 (one for each core) to 1024");
        jobs = v;
        break;
      }
      case tool::kOptProgress:
      case tool::kOptNoProgress:
        progress = c == tool::kOptProgress ? tool::ProgressMode::On : tool::ProgressMode::Off;
        break;
      case ':':
        return usage(optopt == tool::kOptRegional ? "--regional needs a name"
                     : optopt == tool::kOptJobs
                         ? "--jobs needs a number of threads from 0 (one for each core) to 1024"
                         : "--today needs a date and time as YYYY-MM-DDTHH:MM:SS");
      default:
        return usage(tool::refusedOption(argc, argv, tool::toolOptions()));
    }
  }
  std::vector<std::string_view> words(argv + optind, argv + argc);
  std::string_view name;
  bool named = false;  // help with a name
  if (mode == Mode::None) {
    if (words.empty()) return usage("a mode is needed");
    if (words[0] == "reg") return tool::regCommand(argc - optind, argv + optind, progress);
    if (words[0] == "help") {
      mode = Mode::Help;
      words.erase(words.begin());
    } else {
      mode = Mode::Call;
      name = words[0];
      words.erase(words.begin());
    }
  }
  if (byName && mode != Mode::List) return usage("--by-name goes with --list");
  if (jobs && mode != Mode::Batch) return usage("--jobs goes with --batch");
  if (mode == Mode::Help) {
    if (words.size() > 1) return usage("help takes one name, not '" + std::string(words[1]) + "'");
    if (!words.empty()) name = words[0], named = true;
  } else if (!words.empty() && mode != Mode::Call && mode != Mode::Batch) {
    return usage("unexpected '" + std::string(words[0]) + "'");
  }

  // Settings from the environment that cannot be read stop the tool before
  // any call (the library would refuse every conversion with error 5).
  if (const char* env = std::getenv("QOR_REGIONAL"); !regionalGiven && env && *env) {
    std::string problem;
    if (!parseRegional(env, &problem)) {
      std::fprintf(stderr, "qor: QOR_REGIONAL: %s\n", problem.c_str());
      return kUsage;
    }
  }

  switch (mode) {
    case Mode::None:
    case Mode::Call:
    case Mode::Batch:
      break;
    case Mode::Version:
      std::fputs("qor " QOR_VERSION "\n", stdout);
      return finish();
    case Mode::List:
      return list(byName);
    case Mode::Help:
      if (!named) {
        std::fputs(tool::usageText().c_str(), stdout);
        return finish();
      }
      return help(name);
  }

  const bool batch = mode == Mode::Batch;
  BatchFiles files;
  if (batch) {
    if (const int status = files.open(words)) return status;
  }
  tool::ToolPlatform platform(batch, today);
  setCurrentPlatform(&platform);
  int status;
  {
    Cl_QOR object(platform);
    if (batch) {
      tool::Progress line(progress, files.regular, files.bytes, "qor", "lines");
      status = tool::runBatch(object, platform, files.inputs, 1, line.active() ? &line : nullptr,
                              tool::batchThreads(jobs.value_or(1)));
    } else {
      status = callOne(object, name, words);
    }
  }
  setCurrentPlatform(nullptr);
  return status;
}
