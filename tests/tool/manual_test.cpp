// The manual page and the bash completion the build makes, as man and bash
// read them.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "qor/dispatch.h"
#include "support/test_util.h"
#include "support/tool_run.h"
#include "tools/qor/collection.h"
#include "tools/qor/options.h"

namespace {

// What a shell command prints on standard output.
std::string output(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

// The lines of a text with the blanks around them taken off.
std::set<std::string> trimmedLines(const std::string& text) {
  std::set<std::string> out;
  for (std::string line : qor::test::lines(text)) {
    line.erase(0, line.find_first_not_of(' '));
    line.erase(line.find_last_not_of(' ') + 1);
    out.insert(line);
  }
  return out;
}

// man renders every member's signature as a line of its own, and what the
// member does under it, then the options, tags, commands and variables.
TEST(Manual, ManRendersEveryMember) {
  const std::string page = output("MANWIDTH=1000 man -l '" QOR_MANUAL_PATH "' 2>&1");
  const std::set<std::string> lines = trimmedLines(page);
  ASSERT_TRUE(lines.count("NAME")) << page.substr(0, 500);
  for (const qor::dispatch::Member& m : qor::dispatch::members()) {
    EXPECT_TRUE(lines.count(qor::toUtf8(qor::dispatch::signature(m)))) << qor::toUtf8(m.name);
    if (*m.doc) {
      EXPECT_TRUE(lines.count(m.doc)) << qor::toUtf8(m.name);
    }
  }
  for (const qor::tool::CollectionMember& c : qor::tool::collectionMembers()) {
    EXPECT_TRUE(lines.count(qor::toUtf8(c.signature)));
    EXPECT_TRUE(lines.count(c.doc));
  }
  // A short tag shares its line with the text.
  auto begins = [&](const std::string& tag) {
    const auto at = lines.lower_bound(tag);
    return at != lines.end() && at->starts_with(tag);
  };
  for (const auto& o : qor::tool::toolOptions()) EXPECT_TRUE(begins(o.synopsis)) << o.name;
  for (const auto& t : qor::tool::batchTags()) EXPECT_TRUE(begins(t.tag)) << t.tag;
  for (const auto& e : qor::tool::environmentVariables()) EXPECT_TRUE(begins(e.name)) << e.name;
  for (const auto& c : qor::tool::regCommands())
    EXPECT_TRUE(lines.count(std::string("qor reg ") + c.name + " " + c.args)) << c.name;
  for (const char* section : {"SYNOPSIS", "OPTIONS", "BATCH", "REGISTRY COMMANDS", "MEMBERS", "ENVIRONMENT",
                              "EXIT STATUS"})
    EXPECT_TRUE(lines.count(section)) << section;
}

class Completion : public ::testing::Test {
 protected:
  // The words bash offers for a command line ending in the word being
  // typed, one a line, as the completion function leaves them.
  std::string complete(const std::string& words) const {
    const std::string script = "source '" QOR_COMPLETION_PATH "' && complete -p qor && words=(" + words +
                               ") && COMP_WORDS=(\"${words[@]}\") && COMP_CWORD=$((${#words[@]} - 1)) && "
                               "_qor && for w in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$w\"; done";
    qor::test::writeFile(scratch_.path() / "complete.sh", script);
    return output("cd '" + scratch_.path().string() + "' && QOR_PREFIX='" + scratch_.path().string() +
                  "/prefix' bash complete.sh 2>&1");
  }

  qor::test::ScratchFolder scratch_;
};

TEST_F(Completion, CompletesMembersOptionsAndCommands) {
  qor::test::writeFile(scratch_.path() / "calls.jsonl", "");
  const std::string tool = "'" QOR_TOOL_PATH "'";
  const std::string registered = "complete -F _qor qor\n";
  struct Case {
    std::string words;
    std::string offered;
  } cases[] = {
      {tool + " MettiA", "MettiADes\nMettiASin\n"},
      {tool + " --regional it-IT MettiI", "MettiInCentro\n"},
      {tool + " --regional=it-IT mettii", ""},
      {tool + " help Pipe2S", "Pipe2STRows\n"},
      {tool + " --help b", "batch\n"},
      {tool + " --reg", "--regional\n"},
      {tool + " --regional ''", "it-IT\nen-US\n"},
      {tool + " --regional = e", "en-US\n"},
      {tool + " --list --b", "--batch\n--by-name\n"},
      {tool + " reg ''", "import\nexport\nquery\n"},
      {tool + " reg export --r", "--regedit4\n"},
      {tool + " --batch cal", "calls.jsonl\n"},
      {tool + " MettiADes ''", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(complete(c.words), registered + c.offered);
  }
}

}  // namespace
