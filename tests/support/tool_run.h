// The qor tool run as a process, as a user runs it: arguments and standard
// input in; standard output, standard error and the exit status out.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qor::test {

struct ToolOutcome {
  std::string out, err;
  int status;  // -1 when the tool did not exit normally
};

// Runs the tool in folder: `env qor args` with input on standard input; env
// and args are shell fragments. The prefix is folder/prefix unless env sets
// QOR_PREFIX. The files in, out and err of folder carry the streams.
ToolOutcome runTool(const std::filesystem::path& folder, const std::string& args,
                    const std::string& input = {}, const std::string& env = {});

// The lines of a text, without their line feeds: one answer each in batch mode.
std::vector<std::string> lines(const std::string& text);
// Lines joined, each with its line feed: the input of a batch.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace qor::test
