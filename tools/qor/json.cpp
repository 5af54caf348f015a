#include "json.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/utf8.h"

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

// The characters of a string read before, from p (after its opening quote,
// or where an earlier call stopped) into out, which has room for `room`
// units: up to the closing quote, or to the first character that does not
// fit. The end of what was written; p is left after what was read.
char16_t* decodeSome(const char*& p, const char* textEnd, char16_t* out, size_t room) {
  char16_t* const start = out;
  auto full = [&](size_t need) { return static_cast<size_t>(out - start) + need > room; };
  for (;;) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') return out;
    if (c >= 0x80) {
      char32_t cp = 0;
      const int n = readUtf8(std::string_view(p, static_cast<size_t>(textEnd - p)), cp);
      if (full(cp >= 0x10000 ? 2 : 1)) return out;
      p += n;
      if (cp >= 0x10000) {
        *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      } else {
        *out++ = static_cast<char16_t>(cp);
      }
      continue;
    }
    if (full(1)) return out;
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

// n bytes of ASCII as n units.
void widen(const char* src, size_t n, char16_t* d) {
#if defined(__SSE2__)
  // Eight at a time; the last eight end where the text does, over some
  // written already, so that no unit is left for a loop of one at a time.
  auto eight = [](const char* from, char16_t* to) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(v, _mm_setzero_si128()));
  };
  auto four = [](const char* from, char16_t* to) {
    int32_t w;
    std::memcpy(&w, from, 4);
    const __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(w), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), v);
  };
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8) eight(src + i, d + i);
    eight(src + n - 8, d + n - 8);
    return;
  }
  if (n >= 4) {
    four(src, d);
    four(src + n - 4, d + n - 4);
    return;
  }
#endif
  for (; n > 0; --n) *d++ = static_cast<unsigned char>(*src++);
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
  JsonReader(std::string_view s, PodBuffer<Token>& tokens, size_t keep = ~size_t{0},
             bool padded = false)
      : b_(s.data()),
        e_(s.data() + s.size()),
        readable_(e_ + (padded ? kJsonPadding : 0)),
        tokens_(tokens),
        keep_(keep) {}

  // The whole text, one value.
  void document() {
    if (static_cast<size_t>(e_ - b_) > kMaxLineBytes) throw JsonError(lineTooLong());
    const char* p = parseValue(skipBlanks(b_));
    if (skipBlanks(p) != e_) fail(skipBlanks(p), "unexpected text after the value");
  }

  // The common line, a list of strings, numbers, true, false and null, read
  // without the machinery of nesting. False, with the reader as it was made,
  // for any other text (a list with more than the items kept, or with
  // anything else, or followed by more): the whole reader reads it, and
  // finds its error where this one would have. An error in a string or a
  // number is the one the whole reader would find first, and is thrown.
  bool flatList() {
    if (static_cast<size_t>(e_ - b_) > kMaxLineBytes) throw JsonError(lineTooLong());
    tokens_.clear();
    const char* p = skipBlanks(b_);
    if (p >= e_ || *p != '[') return false;
    push(kArray, 0, p);
    p = skipBlanks(p + 1);
    for (;;) {
      if (listed_ == keep_ || !scalar(p)) return undo();
      ++listed_;
      p = skipBlanks(p);
      if (p < e_ && *p == ',') {
        p = skipBlanks(p + 1);
        continue;
      }
      if (p < e_ && *p == ']') break;
      return undo();
    }
    if (skipBlanks(p + 1) != e_) return undo();
    tokens_[0].info = info(kArray, static_cast<uint32_t>(tokens_.size()));
    return true;
  }

  // One item of a list at `at`; where the next one starts.
  size_t item(size_t at) {
    const char* p = skipBlanks(parseValue(skipBlanks(b_ + at)));
    if (p < e_ && *p == ',') ++p;
    return static_cast<size_t>(p - b_);
  }

  size_t listed() const { return listed_; }
  size_t firstDropped() const { return firstDropped_; }

 private:
  // The value at p; where it ends. The place being read stays in a local, so
  // that it lives in a register and not in the reader.
  const char* parseValue(const char* p) {
    tokens_.clear();
    size_t depth = 0;
    size_t itemStart = 0;  // the first token of the list item being read
    bool rootList = false;  // the value is a list: its items are counted
  next:
    if (depth == 1) itemStart = tokens_.size();
    if (depth > kMaxDepth) fail(p, "nested too deeply");
    switch (p < e_ ? *p : '\0') {
      case '{':
        open(kObject, depth, p);
        p = skipBlanks(p + 1);
        if (p < e_ && *p == '}') {
          ++p;
          close(--depth);
          goto after;
        }
        goto name;
      case '[':
        rootList = rootList || depth == 0;
        open(kArray, depth, p);
        p = skipBlanks(p + 1);
        if (p < e_ && *p == ']') {
          ++p;
          close(--depth);
          goto after;
        }
        goto next;
      default:
        if (scalar(p)) goto after;
        break;
    }
    fail(p, p >= e_ ? "expected a value, found the end of the line" : "expected a value");

  after:
    if (depth == 0) return p;
    if (depth == 1 && rootList && ++listed_ > keep_) {
      // A list item past those kept: checked, and dropped.
      if (listed_ == keep_ + 1) firstDropped_ = tokens_[itemStart].at;
      tokens_.resize(itemStart);
    }
    p = skipBlanks(p);
    if (kindOf(tokens_[stack_[depth - 1]]) == kArray) {
      if (p < e_ && *p == ',') {
        p = skipBlanks(p + 1);
        goto next;
      }
      if (p >= e_ || *p != ']') fail(p, "expected ',' or ']'");
      ++p;
      close(--depth);
      goto after;
    }
    if (p < e_ && *p == '}') {
      ++p;
      close(--depth);
      goto after;
    }
    if (p >= e_ || *p != ',') fail(p, "expected ',' or '}'");
    ++p;

  name:
    p = skipBlanks(p);
    if (p >= e_ || *p != '"') fail(p, "expected a member name in double quotes");
    p = skipBlanks(string(p));
    if (p >= e_ || *p != ':') fail(p, "expected ':'");
    p = skipBlanks(p + 1);
    goto next;
  }

  // A string, a number, true, false or null at p, read, p past it; false
  // for any other text, p where it was.
  [[gnu::always_inline]] bool scalar(const char*& p) {
    switch (p < e_ ? *p : '\0') {
      case '"':
        p = string(p);
        return true;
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
        p = number(p);
        return true;
      case 't':
        return literal(p, "true", kTrue);
      case 'f':
        return literal(p, "false", kFalse);
      case 'n':
        return literal(p, "null", kNull);
      default:
        return false;
    }
  }

  bool undo() {
    pushed_ = listed_ = 0;
    return false;
  }

  [[noreturn, gnu::noinline, gnu::cold]] void fail(const char* at, const char* what) const {
    throw JsonError("Invalid JSON at column " + std::to_string(at - b_ + 1) + ": " + what);
  }
  const char* skipBlanks(const char* p) const {
    // Most often there is no blank, or one.
    while (p < e_ && static_cast<unsigned char>(*p) <= ' ' && isBlank(*p)) ++p;
    return p;
  }

  [[noreturn, gnu::noinline, gnu::cold]] static void tooMany() {
    throw JsonError("the line holds more than " + std::to_string(kMaxLineValues) + " values");
  }
  // A token for the value that starts at `at`.
  void push(uint32_t kind, uint32_t n, const char* at) {
    if (++pushed_ > kMaxLineValues) tooMany();
    tokens_.push_back(Token{static_cast<uint32_t>(at - b_), info(kind, n)});
  }
  void open(uint32_t kind, size_t& depth, const char* at) {
    stack_[depth++] = static_cast<uint32_t>(tokens_.size());
    push(kind, 0, at);
  }
  void close(size_t depth) {
    Token& t = tokens_[stack_[depth]];
    t.info = info(kindOf(t), static_cast<uint32_t>(tokens_.size()));
  }

  bool literal(const char*& p, std::string_view word, uint32_t kind) {
    if (static_cast<size_t>(e_ - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0)
      return false;
    push(kind, 0, p);
    p += word.size();
    return true;
  }

  const char* digits(const char* p) const {
    while (p < e_ && isDigit(*p)) ++p;
    return p;
  }

  // A number at p; where it ends. One of at most nine digits and nothing
  // else is marked as such: it is a Long, read without a decimal reader.
  [[gnu::always_inline]] const char* number(const char* p) {
    const char* const start = p;
    if (*p == '-') ++p;
    const char* const first = p;
    if (p < e_ && *p == '0') {
      ++p;
    } else if (p < e_ && isDigit(*p)) {
      p = digits(p);
    } else {
      fail(p, "expected a digit");
    }
    const bool whole = p - first <= 9;
    bool plain = true;
    if (p < e_ && *p == '.') {
      ++p;
      if (p >= e_ || !isDigit(*p)) fail(p, "expected a digit after '.'");
      p = digits(p);
      plain = false;
    }
    if (p < e_ && (*p == 'e' || *p == 'E')) {
      ++p;
      if (p < e_ && (*p == '+' || *p == '-')) ++p;
      if (p >= e_ || !isDigit(*p)) fail(p, "expected a digit in the exponent");
      p = digits(p);
      plain = false;
    }
    push(plain && whole ? kInteger : kNumber, static_cast<uint32_t>(p - start), start);
    return p;
  }

  // Checks a string at p and counts its UTF-16 units; where it ends.
  // Decoding waits until the text is wanted.
  [[gnu::always_inline]] const char* string(const char* p) {
    const size_t token = tokens_.size();
    push(kString, 0, p);
    ++p;  // the opening quote
    const char* const first = p;
    size_t extra = 0;  // units fewer than bytes, from escapes and UTF-8
    bool plain = true;
    for (;;) {
#if defined(__SSE2__)
      // Sixteen bytes at a time up to the first that is not printable ASCII,
      // a quote or a backslash; past the end of a padded text, where what
      // is found is the end.
      while (readable_ - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Signed, bytes from 0x80 up are below 0x20 too.
        const __m128i bad =
            _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')),
                                      _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(bad));
        if (mask) {
          p += std::countr_zero(mask);
          goto special;
        }
        p += 16;
      }
#endif
      while (e_ - p >= 8 && plainWord(p)) p += 8;
      while (p < e_ && kPlainChar.at[static_cast<unsigned char>(*p)]) ++p;
#if defined(__SSE2__)
    special:
#endif
      if (p >= e_) fail(e_, "unterminated string");
      const auto c = static_cast<unsigned char>(*p);
      if (c == '"') break;
      if (c < 0x20) fail(p, "control character in a string (write it as an escape)");
      plain = false;
      if (c >= 0x80) {
        char32_t cp;
        const int len = readUtf8(std::string_view(p, static_cast<size_t>(e_ - p)), cp);
        if (len == 0) fail(p, "invalid UTF-8");
        p += len;
        extra += static_cast<size_t>(len) - (cp >= 0x10000 ? 2 : 1);
        continue;
      }
      // A backslash.
      ++p;
      if (p >= e_) fail(p, "unterminated string");
      switch (*p++) {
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
          if (e_ - p < 4 || !isHex(p[0]) || !isHex(p[1]) || !isHex(p[2]) || !isHex(p[3]))
            fail(p, "expected four hexadecimal digits after \\u");
          p += 4;
          extra += 5;
          break;
        default:
          fail(p - 1, "unknown escape");
      }
    }
    const size_t units = static_cast<size_t>(p - first) - extra;
    tokens_[token].info = info(kString, static_cast<uint32_t>(units) | (plain ? kPlain : 0));
    return p + 1;  // past the closing quote
  }

  const char* const b_;
  const char* const e_;
  const char* const readable_;  // the end of what may be read
  PodBuffer<Token>& tokens_;
  const size_t keep_;
  size_t pushed_ = 0;
  size_t listed_ = 0;
  size_t firstDropped_ = 0;
  uint32_t stack_[kMaxDepth + 1];
};

}  // namespace detail

using detail::kindOf;
using detail::payload;

void JsonDocument::parse(std::string_view text, size_t keep, bool padded) {
  text_ = text;
  listed_ = firstDropped_ = 0;
  detail::JsonReader reader(text, tokens_, keep, padded);
  if (!reader.flatList()) reader.document();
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

bool JsonValue::shortWhole(int32_t& out) const {
  const detail::Token& t = token();
  if (kindOf(t) != detail::kInteger) return false;
  const char* p = doc_->text_.data() + t.at;
  const char* const e = p + payload(t);
  const bool negative = *p == '-';
  p += negative;
  int32_t v = 0;
  while (p < e) v = v * 10 + (*p++ - '0');
  out = negative ? -v : v;
  return true;
}

Text JsonValue::text() const {
  Text out;
  assignText(out);
  return out;
}

void JsonValue::assignText(Text& out) const {
  const detail::Token& t = token();
  const size_t units = t.info & detail::kUnits;
  constexpr size_t kBlock = 2048;
  if (units <= kBlock) {
    // Growing fills the new units before they are written; shrinking only
    // moves the end, so it comes after.
    if (out.size() < units) out.resize(units);
    unitsInto(out.data());
    out.resize(units);
    return;
  }
  // A long text a block at a time through a buffer on the stack: the string
  // is written once, never filled with zeros first to be overwritten.
  out.clear();
  out.reserve(units);
  char16_t block[kBlock];
  const char* p = doc_->text_.data() + t.at + 1;
  if (t.info & detail::kPlain) {
    for (size_t done = 0; done < units; done += kBlock) {
      const size_t n = std::min(kBlock, units - done);
      detail::widen(p + done, n, block);
      out.append(block, n);
    }
    return;
  }
  const char* const end = doc_->text_.data() + doc_->text_.size();
  while (out.size() < units) {
    const char16_t* w = detail::decodeSome(p, end, block, kBlock);
    if (w == block) break;  // the closing quote: the count was the string's
    out.append(block, static_cast<size_t>(w - block));
  }
}

void JsonValue::unitsInto(char16_t* d) const {
  const detail::Token& t = token();
  const size_t units = t.info & detail::kUnits;
  const char* src = doc_->text_.data() + t.at + 1;
  if (t.info & detail::kPlain) return detail::widen(src, units, d);  // ASCII, one unit a byte
  detail::decodeSome(src, doc_->text_.data() + doc_->text_.size(), d, units);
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

// Units i to end of t as JSON at p, which has room for six bytes a unit
// (\uXXXX); the end of what was written. The second unit of a pair may lie
// at end: its room is spare.
static_assert(std::endian::native == std::endian::little, "the runs of units are read as words");

// Four units at s as their four bytes at p, written whatever they are;
// whether they are printable ASCII without a quote or a backslash, so that
// each is its own byte.
inline bool plainFour(const char16_t* s, char* p) {
  uint64_t w;
  std::memcpy(&w, s, 8);
  constexpr uint64_t kOnes = 0x0001000100010001ull;
  constexpr uint64_t kTops = 0x8000800080008000ull;
  auto hasUnit = [&](uint64_t x) { return (x - kOnes) & ~x & kTops; };
  const uint64_t wide = w & 0xFF80FF80FF80FF80ull;  // 0x80 and above
  const uint64_t control = ~(w + 0x0060006000600060ull) & 0x0080008000800080ull;  // below 0x20
  const uint32_t bytes = static_cast<uint32_t>(
      (w & 0xFF) | ((w >> 8) & 0xFF00) | ((w >> 16) & 0xFF0000) | ((w >> 24) & 0xFF000000));
  std::memcpy(p, &bytes, 4);
  return (wide | control | hasUnit(w ^ (kOnes * '"')) | hasUnit(w ^ (kOnes * '\\'))) == 0;
}

#if defined(__SSE2__)
// The same for eight units.
inline bool plainEight(const char16_t* s, char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  // Above 0x7F or below 0x20: the distance from 0x20 beyond 0x5F.
  const __m128i outside =
      _mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(0x20)), _mm_set1_epi16(0x5F));
  const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')),
                                       _mm_cmpeq_epi16(v, _mm_set1_epi16('\\')));
  const __m128i bad = _mm_or_si128(outside, special);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(bad, _mm_setzero_si128())) == 0xFFFF;
}
#endif

char* writeUnits(char* p, TextView t, size_t& at, size_t end) {
  const char16_t* s = t.data() + at;
  const char16_t* const e = t.data() + end;
  const char16_t* const last = t.data() + t.size();
  while (s < e) {
#if defined(__SSE2__)
    // Eight units at a time while each is its own byte, then four.
    while (e - s >= 8 && plainEight(s, p)) p += 8, s += 8;
#endif
    while (e - s >= 4 && plainFour(s, p)) p += 4, s += 4;
    if (s == e) break;
    // One at a time up to the next run.
    do {
      const char16_t u = *s++;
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
        if (u <= 0xDBFF && s < last && *s >= 0xDC00 && *s <= 0xDFFF) {
          p = encodeUtf8(p, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (*s - 0xDC00));
          ++s;
        } else {
          p = escape(p, u);
        }
      } else {
        p = encodeUtf8(p, u);
      }
    } while (s < e && e - s < 4);
  }
  at = static_cast<size_t>(s - t.data());
  return p;
}

}  // namespace

void writeJsonString(JsonSink& out, TextView t) {
  constexpr size_t kWidest = 6;
  constexpr size_t kShort = 64;
  static_assert(kShort * kWidest + 2 <= JsonSink::kRoom);
  size_t i = 0;
  if (t.size() <= kShort) {
    // Most texts of a call: straight into the sink.
    char* p = out.room(kShort * kWidest + 2);
    *p++ = '"';
    // Most are plain: their runs of eight or four are written over one
    // another, the last ending where the text does.
    const char16_t* const s = t.data();
    const size_t n = t.size();
    bool plain;
#if defined(__SSE2__)
    if (n >= 8) {
      plain = true;
      for (size_t k = 0; k + 8 < n; k += 8) plain &= plainEight(s + k, p + k);
      plain &= plainEight(s + n - 8, p + n - 8);
    } else {
      plain = n >= 4 && (plainFour(s, p) & plainFour(s + n - 4, p + n - 4));
    }
#else
    plain = n >= 4 && n <= 8 && (plainFour(s, p) & plainFour(s + n - 4, p + n - 4));
#endif
    if (plain) {
      p[n] = '"';
      out.commit(p + n + 1);
      return;
    }
    p = writeUnits(p, t, i, n);
    *p++ = '"';
    out.commit(p);
    return;
  }
  // Longer ones a block at a time, through a buffer with room for the
  // longest form of each unit: the string is written once, never filled with
  // zeros first (six bytes a unit) to be overwritten and cut back.
  std::string& s = out.string();
  constexpr size_t kBlock = 2048;
  char block[kBlock * kWidest];
  s.push_back('"');
  while (i < t.size()) {
    const size_t end = std::min(t.size(), i + kBlock);
    s.append(block, static_cast<size_t>(writeUnits(block, t, i, end) - block));
  }
  s.push_back('"');
}

void writeJsonString(std::string& out, TextView t) {
  JsonSink sink(out);
  writeJsonString(sink, t);
  sink.flush();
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
  constexpr double kExact = 9007199254740992.0;  // 2^53: every whole number below is a double
  constexpr double kNear = 1125899906842624.0;   // 2^50: see below
  const double a = std::fabs(d);
  if (!(a >= 1e-5 && a < 1e15)) return nullptr;
  for (int k = 0; k < 18; ++k) {
    const double p = a * kPow10[k];
    if (p >= kExact) return nullptr;
    uint64_t m = 0;
    if (p < kNear) {
      // p is a * 10^k within half its unit in the last place (at most
      // p * 2^-53), and a whole m that reads back lies within as much again
      // of a * 10^k: within p * 2^-52 < 1/4 of p. So only the whole number
      // nearest p can be one (p + 0.5 is exact here).
      m = static_cast<uint64_t>(p + 0.5);
      if (m == 0 || static_cast<double>(m) / kPow10[k] != a) continue;
    } else {
      // Near 2^53 the distance may pass one half: the neighbours too.
      const double r = std::floor(p + 0.5);
      if (std::fabs(p - r) > p * 0x1p-50) continue;
      int found = 0;
      for (double c = r - 1; c <= r + 1; ++c)
        if (c >= 1 && c / kPow10[k] == a) m = static_cast<uint64_t>(c), ++found;
      if (found == 0) continue;
      if (found > 1) return nullptr;  // a tie: to_chars takes the nearest
    }
    // The digits are copied in pieces of a fixed size, which the compiler
    // makes a few moves: out has room for them (64 bytes), and digits past n
    // are zeros, never kept.
    char digits[40] = {};
    const int n = static_cast<int>(std::to_chars(digits, digits + 20, m).ptr - digits);
    // Fixed notation only where it is not longer than scientific.
    const int exp10 = n - 1 - k;
    int significant = n;
    while (digits[significant - 1] == '0') --significant;
    const int fixed = exp10 >= 0 ? exp10 + 1 + (k > 0 ? k + 1 : 0) : k + 2;
    const int expDigits = std::abs(exp10) >= 100 ? 3 : 2;
    const int scientific = significant + (significant > 1) + 2 + expDigits;
    if (fixed > scientific) return nullptr;
    if (d < 0) *out++ = '-';
    if (k == 0) {
      std::memcpy(out, digits, 20);
      return out + n;
    }
    if (n > k) {
      // whole.fraction
      std::memcpy(out, digits, 20);
      out += n - k;
      *out++ = '.';
      std::memcpy(out, digits + n - k, 20);
      return out + k;
    }
    // 0.000digits
    *out++ = '0';
    *out++ = '.';
    std::memset(out, '0', 20);
    out += k - n;
    std::memcpy(out, digits, 20);
    return out + n;
  }
  return nullptr;
}

}  // namespace

void writeJsonNumber(JsonSink& out, double value) {
  char* const p = out.room(64);
  char* end = shortestFixed(p, value);
  if (!end) end = std::to_chars(p, p + 64, value).ptr;
  out.commit(end);
}

void writeJsonNumber(JsonSink& out, float value) {
  char* const p = out.room(64);
  out.commit(std::to_chars(p, p + 64, value).ptr);
}

void writeJsonNumber(std::string& out, double value) {
  JsonSink sink(out);
  writeJsonNumber(sink, value);
  sink.flush();
}

namespace {

// Whether every byte is printable ASCII other than '"' and '\\', so that the
// text goes out as it is; eight bytes at a time (the error descriptions and
// messages are short ASCII texts).
bool plainAscii(std::string_view t) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  auto hasZero = [](uint64_t x) { return ((x - kOnes) & ~x & kHigh) != 0; };
  size_t i = 0;
  for (; i + 8 <= t.size(); i += 8) {
    uint64_t x;
    std::memcpy(&x, t.data() + i, 8);
    // A byte below 0x20 or from 0x7F up, a quote, a backslash.
    const bool control = ((x - 0x20 * kOnes) & ~x & kHigh) != 0;
    const bool high = (((x + kOnes) | x) & kHigh) != 0;
    if (control || high || hasZero(x ^ (0x22 * kOnes)) || hasZero(x ^ (0x5C * kOnes))) return false;
  }
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

}  // namespace

void writeJsonString(JsonSink& out, std::string_view utf8) {
  const bool plain = plainAscii(utf8);
  if (!plain) return writeJsonString(out, fromUtf8(utf8));
  out.put('"');
  out.append(utf8);
  out.put('"');
}

void writeJsonString(std::string& out, std::string_view utf8) {
  JsonSink sink(out);
  writeJsonString(sink, utf8);
  sink.flush();
}

}  // namespace qor::tool
