#include "json.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/automation/utf8.h"

namespace qor::tool {

std::string lineTooLong() {
  return "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes";
}

namespace detail {

namespace {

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
      case 'b':
        *out++ = u'\b';
        break;
      case 'f':
        *out++ = u'\f';
        break;
      case 'n':
        *out++ = u'\n';
        break;
      case 'r':
        *out++ = u'\r';
        break;
      case 't':
        *out++ = u'\t';
        break;
      case 'u': {
        // Code units pass through one by one, paired or not.
        unsigned unit = 0;
        for (int i = 0; i < 4; ++i) unit = unit * 16 + hexValue(p[i]);
        p += 4;
        *out++ = static_cast<char16_t>(unit);
        break;
      }
      default:
        *out++ = static_cast<char16_t>(e);
        break;  // " \ /
    }
  }
}

// The characters that stand for themselves in a string: printable ASCII but
// the quote and the backslash.
constexpr auto kPlainChar = [] {
  struct Table {
    bool at[256] = {};
  } t;
  for (int c = 0x20; c < 0x80; ++c) t.at[c] = c != '"' && c != '\\';
  return t;
}();

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

class JsonReader {
 public:
  JsonReader(std::string_view s, PodBuffer<Token>& tokens, size_t keep = ~size_t{0})
      : b_(s.data()), p_(s.data()), e_(s.data() + s.size()), tokens_(tokens), keep_(keep) {}

  // The whole text, one value.
  void document() {
    if (static_cast<size_t>(e_ - b_) > kMaxLineBytes) throw JsonError(lineTooLong());
    skipBlanks();
    parseValue();
    skipBlanks();
    if (p_ != e_) fail("unexpected text after the value");
  }

  // One item of a list at `at`; where the next one starts.
  size_t item(size_t at) {
    p_ = b_ + at;
    skipBlanks();
    parseValue();
    skipBlanks();
    if (p_ < e_ && *p_ == ',') ++p_;
    return static_cast<size_t>(p_ - b_);
  }

  size_t listed() const { return listed_; }
  size_t firstDropped() const { return firstDropped_; }

 private:
  void parseValue() {
    tokens_.clear();
    size_t depth = 0;
  next:
    if (depth == 1) itemStart_ = tokens_.size();
    if (depth > kMaxDepth) fail("nested too deeply");
    switch (peek()) {
      case '{':
        open(kObject, depth);
        skipBlanks();
        if (peek() == '}') {
          ++p_;
          close(--depth);
          goto after;
        }
        goto name;
      case '[':
        rootList_ = rootList_ || depth == 0;
        open(kArray, depth);
        skipBlanks();
        if (peek() == ']') {
          ++p_;
          close(--depth);
          goto after;
        }
        goto next;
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
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        number();
        goto after;
      default:
        break;
    }
    fail(p_ >= e_ ? "expected a value, found the end of the line" : "expected a value");

  after:
    if (depth == 0) return;
    if (depth == 1 && rootList_ && ++listed_ > keep_) {
      // A list item past those kept: checked, and dropped.
      if (listed_ == keep_ + 1) firstDropped_ = tokens_[itemStart_].at;
      tokens_.resize(itemStart_);
    }
    skipBlanks();
    if (kindOf(tokens_[stack_[depth - 1]]) == kArray) {
      if (peek() == ',') {
        ++p_;
        skipBlanks();
        goto next;
      }
      if (peek() != ']') fail("expected ',' or ']'");
      ++p_;
      close(--depth);
      goto after;
    }
    if (peek() == '}') {
      ++p_;
      close(--depth);
      goto after;
    }
    if (peek() != ',') fail("expected ',' or '}'");
    ++p_;

  name:
    skipBlanks();
    if (peek() != '"') fail("expected a member name in double quotes");
    string();
    skipBlanks();
    if (peek() != ':') fail("expected ':'");
    ++p_;
    skipBlanks();
    goto next;
  }

  [[noreturn, gnu::noinline, gnu::cold]] void fail(const char* what) const {
    throw JsonError("Invalid JSON at column " + std::to_string(p_ - b_ + 1) + ": " + what);
  }
  char peek() const { return p_ < e_ ? *p_ : '\0'; }
  void skipBlanks() {
    // Most often there is no blank, or one.
    while (p_ < e_ && static_cast<unsigned char>(*p_) <= ' ' && isBlank(*p_)) ++p_;
  }

  [[noreturn, gnu::noinline, gnu::cold]] static void tooMany() {
    throw JsonError("the line holds more than " + std::to_string(kMaxLineValues) + " values");
  }
  // A token for the value that starts at `at`.
  void push(uint32_t kind, uint32_t n, const char* at) {
    if (++pushed_ > kMaxLineValues) tooMany();
    tokens_.push_back(Token{static_cast<uint32_t>(at - b_), info(kind, n)});
  }
  void open(uint32_t kind, size_t& depth) {
    stack_[depth++] = static_cast<uint32_t>(tokens_.size());
    push(kind, 0, p_);
    ++p_;
  }
  void close(size_t depth) {
    Token& t = tokens_[stack_[depth]];
    t.info = info(kindOf(t), static_cast<uint32_t>(tokens_.size()));
  }

  bool literal(std::string_view word, uint32_t kind) {
    if (static_cast<size_t>(e_ - p_) < word.size() ||
        std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    push(kind, 0, p_);
    p_ += word.size();
    return true;
  }

  void digits() {
    while (p_ < e_ && isDigit(*p_)) ++p_;
  }

  void number() {
    const char* start = p_;
    if (*p_ == '-') ++p_;
    if (peek() == '0') {
      ++p_;
    } else if (isDigit(peek())) {
      digits();
    } else {
      fail("expected a digit");
    }
    if (peek() == '.') {
      ++p_;
      if (!isDigit(peek())) fail("expected a digit after '.'");
      digits();
    }
    if (peek() == 'e' || peek() == 'E') {
      ++p_;
      if (peek() == '+' || peek() == '-') ++p_;
      if (!isDigit(peek())) fail("expected a digit in the exponent");
      digits();
    }
    push(kNumber, static_cast<uint32_t>(p_ - start), start);
  }

  // Checks a string and counts its UTF-16 units; decoding waits until the
  // text is wanted.
  void string() {
    const size_t token = tokens_.size();
    push(kString, 0, p_);
    ++p_;  // the opening quote
    const char* const first = p_;
    size_t extra = 0;  // units fewer than bytes, from escapes and UTF-8
    bool plain = true;
    for (;;) {
      while (e_ - p_ >= 8 && plainWord(p_)) p_ += 8;
      while (p_ < e_ && kPlainChar.at[static_cast<unsigned char>(*p_)]) ++p_;
      if (p_ >= e_) fail("unterminated string");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') break;
      if (c < 0x20) fail("control character in a string (write it as an escape)");
      plain = false;
      if (c >= 0x80) {
        char32_t cp;
        const int len = readUtf8(std::string_view(p_, static_cast<size_t>(e_ - p_)), cp);
        if (len == 0) fail("invalid UTF-8");
        p_ += len;
        extra += static_cast<size_t>(len) - (cp >= 0x10000 ? 2 : 1);
        continue;
      }
      // A backslash.
      ++p_;
      if (p_ >= e_) fail("unterminated string");
      switch (*p_++) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
          extra += 1;
          break;
        case 'u':
          if (e_ - p_ < 4 || !isHex(p_[0]) || !isHex(p_[1]) || !isHex(p_[2]) || !isHex(p_[3]))
            fail("expected four hexadecimal digits after \\u");
          p_ += 4;
          extra += 5;
          break;
        default:
          --p_;
          fail("unknown escape");
      }
    }
    const size_t units = static_cast<size_t>(p_ - first) - extra;
    ++p_;  // the closing quote
    tokens_[token].info = info(kString, static_cast<uint32_t>(units) | (plain ? kPlain : 0));
  }

  const char* const b_;
  const char* p_;
  const char* const e_;
  PodBuffer<Token>& tokens_;
  const size_t keep_;
  size_t pushed_ = 0;
  size_t listed_ = 0;
  size_t itemStart_ = 0;
  bool rootList_ = false;  // the value is a list: its items are counted
  size_t firstDropped_ = 0;
  uint32_t stack_[kMaxDepth + 1];
};

}  // namespace detail

using detail::kindOf;
using detail::payload;

void JsonDocument::parse(std::string_view text, size_t keep) {
  text_ = text;
  listed_ = firstDropped_ = 0;
  detail::JsonReader reader(text, tokens_, keep);
  reader.document();
  listed_ = reader.listed();
  firstDropped_ = reader.firstDropped();
}

size_t JsonDocument::parseItem(std::string_view text, size_t at) {
  text_ = text;
  listed_ = firstDropped_ = 0;
  return detail::JsonReader(text, tokens_).item(at);
}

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

namespace {

// Units i to end of t as JSON at p, which has room for six bytes a unit
// (\uXXXX); the end of what was written. The second unit of a pair may lie
// at end: its room is spare.
static_assert(std::endian::native == std::endian::little, "the runs of units are read as words");

char* writeUnits(char* p, TextView t, size_t& i, size_t end) {
  while (i < end) {
    // Four units at a time while they are printable ASCII without a quote or
    // a backslash: each is its own byte.
    while (end - i >= 4) {
      uint64_t w;
      std::memcpy(&w, t.data() + i, 8);
      constexpr uint64_t kOnes = 0x0001000100010001ull;
      constexpr uint64_t kTops = 0x8000800080008000ull;
      auto hasUnit = [&](uint64_t x) { return (x - kOnes) & ~x & kTops; };
      const uint64_t wide = w & 0xFF80FF80FF80FF80ull;  // 0x80 and above
      const uint64_t control = ~(w + 0x0060006000600060ull) & 0x0080008000800080ull;  // below 0x20
      if (wide | control | hasUnit(w ^ (kOnes * '"')) | hasUnit(w ^ (kOnes * '\\'))) break;
      const uint32_t bytes = static_cast<uint32_t>(
          (w & 0xFF) | ((w >> 8) & 0xFF00) | ((w >> 16) & 0xFF0000) | ((w >> 24) & 0xFF000000));
      std::memcpy(p, &bytes, 4);
      p += 4;
      i += 4;
    }
    if (i >= end) break;
    const char16_t u = t[i++];
    if (u >= 0x20 && u < 0x80) {
      if (u == u'"' || u == u'\\') *p++ = '\\';
      *p++ = static_cast<char>(u);
    } else if (u < 0x20) {
      switch (u) {
        case u'\b':
          *p++ = '\\', *p++ = 'b';
          break;
        case u'\f':
          *p++ = '\\', *p++ = 'f';
          break;
        case u'\n':
          *p++ = '\\', *p++ = 'n';
          break;
        case u'\r':
          *p++ = '\\', *p++ = 'r';
          break;
        case u'\t':
          *p++ = '\\', *p++ = 't';
          break;
        default:
          p = escape(p, u);
      }
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      // A pair is one character; a surrogate alone stays an escape.
      if (u <= 0xDBFF && i < t.size() && t[i] >= 0xDC00 && t[i] <= 0xDFFF) {
        p = encodeUtf8(p, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (t[i] - 0xDC00));
        ++i;
      } else {
        p = escape(p, u);
      }
    } else {
      p = encodeUtf8(p, u);
    }
  }
  return p;
}

}  // namespace

void writeJsonString(std::string& out, TextView t) {
  constexpr size_t kWidest = 6;
  constexpr size_t kShort = 64;
  size_t i = 0;
  if (t.size() <= kShort) {
    // Most texts of a call: one append from the stack.
    char buf[kShort * kWidest + 2];
    buf[0] = '"';
    char* p = writeUnits(buf + 1, t, i, t.size());
    *p++ = '"';
    out.append(buf, p);
    return;
  }
  // Longer ones a block at a time, into room for the longest form of each
  // unit, then cut to what was written.
  constexpr size_t kBlock = 4096;
  out.push_back('"');
  while (i < t.size()) {
    const size_t end = std::min(t.size(), i + kBlock);
    const size_t mark = out.size();
    out.resize(mark + (end - i) * kWidest);
    char* const base = out.data();
    out.resize(static_cast<size_t>(writeUnits(base + mark, t, i, end) - base));
  }
  out.push_back('"');
}

namespace {

// The shortest digits of d in fixed notation, when they are what to_chars
// writes and few enough to find by whole numbers: the fewest decimals k for
// which one whole m, and only one, has m / 10^k reading back as d. The
// division of two exact doubles is rounded as the decimal reader rounds, so
// the test is exact. nullptr leaves the number to to_chars.
char* shortestFixed(char* out, double d) {
  static constexpr double kPow10[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                      1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
  static constexpr uint64_t kPow10Int[] = {1ull,
                                           10ull,
                                           100ull,
                                           1000ull,
                                           10000ull,
                                           100000ull,
                                           1000000ull,
                                           10000000ull,
                                           100000000ull,
                                           1000000000ull,
                                           10000000000ull,
                                           100000000000ull,
                                           1000000000000ull,
                                           10000000000000ull,
                                           100000000000000ull,
                                           1000000000000000ull,
                                           10000000000000000ull,
                                           100000000000000000ull};
  constexpr double kExact = 9007199254740992.0;  // 2^53: every whole number below is a double
  const double a = std::fabs(d);
  if (!(a >= 1e-5 && a < 1e15)) return nullptr;
  for (int k = 0; k < 18; ++k) {
    const double p = a * kPow10[k];
    if (p >= kExact) return nullptr;
    const double r = std::floor(p + 0.5);
    // p is a * 10^k within half its unit in the last place (at most p * 2^-53),
    // and a whole m that reads back lies within about one more: anything
    // farther is not one.
    if (std::fabs(p - r) > p * 0x1p-50) continue;
    uint64_t m = 0;
    int found = 0;
    for (double c = r - 1; c <= r + 1; ++c)
      if (c >= 1 && c / kPow10[k] == a) m = static_cast<uint64_t>(c), ++found;
    if (found == 0) continue;
    if (found > 1) return nullptr;  // a tie: to_chars takes the nearest
    // Fixed notation only where it is not longer than scientific.
    int digits = 1;
    while (digits < 18 && m >= kPow10Int[digits]) ++digits;
    const int exp10 = digits - 1 - k;
    int significant = digits;
    for (uint64_t t = m; t % 10 == 0; t /= 10) --significant;
    const int fixed = exp10 >= 0 ? exp10 + 1 + (k > 0 ? k + 1 : 0) : k + 2;
    const int expDigits = std::abs(exp10) >= 100 ? 3 : 2;
    const int scientific = significant + (significant > 1) + 2 + expDigits;
    if (fixed > scientific) return nullptr;
    if (d < 0) *out++ = '-';
    const uint64_t whole = m / kPow10Int[k];
    out = std::to_chars(out, out + 20, whole).ptr;
    if (k > 0) {
      *out++ = '.';
      uint64_t frac = m % kPow10Int[k];
      for (int i = k - 1; i >= 0; --i, frac /= 10) out[i] = static_cast<char>('0' + frac % 10);
      out += k;
    }
    return out;
  }
  return nullptr;
}

}  // namespace

void writeJsonNumber(std::string& out, double value) {
  char buf[64];
  char* end = shortestFixed(buf, value);
  if (!end) end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  out.append(buf, end);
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
