#include "options.h"

#include <string_view>

namespace qor::tool {

namespace {

constexpr ToolOption kToolOptions[] = {
    {"batch", 0, kOptBatch, nullptr, "--batch [FILE...]",
     "answer the JSON Lines calls [\"Name\", arg, ...] of the files in order "
     "(- or none: standard input); qor help batch for the format"},
    {"list", 0, kOptList, nullptr, "--list", "every member with its signature, in interface order"},
    {"by-name", 0, kOptByName, nullptr, "--by-name", "with --list: sorted by name"},
    {"help", 'h', kOptHelp, nullptr, "--help [TOPIC], -h",
     "the usage; with a member's name, its signature and what it does; "
     "help reg and help batch: their usage"},
    {"version", 0, kOptVersion, nullptr, "--version", "the version of qor"},
    {"regional", 0, kOptRegional, "NAME[;FIELD=VALUE...]", "--regional NAME[;FIELD=VALUE...]",
     "the regional settings: a preset (it-IT or en-US), then single fields by "
     "their Windows names (\"it-IT;sTime=.\"); the default is below"},
    {"today", 0, kOptToday, "YYYY-MM-DDTHH:MM:SS", "--today YYYY-MM-DDTHH:MM:SS",
     "the date and time the members see as now (default: the clock)"},
    {"jobs", 0, kOptJobs, "N", "--jobs N",
     "with --batch: answer on N threads, 0 for one on each core (default 1); "
     "the answers are those of one thread, in the same order"},
    {"progress", 0, kOptProgress, nullptr, "--progress",
     "a progress line on standard error for --batch and reg import (default: "
     "when standard error is a terminal and the input a regular file)"},
    {"no-progress", 0, kOptNoProgress, nullptr, "--no-progress", "no progress line"},
};

constexpr ToolOption kRegOptions[] = {
    {"help", 'h', kOptHelp, nullptr, "--help, -h", "the usage of qor reg or of one command"},
    {"regedit4", 0, kOptRegedit4, nullptr, "--regedit4", "export: the older ANSI form, REGEDIT4"},
    {"progress", 0, kOptProgress, nullptr, "--progress", "import: a progress line, even on a pipe"},
    {"no-progress", 0, kOptNoProgress, nullptr, "--no-progress", "import: no progress line"},
};

constexpr RegCommandDoc kRegCommands[] = {
    {"import", "[--progress|--no-progress] FILE",
     "apply a .reg file to the prefix's registry (either form of the registry editor; "
     "a file with an error changes nothing)"},
    {"export", "[--regedit4] KEY [FILE]",
     "write KEY and everything under it as a .reg file (UTF-16 \"Version 5.00\"; "
     "to standard output in UTF-8)"},
    {"query", "KEY [VALUE]", "show the values and sub-keys of KEY, or one value"},
};

constexpr BatchTagDoc kBatchTags[] = {
    {"{\"$\":\"empty\"}", "Empty"},
    {"{\"$\":\"missing\"}", "an omitted optional argument"},
    {"{\"$\":\"nothing\"}", "an object reference set to Nothing"},
    {"{\"$\":\"error\",\"v\":n}", "an error value other than missing"},
    {"{\"$\":\"i2\",\"v\":5}", "Integer (16 bits)"},
    {"{\"$\":\"i4\",\"v\":5}", "Long"},
    {"{\"$\":\"r4\",\"v\":1.5}", "Single"},
    {"{\"$\":\"r8\",\"v\":5}",
     "a Double that would read as a Long (also \"nan\", \"inf\", \"-inf\" for r4, r8 and date)"},
    {"{\"$\":\"date\",\"v\":39076.5}",
     "Date: the serial, or on input a text \"2006-12-25\" or \"2006-12-25T12:00:00\""},
    {"{\"$\":\"array\",\"lb\":1,\"v\":[...]}",
     "an array of variants from index 1; \"lb\":[1,0] with lists nested as deep for several "
     "dimensions"},
    {"{\"$\":\"array\",\"of\":\"text\",\"lb\":0,\"v\":[\"a\"]}", "an array of texts"},
    {"{\"$\":\"object\",\"props\":{\"Name\":v,...}}", "an object with properties"},
};

constexpr EnvironmentDoc kEnvironment[] = {
    {"QOR_PREFIX", "the prefix: registry, INI files, drive C:", "$XDG_DATA_HOME/qor, else ~/.local/share/qor"},
    {"XDG_DATA_HOME, HOME", "where the prefix is when QOR_PREFIX is unset", "the user's home in the password database"},
    {"QOR_DRIVE_<letter>", "the host folder of a drive other than C:", "the drive is not found (error 76)"},
    {"QOR_REGIONAL", "the regional settings, as --regional takes them (one that cannot be read stops the tool with status 2)",
     "the locale, as below"},
    {"LC_ALL, LC_NUMERIC, LANG", "the first that is set: en-US when it begins en_US", "it-IT"},
    {"QOR_PWD_MASK", "the password scrambler's mask, 0 to 255 (decimal, or hexadecimal after 0x)", "137"},
    {"QOR_PWD_STEP", "the password scrambler's step, 1 to 127", "1"},
    {"QOR_USR_PDUMMY, QOR_USR_GOD, QOR_USR_PGOD", "what UserInit loads into Usr_PDummy, Usr_God, Usr_PGod (scrambled, two hexadecimal digits a character)",
     "the property is left as it is (set but empty: the empty text)"},
    {"QOR_IP_TEXT_URL", "the service that answers with the bare public address (GetIP, SaveIP)", "https://api.ipify.org"},
    {"QOR_IP_PAGE_URL", "the service whose page SaveIP2Str reads", "https://checkip.amazonaws.com"},
    {"QOR_DOWNLOAD_CONNECT_TIMEOUT, QOR_DOWNLOAD_TIMEOUT", "seconds to connect, and for the whole download", "10 and 30"},
    {"QOR_FILE_MANAGER", "the program that opens a folder where Windows would start the explorer", "xdg-open"},
    {"QOR_TEXT_VIEWER", "the program that opens a text file where Windows would start Notepad", "xdg-open"},
    {"QOR_DIALOG_TITLE", "the title of the only dialog TimerProc confirms with Enter", "any dialog"},
    {"PATH", "where the programs the members start are found", "the system's default"},
    {"USER, LOGNAME", "the user's name when the password database has none", "the empty text"},
};

constexpr ExitStatusDoc kExitStatuses[] = {
    {0, "the call returned and its result was written (the other modes: done)",
     "the input was read to its end and every answer written (a member's error is an answer)"},
    {1, "the member raised an error (qor: error N: description), or the result could not be written",
     "a file of calls could not be read, or an answer could not be written"},
    {2, "a usage error", "a usage error"},
};

// `left`, then `text` in a column from `column`, its lines broken where it
// breaks them and wherever they pass the width of a terminal.
void appendColumns(std::string& out, std::string left, std::string_view text, size_t column) {
  constexpr size_t kWidth = 79;
  if (left.size() + 1 > column) {
    out += left + "\n";
    left.clear();
  }
  left.resize(column, ' ');
  std::string line = left;
  size_t used = 0;  // characters of text on this line
  while (!text.empty()) {
    const size_t gap = text.find_first_of(" \n");
    const std::string_view word = text.substr(0, gap);
    if (used > 0 && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line.assign(column, ' ');
      used = 0;
    }
    if (used > 0) line += ' ';
    line += word;
    used += word.size() + 1;
    if (gap == std::string_view::npos) break;
    if (text[gap] == '\n') {
      out += line + "\n";
      line.assign(column, ' ');
      used = 0;
    }
    text.remove_prefix(gap + 1);
  }
  out += line + "\n";
}

// The options of a table, the help in a column.
void appendOptions(std::string& out, std::span<const ToolOption> options) {
  for (const ToolOption& o : options) appendColumns(out, std::string("  ") + o.synopsis, o.help, 28);
}

// What a long option that getopt_long refused is: a value it does not take,
// a prefix of several, or none of them.
std::string refusedLongOption(std::string_view arg, std::span<const ToolOption> options) {
  const std::string_view name = arg.substr(2, arg.find('=') - 2);
  std::string matches;
  const ToolOption* match = nullptr;
  int count = 0;
  for (const ToolOption& o : options) {
    if (std::string_view(o.name) == name) {
      match = &o, count = 1, matches.clear();
      break;
    }
    if (std::string_view(o.name).starts_with(name)) {
      match = &o, ++count;
      matches += std::string(matches.empty() ? "" : ", ") + "--" + o.name;
    }
  }
  if (count > 1) return "option '" + std::string(arg) + "' is ambiguous (" + matches + ")";
  if (count == 1 && arg.find('=') != std::string_view::npos && !match->value)
    return "--" + std::string(match->name) + " takes no value";
  return "unknown option '" + std::string(arg) + "'";
}

}  // namespace

std::vector<option> longOptions(std::span<const ToolOption> options, std::string& shortOptions) {
  std::vector<option> out;
  shortOptions = "+:";
  for (const ToolOption& o : options) {
    out.push_back({o.name, o.value ? required_argument : no_argument, nullptr, o.id});
    if (o.shortName) {
      shortOptions += o.shortName;
      if (o.value) shortOptions += ':';
    }
  }
  out.push_back({});
  return out;
}

std::string refusedOption(int argc, char** argv, std::span<const ToolOption> options) {
  // getopt_long leaves optopt 0 for an unknown long option and the option's
  // id for one given a value it does not take; for a short option it is the
  // letter, and the word before optind may then be an earlier one.
  const std::string_view arg = optind - 1 < argc ? argv[optind - 1] : "";
  bool isLong = arg.starts_with("--") && optopt == 0;
  for (const ToolOption& o : options) {
    isLong = isLong || (arg.starts_with("--") && o.id == optopt &&
                        std::string_view(o.name).starts_with(arg.substr(2, arg.find('=') - 2)));
  }
  if (isLong) return refusedLongOption(arg, options);
  return std::string("unknown option '-") + static_cast<char>(optopt) + "'";
}

std::span<const ToolOption> toolOptions() { return kToolOptions; }
std::span<const ToolOption> regOptions() { return kRegOptions; }
std::span<const RegCommandDoc> regCommands() { return kRegCommands; }
std::span<const BatchTagDoc> batchTags() { return kBatchTags; }
std::span<const EnvironmentDoc> environmentVariables() { return kEnvironment; }
std::span<const ExitStatusDoc> exitStatuses() { return kExitStatuses; }

const char* const kRegionalDefault =
    "Without --regional the regional settings are those of QOR_REGIONAL; without it,\n"
    "en-US when the first set of LC_ALL, LC_NUMERIC and LANG begins en_US, else\n"
    "it-IT, that preset changed by the values the prefix's registry holds under\n"
    "HKEY_CURRENT_USER\\Control Panel\\International (sDecimal, sThousand, ...).\n";

std::string usageText() {
  std::string out =
      "usage: qor [--regional NAME[;FIELD=VALUE...]] [--today YYYY-MM-DDTHH:MM:SS] MODE\n"
      "  NAME [ARG...]             call one member, each ARG a text; print the result\n"
      "  help [TOPIC]              as --help TOPIC\n"
      "  reg COMMAND ...           the prefix's registry (qor reg --help)\n";
  appendOptions(out, kToolOptions);
  out += "  --                        ends the options; --opt=VALUE as well as --opt VALUE\n";
  out += kRegionalDefault;
  return out;
}

std::string batchUsageText() {
  std::string out =
      "usage: qor [OPTION...] --batch [FILE...]\n"
      "Reads JSON Lines, one call a line [\"Name\", arg, ...], from the files in order\n"
      "(- or none: standard input) and answers each with one line, in order:\n"
      "  {\"result\": v, \"byref\": [the arguments after the call]}\n"
      "  {\"error\": {\"number\": n, \"description\": \"...\"}, \"byref\": [...]}\n"
      "plus \"ui\": [...] when the call showed a message box, beeped or started a program.\n"
      "A line that is not a call is answered with \"unreadable\": true in its error.\n"
      "Strings are texts, whole numbers within 32 bits Longs, other numbers Doubles,\n"
      "true/false Booleans, null Null; every other kind is tagged:\n";
  for (const BatchTagDoc& t : kBatchTags) appendColumns(out, std::string("  ") + t.tag, t.what, 34);
  out += "Exit status: 0 the input read to its end and every answer written; 1 a file\n"
         "that could not be read or an answer that could not be written; 2 a usage error.\n";
  return out;
}

std::string regUsageText() {
  std::string out;
  bool first = true;
  for (const RegCommandDoc& c : kRegCommands) {
    out += first ? "usage: " : "       ";
    first = false;
    out += std::string("qor reg ") + c.name + " " + c.args + "\n";
  }
  for (const RegCommandDoc& c : kRegCommands) appendColumns(out, std::string("  ") + c.name, c.help, 10);
  out += "KEY is a full path: HKEY_LOCAL_MACHINE\\SOFTWARE\\... (or HKLM, HKCU, HKCR, HKU, HKCC).\n";
  appendOptions(out, kRegOptions);
  return out;
}

}  // namespace qor::tool
