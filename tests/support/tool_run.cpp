/*
 * Starts the tool through the shell and passes its streams by way of files in the given folder.
 * The input is written first, then the command runs in that folder, and at the end out and err are
 * read back with the exit status.
 */
#include "support/tool_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "support/test_util.h"

namespace qor::test {

ToolOutcome runTool(const std::filesystem::path& folder, const std::string& args, const std::string& input,
                    const std::string& env, const std::string& redirect, const std::string& prelude) {
  const std::string d = folder.string();
  writeFile(folder / "in", input);
  // A redirect that does not write out would otherwise leave the output of an earlier run to be
  // read as this one's.
  std::filesystem::remove(folder / "out");
  // env comes after QOR_PREFIX because the later of two assignments wins.
  const std::string command = "cd '" + d + "' && " + prelude + " QOR_PREFIX='" + d + "/prefix' " + env + " '" +
                              QOR_TOOL_PATH "' " + args + " " + redirect + " 2>err";
  const int rc = std::system(command.c_str());
  return {readFile(folder / "out"), readFile(folder / "err"), WIFEXITED(rc) ? WEXITSTATUS(rc) : -1};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream s(text);
  // A last line without a line feed still counts, and a final line feed adds no empty line:
  // "a\nb\n" gives a and b.
  for (std::string l; std::getline(s, l);) out.push_back(l);
  return out;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + '\n';
  return out;
}

}  // namespace qor::test
