// What the qor tool takes and answers, in tables: its options, the registry
// commands, the batch's value tags, the environment it reads and its exit
// statuses. The option parser, --help, the manual page and the shell
// completion are all made from these, so that they cannot drift apart.
#pragma once

#include <getopt.h>

#include <span>
#include <string>
#include <vector>

namespace qor::tool {

struct ToolOption {
  const char* name;     // the long name, without its dashes
  char shortName;       // 0 when it has none
  int id;               // what getopt_long answers for it
  const char* value;    // the value's placeholder; nullptr when it takes none
  const char* synopsis; // as the usage shows it
  const char* help;     // what it does, lines joined by '\n'
};

struct RegCommandDoc {
  const char* name;
  const char* args;  // as the usage shows them
  const char* help;
};

struct BatchTagDoc {
  const char* tag;  // an example of the tag
  const char* what;
};

struct EnvironmentDoc {
  const char* name;
  const char* what;
  const char* unset;  // what holds when it is unset or empty
};

struct ExitStatusDoc {
  int status;
  const char* one;    // a single call and the other modes
  const char* batch;  // the batch
};

enum OptionId : int {
  kOptRegional = 'r',
  kOptToday = 't',
  kOptBatch = 'b',
  kOptList = 'l',
  kOptByName = 'n',
  kOptHelp = 'h',
  kOptVersion = 'V',
  kOptProgress = 'p',
  kOptNoProgress = 'P',
  kOptRegedit4 = '4',
  kOptJobs = 'j',
};

std::span<const ToolOption> toolOptions();
// The options of the registry commands (--help, --regedit4, the progress line).
std::span<const ToolOption> regOptions();
std::span<const RegCommandDoc> regCommands();
std::span<const BatchTagDoc> batchTags();
std::span<const EnvironmentDoc> environmentVariables();
std::span<const ExitStatusDoc> exitStatuses();

// The regional settings in force when none are given, in one sentence.
extern const char* const kRegionalDefault;

// The table of getopt_long for options, and in `shortOptions` its option
// string: "+" (the options end at the first word that is not one) and ":"
// (a missing value answered ':').
std::vector<option> longOptions(std::span<const ToolOption> options, std::string& shortOptions);
// Why getopt_long refused the option it answered '?' for, in words.
std::string refusedOption(int argc, char** argv, std::span<const ToolOption> options);

// The texts of qor --help, qor help batch and qor reg --help.
std::string usageText();
std::string batchUsageText();
std::string regUsageText();

}  // namespace qor::tool
