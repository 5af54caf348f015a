// The qor command-line tool, run as a process: arguments and standard input
// in, standard output, standard error and the exit status out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "qor/automation.h"
#include "qor/dispatch.h"
#include "qor/version.h"
#include "support/test_util.h"
#include "support/tool_run.h"
#include "tools/qor/collection.h"

namespace {

using Outcome = qor::test::ToolOutcome;

class ToolProcess : public ::testing::Test {
 protected:
  // args is a shell fragment, run in the test's folder after `prelude`, with
  // standard input and output redirected as `redirect` says (the file "in"
  // holds `input`); the tool gets its own prefix so that nothing it does
  // reaches the user's.
  Outcome run(const std::string& args, const std::string& input, const std::string& redirect = "<in >out",
              const std::string& prelude = "") const {
    return qor::test::runTool(scratch_.path(), args, input, {}, redirect, prelude);
  }

  // Calls and answers one at a time over pipes, as an interactive host.
  void talk(bool nonBlocking, const char* jobs) const;

  qor::test::ScratchFolder scratch_;
};

struct Case {
  const char* args;
  const char* input;
  const char* out;
  const char* err;  // nullptr: not checked
  int status;
};

TEST_F(ToolProcess, CallsAndAnswers) {
  const Case cases[] = {
      // One call from the command line.
      {"MettiInCentro ab 5", "", "  ab \n", "", 0},
      {"--regional it-IT MettiADes 12,5 6", "", "  12,5\n", "", 0},
      {"'' 1", "", "",
       "qor: error 438: Object doesn't support this property or method (no member ''; see qor --list)\n",
       1},
      {"Nope", "", "",
       "qor: error 438: Object doesn't support this property or method (no member 'Nope'; see qor "
       "--list)\n",
       1},
      {"PoniADes x -1", "", "", "qor: error 5: Invalid procedure call or argument\n", 1},
      {"MettiADes a b", "", "", "qor: error 13: Type mismatch\n", 1},
      {"mettiades ab 4", "", "  ab\n", "", 0},
      // Batch: by-reference write-backs follow the regional settings.
      {"--batch --regional it-IT", "[\"MettiADes\", 12.5, 6]\n",
       "{\"result\":\"  12,5\",\"byref\":[\"12,5\",6]}\n", "", 0},
      {"--regional en-US --batch", "[\"MettiADes\", 12.5, 6]\n",
       "{\"result\":\"  12.5\",\"byref\":[\"12.5\",6]}\n", "", 0},
      {"--batch", "[\"PoniADes\", \"x\", -1]\n",
       "{\"error\":{\"number\":5,\"description\":\"Invalid procedure call or argument\"},"
       "\"byref\":[\"x\",-1]}\n",
       "", 0},
      {"--batch", "[\"Nope\", 1]\n",
       "{\"error\":{\"number\":438,\"description\":\"Object doesn't support this property or "
       "method\"},\"byref\":[1]}\n",
       "", 0},
      {"--batch", "[\"MettiADes\"]\n[\"MettiADes\",\"a\",1,\"\",2]\n",
       "{\"error\":{\"number\":449,\"description\":\"Argument not optional\"},\"byref\":[]}\n"
       "{\"error\":{\"number\":450,\"description\":\"Wrong number of arguments or invalid "
       "property assignment\"},\"byref\":[\"a\",1,\"\",2]}\n",
       "", 0},
      // A malformed line answers on its own line and the batch goes on; blank
      // lines are skipped.
      {"--batch",
       "[\"MettiADes\" 5]\n\n  "
       "\r\n{\"$\":\"i2\"}\n[\"MettiADes\",{\"$\":\"i2\",\"v\":1e9},1]\n[\"MettiADes\",\"ab\",4]\n",
       "{\"error\":{\"number\":5,\"description\":\"Invalid JSON at column 14: expected ',' or "
       "']'\",\"unreadable\":true},\"byref\":[]}\n"
       "{\"error\":{\"number\":5,\"description\":\"a call is a JSON array [\\\"Name\\\", arg, "
       "...]\",\"unreadable\":true},\"byref\":[]}\n"
       "{\"error\":{\"number\":5,\"description\":\"argument 1: not a whole number in the range "
       "of i2: 1e9\",\"unreadable\":true},\"byref\":[]}\n"
       "{\"result\":\"  ab\",\"byref\":[\"ab\",4]}\n",
       "", 0},
      // Texts pass through whole: NUL, a lone surrogate, non-ASCII.
      {"--batch", "[\"MettiADes\",\"\\u00e9\\u0000\\ud800\",4]\n",
       "{\"result\":\" \xC3\xA9\\u0000\\uD800\",\"byref\":[\"\xC3\xA9\\u0000\\uD800\",4]}\n", "",
       0},
      // One object serves the whole batch.
      {"--batch", "[\"Usr_God\",\"abc\"]\n[\"Usr_God\"]\n",
       "{\"result\":{\"$\":\"empty\"},\"byref\":[\"abc\"]}\n{\"result\":\"abc\",\"byref\":[]}\n",
       "", 0},
      // Each line's arguments are its own: a shorter text where a longer one
      // was, fewer arguments than the line before.
      {"--batch",
       "[\"MettiADes\",\"abcdefghij\",12]\n[\"MettiADes\",\"ab\",3]\n[\"MettiADes\",7]\n",
       "{\"result\":\"  abcdefghij\",\"byref\":[\"abcdefghij\",12]}\n"
       "{\"result\":\" ab\",\"byref\":[\"ab\",3]}\n"
       "{\"error\":{\"number\":449,\"description\":\"Argument not optional\"},\"byref\":[7]}\n",
       "", 0},
      // A byte order mark before the first line, line ends of CR LF, a last
      // line without its end.
      {"--batch", "\xEF\xBB\xBF[\"MettiADes\",\"ab\",4]\r\n[\"MettiADes\",\"cd\",3]",
       "{\"result\":\"  ab\",\"byref\":[\"ab\",4]}\n{\"result\":\" cd\",\"byref\":[\"cd\",3]}\n",
       "", 0},
      // Usage errors.
      {"", "", "", nullptr, 2},
      {"--regional xx-XX MettiADes a 1", "", "", nullptr, 2},
      {"--regional", "", "", nullptr, 2},
      {"--today 2006-13-01T00:00:00 --batch", "", "", nullptr, 2},
      {"--today 2006-12-25 --batch", "", "", nullptr, 2},
      {"--bogus", "", "", nullptr, 2},
      {"--batch extra", "", "", "qor: cannot read extra: No such file or directory\n", 1},
      {"--list MettiADes", "", "", nullptr, 2},
      {"--batch --list", "", "", nullptr, 2},
      {"--help MettiADes --batch", "", "", nullptr, 2},
      {"--by-name", "", "", nullptr, 2},
      {"--by-name MettiADes ab 4", "", "", nullptr, 2},
      {"--version", "", "qor " QOR_VERSION "\n", "", 0},
      {"--help Nope", "", "",
       "qor: error 438: Object doesn't support this property or method (no member 'Nope'; see qor "
       "--list)\n",
       1},
      // Arguments that are not UTF-8 are refused, as the batch refuses them.
      {"MettiADes \"$(printf 'a\\377')\" 3", "", "",
       "qor: error 5: Invalid procedure call or argument (argument 1 is not valid UTF-8 at byte 2)\n",
       1},
      {"MettiADes ab \"$(printf '\\300\\257')\"", "", "",
       "qor: error 5: Invalid procedure call or argument (argument 2 is not valid UTF-8 at byte 1)\n",
       1},
      {"\"$(printf 'Metti\\355\\240\\200')\" a 3", "", "",
       "qor: error 5: Invalid procedure call or argument (the member name is not valid UTF-8 at byte "
       "6)\n",
       1},
      // More arguments than any member takes: each is read and goes back as
      // it came; an error in any of them, or in the line, comes first.
      {"--batch",
       "[\"MettiADes\",5.0,1e2,\"\\u0041\",4,5,6,7,8,9,10,11,12,13,14.0,15,\"\\u00e9\",{\"$\":"
       "\"i2\","
       "\"v\":17}]\n",
       "{\"error\":{\"number\":450,\"description\":\"Wrong number of arguments or invalid property "
       "assignment\"},\"byref\":[5,100,\"A\",4,5,6,7,8,9,10,11,12,13,14,15,\"\xC3\xA9\",{\"$\":"
       "\"i2\",\"v\":17}]}\n",
       "", 0},
      {"--batch",
       "[\"MettiADes\",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,{\"$\":\"i2\",\"v\":1e9},18]\n",
       "{\"error\":{\"number\":5,\"description\":\"argument 17: not a whole number in the range of "
       "i2: 1e9\",\"unreadable\":true},\"byref\":[]}\n",
       "", 0},
      {"--batch",
       "[\"MettiADes\",1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,{\"$\":\"i2\",\"v\":1e9},18\n",
       "{\"error\":{\"number\":5,\"description\":\"Invalid JSON at column 74: expected ',' or "
       "']'\",\"unreadable\":true},\"byref\":[]}\n",
       "", 0},
      // An empty text array is still a text array.
      {"--batch",
       "[\"SplitRows\",\"ab cd\",{\"$\":\"array\",\"of\":\"text\",\"lb\":[],\"v\":[]},2,0]\n",
       "{\"error\":{\"number\":9,\"description\":\"Subscript out of range\"},\"byref\":[\"ab "
       "cd\",{\"$\":\"array\",\"of\":\"text\",\"lb\":[],\"v\":[]},2,0]}\n",
       "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("qor ") + c.args + " <<< " + c.input);
    const Outcome r = run(c.args, c.input);
    EXPECT_EQ(r.out, c.out);
    if (c.err) {
      EXPECT_EQ(r.err, c.err);
    }
    EXPECT_EQ(r.status, c.status);
  }
}

TEST_F(ToolProcess, HelpWithoutANameIsTheUsage) {
  const Outcome help = run("--help", "");
  EXPECT_EQ(help.out.substr(0, help.out.find('\n')),
            "usage: qor [--regional NAME[;FIELD=VALUE...]] [--today YYYY-MM-DDTHH:MM:SS] MODE");
  EXPECT_NE(help.out.find("\n  --batch "), std::string::npos);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.status, 0);
  const Outcome h = run("-h", "");
  EXPECT_EQ(h.out, help.out);
  EXPECT_EQ(h.status, 0);
  // Without a mode, one line on standard error says where the usage is.
  const Outcome none = run("", "");
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "qor: a mode is needed; see qor --help\n");
  EXPECT_EQ(none.status, 2);
}

// Input that cannot be read and answers that cannot be written fail the run
// (status 1, said on standard error); what was answered before stays answered.
TEST_F(ToolProcess, FailedReadsAndWritesAreStatusOne) {
  struct Io {
    const char* args;
    const char* redirect;
    const char* err;
  } cases[] = {
      {"--batch", "</ >out", "qor: cannot read the calls: Is a directory\n"},
      {"--batch", "<in >/dev/full", "qor: cannot write the answers: No space left on device\n"},
      {"--batch", "<in >&-", "qor: cannot write the answers: Bad file descriptor\n"},
      {"MettiADes ab 4", "<in >/dev/full",
       "qor: cannot write the result: No space left on device\n"},
      {"--list", "<in >/dev/full", "qor: cannot write the result: No space left on device\n"},
      {"help reg", "<in >/dev/full", "qor: cannot write the result: No space left on device\n"},
      {"reg --help", "<in >/dev/full", "qor reg: cannot write the result: No space left on device\n"},
      {"reg query 'HKCU\\Environment'", "<in >/dev/full",
       "qor reg: cannot write the result: No space left on device\n"},
      {"reg export 'HKCU\\Environment'", "<in >/dev/full",
       "qor reg: cannot write the result: No space left on device\n"},
  };
  for (const Io& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " " + c.redirect);
    const Outcome r = run(c.args, "[\"MettiADes\",\"ab\",4]\n", c.redirect);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
  }
}

// A line over the limit is answered as unreadable without being held, and
// the batch goes on.
TEST_F(ToolProcess, LineOverTheLimitIsRefusedAndTheBatchGoesOn) {
  const Outcome r = run("--batch", "", ">out",
                        "{ printf '[\"MettiADes\",\"'; head -c 268435456 /dev/zero | tr '\\0' x; "
                        "printf '\",4]\\n[\"MettiADes\",\"ab\",4]\\n'; } |");
  EXPECT_EQ(r.out,
            "{\"error\":{\"number\":5,\"description\":\"the line is longer than 268435456 "
            "bytes\",\"unreadable\":true},\"byref\":[]}\n"
            "{\"result\":\"  ab\",\"byref\":[\"ab\",4]}\n");
  EXPECT_EQ(r.status, 0);
}

// Memory that runs out while a line is read is that line's error 7.
TEST_F(ToolProcess, OutOfMemoryOnALineIsItsErrorSeven) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not live under a limit of address space";
#endif
  // Eight million elements are 16 MB of text and 320 MB as variants.
  std::string line = "[\"MettiADes\",{\"$\":\"array\",\"lb\":0,\"v\":[0";
  for (int i = 1; i < 8000000; ++i) line += ",0";
  line += "]},4]\n[\"MettiADes\",\"ab\",4]\n";
  const Outcome r = run("--batch", line, "<in >out", "ulimit -v 250000 &&");
  EXPECT_EQ(r.out,
            "{\"error\":{\"number\":7,\"description\":\"Out of memory\",\"unreadable\":true},"
            "\"byref\":[]}\n"
            "{\"result\":\"  ab\",\"byref\":[\"ab\",4]}\n");
  EXPECT_EQ(r.status, 0);
}

// A batch of long lines keeps its memory from one line to the next. With the
// allocator's own thresholds the top of the heap went back to the system
// after every line of a million characters, and the next line faulted about
// a thousand fresh pages in again.
TEST_F(ToolProcess, LongLinesReuseTheMemoryOfTheLinesBefore) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator is not the C library's";
#endif
  std::string record;
  while (record.size() < 1000000) record += std::string(99, 'x') + "|";
  const std::string line = "[\"SostPipeStr\",\"" + record + "\",5,\"nuovo\"]\n";
  // The minor faults of a batch of n such lines.
  const auto faults = [&](int n) {
    const std::string file = (scratch_.path() / "long.jsonl").string();
    std::string input;
    for (int i = 0; i < n; ++i) input += line;
    qor::test::writeFile(file, input);
    const std::string prefix = scratch_.path().string() + "/prefix";
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::setenv("QOR_PREFIX", prefix.c_str(), 1);
      ::unsetenv("GLIBC_TUNABLES");
      execl(QOR_TOOL_PATH, QOR_TOOL_PATH, "--batch", file.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return usage.ru_minflt;
  };
  const long few = faults(4), many = faults(24);
  EXPECT_LT((many - few) / 20, 50) << few << " faults for 4 lines, " << many << " for 24";
}

// A host that writes a call and waits for its answer before the next gets
// each answer at once: the tool sends what it has whenever no more input is
// waiting.
// The same when the host hands the tool pipes it made non-blocking, and
// when the calls are answered on several threads.
TEST_F(ToolProcess, AnswersAnInteractiveHostLineByLine) {
  for (const char* jobs : {"1", "4"}) {
    for (const bool nonBlocking : {false, true}) {
      SCOPED_TRACE(std::string(nonBlocking ? "non-blocking pipes" : "pipes") + ", --jobs " + jobs);
      talk(nonBlocking, jobs);
      if (HasFatalFailure()) return;
    }
  }
}

void ToolProcess::talk(bool nonBlocking, const char* jobs) const {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const std::string prefix = scratch_.path().string() + "/prefix";
  if (nonBlocking) {
    ASSERT_EQ(fcntl(in[0], F_SETFL, O_NONBLOCK), 0);
    ASSERT_EQ(fcntl(out[1], F_SETFL, O_NONBLOCK), 0);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    setenv("QOR_PREFIX", prefix.c_str(), 1);
    execl(QOR_TOOL_PATH, QOR_TOOL_PATH, "--batch", "--jobs", jobs, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // However the test ends, the tool gets the end of its input and is waited for.
  struct Child {
    pid_t pid;
    int in, out;
    int status = -1;
    void finish() {
      if (in >= 0) close(std::exchange(in, -1));
      if (out >= 0) close(std::exchange(out, -1));
      if (pid > 0) waitpid(std::exchange(pid, 0), &status, 0);
    }
    ~Child() { finish(); }
  } child{pid, in[1], out[0]};
  const std::pair<std::string, std::string> exchanges[] = {
      {"[\"MettiADes\",\"ab\",4]\n", "{\"result\":\"  ab\",\"byref\":[\"ab\",4]}\n"},
      {"[\"Usr_God\",\"x\"]\n", "{\"result\":{\"$\":\"empty\"},\"byref\":[\"x\"]}\n"},
      {"[\"Usr_God\"]\n", "{\"result\":\"x\",\"byref\":[]}\n"},
  };
  for (const auto& [call, answer] : exchanges) {
    SCOPED_TRACE(call);
    ASSERT_EQ(write(child.in, call.data(), call.size()), static_cast<ssize_t>(call.size()));
    std::string got;
    while (got.find('\n') == std::string::npos) {
      // A generous wait: an answer held back would never come.
      pollfd p{child.out, POLLIN, 0};
      ASSERT_EQ(poll(&p, 1, 60000), 1) << "no answer";
      char buf[256];
      const ssize_t n = read(child.out, buf, sizeof buf);
      ASSERT_GT(n, 0);
      got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(got, answer);
  }
  // The tool asked both pipes to hold 1 MiB, where the system lets it.
  int pipeMax = 0;
  std::ifstream("/proc/sys/fs/pipe-max-size") >> pipeMax;
  if (pipeMax >= 1 << 20) {
    EXPECT_EQ(fcntl(child.in, F_GETPIPE_SZ), 1 << 20);
    EXPECT_EQ(fcntl(child.out, F_GETPIPE_SZ), 1 << 20);
  }
  close(std::exchange(child.in, -1));
  char rest;
  EXPECT_EQ(read(child.out, &rest, 1), 0);
  child.finish();
  EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0);
}

// The listings are the dispatcher's own table, line for line, then the
// batch collection's members.
TEST_F(ToolProcess, ListsMembersAndHelpsWithOne) {
  std::vector<std::pair<qor::Text, qor::Text>> members;  // name and signature
  for (const auto& m : qor::dispatch::members()) members.emplace_back(m.name, qor::dispatch::signature(m));
  for (const auto& c : qor::tool::collectionMembers()) members.emplace_back(c.name, c.signature);
  auto listing = [&] {
    std::string s;
    for (const auto& [name, signature] : members) s += qor::toUtf8(signature) + "\n";
    return s;
  };
  const Outcome inOrder = run("--list", "");
  EXPECT_EQ(inOrder.out, listing());
  EXPECT_EQ(inOrder.status, 0);
  EXPECT_LT(inOrder.out.find("\nPoniADes("), inOrder.out.find("\nMettiADes("));

  std::sort(members.begin(), members.end(),
            [](const auto& a, const auto& b) { return qor::lower(a.first) < qor::lower(b.first); });
  const Outcome byName = run("--by-name --list", "");
  EXPECT_EQ(byName.out, listing());
  EXPECT_EQ(byName.status, 0);
  EXPECT_LT(byName.out.find("\nMettiADes("), byName.out.find("\nPoniADes("));

  const qor::dispatch::Member* m = qor::dispatch::find(u"MettiADes");
  ASSERT_NE(m, nullptr);
  ASSERT_STRNE(m->doc, "");
  const Outcome help = run("--help mettiades", "");
  EXPECT_EQ(help.out, qor::toUtf8(qor::dispatch::signature(*m)) + "\n  " + m->doc + "\n");
  EXPECT_EQ(help.status, 0);
  const Outcome collection = run("--help col_qor.count", "");
  EXPECT_EQ(collection.out,
            "Col_QOR.Count As Long (property)\n  The number of items in the batch's collection.\n");
}

// The pipe and binary members in a batch, as a user runs them: results,
// write-backs, errors and the list window in "ui".
TEST_F(ToolProcess, PipeAndBinaryMembersInABatch) {
  const std::pair<const char*, const char*> calls[] = {
      {R"(["GetPipeStr","a|b|c|",3])", R"({"result":"c","byref":["a|b|c|",3]})"},
      {R"(["GetPipeStr","a|b|c|",4])", R"({"result":"","byref":["a|b|c|",4]})"},
      {R"(["GetPipeStr","a||c",2])", R"({"result":"","byref":["a||c",2]})"},
      {R"(["PipeBegin","ab|cd|ef",2])", R"({"result":4,"byref":["ab|cd|ef",2]})"},
      {R"(["PipeEnd","ab|cd|ef",2])", R"({"result":6,"byref":["ab|cd|ef",2]})"},
      {R"(["SostPipeStr","a|b",5,"Z"])", R"({"result":"a|bZ|","byref":["a|b",5,"Z"]})"},
      {R"(["SostPipeStr","a|b",0,"Z"])",
       R"({"result":"Z|b|","byref":["a|b",{"$":"i2","v":1},"Z"]})"},
      {R"(["PipeSost","a|  12|x",2,"7","|",true])",
       R"({"result":"a|   7|x","byref":["a|  12|x",2,"7","|",true]})"},
      {R"(["PipeCount","|"])", R"({"result":1,"byref":["|"]})"},
      {R"(["PipeCount","||"])", R"({"result":2,"byref":["||"]})"},
      {R"(["PipeDove","ab|cd|ef",4])", R"({"result":{"$":"i2","v":0},"byref":["ab|cd|ef",4]})"},
      {R"(["Pipe2Rows","a|b"])",
       R"({"result":"   1 :a<\r\n   2 :b<\r\n================================================================================\r\n","byref":["a|b|"]})"},
      {R"(["Pipe2STRows","Rossi|Mario|","|","Cognome|Nome"])",
       R"({"result":"    1|Cognome|Rossi<\r\n    2|Nome   |Mario<\r\n","byref":["Rossi|Mario|","|","Cognome|Nome"]})"},
      {R"(["Pipe2List","a| b","|","x|y"])",
       R"({"result":{"$":"empty"},"byref":["a| b","|","x|y"],"ui":[{"list":{"caption":"Pipe2Rows","tag":"Pipe2Rows","help":"","lines":["    1|x|a<","    2|y| b<"]}}]})"},
      {R"(["GetPipeStr","a",-1])",
       R"({"error":{"number":5,"description":"Invalid procedure call or argument"},"byref":["a",-1]})"},
      {R"(["GetPipeStr","a",32767])",
       R"({"error":{"number":6,"description":"Overflow"},"byref":["a",32767]})"},
      {R"(["Bin2Hex","100000000"])", R"({"result":"100","byref":["100000000"]})"},
      {R"(["B42h","1"])", R"({"result":"2","byref":["1"]})"},
      {R"(["Int2Bin",3000000000])",
       R"({"result":"01111111111111111111111111111111","byref":[2147483647]})"},
      {R"(["CvdMbf","\u0000\u0000 \u201e"])",
       R"({"result":{"$":"r8","v":10},"byref":["\u0000\u0000 „"]})"},
      {R"(["Cvd","\u0000\u0000\u0000\u0000\u0000\u0000\u00f0\u007f"])",
       R"({"error":{"number":6,"description":"Overflow"},"byref":["\u0000\u0000\u0000\u0000\u0000\u0000ð"]})"},
      {R"(["h2s","G1"])",
       R"({"error":{"number":13,"description":"Type mismatch"},"byref":["G1"]})"},
  };
  std::string input, expected;
  for (const auto& [in, out] : calls) {
    input += in;
    input += '\n';
    expected += out;
    expected += '\n';
  }
  const Outcome r = run("--batch", input);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.status, 0);
}

}  // namespace
