// Program start: a Windows command line split into words as the C runtime
// splits it, the program found on the host, and started directly (no shell
// ever sees the command line), detached so that nobody has to wait for it.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/os/process.h"
#include "qor/platform.h"

extern char** environ;

namespace qor {

namespace {

bool blank(char16_t c) { return c == u' ' || c == u'\t'; }

bool isDrivePath(TextView p) {
  return p.size() >= 3 && ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z')) &&
         p[1] == u':' && (p[2] == u'\\' || p[2] == u'/');
}

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string searchPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t colon = path.find(':', start);
    std::string candidate = path.substr(start, colon == std::string::npos ? colon : colon - start);
    if (candidate.empty()) candidate += '.';  // an empty entry is the current folder
    candidate += '/';
    candidate += name;
    if (isExecutableFile(candidate)) return candidate;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  raise(kFileNotFound);
}

// What the first child tells the caller through the pipe when it fails.
struct StartFailure {
  int stage;  // kForkFailed or kExecFailed
  int error;
};
constexpr int kForkFailed = 1;
constexpr int kExecFailed = 2;

// Only async-signal-safe calls from here on: the caller may have threads.
[[noreturn]] void failInChild(int fd, int stage) {
  StartFailure f{stage, errno};
  ssize_t ignored = ::write(fd, &f, sizeof f);
  (void)ignored;
  ::_exit(127);
}

}  // namespace

std::vector<Text> splitCommandLine(TextView s) {
  std::vector<Text> words;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && blank(s[i])) ++i;
  if (i == n) return words;

  // The program name: quotes group, backslashes are part of the path.
  Text word;
  bool quoted = false;
  for (; i < n; ++i) {
    if (s[i] == u'"') {
      quoted = !quoted;
    } else if (!quoted && blank(s[i])) {
      break;
    } else {
      word += s[i];
    }
  }
  words.push_back(std::move(word));

  // The arguments.
  for (;;) {
    while (i < n && blank(s[i])) ++i;
    if (i == n) break;
    word.clear();
    quoted = false;
    while (i < n) {
      char16_t c = s[i];
      if (c == u'\\') {
        size_t end = i;
        while (end < n && s[end] == u'\\') ++end;
        size_t count = end - i;
        if (end < n && s[end] == u'"') {
          // 2n backslashes give n and the quote works as a quote; 2n + 1
          // give n and a literal quote.
          word.append(count / 2, u'\\');
          if (count % 2) {
            word += u'"';
            ++end;
          }
        } else {
          word.append(count, u'\\');
        }
        i = end;
      } else if (c == u'"') {
        if (quoted && i + 1 < n && s[i + 1] == u'"') {
          word += u'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else if (!quoted && blank(c)) {
        break;
      } else {
        word += c;
        ++i;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string findProgram(Platform& platform, TextView program) {
  if (program.empty()) raise(kFileNotFound);
  bool bare = program.find_first_of(u"\\/") == TextView::npos &&
              !(program.size() >= 2 && program[1] == u':');
  if (bare) return searchPath(toUtf8(program));
  std::string path;
  try {
    path = platform.hostPath(program);
  } catch (const AutomationError&) {
    raise(kFileNotFound);  // a drive that is not mapped holds no program
  }
  if (!isExecutableFile(path)) raise(kFileNotFound);
  return path;
}

void LinuxPlatform::startProgram(const Text& commandLine, int32_t /*windowStyle*/) {
  // The window style has no meaning for a program started outside a window
  // system; the program decides how it shows itself.
  std::vector<Text> words = splitCommandLine(commandLine);
  if (words.empty()) raise(kFileNotFound);

  std::vector<std::string> args;
  args.reserve(words.size());
  args.push_back(findProgram(*this, words[0]));
  for (size_t k = 1; k < words.size(); ++k) {
    // A Windows path given to the program is only useful to it mapped; one on
    // a drive that is not mapped goes as it is.
    std::string arg;
    if (isDrivePath(words[k])) {
      try {
        arg = hostPath(words[k]);
      } catch (const AutomationError&) {
        arg = toUtf8(words[k]);
      }
    } else {
      arg = toUtf8(words[k]);
    }
    args.push_back(std::move(arg));
  }
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Double fork: the program becomes the child of init (or of the session's
  // subreaper), so it is never left a zombie of the host. The pipe closes on
  // a successful exec and carries the error of a failed one.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) raise(kOutOfMemory);
  pid_t child = ::fork();
  if (child < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    raise(kOutOfMemory);
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    pid_t grandchild = ::fork();
    if (grandchild < 0) failInChild(pipeFds[1], kForkFailed);
    if (grandchild == 0) {
      // The program starts with the signal state a program expects, whatever
      // the host had blocked or ignored.
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::signal(SIGPIPE, SIG_DFL);
      ::execve(argv[0], argv.data(), environ);
      failInChild(pipeFds[1], kExecFailed);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  StartFailure failure{0, 0};
  size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(&failure);
  while (got < sizeof failure) {
    ssize_t r = ::read(pipeFds[0], bytes + got, sizeof failure - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  ::close(pipeFds[0]);
  if (got == sizeof failure) {
    raise(failure.stage == kForkFailed ? kOutOfMemory : kFileNotFound);
  }
}

}  // namespace qor
