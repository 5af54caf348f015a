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

// Runs the tool in folder: `prelude env qor args redirect` with input in the
// file "in"; all four are shell fragments (redirect "<in >out" by default,
// prelude a command run first, such as a ulimit). The prefix is
// folder/prefix unless env sets QOR_PREFIX. The files in, out and err of
// folder carry the streams.
ToolOutcome runTool(const std::filesystem::path& folder, const std::string& args,
                    const std::string& input = {}, const std::string& env = {},
                    const std::string& redirect = "<in >out", const std::string& prelude = {});

// The lines of a text, without their line feeds: one answer each in batch mode.
std::vector<std::string> lines(const std::string& text);
// Lines joined, each with its line feed: the input of a batch.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace qor::test
