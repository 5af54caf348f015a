// A small JSON reader and writer for the tool's JSON Lines. Strings are read
// into UTF-16 texts and written back from them without loss: \uXXXX escapes,
// lone surrogates and NUL characters survive both ways, which a UTF-8-only
// library would not let through. Numbers keep their literal text so that each
// consumer reads it at its own precision (a float from the digits, not from a
// double rounded again).
#pragma once

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/utf8.h"
#include "qor/automation.h"

namespace qor::tool {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Json {
  enum class Kind { Null, Boolean, Number, String, Array, Object };

  // Declared so that clang accepts the vector of pairs of the incomplete Json
  // below (as GCC does without it).
  Json() = default;

  Kind kind = Kind::Null;
  bool boolean = false;
  std::string number;  // the literal, as written
  Text string;
  std::vector<Json> items;
  std::vector<std::pair<Text, Json>> members;

  // The first member of that name, or nullptr.
  const Json* member(TextView name) const {
    for (const auto& [key, value] : members)
      if (key == name) return &value;
    return nullptr;
  }
};

namespace detail {

class JsonReader {
 public:
  explicit JsonReader(std::string_view s) : s_(s) {}

  Json document() {
    skipBlanks();
    Json v = value(0);
    skipBlanks();
    if (pos_ != s_.size()) fail("unexpected text after the value");
    return v;
  }

 private:
  // Deep enough for any real call, shallow enough for the stack.
  static constexpr int kMaxDepth = 256;

  [[noreturn]] void fail(const std::string& what) const {
    throw JsonError("Invalid JSON at column " + std::to_string(pos_ + 1) + ": " + what);
  }
  bool atEnd() const { return pos_ >= s_.size(); }
  char peek() const { return atEnd() ? '\0' : s_[pos_]; }
  void skipBlanks() {
    while (!atEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
      ++pos_;
  }
  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++pos_;
  }
  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  Json value(int depth) {
    if (depth > kMaxDepth) fail("nested too deeply");
    Json v;
    switch (peek()) {
      case '{':
        v.kind = Json::Kind::Object;
        ++pos_;
        skipBlanks();
        if (peek() == '}') {
          ++pos_;
          return v;
        }
        for (;;) {
          skipBlanks();
          if (peek() != '"') fail("expected a member name in double quotes");
          Text key = string();
          skipBlanks();
          expect(':');
          skipBlanks();
          v.members.emplace_back(std::move(key), value(depth + 1));
          skipBlanks();
          if (peek() == '}') break;
          if (peek() != ',') fail("expected ',' or '}'");
          ++pos_;
        }
        ++pos_;
        return v;
      case '[':
        v.kind = Json::Kind::Array;
        ++pos_;
        skipBlanks();
        if (peek() == ']') {
          ++pos_;
          return v;
        }
        for (;;) {
          skipBlanks();
          v.items.push_back(value(depth + 1));
          skipBlanks();
          if (peek() == ']') break;
          if (peek() != ',') fail("expected ',' or ']'");
          ++pos_;
        }
        ++pos_;
        return v;
      case '"':
        v.kind = Json::Kind::String;
        v.string = string();
        return v;
      default:
        break;
    }
    if (literal("true")) {
      v.kind = Json::Kind::Boolean;
      v.boolean = true;
    } else if (literal("false")) {
      v.kind = Json::Kind::Boolean;
    } else if (literal("null")) {
      v.kind = Json::Kind::Null;
    } else if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
      v.kind = Json::Kind::Number;
      v.number = number();
    } else {
      fail(atEnd() ? "expected a value, found the end of the line" : "expected a value");
    }
    return v;
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  std::string number() {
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
    return std::string(s_.substr(start, pos_ - start));
  }

  int hexDigit(char c) const {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    fail("expected four hexadecimal digits after \\u");
  }

  // One UTF-8 sequence, strictly: no overlong forms, no encoded surrogates.
  void utf8(Text& out) {
    const auto b0 = static_cast<unsigned char>(s_[pos_]);
    int extra;
    char32_t cp;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
      fail("invalid UTF-8");
    }
    for (int i = 1; i <= extra; ++i) {
      if (pos_ + i >= s_.size()) fail("invalid UTF-8");
      const auto b = static_cast<unsigned char>(s_[pos_ + i]);
      if ((b & 0xC0) != 0x80) fail("invalid UTF-8");
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) fail("invalid UTF-8");
    pos_ += static_cast<size_t>(extra) + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }

  Text string() {
    ++pos_;  // the opening quote
    Text out;
    for (;;) {
      if (atEnd()) fail("unterminated string");
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c < 0x20) fail("control character in a string (write it as an escape)");
      if (c >= 0x80) {
        utf8(out);
        continue;
      }
      ++pos_;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (atEnd()) fail("unterminated string");
      const char e = s_[pos_++];
      switch (e) {
        case '"': out.push_back(u'"'); break;
        case '\\': out.push_back(u'\\'); break;
        case '/': out.push_back(u'/'); break;
        case 'b': out.push_back(u'\b'); break;
        case 'f': out.push_back(u'\f'); break;
        case 'n': out.push_back(u'\n'); break;
        case 'r': out.push_back(u'\r'); break;
        case 't': out.push_back(u'\t'); break;
        case 'u': {
          if (pos_ + 4 > s_.size()) fail("expected four hexadecimal digits after \\u");
          int unit = 0;
          for (int i = 0; i < 4; ++i) unit = unit * 16 + hexDigit(s_[pos_ + i]);
          pos_ += 4;
          // Code units pass through one by one, paired or not.
          out.push_back(static_cast<char16_t>(unit));
          break;
        }
        default:
          --pos_;
          fail("unknown escape");
      }
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
};

}  // namespace detail

// One JSON value, the whole of s; JsonError with the column otherwise.
inline Json parseJson(std::string_view s) { return detail::JsonReader(s).document(); }

// A text as a JSON string: UTF-8 for characters, escapes for quotes, the
// backslash, control characters and surrogates without their partner.
inline void writeJsonString(std::string& out, TextView t) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto escape = [&](char16_t u) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(u >> shift) & 0xF]);
  };
  out.push_back('"');
  for (size_t i = 0; i < t.size(); ++i) {
    const char16_t u = t[i];
    if (u < 0x80) {
      switch (u) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default:
          if (u < 0x20)
            escape(u);
          else
            out.push_back(static_cast<char>(u));
      }
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 &&
               t[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (t[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      escape(u);
    } else {
      appendUtf8(out, u);
    }
  }
  out.push_back('"');
}

inline void writeJsonString(std::string& out, std::string_view utf8) {
  writeJsonString(out, fromUtf8(utf8));
}

// Shortest digits that read back to the same value; finite values only.
template <class F>
void writeJsonNumber(std::string& out, F value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

}  // namespace qor::tool
