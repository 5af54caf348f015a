// Every member by name with arguments made from the input: the first bytes
// choose the regional preset, the member and how many arguments it gets, the
// rest give each argument's kind and value. A call returns or raises an
// AutomationError; anything else is a fault. Texts stay within 200 code units
// and integers within a few times the 16-bit range, so that no member is asked
// for gigabytes (Repl with 32767 repetitions of 200 units is 13 MB).
//
// The platform answers message boxes at once without showing them, does not
// beep, send keys or start programs, has a fixed clock, and keeps every path a
// member maps inside a scratch folder, made on first use and removed at exit.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "qor/automation.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "qor/host.h"
#include "qor/platform.h"
#include "tools/qor/values.h"

namespace {

std::string created;  // the scratch folder once made, for the removal

void removeScratch() {
  std::error_code ec;
  if (!created.empty()) std::filesystem::remove_all(created, ec);
}

// Made on the first path a member maps, so that runs of members that never
// reach the file system leave nothing behind, even when they stop on a fault
// (a sanitizer report ends the process without exit handlers).
const std::string& scratch() {
  if (created.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qor-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    // The drive the prefix stands for, and the place for paths from elsewhere.
    for (const char* sub : {"/drive_c", "/outside"}) {
      std::error_code ec;
      std::filesystem::create_directory(pattern + sub, ec);
    }
    created = pattern;
    std::atexit(removeScratch);
  }
  return created;
}

// The drive and the place for paths from elsewhere, emptied.
void emptyFolders() {
  if (created.empty()) return;
  for (const char* sub : {"/drive_c", "/outside"}) {
    const std::string folder = created + sub;
    std::error_code ec;
    if (std::filesystem::is_empty(folder, ec) && !ec) continue;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directory(folder, ec);
  }
}

// A fault found here ends the process at once: the scratch folder goes first.
[[noreturn]] void fault() {
  removeScratch();
  __builtin_trap();
}

class QuietPlatform : public qor::LinuxPlatform {
 public:
  explicit QuietPlatform(bool yes) : yes_(yes) {}

  qor::MsgResult messageBox(const qor::Text&, const qor::Text&, qor::MsgIcon,
                            qor::MsgButtons buttons) override {
    if (buttons == qor::MsgButtons::YesNo) return yes_ ? qor::MsgResult::Yes : qor::MsgResult::No;
    return qor::MsgResult::OK;
  }
  void beep() override {}
  void doEvents() override {}
  void sendKeys(const qor::Text&) override {}
  void startProgram(const qor::Text&, int32_t) override {}
  bool downloadToFile(const std::string&, qor::TextView) override { return false; }  // no network
  void listWindow(const qor::Text&, const qor::Text&, const qor::Text&,
                  const std::vector<qor::Text>&) override {}
  double now() override { return 45292.5; }  // 1 January 2024, noon: runs repeat exactly
  std::string prefix() override { return scratch(); }

  // The mapping as the Linux platform does it, then kept inside the scratch
  // folder: a path outside it, or one climbing out with "..", lands below
  // <scratch>/outside.
  std::string hostPath(qor::TextView windowsPath) override {
    const std::string mapped = Platform::hostPath(windowsPath);
    const std::string& root = scratch();
    std::string rest = mapped;
    std::string base = root + "/outside";
    if (mapped.size() > root.size() && mapped.compare(0, root.size(), root) == 0 &&
        mapped[root.size()] == '/') {
      rest = mapped.substr(root.size());
      base = root;
    }
    std::string out = base;
    size_t i = 0;
    while (i < rest.size()) {
      size_t j = rest.find('/', i);
      if (j == std::string::npos) j = rest.size();
      const std::string part = rest.substr(i, j - i);
      if (!part.empty() && part != "." && part != "..") out += "/" + part;
      i = j + 1;
    }
    if (!rest.empty() && rest.back() == '/') out += '/';
    return out;
  }

 private:
  bool yes_;
};

constexpr size_t kMaxText = 200;
constexpr int32_t kMaxInteger = 70000;

// Characters the members treat specially come up often; any code unit can.
constexpr char16_t kAlphabet[] =
    u" 0123456789,.+-&hHEeDd|'\"\t\r\n\0aAbBcxyzZ\u00E0\u00E8\u00E9\u00EC\u00F2\u00F9\u00C0"
    u"\u00C8\u20AC$%/\\:;()[]*?!_@#\u00A0\uFFFD\xD800\xDC00";
constexpr size_t kAlphabetSize = sizeof kAlphabet / sizeof kAlphabet[0] - 1;

qor::Text makeText(FuzzedDataProvider& in) {
  const size_t n = in.ConsumeIntegralInRange<size_t>(0, kMaxText);
  qor::Text t;
  t.reserve(n);
  while (t.size() < n && in.remaining_bytes() > 0) {
    const uint8_t b = in.ConsumeIntegral<uint8_t>();
    if (b < 0xF0)
      t.push_back(kAlphabet[b % kAlphabetSize]);
    else
      t.push_back(in.ConsumeIntegral<char16_t>());
  }
  return t;
}

double makeDouble(FuzzedDataProvider& in) {
  static constexpr double kEdges[] = {
      0.0,      -0.0,         0.5,   -0.5,   1.5,    2.5,
      0.005,    1e15,         1e16,  -1e15,  1e-15,  32767.5,
      -32768.5, 2147483647.5, 1e300, -1e300, 5e-324, 1.7976931348623157e308,
      INFINITY, -INFINITY,    NAN};
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return kEdges[in.ConsumeIntegralInRange<size_t>(0, std::size(kEdges) - 1)];
    case 1: return in.ConsumeIntegralInRange<int32_t>(-kMaxInteger, kMaxInteger) / 100.0;
    case 2: return in.ConsumeFloatingPointInRange<double>(-1e6, 1e6);
    default: {
      uint64_t bits = in.ConsumeIntegral<uint64_t>();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
  }
}

// A single from the same values; beyond its range it is an infinity, as the
// conversion gives on this machine, written out so as not to rely on it.
float makeSingle(FuzzedDataProvider& in) {
  const double d = makeDouble(in);
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
    return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

int32_t makeInteger(FuzzedDataProvider& in) {
  static constexpr int32_t kEdges[] = {0, 1, -1, 2, 255, 256, 32767, 32768, -32768, -32769, 65535};
  if (in.ConsumeBool()) return kEdges[in.ConsumeIntegralInRange<size_t>(0, std::size(kEdges) - 1)];
  return in.ConsumeIntegralInRange<int32_t>(-kMaxInteger, kMaxInteger);
}

qor::Variant makeValue(FuzzedDataProvider& in, int depth);

qor::Variant makeArray(FuzzedDataProvider& in, int depth, qor::VarType element) {
  const int dims = in.ConsumeIntegralInRange<int>(0, 2);
  std::vector<qor::SafeArray::Bound> bounds;
  for (int d = 0; d < dims; ++d)
    bounds.push_back(
        {in.ConsumeIntegralInRange<int32_t>(-2, 3), in.ConsumeIntegralInRange<int32_t>(0, 4)});
  if (bounds.empty()) return qor::Variant(qor::SafeArray());
  qor::SafeArray a(element, bounds);
  for (qor::Variant& v : a.data()) {
    if (element == qor::VarType::String)
      v = qor::Variant(makeText(in));
    else
      v = makeValue(in, depth + 1);
  }
  return qor::Variant(std::move(a));
}

qor::Variant makeValue(FuzzedDataProvider& in, int depth) {
  const int kinds = depth < 2 ? 17 : 13;  // no arrays or objects deeper down
  switch (in.ConsumeIntegralInRange<int>(0, kinds - 1)) {
    case 0: return qor::Variant();
    case 1: return qor::Variant::null();
    case 2: return qor::Variant::missing();
    case 3: return qor::Variant(qor::ErrorValue{in.ConsumeIntegral<int32_t>()});
    case 4: return qor::Variant(in.ConsumeBool());
    case 5: return qor::Variant(in.ConsumeIntegral<int16_t>());
    case 6: return qor::Variant(makeInteger(in));
    case 7: return qor::Variant(makeSingle(in));
    case 8: return qor::Variant(makeDouble(in));
    case 9: return qor::Variant::date(makeDouble(in));
    case 10:
    case 11:
    case 12: return qor::Variant(makeText(in));
    case 13: return qor::Variant(qor::Variant::Object());
    case 14: {
      auto bag = std::make_shared<qor::PropertyBag>();
      const int n = in.ConsumeIntegralInRange<int>(0, 3);
      for (int i = 0; i < n; ++i) bag->set(makeText(in), makeValue(in, depth + 1));
      return qor::Variant(qor::Variant::Object(std::move(bag)));
    }
    case 15: return makeArray(in, depth, qor::VarType::Variant);
    default: return makeArray(in, depth, qor::VarType::String);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const auto& members = qor::dispatch::members();
  if (members.empty()) return 0;

  const bool english = in.ConsumeBool();
  const bool yes = in.ConsumeBool();
  const auto& m = members[in.ConsumeIntegralInRange<size_t>(0, members.size() - 1)];
  // Mostly the declared number of arguments; sometimes fewer or one too many.
  const size_t declared = m.kind == qor::dispatch::Kind::Property ? 1 : m.params.size();
  size_t count = declared;
  if (in.ConsumeIntegralInRange<int>(0, 7) == 0)
    count = in.ConsumeIntegralInRange<size_t>(0, declared + 1);

  std::vector<qor::Variant> args;
  for (size_t i = 0; i < count; ++i) args.push_back(makeValue(in, 0));

  std::string name;
  for (const char16_t* p = m.name; *p; ++p) name.push_back(static_cast<char>(*p));
  // QOR_FUZZ_SHOW=1 prints each call, to see what a saved input does.
  static const bool show = std::getenv("QOR_FUZZ_SHOW") != nullptr;
  if (show) {
    std::string line = name + (english ? " en-US" : " it-IT") + (yes ? " yes" : " no") + " [";
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) line += ',';
      qor::tool::writeVariant(line, args[i]);
    }
    std::fprintf(stderr, "%s]\n", line.c_str());
  }

  qor::setRegional(*qor::regionalPreset(english ? "en-US" : "it-IT"));
  {
    QuietPlatform platform(yes);
    qor::Cl_QOR object(platform);
    try {
      qor::dispatch::call(object, m, args);
    } catch (const qor::AutomationError&) {
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s raised something other than an AutomationError: %s\n",
                   name.c_str(), e.what());
      fault();
    } catch (...) {
      fault();
    }
  }
  // Each run starts without the files of the runs before it, once the
  // object and its platform have closed theirs: a saved input then does
  // alone what it did when found, and files that members append to each
  // other do not grow from run to run until every run crawls. The settings
  // store stays: made afresh on every run, it would cost more than the run.
  emptyFolders();
  return 0;
}
