// qor: calls the members of Cl_QOR by name from the shell, one call from the
// command line or many as JSON Lines on standard input.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "reg.h"
#include "tool_platform.h"
#include "values.h"

namespace {

using namespace qor;

constexpr int kUsage = 2;

int usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "qor: %s\n", problem.c_str());
  std::fputs(
      "usage: qor [--regional NAME[;FIELD=VALUE...]] [--today YYYY-MM-DDTHH:MM:SS] MODE\n"
      "  NAME [ARG...]   call one member, each ARG a text; print the result\n"
      "  --batch         JSON Lines calls [\"Name\", arg, ...] on standard input\n"
      "  --list          every member with its signature\n"
      "  --help NAME     the signature of one member\n",
      stderr);
  return kUsage;
}

int automationFailure(const AutomationError& e) {
  std::fprintf(stderr, "error %d: %s\n", static_cast<int>(e.number()), e.description().c_str());
  return 1;
}

void printLine(const Text& t) {
  std::string s = toUtf8(t);
  s += '\n';
  std::fwrite(s.data(), 1, s.size(), stdout);
}

int callOne(Cl_QOR& object, std::string_view name, const std::vector<std::string_view>& rawArgs) {
  std::vector<Variant> args;
  args.reserve(rawArgs.size());
  for (std::string_view a : rawArgs) args.emplace_back(fromUtf8(a));
  try {
    const Variant result = dispatch::call(object, fromUtf8(name), args);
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
    std::fprintf(stderr, "error 51: Internal error: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "reg") return tool::regCommand(argc - 2, argv + 2);
  const std::vector<std::string_view> argvs(argv + 1, argv + argc);
  // The options may stand on either side of --batch, --list and --help; in a
  // single call everything after the member's name is an argument.
  enum class Mode { None, Call, Batch, List, Help } mode = Mode::None;
  std::string_view name;
  std::vector<std::string_view> callArgs;
  std::optional<double> today;
  bool regionalGiven = false;
  for (size_t i = 0; i < argvs.size(); ++i) {
    const std::string_view a = argvs[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argvs.size()) return std::nullopt;
      return argvs[++i];
    };
    auto setMode = [&](Mode m) {
      if (mode != Mode::None) return false;
      mode = m;
      return true;
    };
    if (a == "--regional") {
      const auto v = value();
      if (!v) return usage("--regional needs a name");
      std::string problem;
      const std::optional<Regional> settings = parseRegional(*v, &problem);
      if (!settings) return usage("--regional: " + problem);
      setRegional(*settings);
      regionalGiven = true;
    } else if (a == "--today") {
      const auto v = value();
      if (v) today = tool::isoSerial(*v);
      if (!v || !today || v->size() != 19)
        return usage("--today needs a date and time as YYYY-MM-DDTHH:MM:SS");
    } else if (a == "--batch" || a == "--list") {
      if (!setMode(a == "--batch" ? Mode::Batch : Mode::List)) return usage("one mode only");
    } else if (a == "--help") {
      const auto v = value();
      if (!v) return usage("--help needs a member name");
      if (!setMode(Mode::Help)) return usage("one mode only");
      name = *v;
    } else if (a.starts_with("--")) {
      return usage("unknown option '" + std::string(a) + "'");
    } else {
      if (!setMode(Mode::Call)) return usage("unexpected '" + std::string(a) + "'");
      name = a;
      callArgs.assign(argvs.begin() + static_cast<std::ptrdiff_t>(i) + 1, argvs.end());
      break;
    }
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
      return usage("");
    case Mode::List:
      for (const auto& m : dispatch::members()) printLine(dispatch::signature(m));
      return 0;
    case Mode::Help: {
      const dispatch::Member* m = dispatch::find(fromUtf8(name));
      if (!m) return automationFailure(AutomationError(kNoSuchMember));
      printLine(dispatch::signature(*m));
      return 0;
    }
    case Mode::Call:
    case Mode::Batch:
      break;
  }

  const bool batch = mode == Mode::Batch;
  tool::ToolPlatform platform(batch, today);
  setCurrentPlatform(&platform);
  int status;
  {
    Cl_QOR object(platform);
    status = batch ? tool::runBatch(object, platform) : callOne(object, name, callArgs);
  }
  setCurrentPlatform(nullptr);
  std::fflush(stdout);
  return status;
}
