// qor reg import [--progress|--no-progress] FILE | export [--regedit4] KEY [FILE]
//         | query KEY [VALUE]
//
// Moves settings between a Windows machine and the prefix (.reg files in the
// "Windows Registry Editor Version 5.00" and "REGEDIT4" forms) and shows what
// the prefix holds. Paths of files are host paths, given to the system as
// they are.
#include "reg.h"

#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "platform/file_replace.h"
#include "platform/key_names.h"
#include "progress.h"
#include "qor/platform.h"
#include "qor/reg_file.h"

namespace qor::tool {

namespace {

constexpr int kFailure = 1;
constexpr int kUsage = 2;

// A usage error: one line, and where the usage is.
int usage(const std::string& problem) {
  std::fprintf(stderr, "qor reg: %s; see qor reg --help\n", problem.c_str());
  return kUsage;
}

int failure(const std::string& what) {
  std::fprintf(stderr, "qor reg: %s\n", what.c_str());
  return kFailure;
}

void writeOut(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

// Standard output, checked: what could not be written is a failure, said.
int written() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return failure(std::string("cannot write the result: ") + std::strerror(errno));
}

int importFile(Registry& registry, const char* file, ProgressMode mode) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return failure(std::string("cannot read ") + file);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  struct stat st{};
  const bool regular = ::stat(file, &st) == 0 && S_ISREG(st.st_mode);
  // The percent is of the file's changes applied, standing for its bytes.
  Progress progress(mode, regular, bytes.size(), "qor reg", "keys");
  RegImportObserver observer;
  if (progress.active())
    observer = [&](size_t, size_t applied, size_t changes) { progress.step(bytes.size() * applied / changes); };
  try {
    importRegFile(registry, bytes, observer);
  } catch (const RegFileError& e) {
    progress.finish();
    return failure(std::string(file) + ":" + std::to_string(e.line()) + ": " + e.what());
  }
  return 0;
}

int writeWhole(const std::string& file, const std::string& bytes);

mode_t currentUmask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

int exportKey(Registry& registry, const std::vector<std::string_view>& rest, RegFileFormat format) {
  if (rest.empty() || rest.size() > 2) return usage("export takes KEY and optionally FILE");
  const Text key = fromUtf8(rest[0]);
  Text text;
  try {
    text = exportRegFile(registry, key, format);
  } catch (const RegFileError& e) {
    return failure(std::string(rest[0]) + ": " + e.what());
  }
  if (rest.size() == 1) {
    // Standard output is UTF-8 whatever the form, so nothing is lost on the way.
    writeOut(toUtf8(text));
    return written();
  }
  return writeWhole(std::string(rest[1]), regFileBytes(text, format));
}

// The file appears whole or not at all, as the platform replaces a settings
// file: written beside its place, flushed, renamed over it; removed on any
// failure. A new file takes the mode the umask gives, an old one keeps its own.
int writeWhole(const std::string& file, const std::string& bytes) {
  struct stat old;
  const mode_t mode = ::stat(file.c_str(), &old) == 0 ? old.st_mode & 07777 : 0666 & ~currentUmask();
  if (!replaceFile(file, bytes, mode)) return failure("cannot write " + file + ": " + std::strerror(errno));
  return 0;
}

std::string kindName(uint32_t kind) {
  switch (kind) {
    case kRegNone: return "REG_NONE";
    case kRegSz: return "REG_SZ";
    case kRegExpandSz: return "REG_EXPAND_SZ";
    case kRegBinary: return "REG_BINARY";
    case kRegDword: return "REG_DWORD";
    case kRegDwordBigEndian: return "REG_DWORD_BIG_ENDIAN";
    case kRegLink: return "REG_LINK";
    case kRegMultiSz: return "REG_MULTI_SZ";
    case kRegQword: return "REG_QWORD";
    // A kind without a name here is shown by its number, so 200 gives REG_200.
    default: return "REG_" + std::to_string(kind);
  }
}

// One value as a line: name, kind and data, four blanks before each.
std::string valueLine(const Text& name, uint32_t kind, const std::string& data) {
  std::string line = "    " + (name.empty() ? std::string("(Default)") : toUtf8(name));
  line += "    " + kindName(kind) + "    ";
  char buf[32];
  if ((kind == kRegDword && data.size() == 4) || (kind == kRegQword && data.size() == 8)) {
    unsigned long long n = 0;
    for (size_t k = data.size(); k-- > 0;) n = n << 8 | static_cast<uint8_t>(data[k]);
    std::snprintf(buf, sizeof buf, "0x%llx", n);
    line += buf;
  } else if (kind == kRegSz || kind == kRegExpandSz || kind == kRegMultiSz) {
    std::u16string t;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
      t.push_back(static_cast<char16_t>(static_cast<uint8_t>(data[i]) |
                                        static_cast<uint8_t>(data[i + 1]) << 8));
    }
    while (!t.empty() && t.back() == u'\0') t.pop_back();
    // The texts of a multi-text value are shown joined by \0; each text goes
    // to UTF-8 whole, so that a surrogate pair stays one character.
    for (size_t start = 0;;) {
      const size_t nul = t.find(u'\0', start);
      line += toUtf8(std::u16string_view(t).substr(start, nul == std::u16string::npos ? nul : nul - start));
      if (nul == std::u16string::npos) break;
      line += "\\0";
      start = nul + 1;
    }
  } else {
    for (char b : data) {
      std::snprintf(buf, sizeof buf, "%02X", static_cast<uint8_t>(b));
      line += buf;
    }
  }
  return line + "\n";
}

int query(Registry& registry, const std::vector<std::string_view>& args) {
  if (args.empty() || args.size() > 2) return usage("query takes KEY and optionally VALUE");
  int32_t root = 0;
  Text sub;
  if (!splitKeyPath(fromUtf8(args[0]), root, sub)) return failure(std::string(args[0]) + ": unknown root key");
  int32_t h = 0;
  if (int32_t st = registry.openKey(root, sub, h); st != kRegOk) {
    return failure(std::string(args[0]) + ": " + (st == kRegNotFound ? "no such key" : statusText(st)));
  }
  struct Close {
    Registry& r;
    int32_t h;
    ~Close() { r.closeKey(h); }
  } close{registry, h};
  Text path = rootName(root);
  if (!sub.empty()) path += u'\\' + sub;
  while (path.size() > 1 && path.back() == u'\\') path.pop_back();
  std::string out = "\n" + toUtf8(path) + "\n";
  auto fault = [&](int32_t st) { return failure(std::string(args[0]) + ": " + statusText(st)); };
  uint32_t kind;
  size_t size;
  std::string data;
  Text name;
  int32_t st;
  // Names are walked without their data; each value's data is read alone.
  const Text wanted = args.size() == 2 ? fromUtf8(args[1]) : Text();
  bool found = false;
  for (uint32_t i = 0; !found && (st = registry.enumValueInfo(h, i, name, kind, size)) == kRegOk; ++i) {
    if (args.size() == 2 && !equalNoCase(name, wanted)) continue;
    found = args.size() == 2;
    if (int32_t q = registry.queryValue(h, name, kind, data); q != kRegOk) return fault(q);
    out += valueLine(name, kind, data);
  }
  if (!found && st != kRegNoMoreItems) return fault(st);
  if (args.size() == 2) {
    if (!found) return failure(std::string(args[0]) + ": no value " + std::string(args[1]));
  } else {
    out += "\n";
    for (uint32_t i = 0; (st = registry.enumKey(h, i, name)) == kRegOk; ++i) {
      out += toUtf8(path) + "\\" + toUtf8(name) + "\n";
    }
    if (st != kRegNoMoreItems) return fault(st);
  }
  writeOut(out);
  return written();
}

}  // namespace

int regCommand(int argc, char** argv, ProgressMode progress) {
  // The words before the command, in getopt_long's "+" mode; then the
  // command's own, where an option may stand among the arguments
  // ("export KEY --regedit4") and "--" ends them.
  std::string shortOptions;
  const std::vector<option> longOptions = tool::longOptions(regOptions(), shortOptions);
  RegFileFormat format = RegFileFormat::Version5;
  std::string_view what;
  std::vector<std::string_view> args;
  // The options only one command takes, when given.
  bool regedit4 = false;
  std::string_view progressOption;
  opterr = 0;
  optind = 0;  // a fresh scan, whatever parsed before
  for (int round = 0; round < 2; ++round) {
    const char* options = round == 0 ? shortOptions.c_str() : shortOptions.c_str() + 1;
    for (int c; (c = getopt_long(argc, argv, options, longOptions.data(), nullptr)) != -1;) {
      switch (c) {
        case kOptHelp:
          std::fputs(regUsageText().c_str(), stdout);
          return written();
        case kOptRegedit4:
          format = RegFileFormat::Regedit4;
          regedit4 = true;
          break;
        case kOptProgress:
        case kOptNoProgress:
          progress = c == kOptProgress ? ProgressMode::On : ProgressMode::Off;
          progressOption = c == kOptProgress ? "--progress" : "--no-progress";
          break;
        default:
          return usage(refusedOption(argc, argv, regOptions()));
      }
    }
    if (round == 0) {
      if (optind >= argc) return usage("a command is needed");
      what = argv[optind];
      // The command's words as a list of their own, its name first.
      argc -= optind;
      argv += optind;
      optind = 0;
    } else {
      args.assign(argv + optind, argv + argc);
    }
  }
  const bool import = what == "import", exporting = what == "export";
  if (!import && !exporting && what != "query")
    return usage("unknown command '" + std::string(what) + "'");
  if (regedit4 && !exporting) return usage("--regedit4 goes with export");
  if (!progressOption.empty() && !import) return usage(std::string(progressOption) + " goes with import");
  try {
    LinuxPlatform platform;
    Registry& registry = platform.registry();
    if (import) {
      if (args.size() != 1) return usage("import takes one FILE");
      return importFile(registry, std::string(args[0]).c_str(), progress);
    }
    if (exporting) return exportKey(registry, args, format);
    return query(registry, args);
  } catch (const std::bad_alloc&) {
    // As the batch answers error 7: a message and a failure, never an abort.
    return failure("out of memory");
  } catch (const std::length_error&) {
    return failure("out of memory");
  }
}

}  // namespace qor::tool
