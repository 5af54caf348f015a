// The tool's JSON: a reader of one line into a flat buffer of tokens and a
// writer of texts and numbers. Strings are UTF-16 texts on both sides, so that
// \uXXXX escapes, lone surrogates and NUL characters pass through, which a
// UTF-8-only library would not let through. Numbers keep their literal text,
// so that each consumer reads it at its own precision (a float from the
// digits, not from a double rounded again).
//
// A parsed document costs 8 bytes a value over its text: a token holds where
// the value starts in the text, its kind, and one more number (the length of
// a number, the UTF-16 length of a string, where a list ends). Texts are
// decoded only when asked for, straight into the text that keeps them.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "qor/automation.h"

namespace qor::tool {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one line may hold: well above any real call, low enough that a hostile
// line cannot take the machine's memory. Documented in the README.
inline constexpr size_t kMaxLineBytes = size_t{1} << 28;   // 256 MiB
inline constexpr size_t kMaxLineValues = size_t{1} << 25;  // 33,554,432 values and member names
// Deep enough for any real call, shallow enough for the stack of the readers
// that walk a document.
inline constexpr size_t kMaxDepth = 256;

// Bytes past the end of a text that a reader told they are there may read
// (never take as part of the text), so that a short string at the end of a
// line is scanned sixteen bytes at a time like any other.
inline constexpr size_t kJsonPadding = 16;

// "the line is longer than 268435456 bytes", the refusal of a line over the limit.
std::string lineTooLong();

namespace detail {

class JsonReader;

// A growable buffer of plain values on malloc and realloc: a large one grows
// in place by remapping its pages, with no copy and no second buffer alive
// while it grows, so a long line costs its size and not twice or three times.
template <class T>
class PodBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  PodBuffer() = default;
  PodBuffer(const PodBuffer&) = delete;
  PodBuffer& operator=(const PodBuffer&) = delete;
  PodBuffer(PodBuffer&& o) noexcept : p_(o.p_), size_(o.size_), cap_(o.cap_) {
    o.p_ = nullptr;
    o.size_ = o.cap_ = 0;
  }
  ~PodBuffer() { std::free(p_); }

  T* data() { return p_; }
  const T* data() const { return p_; }
  size_t size() const { return size_; }
  size_t capacity() const { return cap_; }
  T& operator[](size_t i) { return p_[i]; }
  const T& operator[](size_t i) const { return p_[i]; }
  void clear() { size_ = 0; }
  void resize(size_t n) {
    if (n > cap_) reserve(n);
    size_ = n;
  }
  void push_back(const T& v) {
    if (size_ == cap_) reserve(cap_ < 64 ? 64 : cap_ * 2);
    p_[size_++] = v;
  }
  void reserve(size_t n) {
    if (n <= cap_) return;
    void* q = std::realloc(p_, n * sizeof(T));
    if (!q) throw std::bad_alloc();
    p_ = static_cast<T*>(q);
    cap_ = n;
  }
  // Gives memory back after an unusually long line.
  void shrinkTo(size_t n) {
    if (cap_ <= n || size_ > n) return;
    if (void* q = std::realloc(p_, n * sizeof(T))) {
      p_ = static_cast<T*>(q);
      cap_ = n;
    }
  }

 private:
  T* p_ = nullptr;
  size_t size_ = 0;
  size_t cap_ = 0;
};

struct Token {
  uint32_t at;    // where the value starts in the text
  uint32_t info;  // the kind in the top three bits, its number below
};

// A token's kind and number: the kind in bits 29 to 31; a string's UTF-16
// length in bits 0 to 27 and in bit 28 whether it is plain (ASCII without
// escapes, one unit a byte); a number's length; the index of the token after
// a list or an object. A number of at most nine digits and no fraction or
// exponent is a kInteger.
enum : uint32_t { kNull, kFalse, kTrue, kNumber, kString, kArray, kObject, kInteger };
inline constexpr uint32_t kPlain = 1u << 28;
inline constexpr uint32_t kUnits = kPlain - 1;
constexpr uint32_t kindOf(const Token& t) { return t.info >> 29; }
constexpr uint32_t payload(const Token& t) { return t.info & ((1u << 29) - 1); }
constexpr uint32_t info(uint32_t kind, uint32_t n) { return kind << 29 | n; }

}  // namespace detail

class JsonDocument;
class JsonValue;
struct JsonMember;
template <class Step>
class JsonRange;
namespace detail {
struct ItemStep;
struct MemberStep;
}  // namespace detail
using JsonMembers = JsonRange<detail::MemberStep>;

// One value of a document: a view, valid while the document and its text live
// and the document is not parsed again.
class JsonValue {
 public:
  enum class Kind { Null, Boolean, Number, String, Array, Object };

  Kind kind() const {
    static constexpr Kind kKinds[] = {Kind::Null,   Kind::Boolean, Kind::Boolean, Kind::Number,
                                      Kind::String, Kind::Array,   Kind::Object,  Kind::Number};
    return kKinds[detail::kindOf(token())];
  }
  bool is(Kind k) const { return kind() == k; }
  bool boolean() const { return detail::kindOf(token()) == detail::kTrue; }
  // A number's literal, as written.
  std::string_view number() const;
  // A number of at most nine digits and no fraction or exponent, its value
  // at once; false for any other value.
  bool shortWhole(int32_t& out) const;
  // A string's text, or in place of what a text held, its storage used
  // again.
  Text text() const;
  void assignText(Text& out) const;
  // Whether a string is exactly the given ASCII word.
  bool equals(std::string_view ascii) const;

  // The items of an array, or the members of an object (each a name, a
  // string, and its value).
  using Items = JsonRange<detail::ItemStep>;
  Items items() const;
  size_t size() const;
  bool empty() const { return detail::payload(token()) == i_ + 1; }
  JsonValue front() const { return {doc_, i_ + 1}; }

  JsonMembers members() const;
  // The value of an object's first member of that name; false when it has none.
  bool member(std::string_view ascii, JsonValue& out) const;

  // Where the value starts in the text.
  size_t offset() const { return token().at; }

 private:
  friend class JsonDocument;
  friend struct detail::ItemStep;
  friend struct detail::MemberStep;
  template <class Step>
  friend class JsonRange;
  JsonValue(const JsonDocument* d, uint32_t i) : doc_(d), i_(i) {}
  inline const detail::Token& token() const;
  // A string's units at d, which has room for them.
  void unitsInto(char16_t* d) const;
  // The index of the token after this value.
  uint32_t after() const {
    const detail::Token& t = token();
    const uint32_t k = detail::kindOf(t);
    return k == detail::kArray || k == detail::kObject ? detail::payload(t) : i_ + 1;
  }
  const JsonDocument* doc_;
  uint32_t i_;
};

// An object's member: its name, a string, and its value.
struct JsonMember {
  JsonValue name;
  JsonValue value;
};

namespace detail {

// How the two walks step: an array's items are values one after another; an
// object's members are a name and a value, the next member after the value.
struct ItemStep {
  static JsonValue at(const JsonDocument* d, uint32_t i) { return {d, i}; }
  static uint32_t next(const JsonDocument* d, uint32_t i) { return JsonValue(d, i).after(); }
};
struct MemberStep {
  static JsonMember at(const JsonDocument* d, uint32_t i) { return {JsonValue(d, i), JsonValue(d, i + 1)}; }
  static uint32_t next(const JsonDocument* d, uint32_t i) { return JsonValue(d, i + 1).after(); }
};

}  // namespace detail

// The values of a list or the members of an object, from one token to another.
template <class Step>
class JsonRange {
 public:
  class iterator {
   public:
    auto operator*() const { return Step::at(doc_, i_); }
    iterator& operator++() {
      i_ = Step::next(doc_, i_);
      return *this;
    }
    bool operator!=(const iterator& o) const { return i_ != o.i_; }

   private:
    friend class JsonRange;
    iterator(const JsonDocument* d, uint32_t i) : doc_(d), i_(i) {}
    const JsonDocument* doc_;
    uint32_t i_;
  };
  iterator begin() const { return {doc_, first_}; }
  iterator end() const { return {doc_, end_}; }

 private:
  friend class JsonValue;
  JsonRange(const JsonDocument* d, uint32_t first, uint32_t end) : doc_(d), first_(first), end_(end) {}
  const JsonDocument* doc_;
  uint32_t first_, end_;
};

// A line of JSON read into tokens. The text is not copied: it must outlive the
// document's values. Parsing again reuses the tokens' memory.
class JsonDocument {
 public:
  JsonDocument() = default;
  // One JSON value, the whole of text; JsonError with the column otherwise.
  explicit JsonDocument(std::string_view text) { parse(text); }
  void parse(std::string_view text) { parse(text, kAll); }
  // The same, keeping the tokens of only the first `keep` items when the
  // value is a list: the others are checked all the same, then dropped, so
  // that a long list costs the tokens of what is kept. root().items() walks
  // the kept ones; listed() counts them all; firstDropped() is where the
  // first dropped one starts in the text. `padded`: kJsonPadding bytes after
  // the text may be read.
  void parse(std::string_view text, size_t keep, bool padded = false);
  size_t listed() const { return listed_; }
  size_t firstDropped() const { return firstDropped_; }
  // One value at `at` of a text parsed before (a dropped item): where the
  // next item starts, past the blanks and the comma after it.
  size_t parseItem(std::string_view text, size_t at);
  JsonValue root() const { return {this, 0}; }
  // Gives back the memory of an unusually long line.
  void trim() { tokens_.shrinkTo(4096); }

 private:
  friend class JsonValue;
  friend class detail::JsonReader;
  static constexpr size_t kAll = ~size_t{0};
  std::string_view text_;
  detail::PodBuffer<detail::Token> tokens_;
  size_t listed_ = 0;
  size_t firstDropped_ = 0;
};

inline JsonDocument parseJson(std::string_view text) { return JsonDocument(text); }

inline const detail::Token& JsonValue::token() const { return doc_->tokens_[i_]; }
inline JsonValue::Items JsonValue::items() const { return {doc_, i_ + 1, detail::payload(token())}; }
inline JsonMembers JsonValue::members() const { return {doc_, i_ + 1, detail::payload(token())}; }

// Appends to a string through a buffer on the stack: the many small pieces of
// an answer cost a copy each and reach the string in one append, with no check
// of the string's own room for each. What is not flushed is dropped, as a
// writer that fails half-way cuts the string back anyway.
class JsonSink {
 public:
  static constexpr size_t kRoom = 1024;

  explicit JsonSink(std::string& s) : s_(s) {}
  JsonSink(const JsonSink&) = delete;
  JsonSink& operator=(const JsonSink&) = delete;

  // Room for n <= kRoom bytes at the place returned; commit(end) keeps what
  // was written there.
  char* room(size_t n) {
    if (static_cast<size_t>(buf_ + kRoom - p_) < n) flush();
    return p_;
  }
  void commit(char* end) { p_ = end; }
  void append(const char* data, size_t n) {
    if (n > static_cast<size_t>(buf_ + kRoom - p_)) return appendLong(data, n);
    std::memcpy(p_, data, n);
    p_ += n;
  }
  void append(std::string_view s) { append(s.data(), s.size()); }
  // A literal: its size is known, so the copy is a few moves.
  template <size_t N>
  void literal(const char (&s)[N]) {
    append(s, N - 1);
  }
  void put(char c) {
    if (p_ == buf_ + kRoom) flush();
    *p_++ = c;
  }
  // The string with all that was written, for a long piece written into it
  // directly.
  std::string& string() {
    flush();
    return s_;
  }
  void flush() {
    s_.append(buf_, static_cast<size_t>(p_ - buf_));
    p_ = buf_;
  }
  // Forgets what was written since the last flush.
  void drop() { p_ = buf_; }

 private:
  void appendLong(const char* data, size_t n) {
    flush();
    s_.append(data, n);
  }
  std::string& s_;
  char* p_ = buf_;
  char buf_[kRoom];
};

// A text as a JSON string: UTF-8 for characters, escapes for quotes, the
// backslash, control characters and surrogates without their partner.
void writeJsonString(JsonSink& out, TextView t);
void writeJsonString(std::string& out, TextView t);
// Well-formed UTF-8 (a message, a name) as a JSON string.
void writeJsonString(JsonSink& out, std::string_view utf8);
void writeJsonString(std::string& out, std::string_view utf8);

// Shortest digits that read back to the same value, as std::to_chars writes
// them; finite values only.
template <class N>
void writeJsonNumber(JsonSink& out, N value) {
  static_assert(std::is_integral_v<N> && sizeof(N) <= 8);
  char* p = out.room(20);
  out.commit(std::to_chars(p, p + 20, value).ptr);
}
void writeJsonNumber(JsonSink& out, float value);
void writeJsonNumber(JsonSink& out, double value);
void writeJsonNumber(std::string& out, double value);
template <class N>
void writeJsonNumber(std::string& out, N value) {
  JsonSink sink(out);
  writeJsonNumber(sink, value);
  sink.flush();
}

}  // namespace qor::tool
