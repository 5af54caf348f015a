// .reg files: reading them into the registry and writing a key out, in the two
// forms the registry editor knows, so that settings move between a Windows
// machine and the prefix in either direction.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/digits.h"
#include "platform/key_names.h"
#include "platform/text_file.h"
#include "qor/platform.h"
#include "qor/reg_file.h"

namespace qor {

namespace {

constexpr TextView kVersion5Header = u"Windows Registry Editor Version 5.00";
constexpr TextView kRegedit4Header = u"REGEDIT4";
// Hex data is folded so that no line, with its final "\", passes 80 columns.
constexpr size_t kHexLineWidth = 79;

bool startsNoCase(TextView t, TextView prefix) {
  return t.size() >= prefix.size() && equalNoCase(t.substr(0, prefix.size()), prefix);
}

std::string utf16le(TextView t) { return encodeText(t, TextEncoding::Utf16LE, false); }

// One change a .reg file asks for.
struct Change {
  enum Kind { Key, DeleteKey, Value, DeleteValue };
  Change(Kind k, int l) : kind(k), line(l) {}
  Kind kind;
  int line;
  int32_t root = 0;
  Text path;  // Key, DeleteKey: below the root; Value, DeleteValue: the value's name
  uint32_t type = 0;
  std::string data;
};

class Reader {
 public:
  explicit Reader(TextView text) {
    size_t start = 0;
    while (start <= text.size()) {
      size_t nl = text.find(u'\n', start);
      TextView line = text.substr(start, nl == TextView::npos ? TextView::npos : nl - start);
      if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
      lines_.push_back(line);
      if (nl == TextView::npos) break;
      start = nl + 1;
    }
  }

  std::vector<Change> read() {
    size_t i = 0;
    while (i < lines_.size() && trimBlanksAndTabs(lines_[i]).empty()) ++i;
    const TextView header = i < lines_.size() ? trimBlanksAndTabs(lines_[i]) : TextView();
    if (header == kVersion5Header) {
      ansi_ = false;
    } else if (header == kRegedit4Header) {
      ansi_ = true;
    } else {
      fail(static_cast<int>(i + 1),
           "the first line is neither \"Windows Registry Editor Version 5.00\" nor \"REGEDIT4\"");
    }
    bool inKey = false, keyDeleted = false;
    for (++i; i < lines_.size(); ++i) {
      line_ = static_cast<int>(i + 1);
      TextView t = trimBlanksAndTabs(lines_[i]);
      if (t.empty() || t.front() == u';') continue;
      if (t.front() == u'[') {
        if (t.back() != u']') fail(line_, "a key line must end with \"]\"");
        TextView inner = t.substr(1, t.size() - 2);
        Change c{Change::Key, line_};
        if (!inner.empty() && inner.front() == u'-') {
          c.kind = Change::DeleteKey;
          inner.remove_prefix(1);
        }
        if (!splitKeyPath(inner, c.root, c.path)) fail(line_, "unknown root key");
        withinLimits(c.root, c.path);
        keyDeleted = c.kind == Change::DeleteKey;
        inKey = true;
        changes_.push_back(std::move(c));
      } else if (t.front() == u'"' || t.front() == u'@') {
        if (!inKey) fail(line_, "a value before the first key");
        Change c = value(t, i);
        // Values under a key being deleted are not written, as the editor does.
        if (!keyDeleted) changes_.push_back(std::move(c));
      } else {
        fail(line_, "neither a key, a value nor a comment");
      }
    }
    return std::move(changes_);
  }

 private:
  [[noreturn]] static void fail(int line, const std::string& what) { throw RegFileError(line, what); }

  // Windows' limits on keys, checked before anything is applied.
  void withinLimits(int32_t root, TextView path) const {
    std::vector<TextView> levels;
    if (splitKeyLevels(path, levels) == kRegInvalidParameter)
      fail(line_, "a key name longer than " + std::to_string(kMaxKeyNameLength) + " characters");
    if (rootDepth(root) + levels.size() > kMaxKeyDepth)
      fail(line_, "a key deeper than " + std::to_string(kMaxKeyDepth) + " levels");
  }

  // A quoted text from t[at] (the opening quote) with \\ and \" read as the
  // characters; `at` ends past the closing quote.
  Text quoted(TextView t, size_t& at) {
    Text out;
    for (size_t i = at + 1; i < t.size(); ++i) {
      const char16_t c = t[i];
      if (c == u'"') {
        at = i + 1;
        return out;
      }
      if (c == u'\\' && i + 1 < t.size() && (t[i + 1] == u'\\' || t[i + 1] == u'"')) {
        out.push_back(t[++i]);
      } else {
        out.push_back(c);
      }
    }
    fail(line_, "a text without its closing quote");
  }

  Change value(TextView t, size_t& lineIndex) {
    Change c{Change::Value, line_};
    size_t at = 0;
    if (t.front() == u'@') {
      at = 1;
    } else {
      c.path = quoted(t, at);
      if (c.path.size() > kMaxValueNameLength)
        fail(line_, "a value name longer than " + std::to_string(kMaxValueNameLength) + " characters");
    }
    while (at < t.size() && isBlankOrTab(t[at])) ++at;
    if (at >= t.size() || t[at] != u'=') fail(line_, "a value name must be followed by \"=\"");
    TextView rest = trimBlanksAndTabs(t.substr(at + 1));
    if (rest == u"-") {
      c.kind = Change::DeleteValue;
      return c;
    }
    if (!rest.empty() && rest.front() == u'"') {
      size_t end = 0;
      Text s = quoted(rest, end);
      if (!trimBlanksAndTabs(rest.substr(end)).empty()) fail(line_, "text after the closing quote");
      c.type = kRegSz;
      s.push_back(u'\0');
      c.data = utf16le(s);
      return c;
    }
    if (startsNoCase(rest, u"dword:")) {
      TextView digits = rest.substr(6);
      if (digits.empty() || digits.size() > 8) fail(line_, "a dword takes 1 to 8 hex digits");
      uint32_t n = 0;
      for (char16_t d : digits) {
        const int v = hexDigitValue(d);
        if (v < 0) fail(line_, "a dword takes 1 to 8 hex digits");
        n = n << 4 | static_cast<uint32_t>(v);
      }
      c.type = kRegDword;
      for (int k = 0; k < 4; ++k) c.data.push_back(static_cast<char>((n >> (8 * k)) & 0xff));
      return c;
    }
    if (startsNoCase(rest, u"hex")) {
      size_t pos = 3;
      c.type = kRegBinary;
      if (pos < rest.size() && rest[pos] == u'(') {
        const size_t close = rest.find(u')', pos);
        if (close == TextView::npos || close == pos + 1 || close > pos + 9)
          fail(line_, "a hex kind is hex(N) with N in hex");
        uint32_t kind = 0;
        for (size_t k = pos + 1; k < close; ++k) {
          const int v = hexDigitValue(rest[k]);
          if (v < 0) fail(line_, "a hex kind is hex(N) with N in hex");
          kind = kind << 4 | static_cast<uint32_t>(v);
        }
        c.type = kind;
        pos = close + 1;
      }
      if (pos >= rest.size() || rest[pos] != u':') fail(line_, "hex data must follow \":\"");
      // The data may go on over lines that end with "\".
      Text list(rest.substr(pos + 1));
      while (!list.empty() && list.back() == u'\\') {
        list.pop_back();
        const TextView next =
            lineIndex + 1 < lines_.size() ? trimBlanksAndTabs(lines_[lineIndex + 1]) : TextView();
        if (next.empty()) fail(line_, "hex data ends with \"\\\" and no line follows");
        list.append(next);
        ++lineIndex;
      }
      std::string bytes;
      const TextView all(list);
      for (size_t start = 0;;) {
        const size_t comma = all.find(u',', start);
        const bool last = comma == TextView::npos;
        const TextView item = trimBlanksAndTabs(all.substr(start, last ? TextView::npos : comma - start));
        start = comma + 1;
        if (item.empty()) {
          // "hex:" holds no bytes, and a comma may end the list.
          if (last) break;
          fail(line_, "an empty byte in hex data");
        }
        if (item.size() > 2 || hexDigitValue(item[0]) < 0 || (item.size() == 2 && hexDigitValue(item[1]) < 0))
          fail(line_, "hex data are bytes of two hex digits separated by commas");
        int b = hexDigitValue(item[0]);
        if (item.size() == 2) b = b * 16 + hexDigitValue(item[1]);
        bytes.push_back(static_cast<char>(b));
        if (last) break;
      }
      // In the older form the text kinds hold ANSI bytes.
      c.data = ansi_ && isStringKind(c.type) ? storedFromAnsi(c.type, bytes) : std::move(bytes);
      return c;
    }
    fail(line_, "a value is a quoted text, dword:, hex: or hex(N):, or - to delete it");
  }

  std::vector<TextView> lines_;
  std::vector<Change> changes_;
  bool ansi_ = false;
  int line_ = 1;
};

// ---------------------------------------------------------------- writing

class Writer {
 public:
  Writer(Registry& r, RegFileFormat format) : r_(r), ansi_(format == RegFileFormat::Regedit4) {}

  Text write(int32_t root, const Text& subKey) {
    out_ = ansi_ ? Text(kRegedit4Header) : Text(kVersion5Header);
    out_ += u"\r\n\r\n";
    std::vector<TextView> levels;
    check(splitKeyLevels(subKey, levels));
    Text path = rootName(root);
    // Each level as the registry spells it, whatever the case asked for.
    Handle cur{r_, root};
    for (TextView level : levels) {
      Text stored(level);
      Text name;
      int32_t st;
      for (uint32_t i = 0; (st = r_.enumKey(cur.h, i, name)) == kRegOk; ++i) {
        if (equalNoCase(name, level)) {
          stored = name;
          break;
        }
      }
      if (st != kRegOk && st != kRegNoMoreItems) check(st);
      Handle next{r_, 0};
      if (int32_t o = r_.openKey(cur.h, level, next.h); o != kRegOk) {
        if (o == kRegNotFound) throw RegFileError(0, "no such key");
        check(o);
      }
      std::swap(cur.h, next.h);
      path += u'\\';
      path += stored;
    }
    tree(cur.h, path);
    return std::move(out_);
  }

 private:
  // An open key, closed when the scope ends (a root is never closed).
  struct Handle {
    Registry& r;
    int32_t h;
    ~Handle() {
      if (h && !findRoot(h)) r.closeKey(h);
    }
  };

  // Every failure of the registry ends the export: no part of it is written.
  static void check(int32_t st) {
    if (st != kRegOk) throw RegFileError(0, statusText(st));
  }

  void escaped(TextView t) {
    out_ += u'"';
    for (char16_t c : t) {
      if (c == u'\\' || c == u'"') out_ += u'\\';
      out_ += c;
    }
    out_ += u'"';
  }

  // A name with a line break has no form in a .reg file: refused rather
  // than written as two broken lines.
  static void writable(TextView name) {
    if (name.find_first_of(u"\r\n") != TextView::npos)
      throw RegFileError(0, "a name with a line break cannot be written: " + toUtf8(name));
  }

  // The key and everything under it, depth first in name order, with a list
  // of the keys still to write instead of recursion: a deep tree costs the
  // list, never the stack.
  void tree(int32_t top, const Text& topPath) {
    struct Pending {
      Text path;   // full, for the key line
      Text below;  // under the top key, to open it
    };
    std::vector<Pending> pending{{topPath, Text()}};
    while (!pending.empty()) {
      Pending p = std::move(pending.back());
      pending.pop_back();
      Handle opened{r_, 0};
      if (!p.below.empty()) {
        const int32_t st = r_.openKey(top, p.below, opened.h);
        if (st == kRegNotFound) continue;  // deleted since it was listed
        check(st);
      }
      const int32_t h = p.below.empty() ? top : opened.h;
      key(h, p.path);
      std::vector<Text> children;
      Text name;
      int32_t st;
      for (uint32_t i = 0; (st = r_.enumKey(h, i, name)) == kRegOk; ++i) children.push_back(name);
      if (st != kRegNoMoreItems) check(st);
      // Pushed last to first, so that the first is written next.
      for (size_t i = children.size(); i-- > 0;) {
        Text below = p.below.empty() ? children[i] : p.below + u'\\' + children[i];
        pending.push_back({p.path + u'\\' + children[i], std::move(below)});
      }
    }
  }

  void key(int32_t h, const Text& path) {
    writable(path);
    out_ += u'[';
    out_ += path;
    out_ += u"]\r\n";
    Text name;
    uint32_t kind;
    std::string data;
    int32_t st;
    for (uint32_t i = 0; (st = r_.enumValue(h, i, name, kind, data)) == kRegOk; ++i) {
      value(name, kind, data);
    }
    if (st != kRegNoMoreItems) check(st);
    out_ += u"\r\n";
  }

  // A REG_SZ written as a quoted text: one terminating zero, none inside,
  // and no line break that would end the line early.
  static bool plainText(std::string_view data, Text& t) {
    if (data.size() < 2 || data.size() % 2 != 0) return false;
    t = decodeText(data, TextEncoding::Utf16LE);
    if (t.back() != u'\0') return false;
    t.pop_back();
    return t.find_first_of(Text(u"\0\r\n", 3)) == Text::npos;
  }

  void value(const Text& name, uint32_t kind, const std::string& data) {
    writable(name);
    const size_t lineStart = out_.size();
    if (name.empty()) {
      out_ += u'@';
    } else {
      escaped(name);
    }
    out_ += u'=';
    Text t;
    if (kind == kRegSz && plainText(data, t)) {
      escaped(t);
    } else if (kind == kRegDword && data.size() == 4) {
      uint32_t n = 0;
      for (int k = 3; k >= 0; --k) n = n << 8 | static_cast<uint8_t>(data[static_cast<size_t>(k)]);
      char buf[16];
      std::snprintf(buf, sizeof buf, "dword:%08x", n);
      for (const char* p = buf; *p; ++p) out_ += static_cast<char16_t>(*p);
    } else {
      char buf[16];
      if (kind == kRegBinary) {
        std::snprintf(buf, sizeof buf, "hex:");
      } else {
        std::snprintf(buf, sizeof buf, "hex(%x):", kind);
      }
      for (const char* p = buf; *p; ++p) out_ += static_cast<char16_t>(*p);
      const std::string bytes = ansi_ && isStringKind(kind) ? ansiFromStored(kind, data) : data;
      size_t column = out_.size() - lineStart;
      static const char16_t kDigits[] = u"0123456789abcdef";
      for (size_t i = 0; i < bytes.size(); ++i) {
        if (column + 3 > kHexLineWidth) {
          out_ += u"\\\r\n  ";
          column = 2;
        }
        const auto b = static_cast<uint8_t>(bytes[i]);
        out_ += kDigits[b >> 4];
        out_ += kDigits[b & 15];
        if (i + 1 < bytes.size()) out_ += u',';
        column += 3;
      }
    }
    out_ += u"\r\n";
  }

  Registry& r_;
  bool ansi_;
  Text out_;
};

}  // namespace

RegFileError::RegFileError(int line, const std::string& what)
    : std::runtime_error(what), line_(line) {}

void importRegFile(Registry& registry, std::string_view bytes) { importRegFile(registry, bytes, {}); }

void importRegFile(Registry& registry, std::string_view bytes, const RegImportObserver& observer) {
  size_t mark = 0;
  TextEncoding encoding = markedEncoding(bytes, mark);
  bytes.remove_prefix(mark);
  if ((encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) &&
      bytes.size() % 2 != 0) {
    const Text whole = decodeText(bytes, encoding);
    const int lines = 1 + static_cast<int>(std::count(whole.begin(), whole.end(), u'\n'));
    throw RegFileError(lines, "the UTF-16 text ends with half a character (an odd byte)");
  }
  if (encoding == TextEncoding::Ansi && isUtf8(bytes)) encoding = TextEncoding::Utf8;
  const Text text = decodeText(bytes, encoding);
  const std::vector<Change> changes = Reader(text).read();

  // A store that refuses the transaction itself fails at the first change.
  int failedLine = changes.empty() ? 0 : changes.front().line;
  const int32_t st = registry.atomically([&]() -> int32_t {
    int32_t key = 0;
    size_t keys = 0, applied = 0;
    for (const Change& c : changes) {
      ++applied;
      if (observer && (c.kind == Change::Key || c.kind == Change::DeleteKey))
        observer(++keys, applied, changes.size());
      failedLine = c.line;
      int32_t s = kRegOk;
      switch (c.kind) {
        case Change::Key:
          if (key) registry.closeKey(key);
          key = 0;
          s = registry.createKey(c.root, c.path, key);
          break;
        case Change::DeleteKey:
          if (key) registry.closeKey(key);
          key = 0;
          s = c.path.empty() ? kRegAccessDenied : registry.deleteTree(c.root, c.path);
          if (s == kRegNotFound) s = kRegOk;  // a missing key is nothing to do
          break;
        case Change::Value:
          s = registry.setValue(key, c.path, c.type, c.data);
          break;
        case Change::DeleteValue:
          s = registry.deleteValue(key, c.path);
          if (s == kRegNotFound) s = kRegOk;
          break;
      }
      if (s != kRegOk) {
        if (key) registry.closeKey(key);
        return s;
      }
    }
    if (key) registry.closeKey(key);
    return kRegOk;
  });
  if (st != kRegOk) {
    throw RegFileError(failedLine, "the registry refused the change: " + statusText(st));
  }
}

Text exportRegFile(Registry& registry, TextView keyPath, RegFileFormat format) {
  int32_t root = 0;
  Text sub;
  if (!splitKeyPath(keyPath, root, sub)) throw RegFileError(0, "unknown root key");
  return Writer(registry, format).write(root, sub);
}

std::string regFileBytes(TextView text, RegFileFormat format) {
  return format == RegFileFormat::Version5 ? encodeText(text, TextEncoding::Utf16LE, true)
                                           : toAnsi(text);
}

}  // namespace qor
