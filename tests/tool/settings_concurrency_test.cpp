// Settings kept by many qor --batch processes at once, and by a process killed
// in the middle of its writes: nothing lost, nothing torn.
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch.h"
#include "support/tool_run.h"

extern char** environ;

namespace {

using qor::test::ScratchPrefix;
using Clock = std::chrono::steady_clock;

// How long a batch may take to do what a test waits for: far more than the
// slowest build needs (sanitizers included), far less than ctest's timeout,
// so a fault that stops the writes fails here instead of hanging.
constexpr auto kWaitBound = std::chrono::seconds(20);

class SettingsConcurrency : public ::testing::Test {
 protected:
  // Starts `qor --batch` with the file as its standard input and its answers
  // thrown away; the prefix is the scratch one (QOR_PREFIX is set by it).
  pid_t start(const std::string& input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    return spawnBatch(actions);
  }
  // Starts `qor --batch` with its standard input as `actions` set it and its
  // answers thrown away; the actions are used up.
  static pid_t spawnBatch(posix_spawn_file_actions_t& actions) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char tool[] = QOR_TOOL_PATH;
    char batch[] = "--batch";
    char* argv[] = {tool, batch, nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, tool, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }
  // The batch's end; one still running at the deadline is killed, and that
  // is a failure.
  static int wait(pid_t pid, Clock::time_point deadline = Clock::now() + kWaitBound) {
    int status = 0;
    while (true) {
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done != 0) {
        EXPECT_EQ(done, pid);
        return status;
      }
      if (Clock::now() >= deadline) {
        ADD_FAILURE() << "batch " << pid << " still running after " << kWaitBound.count() << " s: killed";
        ::kill(pid, SIGKILL);
        EXPECT_EQ(::waitpid(pid, &status, 0), pid);
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Starts `qor --batch` reading its calls from a pipe whose writing end is
  // left open in `writer`: the batch cannot end on its own, however fast the
  // machine, so a kill always finds it running, in its writes or waiting.
  pid_t startOnPipe(const std::string& calls, int& writer) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const pid_t pid = spawnBatch(actions);
    ::close(fds[0]);
    // The batch reads while this writes, so a write beyond the pipe's room
    // only waits for it, as long as the batch reads.
    const Clock::time_point deadline = Clock::now() + kWaitBound;
    for (size_t done = 0; done < calls.size();) {
      pollfd room{fds[1], POLLOUT, 0};
      const int ready = ::poll(&room, 1, 10);
      if (ready == 0 && Clock::now() < deadline) continue;
      if (ready <= 0 || (room.revents & POLLOUT) == 0) {
        ADD_FAILURE() << "the batch stopped reading its calls after " << done << " bytes";
        break;
      }
      const ssize_t n = ::write(fds[1], calls.data() + done, calls.size() - done);
      EXPECT_GT(n, 0);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    writer = fds[1];
    return pid;
  }
  static std::string calls(int process, int from, int count) {
    std::ostringstream calls;
    for (int k = from; k < from + count; ++k) {
      const std::string key = "p" + std::to_string(process) + "k" + std::to_string(k);
      calls << "[\"SAVEPrivateString\",\"Dati\",\"" << key << "\",\"valore " << key << "\",\"condiviso.ini\"]\n";
      calls << "[\"SAVERegString\",\"Dati\",\"" << key << "\",\"valore " << key << "\",\"Condiviso\"]\n";
    }
    return calls.str();
  }
  std::string writeCalls(const std::string& name, int process, int from, int count) const {
    const std::string file = (scratch_.dir() / name).string();
    ScratchPrefix::write(file, calls(process, from, count));
    return file;
  }
  std::string ini() const { return ScratchPrefix::read(scratch_.driveC() / "windows" / "condiviso.ini"); }
  // How many lines the INI file holds past its first, whatever ends them:
  // what the waits count, leaving the judging of the lines to iniKeys.
  size_t iniLines() const {
    const std::string text = ini();
    const size_t n = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    return n > 0 ? n - 1 : 0;
  }

  // The keys of the INI file, which must be "[Dati]" and key=value lines,
  // each ended by CR LF: a torn file fails here.
  std::vector<std::string> iniKeys() const {
    const std::string text = ini();
    std::vector<std::string> keys;
    if (text.empty()) return keys;
    EXPECT_TRUE(text.starts_with("[Dati]\r\n")) << text.substr(0, 40);
    size_t at = 8;
    while (at < text.size()) {
      const size_t end = text.find("\r\n", at);
      EXPECT_NE(end, std::string::npos) << "a line without its end";
      if (end == std::string::npos) break;
      const std::string line = text.substr(at, end - at);
      const size_t eq = line.find('=');
      EXPECT_NE(eq, std::string::npos) << line;
      if (eq == std::string::npos) break;
      EXPECT_EQ(line.substr(eq + 1), "valore " + line.substr(0, eq));
      keys.push_back(line.substr(0, eq));
      at = end + 2;
    }
    return keys;
  }

  std::string integrity() const {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    const std::string file = (scratch_.dir() / "prefix" / "registry.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
          sqlite3_step(s) == SQLITE_ROW) {
        answer = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      }
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return answer;
  }

  // The values under the store key of the application, by name.
  std::set<std::string> storedNames() const {
    std::set<std::string> names;
    sqlite3* db = nullptr;
    const std::string file = (scratch_.dir() / "prefix" / "registry.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return names;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT v.name FROM vals v JOIN keys k ON k.id = v.key"
                       " WHERE k.path = 'HKEY_LOCAL_MACHINE\\SOFTWARE\\VASKEN_TIAM\\CONDIVISO\\DATI'",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) names.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return names;
  }

  ScratchPrefix scratch_;
};

TEST_F(SettingsConcurrency, EightBatchesAtOnceLoseNoUpdate) {
  constexpr int kProcesses = 8, kKeys = 100;
  std::vector<pid_t> pids;
  for (int p = 0; p < kProcesses; ++p) pids.push_back(start(writeCalls("in" + std::to_string(p), p, 0, kKeys)));
  const Clock::time_point deadline = Clock::now() + kWaitBound;
  for (pid_t pid : pids) {
    const int status = wait(pid, deadline);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::vector<std::string> keys = iniKeys();
  EXPECT_EQ(keys.size(), static_cast<size_t>(kProcesses * kKeys));
  const std::set<std::string> distinct(keys.begin(), keys.end());
  EXPECT_EQ(distinct.size(), keys.size());
  EXPECT_EQ(storedNames().size(), static_cast<size_t>(kProcesses * kKeys));
  EXPECT_EQ(integrity(), "ok");

  // Read back through the members, as a user would.
  std::ostringstream reads;
  for (int p = 0; p < kProcesses; ++p) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "p" + std::to_string(p) + "k" + std::to_string(k);
      reads << "[\"LOADPrivateString\",\"Dati\",\"" << key << "\",\"-\",\"condiviso.ini\"]\n"
            << "[\"LOADRegString\",\"Dati\",\"" << key << "\",\"-\",\"Condiviso\"]\n";
    }
  }
  const qor::test::ToolOutcome read = qor::test::runTool(scratch_.dir(), "--batch", reads.str());
  ASSERT_EQ(read.status, 0);
  std::istringstream answers(read.out);
  std::string line;
  int n = 0;
  for (int p = 0; p < kProcesses; ++p) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = "p" + std::to_string(p) + "k" + std::to_string(k);
      for (int twice = 0; twice < 2; ++twice) {
        ASSERT_TRUE(std::getline(answers, line));
        EXPECT_TRUE(line.starts_with("{\"result\":\"valore " + key + "\"")) << line;
        ++n;
      }
    }
  }
  EXPECT_EQ(n, 2 * kProcesses * kKeys);
}

TEST_F(SettingsConcurrency, AProcessKilledWhileWritingLeavesWholeFiles) {
  int written = 0;
  std::set<std::string> lastOfRound;
  for (int round = 0; round < 6; ++round) {
    int writer = -1;
    const pid_t pid = startOnPipe(calls(0, written, 400), writer);
    // Killed in the middle of its writes, at a different key each round: once
    // the file holds that many of the round's 400, whatever the machine's speed.
    const size_t killAt = static_cast<size_t>(written + 20 + 60 * round);
    const Clock::time_point deadline = Clock::now() + kWaitBound;
    bool reached = false;
    while (!(reached = iniLines() >= killAt) && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    const int status = wait(pid);
    ::close(writer);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the batch ended before it was killed";
    ASSERT_TRUE(reached) << "round " << round << ": the INI file held " << iniLines() << " lines after "
                         << kWaitBound.count() << " s, not " << killAt;
    // The INI file is one of its versions: the first m keys, in order.
    const std::vector<std::string> keys = iniKeys();
    for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(keys[k], "p0k" + std::to_string(k));
    EXPECT_GE(static_cast<int>(keys.size()), written);
    EXPECT_EQ(integrity(), "ok");
    // Every key of the INI file is in the store too, but for the last of each
    // round: its store write may not have begun when the kill came.
    if (!keys.empty()) lastOfRound.insert(keys.back());
    const std::set<std::string> names = storedNames();
    for (const std::string& k : keys) {
      if (!names.count(k)) {
        EXPECT_TRUE(lastOfRound.count(k)) << k << " is not in the store";
      }
    }
    written = static_cast<int>(keys.size());
  }
  EXPECT_GT(written, 0);
}

}  // namespace
