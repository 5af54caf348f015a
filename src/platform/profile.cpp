// The private-profile functions over real INI files. A write never edits the
// file in place: under an exclusive lock on the file it writes the whole new
// version to a temporary file beside it, flushes that to the disk and renames
// it over the old one. Readers take no lock: a rename is atomic, so they read
// one version or the other. A writer that waited for the lock checks that the
// name still leads to the file it locked; when another writer replaced it
// meanwhile, it locks the new file and reads that, so no update is lost.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "qor/platform.h"

namespace qor {

namespace {

// One line of an INI file as the functions see it: a section header, a
// key=value line, or anything else (comments, blank lines, stray text).
struct Line {
  enum Kind { Section, Key, Other } kind = Other;
  TextView name;   // the section or key, trimmed
  TextView value;  // a key's value, trimmed
};

Line classify(TextView raw) {
  const TextView t = trimBlanksAndTabs(raw);
  if (t.empty() || t.front() == u';') return {};
  if (t.front() == u'[') {
    const size_t close = t.find(u']');
    return {Line::Section, trimBlanksAndTabs(t.substr(1, close == TextView::npos ? TextView::npos : close - 1)), {}};
  }
  const size_t eq = t.find(u'=');
  if (eq == TextView::npos) return {};
  return {Line::Key, trimBlanksAndTabs(t.substr(0, eq)), trimBlanksAndTabs(t.substr(eq + 1))};
}

// A value in matching double or single quotes reads without them.
TextView unquoted(TextView v) {
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// The lines of a text, ended by LF or CR LF.
class LineWalk {
 public:
  explicit LineWalk(TextView text) : text_(text) {}
  bool next(TextView& line) {
    if (at_ >= text_.size()) return false;
    size_t nl = text_.find(u'\n', at_);
    size_t end = nl == TextView::npos ? text_.size() : nl;
    line = text_.substr(at_, end - at_);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    at_ = nl == TextView::npos ? text_.size() : nl + 1;
    return true;
  }

 private:
  TextView text_;
  size_t at_ = 0;
};

struct FileText {
  TextEncoding encoding = TextEncoding::Ansi;
  bool mark = false;
  Text text;
};

FileText decodeFile(std::string_view bytes) {
  FileText f;
  size_t markLength = 0;
  f.encoding = markedEncoding(bytes, markLength);
  f.mark = markLength > 0;
  f.text = decodeText(bytes.substr(markLength), f.encoding);
  return f;
}

bool readAll(int fd, std::string& bytes) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  // One byte more than the file holds, so that a single read finds its end.
  bytes.resize(static_cast<size_t>(st.st_size) + 1);
  size_t got = 0;
  while (true) {
    ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
    if (got < bytes.size()) break;
    bytes.resize(bytes.size() + 4096);  // the file grew since the stat
  }
  bytes.resize(got);
  return true;
}

bool readFile(const std::string& path, std::string& bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = readAll(fd, bytes);
  ::close(fd);
  return ok;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// What the 8-bit functions see of a value read from a Unicode file.
Text throughAnsi(TextView t, TextEncoding encoding) {
  return encoding == TextEncoding::Ansi ? Text(t) : fromAnsi(toAnsi(t));
}

// Copies the names into the buffer, each ended by NUL; when they do not fit
// with the closing NUL, the list is cut to capacity - 2 characters.
int32_t copyList(const std::vector<Text>& names, Text& out, int32_t capacity) {
  for (const Text& n : names) {
    out += n;
    out += u'\0';
  }
  if (out.size() + 1 > static_cast<size_t>(capacity)) out.resize(capacity >= 2 ? static_cast<size_t>(capacity) - 2 : 0);
  return static_cast<int32_t>(out.size());
}

// The file's text after the write, or false when it stays as it is.
bool edit(Text& text, TextView section, const std::optional<Text>& key,
          const std::optional<Text>& value) {
  std::vector<TextView> lines;
  {
    LineWalk walk(text);
    TextView line;
    while (walk.next(line)) lines.push_back(line);
  }
  // The first section of that name: its header and the line after its last.
  size_t header = lines.size(), end = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line l = classify(lines[i]);
    if (l.kind != Line::Section) continue;
    if (header < lines.size()) {
      end = i;
      break;
    }
    if (equalNoCase(l.name, section)) header = i;
  }
  size_t keyLine = lines.size(), lastKey = header;
  if (key && header < lines.size()) {
    for (size_t i = header + 1; i < end; ++i) {
      const Line l = classify(lines[i]);
      if (l.kind != Line::Key) continue;
      lastKey = i;
      if (keyLine == lines.size() && equalNoCase(l.name, *key)) keyLine = i;
    }
  }

  size_t skipFrom = lines.size(), skipTo = lines.size();  // lines left out
  size_t replace = lines.size();                          // the line given a new value
  size_t insertAfter = lines.size();                      // the line a new key follows
  Text newLine;
  if (!key) {
    if (header == lines.size()) return false;
    skipFrom = header;
    skipTo = end;
  } else if (!value) {
    if (keyLine == lines.size()) return false;
    skipFrom = keyLine;
    skipTo = keyLine + 1;
  } else if (keyLine < lines.size()) {
    // The key keeps the spelling it has in the file.
    newLine = Text(classify(lines[keyLine]).name) + u'=' + *value;
    if (lines[keyLine] == newLine) return false;
    replace = keyLine;
  } else {
    newLine = *key + u'=' + *value;
    if (header < lines.size()) insertAfter = lastKey;
  }

  Text out;
  out.reserve(text.size() + newLine.size() + section.size() + 8);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i >= skipFrom && i < skipTo) continue;
    out += i == replace ? TextView(newLine) : lines[i];
    out += u"\r\n";
    if (i == insertAfter) {
      out += newLine;
      out += u"\r\n";
    }
  }
  if (key && value && header == lines.size()) {
    out += u'[';
    out += section;
    out += u"]\r\n";
    out += newLine;
    out += u"\r\n";
  }
  text = std::move(out);
  return true;
}

// Closes a descriptor when the scope ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Locks the file, applies the edit and puts the new version in its place.
int32_t rewrite(std::string path, bool removing, TextView section, const std::optional<Text>& key,
                const std::optional<Text>& value) {
  // A link is followed, so that the file it leads to is the one rewritten.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) path = resolved;
  }
  const int flags = O_RDWR | O_CLOEXEC | (removing ? 0 : O_CREAT);
  Descriptor locked{-1};
  while (true) {
    locked.fd = ::open(path.c_str(), flags, 0666);
    // Removing from a file that is not there leaves nothing to remove.
    if (locked.fd < 0) return removing && errno == ENOENT ? 1 : 0;
    while (::flock(locked.fd, LOCK_EX) != 0) {
      if (errno != EINTR) return 0;
    }
    struct stat now;
    if (::fstat(locked.fd, &st) != 0) return 0;
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) break;
    ::close(locked.fd);  // replaced while we waited: lock the file there now
    locked.fd = -1;
  }
  if (!S_ISREG(st.st_mode)) return 0;

  std::string bytes;
  if (!readAll(locked.fd, bytes)) return 0;
  FileText file = decodeFile(bytes);
  if (!edit(file.text, section, key, value)) return 1;
  bytes = encodeText(file.text, file.encoding, file.mark);

  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + "/." + base + ".XXXXXX";
  Descriptor out{::mkostemp(temp.data(), O_CLOEXEC)};
  if (out.fd < 0) return 0;
  const bool written = writeAll(out.fd, bytes) && ::fchmod(out.fd, st.st_mode & 07777) == 0 &&
                       ::fsync(out.fd) == 0;
  const bool closed = ::close(out.fd) == 0;
  out.fd = -1;
  if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return 0;
  }
  return 1;
}

}  // namespace

std::string FileProfile::filePath(TextView fileName) {
  const Text name = ansiName(fileName);
  if (name.empty()) return {};
  if (name.find_first_of(u"\\/:") == Text::npos) {
    return platform_->hostPath(platform_->windowsFolder() + u'\\' + name);
  }
  return platform_->hostPath(name);
}

int32_t FileProfile::getString(std::optional<TextView> section, std::optional<TextView> key,
                               TextView fallback, Text& out, int32_t capacity, TextView fileName) {
  out.clear();
  if (capacity <= 0) return 0;
  const size_t room = static_cast<size_t>(capacity) - 1;
  std::string bytes;
  bool found = false;
  try {
    const std::string path = filePath(fileName);
    found = !path.empty() && readFile(path, bytes);
  } catch (const AutomationError&) {
    // A drive that is not mapped holds no file.
  }
  const FileText file = found ? decodeFile(bytes) : FileText{};
  LineWalk walk(file.text);
  TextView raw;

  if (!section) {
    std::vector<Text> names;
    while (walk.next(raw)) {
      const Line l = classify(raw);
      if (l.kind == Line::Section) names.push_back(throughAnsi(l.name, file.encoding));
    }
    return copyList(names, out, capacity);
  }
  const Text wanted = Text(trimBlanksAndTabs(ansiName(*section)));
  const std::optional<Text> wantedKey =
      key ? std::optional<Text>(Text(trimBlanksAndTabs(ansiName(*key)))) : std::nullopt;
  std::vector<Text> names;
  bool inSection = false, seen = false;
  while (walk.next(raw)) {
    const Line l = classify(raw);
    if (l.kind == Line::Section) {
      if (inSection) break;  // only the first section of the name counts
      inSection = !seen && equalNoCase(l.name, wanted);
      seen = seen || inSection;
      continue;
    }
    if (!inSection || l.kind != Line::Key) continue;
    if (!wantedKey) {
      names.push_back(throughAnsi(l.name, file.encoding));
    } else if (equalNoCase(l.name, *wantedKey)) {
      out = throughAnsi(unquoted(l.value), file.encoding);
      if (out.size() > room) out.resize(room);
      return static_cast<int32_t>(out.size());
    }
  }
  if (!wantedKey) return copyList(names, out, capacity);
  // The fallback loses its trailing blanks, as the system's function does.
  out = ansiName(fallback);
  while (!out.empty() && out.back() == u' ') out.pop_back();
  if (out.size() > room) out.resize(room);
  return static_cast<int32_t>(out.size());
}

int32_t FileProfile::writeString(std::optional<TextView> section, std::optional<TextView> key,
                                 std::optional<TextView> value, TextView fileName) {
  if (!section) return !key && !value ? 1 : 0;  // all three missing: nothing to flush
  const Text sec(trimBlanksAndTabs(ansiName(*section)));
  // Names that would change the file's structure when written back.
  if (sec.find_first_of(u"]\r\n") != Text::npos) return 0;
  std::optional<Text> k, v;
  if (key) {
    k = Text(trimBlanksAndTabs(ansiName(*key)));
    if (k->find_first_of(u"=\r\n") != Text::npos || k->starts_with(u'[') || k->starts_with(u';'))
      return 0;
  }
  if (key && value) {
    v = ansiName(*value);
    if (v->find_first_of(u"\r\n") != Text::npos) return 0;
  }
  const bool removing = !k || !v;
  try {
    const std::string path = filePath(fileName);
    if (path.empty()) return 0;
    const Text name = ansiName(fileName);
    if (!removing && name.find_first_of(u"\\/:") == Text::npos) {
      ::mkdir(platform_->hostPath(platform_->windowsFolder()).c_str(), 0700);  // as on every Windows machine
    }
    return rewrite(path, removing, sec, k, v);
  } catch (const AutomationError&) {
    return 0;
  }
}

}  // namespace qor
