// qor: calls the members of Cl_QOR by name from the shell, one call from the
// command line or many as JSON Lines on standard input.
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "tool_platform.h"
#include "values.h"

namespace {

using namespace qor;

constexpr int kUsage = 2;

int usage(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "qor: %s\n", problem.c_str());
  std::fputs(
      "usage: qor [--regional NAME] [--today YYYY-MM-DDTHH:MM:SS] MODE\n"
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
  const std::vector<std::string_view> argvs(argv + 1, argv + argc);
  size_t i = 0;
  std::optional<double> today;
  while (i < argvs.size() && (argvs[i] == "--regional" || argvs[i] == "--today")) {
    const std::string option(argvs[i]);
    if (i + 1 >= argvs.size()) return usage(option + " needs a value");
    const std::string_view value = argvs[i + 1];
    i += 2;
    if (option == "--regional") {
      const Regional* preset = regionalPreset(value);
      if (!preset) return usage("unknown regional settings '" + std::string(value) + "'");
      setRegional(*preset);
    } else {
      today = tool::isoSerial(value);
      if (!today || value.size() != 19)
        return usage("--today needs a date and time as YYYY-MM-DDTHH:MM:SS");
    }
  }
  if (i >= argvs.size()) return usage("");
  const std::string_view mode = argvs[i++];
  const std::vector<std::string_view> rest(argvs.begin() + static_cast<std::ptrdiff_t>(i),
                                           argvs.end());

  if (mode == "--list") {
    if (!rest.empty()) return usage("--list takes nothing more");
    for (const auto& m : dispatch::members()) printLine(dispatch::signature(m));
    return 0;
  }
  if (mode == "--help") {
    if (rest.size() != 1) return usage("--help takes one member name");
    const dispatch::Member* m = dispatch::find(fromUtf8(rest[0]));
    if (!m) return automationFailure(AutomationError(kNoSuchMember));
    printLine(dispatch::signature(*m));
    return 0;
  }

  const bool batch = mode == "--batch";
  if (batch && !rest.empty()) return usage("--batch takes its calls on standard input");
  if (!batch && mode.starts_with("--")) return usage("unknown option '" + std::string(mode) + "'");

  tool::ToolPlatform platform(batch, today);
  setCurrentPlatform(&platform);
  int status;
  {
    Cl_QOR object(platform);
    status = batch ? tool::runBatch(object, platform) : callOne(object, mode, rest);
  }
  setCurrentPlatform(nullptr);
  std::fflush(stdout);
  return status;
}
