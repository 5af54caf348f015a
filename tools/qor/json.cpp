#include "json.h"

#include "platform/automation/utf8.h"

#include <algorithm>
#include <cstring>

namespace qor::tool {

std::string lineTooLong() {
  return "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes";
}

namespace detail {

namespace {

// A token's kind and number: the kind in bits 29 to 31; a string's UTF-16
// length in bits 0 to 27 and in bit 28 whether it is plain (ASCII without
// escapes, one unit a byte); a number's length; the index of the token after
// a list or an object.
enum : uint32_t { kNull, kFalse, kTrue, kNumber, kString, kArray, kObject };
constexpr uint32_t kPlain = 1u << 28;
constexpr uint32_t kUnits = kPlain - 1;
constexpr uint32_t kindOf(const Token& t) { return t.info >> 29; }
constexpr uint32_t payload(const Token& t) { return t.info & ((1u << 29) - 1); }
constexpr uint32_t info(uint32_t kind, uint32_t n) { return kind << 29 | n; }

// Whether none of eight bytes ends a plain run of a string: no quote, no
// backslash, no control character, no byte of a UTF-8 sequence.
inline bool plainWord(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHighs = 0x8080808080808080ull;
  auto hasZero = [&](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const uint64_t control = (w - kOnes * 0x20) & ~w & kHighs;
  return ((w & kHighs) | control | hasZero(w ^ (kOnes * '"')) | hasZero(w ^ (kOnes * '\\'))) == 0;
}

inline bool isHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline unsigned hexValue(char c) {
  if (c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// The characters of a string read before, from after its opening quote; out
// has room for exactly its units.
void decode(std::string_view s, size_t at, char16_t* out) {
  const char* p = s.data() + at;
  for (;;) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') return;
    if (c >= 0x80) {
      char32_t cp = 0;
      const int n = readUtf8(std::string_view(p, static_cast<size_t>(s.data() + s.size() - p)), cp);
      p += n;
      if (cp >= 0x10000) {
        *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      } else {
        *out++ = static_cast<char16_t>(cp);
      }
      continue;
    }
    ++p;
    if (c != '\\') {
      *out++ = c;
      continue;
    }
    const char e = *p++;
    switch (e) {
      case 'b': *out++ = u'\b'; break;
      case 'f': *out++ = u'\f'; break;
      case 'n': *out++ = u'\n'; break;
      case 'r': *out++ = u'\r'; break;
      case 't': *out++ = u'\t'; break;
      case 'u': {
        // Code units pass through one by one, paired or not.
        unsigned unit = 0;
        for (int i = 0; i < 4; ++i) unit = unit * 16 + hexValue(p[i]);
        p += 4;
        *out++ = static_cast<char16_t>(unit);
        break;
      }
      default: *out++ = static_cast<char16_t>(e); break;  // " \ /
    }
  }
}

}  // namespace

class JsonReader {
 public:
  JsonReader(std::string_view s, PodBuffer<Token>& tokens) : s_(s), tokens_(tokens) {}

  void document() {
    tokens_.clear();
    if (s_.size() > kMaxLineBytes) throw JsonError(lineTooLong());
    skipBlanks();
    size_t depth = 0;
  value:
    if (depth > kMaxDepth) fail("nested too deeply");
    switch (peek()) {
      case '{':
        open(kObject, depth);
        skipBlanks();
        if (peek() == '}') {
          ++pos_;
          close(--depth);
          goto after;
        }
        goto name;
      case '[':
        open(kArray, depth);
        skipBlanks();
        if (peek() == ']') {
          ++pos_;
          close(--depth);
          goto after;
        }
        goto value;
      case '"':
        string();
        goto after;
      case 't':
        if (literal("true", kTrue)) goto after;
        break;
      case 'f':
        if (literal("false", kFalse)) goto after;
        break;
      case 'n':
        if (literal("null", kNull)) goto after;
        break;
      default:
        if (peek() == '-' || isDigit(peek())) {
          number();
          goto after;
        }
        break;
    }
    fail(atEnd() ? "expected a value, found the end of the line" : "expected a value");

  after:
    if (depth == 0) goto done;
    skipBlanks();
    if (kindOf(tokens_[stack_[depth - 1]]) == kArray) {
      if (peek() == ']') {
        ++pos_;
        close(--depth);
        goto after;
      }
      if (peek() != ',') fail("expected ',' or ']'");
      ++pos_;
      skipBlanks();
      goto value;
    }
    if (peek() == '}') {
      ++pos_;
      close(--depth);
      goto after;
    }
    if (peek() != ',') fail("expected ',' or '}'");
    ++pos_;

  name:
    skipBlanks();
    if (peek() != '"') fail("expected a member name in double quotes");
    string();
    skipBlanks();
    if (peek() != ':') fail("expected ':'");
    ++pos_;
    skipBlanks();
    goto value;

  done:
    skipBlanks();
    if (pos_ != s_.size()) fail("unexpected text after the value");
  }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw JsonError("Invalid JSON at column " + std::to_string(pos_ + 1) + ": " + what);
  }
  bool atEnd() const { return pos_ >= s_.size(); }
  char peek() const { return atEnd() ? '\0' : s_[pos_]; }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  void skipBlanks() {
    while (!atEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
      ++pos_;
  }

  // A token for the value that starts at `at` (here, unless said).
  void push(uint32_t kind, uint32_t n, size_t at) {
    if (tokens_.size() >= kMaxLineValues)
      throw JsonError("the line holds more than " + std::to_string(kMaxLineValues) + " values");
    tokens_.push_back(Token{static_cast<uint32_t>(at), info(kind, n)});
  }
  void push(uint32_t kind, uint32_t n) { push(kind, n, pos_); }
  void open(uint32_t kind, size_t& depth) {
    stack_[depth++] = static_cast<uint32_t>(tokens_.size());
    push(kind, 0);
    ++pos_;
  }
  void close(size_t depth) {
    Token& t = tokens_[stack_[depth]];
    t.info = info(kindOf(t), static_cast<uint32_t>(tokens_.size()));
  }

  bool literal(std::string_view word, uint32_t kind) {
    if (s_.substr(pos_, word.size()) != word) return false;
    push(kind, 0);
    pos_ += word.size();
    return true;
  }

  void number() {
    const size_t start = pos_;
    if (peek() == '-') ++pos_;
    if (peek() == '0') {
      ++pos_;
    } else if (isDigit(peek())) {
      while (isDigit(peek())) ++pos_;
    } else {
      fail("expected a digit");
    }
    if (peek() == '.') {
      ++pos_;
      if (!isDigit(peek())) fail("expected a digit after '.'");
      while (isDigit(peek())) ++pos_;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (!isDigit(peek())) fail("expected a digit in the exponent");
      while (isDigit(peek())) ++pos_;
    }
    push(kNumber, static_cast<uint32_t>(pos_ - start), start);
  }

  // Checks a string and counts its UTF-16 units; decoding waits until the
  // text is wanted.
  void string() {
    push(kString, 0);
    ++pos_;  // the opening quote
    size_t units = 0;
    bool plain = true;
    const size_t n = s_.size();
    for (;;) {
      while (pos_ + 8 <= n && plainWord(s_.data() + pos_)) pos_ += 8, units += 8;
      if (atEnd()) fail("unterminated string");
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        break;
      }
      if (c < 0x20) fail("control character in a string (write it as an escape)");
      if (c >= 0x80) {
        char32_t cp;
        const int len = readUtf8(s_.substr(pos_), cp);
        if (len == 0) fail("invalid UTF-8");
        pos_ += static_cast<size_t>(len);
        units += cp >= 0x10000 ? 2 : 1;
        plain = false;
        continue;
      }
      ++pos_;
      ++units;
      if (c != '\\') continue;
      plain = false;
      if (atEnd()) fail("unterminated string");
      switch (s_[pos_++]) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
          break;
        case 'u':
          if (pos_ + 4 > n || !isHex(s_[pos_]) || !isHex(s_[pos_ + 1]) || !isHex(s_[pos_ + 2]) ||
              !isHex(s_[pos_ + 3]))
            fail("expected four hexadecimal digits after \\u");
          pos_ += 4;
          break;
        default:
          --pos_;
          fail("unknown escape");
      }
    }
    tokens_[tokens_.size() - 1].info =
        info(kString, static_cast<uint32_t>(units) | (plain ? kPlain : 0));
  }

  std::string_view s_;
  size_t pos_ = 0;
  PodBuffer<Token>& tokens_;
  uint32_t stack_[kMaxDepth + 1];
};

}  // namespace detail

using detail::kindOf;
using detail::payload;

void JsonDocument::parse(std::string_view text) {
  text_ = text;
  detail::JsonReader(text, tokens_).document();
}

const detail::Token& JsonValue::token() const { return doc_->tokens_[i_]; }

JsonValue::Kind JsonValue::kind() const {
  switch (kindOf(token())) {
    case detail::kNull: return Kind::Null;
    case detail::kFalse:
    case detail::kTrue: return Kind::Boolean;
    case detail::kNumber: return Kind::Number;
    case detail::kString: return Kind::String;
    case detail::kArray: return Kind::Array;
    default: return Kind::Object;
  }
}

bool JsonValue::boolean() const { return kindOf(token()) == detail::kTrue; }

std::string_view JsonValue::number() const {
  const detail::Token& t = token();
  return doc_->text_.substr(t.at, payload(t));
}

Text JsonValue::text() const {
  Text out;
  appendText(out);
  return out;
}

void JsonValue::appendText(Text& out) const {
  const detail::Token& t = token();
  const size_t units = t.info & detail::kUnits;
  const size_t at = out.size();
  out.resize(at + units);
  const char* src = doc_->text_.data() + t.at + 1;
  if (t.info & detail::kPlain)
    std::transform(src, src + units, out.data() + at,
                   [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
  else
    detail::decode(doc_->text_, t.at + 1, out.data() + at);
}

bool JsonValue::equals(std::string_view ascii) const {
  const detail::Token& t = token();
  if (kindOf(t) != detail::kString || (t.info & detail::kUnits) != ascii.size()) return false;
  if (t.info & detail::kPlain) return doc_->text_.substr(t.at + 1, ascii.size()) == ascii;
  const Text decoded = text();
  return std::equal(ascii.begin(), ascii.end(), decoded.begin(),
                    [](char a, char16_t b) { return static_cast<unsigned char>(a) == b; });
}

namespace {

// The index of the token after the value at i.
uint32_t after(const detail::PodBuffer<detail::Token>& tokens, uint32_t i) {
  const detail::Token& t = tokens[i];
  const uint32_t k = kindOf(t);
  return k == detail::kArray || k == detail::kObject ? payload(t) : i + 1;
}

}  // namespace

JsonValue::Items::iterator& JsonValue::Items::iterator::operator++() {
  i_ = after(doc_->tokens_, i_);
  return *this;
}

JsonMembers::iterator& JsonMembers::iterator::operator++() {
  i_ = after(doc_->tokens_, i_ + 1);
  return *this;
}

JsonValue::Items JsonValue::items() const { return {doc_, i_ + 1, payload(token())}; }

JsonMembers JsonValue::members() const { return {doc_, i_ + 1, payload(token())}; }

size_t JsonValue::size() const {
  size_t n = 0;
  if (kindOf(token()) == detail::kObject) {
    for (auto it = members().begin(), end = members().end(); it != end; ++it) ++n;
  } else {
    for (auto it = items().begin(), end = items().end(); it != end; ++it) ++n;
  }
  return n;
}

bool JsonValue::member(std::string_view ascii, JsonValue& out) const {
  for (const JsonMember m : members()) {
    if (m.name.equals(ascii)) {
      out = m.value;
      return true;
    }
  }
  return false;
}

size_t JsonValue::offset() const { return token().at; }

// ---------------------------------------------------------------- writer

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

char* escape(char* p, char16_t u) {
  *p++ = '\\';
  *p++ = 'u';
  for (int shift = 12; shift >= 0; shift -= 4) *p++ = kHex[(u >> shift) & 0xF];
  return p;
}

}  // namespace

void writeJsonString(std::string& out, TextView t) {
  // Written a block at a time into room for the longest form of each unit
  // (\uXXXX), then cut to what was written.
  constexpr size_t kBlock = 4096;
  constexpr size_t kWidest = 6;
  out.push_back('"');
  const size_t n = t.size();
  for (size_t i = 0; i < n;) {
    const size_t end = std::min(n, i + kBlock);
    const size_t mark = out.size();
    out.resize(mark + (end - i) * kWidest);
    char* const base = out.data();
    char* p = base + mark;
    while (i < end) {
      const char16_t u = t[i++];
      if (u >= 0x20 && u < 0x80) {
        if (u == u'"' || u == u'\\') *p++ = '\\';
        *p++ = static_cast<char>(u);
      } else if (u < 0x20) {
        switch (u) {
          case u'\b': *p++ = '\\', *p++ = 'b'; break;
          case u'\f': *p++ = '\\', *p++ = 'f'; break;
          case u'\n': *p++ = '\\', *p++ = 'n'; break;
          case u'\r': *p++ = '\\', *p++ = 'r'; break;
          case u'\t': *p++ = '\\', *p++ = 't'; break;
          default: p = escape(p, u);
        }
      } else if (u >= 0xD800 && u <= 0xDFFF) {
        // A pair is one character; a surrogate alone stays an escape. The
        // second unit of a pair may lie past the block: its room is spare.
        if (u <= 0xDBFF && i < n && t[i] >= 0xDC00 && t[i] <= 0xDFFF) {
          p = encodeUtf8(p, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (t[i] - 0xDC00));
          ++i;
        } else {
          p = escape(p, u);
        }
      } else {
        p = encodeUtf8(p, u);
      }
    }
    out.resize(static_cast<size_t>(p - base));
  }
  out.push_back('"');
}

void writeJsonString(std::string& out, std::string_view utf8) {
  const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  });
  if (!plain) return writeJsonString(out, fromUtf8(utf8));
  out.push_back('"');
  out.append(utf8);
  out.push_back('"');
}

}  // namespace qor::tool
