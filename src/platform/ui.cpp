// The user interface of the Linux platform. A message box is asked on the
// terminal when a person sits at one; a batch job (no terminal on standard
// input or standard error) gets the box written to standard error and the
// safe answer, so it never waits for an answer nobody will give.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_replace.h"
#include "qor/platform.h"

namespace qor {

namespace {

bool interactive() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1; }

const char* iconWord(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Exclamation:
      return "warning";
    case MsgIcon::Critical:
      return "error";
    case MsgIcon::Question:
      return "question";
    case MsgIcon::Information:
      return "information";
    case MsgIcon::None:
      break;
  }
  return "";
}

// The text for the terminal: every line end (CR LF, LF or CR) becomes a line
// feed, or on one line a run of them becomes " / "; other control characters
// (C1 ones included) become a blank, so that a text cannot send the terminal
// commands.
std::string terminalText(const Text& text, bool oneLine) {
  Text out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (oneLine) {
        while (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n')) ++i;
        out += u" / ";
      } else {
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        out += u'\n';
      }
    } else if (c == u'\t') {
      out += c;
    } else if (c < 0x20 || (c >= 0x7f && c < 0xa0)) {
      out += u' ';
    } else {
      out += c;
    }
  }
  return toUtf8(out);
}

// One line typed on the terminal, without its end; false at end of input.
bool readAnswer(int fd, std::string& line) {
  line.clear();
  for (;;) {
    char c;
    ssize_t r = ::read(fd, &c, 1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return !line.empty();
    if (c == '\n') return true;
    if (c != '\r') line += c;
  }
}

// The answer trimmed and in lower case.
std::string normalAnswer(std::string s) {
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t");
  s = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return s;
}

MsgResult askOnTerminal(int tty, const Text& text, const Text& title, MsgIcon icon,
                        MsgButtons buttons) {
  std::string box = "\n";
  std::string head = terminalText(title, true);
  const char* word = iconWord(icon);
  if (*word) head += head.empty() ? std::string("[") + word + "]" : std::string(" [") + word + "]";
  if (!head.empty()) box += "== " + head + " ==\n";
  box += terminalText(text, false) + "\n";
  writeAll(tty, box);
  std::string answer;
  if (buttons == MsgButtons::OK) {
    writeAll(tty, "[OK] ");
    readAnswer(tty, answer);
    return MsgResult::OK;
  }
  for (;;) {
    writeAll(tty, "(y/n) ");
    // Closing the terminal's input counts as the safe answer.
    if (!readAnswer(tty, answer)) return MsgResult::No;
    std::string a = normalAnswer(answer);
    // Italian users answer "s" (sì) as readily as "y".
    if (a == "y" || a == "yes" || a == "s" || a == "si" || a == "s\xc3\xac") return MsgResult::Yes;
    if (a == "n" || a == "no") return MsgResult::No;
  }
}

// Waits for one key on the terminal: the key alone when the terminal's mode
// can be changed for it, otherwise a line.
void waitForKey(int tty) {
  termios saved;
  bool raw = ::tcgetattr(tty, &saved) == 0;
  if (raw) {
    termios t = saved;
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    raw = ::tcsetattr(tty, TCSANOW, &t) == 0;
  }
  if (!raw) {
    std::string line;
    readAnswer(tty, line);
    return;
  }
  char c;
  while (::read(tty, &c, 1) < 0 && errno == EINTR) {
  }
  ::tcsetattr(tty, TCSANOW, &saved);
}

}  // namespace

MsgResult LinuxPlatform::messageBox(const Text& text, const Text& title, MsgIcon icon,
                                    MsgButtons buttons) {
  if (interactive()) {
    int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
      MsgResult r = askOnTerminal(tty, text, title, icon, buttons);
      ::close(tty);
      return r;
    }
  }
  const MsgResult answer = safeAnswer(buttons);
  std::string line = "qor: message box";
  const char* word = iconWord(icon);
  if (*word) line += std::string(" [") + word + "]";
  if (!title.empty()) line += " " + terminalText(title, true) + ":";
  line += " " + terminalText(text, true);
  line += buttons == MsgButtons::YesNo ? " (Yes/No)" : " (OK)";
  line += answer == MsgResult::No ? " -> No\n" : " -> OK\n";
  writeAll(STDERR_FILENO, line);
  return answer;
}

void LinuxPlatform::beep() {
  if (::isatty(STDERR_FILENO) == 1) writeAll(STDERR_FILENO, "\a");
}

void LinuxPlatform::doEvents() {
  // The library owns no windows here and the host's event loop, if it has
  // one, is not ours to run: nothing is queued for this thread.
}

void LinuxPlatform::sendKeys(const Text& /*keys*/) {
  // Keystrokes go to the active window. Without a window system there is no
  // active window to receive them, and writing them to the terminal would
  // make them look typed by the user into whatever reads it: nothing is sent.
}

void LinuxPlatform::listWindow(const Text& caption, const Text& /*tag*/, const Text& /*help*/,
                               const std::vector<Text>& lines) {
  // Each line on one terminal line, so a record's line ends cannot break
  // the list apart.
  std::string list;
  for (const Text& line : lines) list += "  " + terminalText(line, true) + "\n";
  if (interactive()) {
    int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty >= 0) {
      writeAll(tty, "\n== " + terminalText(caption, true) + " ==\n" + list + "[press a key] ");
      waitForKey(tty);
      writeAll(tty, "\n");
      ::close(tty);
      return;
    }
  }
  writeAll(STDERR_FILENO, "qor: list window " + terminalText(caption, true) + ":\n" + list);
}

}  // namespace qor
