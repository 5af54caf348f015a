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

#include "platform/process.h"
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

// Whether a program named the Windows way (bare or by a Windows path) is
// the one of that name, with or without ".EXE", in any case.
bool isWindowsProgram(TextView program, TextView name) {
  bool windowsName = program.find(u'/') == TextView::npos;
  if (!windowsName) return false;
  size_t cut = program.find_last_of(u"\\:");
  Text u = upper(cut == TextView::npos ? program : program.substr(cut + 1));
  if (TextView(u).ends_with(u".EXE")) u.resize(u.size() - 4);
  return u == name;
}

// The Windows file explorer, named bare or by a Windows path ("EXPLORER",
// "explorer.exe", "C:\windows\explorer.exe"): the desktop's file manager
// stands in for it.
bool isExplorer(TextView program) { return isWindowsProgram(program, u"EXPLORER"); }

// Notepad, the Windows text viewer ("NOTEPAD.EXE", "C:\windows\notepad.exe"):
// the desktop's viewer for text files stands in for it.
bool isNotepad(TextView program) { return isWindowsProgram(program, u"NOTEPAD"); }

// The folder an explorer command line names: what follows the program and
// the explorer's options ("/e,", "/root,", "/n," and the like), blanks
// trimmed and surrounding quotes removed. The explorer takes it unquoted, so
// blanks inside it belong to it.
Text explorerFolder(TextView line) {
  size_t i = 0;
  const size_t n = line.size();
  while (i < n && blank(line[i])) ++i;
  bool quoted = false;
  for (; i < n; ++i) {  // the program, as splitCommandLine reads it
    if (line[i] == u'"') {
      quoted = !quoted;
    } else if (!quoted && blank(line[i])) {
      break;
    }
  }
  for (;;) {
    while (i < n && (blank(line[i]) || line[i] == u',')) ++i;
    if (i >= n || line[i] != u'/') break;
    size_t j = i + 1;
    while (j < n && ((line[j] >= u'a' && line[j] <= u'z') || (line[j] >= u'A' && line[j] <= u'Z'))) {
      ++j;
    }
    Text word = upper(line.substr(i + 1, j - i - 1));
    bool option = word == u"E" || word == u"N" || word == u"ROOT" || word == u"SELECT" ||
                  word == u"SEPARATE";
    if (!option || (j < n && !blank(line[j]) && line[j] != u',')) break;
    i = j;
  }
  TextView rest = line.substr(i);
  while (!rest.empty() && blank(rest.back())) rest.remove_suffix(1);
  if (rest.size() >= 2 && rest.front() == u'"' && rest.back() == u'"') {
    rest = rest.substr(1, rest.size() - 2);
  }
  return Text(rest);
}

// A program the desktop provides: the one the variable names, else xdg-open,
// which opens a folder or a file with the user's chosen application.
std::string desktopProgram(const char* variable) {
  const char* v = std::getenv(variable);
  std::string name = v && *v ? v : "xdg-open";
  if (name.find('/') != std::string::npos) {
    if (!isExecutableFile(name)) raise(kFileNotFound);
    return name;
  }
  return searchPath(name);
}

// A Windows path given to a program is only useful to it mapped; one on a
// drive that is not mapped goes as it is. A program that takes only files
// has every argument mapped.
std::string programArgument(Platform& p, const Text& word, bool file = false) {
  if (file || isDrivePath(word)) {
    try {
      return p.hostPath(word);
    } catch (const AutomationError&) {
    }
  }
  return toUtf8(word);
}

// A file or folder for a program that reads options from its arguments: a
// name beginning with "-" goes as "./-name", so that it is never read as an
// option ("--help" is the folder of that name, as the explorer takes it).
std::string fileArgument(std::string path) {
  if (!path.empty() && path.front() == '-') path.insert(0, "./");
  return path;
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

Text quoteArgument(TextView argument) {
  Text out;
  out.reserve(argument.size() + 2);
  out += u'"';
  size_t backslashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
    } else {
      if (c == u'"') out.append(backslashes + 1, u'\\');
      backslashes = 0;
    }
    out += c;
  }
  out.append(backslashes, u'\\');
  out += u'"';
  return out;
}

std::string findProgram(Platform& platform, TextView program) {
  if (program.empty()) raise(kFileNotFound);
  if (isExplorer(program)) return desktopProgram("QOR_FILE_MANAGER");
  if (isNotepad(program)) return desktopProgram("QOR_TEXT_VIEWER");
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
  if (isExplorer(words[0])) {
    // The file manager takes the one folder; without one, the user's home,
    // where the explorer would show the user's own places.
    Text folder = explorerFolder(commandLine);
    if (folder.empty()) {
      const char* home = std::getenv("HOME");
      args.push_back(home && *home ? home : "/");
    } else {
      args.push_back(fileArgument(programArgument(*this, folder)));
    }
  } else if (isNotepad(words[0])) {
    // Notepad's arguments are files: every one mapped, a POSIX path holding
    // "\" separators as well.
    for (size_t k = 1; k < words.size(); ++k) {
      args.push_back(fileArgument(programArgument(*this, words[k], true)));
    }
  } else {
    for (size_t k = 1; k < words.size(); ++k) args.push_back(programArgument(*this, words[k]));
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
