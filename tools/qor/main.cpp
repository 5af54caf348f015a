// qor: calls the members of Cl_QOR by name from the shell, one call from the
// command line or many as JSON Lines on standard input.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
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

// Goes to standard error after a problem and to standard output for a bare --help. The options
// here have to be kept in step with the loop in main by hand.
constexpr const char* kUsageText =
    "usage: qor [--regional NAME[;FIELD=VALUE...]] [--today YYYY-MM-DDTHH:MM:SS] MODE\n"
    "  NAME [ARG...]     call one member, each ARG a text; print the result\n"
    "  --batch           JSON Lines calls [\"Name\", arg, ...] on standard input\n"
    "  --list            every member with its signature, in interface order\n"
    "  --list --by-name  the same, sorted by name\n"
    "  --help NAME       the signature of one member and what it does\n"
    "  --help, -h        this text\n"
    "  --version         the version of qor\n"
    "  reg ...           the prefix's registry (qor reg alone for its usage)\n";

// Returns the status as well as printing, so that main can leave with a single return statement at
// each bad word.
int usage(const std::string& problem) {
  std::fprintf(stderr, "qor: %s\n%s", problem.c_str(), kUsageText);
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
  // The temporary string with the parentheses lives until the whole call ends, so its c_str()
  // stays valid while fprintf reads it.
  std::fprintf(stderr, "error %d: %s%s\n", static_cast<int>(e.number()), e.what(),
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

// Checks the bytes, then converts, then looks the member up, then calls: each step relies on the
// one before, and each failure returns its own message and status 1.
int callOne(Cl_QOR& object, std::string_view name, const std::vector<std::string_view>& rawArgs) {
  if (const auto bad = notUtf8(name, rawArgs))
    return automationFailure(AutomationError(kInvalidCall), *bad);
  std::vector<Variant> args;
  args.reserve(rawArgs.size());
  // The words are passed as texts whatever they look like: 12 goes in as the text "12", and any
  // conversion is left to the call.
  for (std::string_view a : rawArgs) args.emplace_back(fromUtf8(a));
  const Text member = fromUtf8(name);
  // Looked up ahead of the call so that the message can quote the name and point to --list.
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
    // std::bad_alloc derives from std::exception, so this handler must stay above the general one,
    // or a lack of memory would be reported as error 51.
    return automationFailure(AutomationError(kOutOfMemory));
  } catch (const std::exception& e) {
    // A fault of the library, not of the call.
    std::fprintf(stderr, "error 51: Internal error: %s\n", e.what());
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

int help(std::string_view name) {
  if (const auto bad = notUtf8(name, {}))
    return automationFailure(AutomationError(kInvalidCall), *bad);
  const dispatch::Member* m = dispatch::find(fromUtf8(name));
  // The collection's table is searched when Cl_QOR has no such member, so a name found in both
  // shows the one of Cl_QOR.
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

}  // namespace

int main(int argc, char** argv) {
  // Taken before any option is read, and just as the first word: after an option, "reg" would be
  // read as a member's name. With nothing after it the count passed is 0, which prints the
  // registry usage.
  if (argc > 1 && std::string_view(argv[1]) == "reg") return tool::regCommand(argc - 2, argv + 2);
  const std::vector<std::string_view> argvs(argv + 1, argv + argc);
  // The options may stand on either side of the mode; in a single call
  // everything after the member's name is an argument.
  enum class Mode { None, Call, Batch, List, Help, Usage, Version } mode = Mode::None;
  std::string_view name;
  std::vector<std::string_view> callArgs;
  std::optional<double> today;
  bool regionalGiven = false;
  bool byName = false;
  for (size_t i = 0; i < argvs.size(); ++i) {
    const std::string_view a = argvs[i];
    // Takes the next word as the option's value, even one that starts with a dash, and moves i
    // past it. For "--today X --list", i goes from 0 to 1 here and the loop's own step takes it to
    // 2. At the end of the words it returns nothing and leaves i alone.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argvs.size()) return std::nullopt;
      return argvs[++i];
    };
    // Refuses any second mode, including the same one twice.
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
      // The form has exactly 19 characters, so a date alone, with 10, is refused whatever
      // isoSerial makes of it. Testing v first keeps the size from being read when no word
      // followed.
      if (!v || !today || v->size() != 19)
        return usage("--today needs a date and time as YYYY-MM-DDTHH:MM:SS");
    } else if (a == "--batch" || a == "--list" || a == "--version") {
      const Mode m = a == "--batch" ? Mode::Batch : a == "--list" ? Mode::List : Mode::Version;
      if (!setMode(m)) return usage("one mode only");
    } else if (a == "--by-name") {
      byName = true;
    } else if (a == "--help" || a == "-h") {
      // With a member's name, that member; alone, the usage.
      const bool named = i + 1 < argvs.size() && !argvs[i + 1].starts_with("-");
      // In "--help --list" the next word starts with a dash, so this becomes the plain usage mode
      // and --list is then refused as a second one.
      if (!setMode(named ? Mode::Help : Mode::Usage)) return usage("one mode only");
      // Dereferenced without a test because named is true just when a next word exists.
      if (named) name = *value();
    } else if (a.starts_with("-")) {
      return usage("unknown option '" + std::string(a) + "'");
    } else {
      if (!setMode(Mode::Call)) return usage("unexpected '" + std::string(a) + "'");
      name = a;
      // Words after the name are copied unread, so "qor NAME --list" passes the text "--list" to
      // the member. The break below keeps the loop from taking them as options.
      callArgs.assign(argvs.begin() + static_cast<std::ptrdiff_t>(i) + 1, argvs.end());
      break;
    }
  }
  // Tested after the loop because --by-name may come before --list.
  if (byName && mode != Mode::List) return usage("--by-name goes with --list");

  // Settings from the environment that cannot be read stop the tool before
  // any call (the library would refuse every conversion with error 5).
  if (const char* env = std::getenv("QOR_REGIONAL"); !regionalGiven && env && *env) {
    // An empty variable counts as unset, and --regional on the command line makes its content
    // irrelevant. The parse is a check alone: its result is dropped. It stands before the switch,
    // so it also stops --list and --help.
    std::string problem;
    if (!parseRegional(env, &problem)) {
      std::fprintf(stderr, "qor: QOR_REGIONAL: %s\n", problem.c_str());
      return kUsage;
    }
  }

  // Modes that call no member answer and return here, before a platform is built; Call and Batch
  // go on below.
  switch (mode) {
    case Mode::None:
      return usage("a mode is needed");
    case Mode::Usage:
      std::fputs(kUsageText, stdout);
      return finish();
    case Mode::Version:
      std::fputs("qor " QOR_VERSION "\n", stdout);
      return finish();
    case Mode::List:
      return list(byName);
    case Mode::Help:
      return help(name);
    case Mode::Call:
    case Mode::Batch:
      break;
  }

  const bool batch = mode == Mode::Batch;
  // The first argument turns on recording of the user interface, so a single call shows its
  // message boxes and a batch reports them. An empty today leaves the clock running.
  tool::ToolPlatform platform(batch, today);
  setCurrentPlatform(&platform);
  int status;
  {
    // The inner block destroys the object while its platform is still alive and current.
    Cl_QOR object(platform);
    status = batch ? tool::runBatch(object, platform) : callOne(object, name, callArgs);
  }
  // The registered pointer refers to a local variable, so it is cleared before main returns and
  // the platform goes away.
  setCurrentPlatform(nullptr);
  return status;
}
