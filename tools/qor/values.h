// Variants in JSON. Strings are texts, integral numbers in 32-bit range are
// Longs and other numbers Doubles, true/false booleans, null Null; every other
// kind is an object tagged by "$": empty, missing, nothing, error, i2, i4, r4,
// r8, date, array and object. The writer tags whatever would not read back as
// the same kind (an integral Double, -0.0), so write then read gives the same
// variant.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "qor/automation.h"
#include "qor/dates.h"
#include "qor/host.h"
#include "qor/platform.h"
#include "json.h"

namespace qor::tool {

namespace detail {

[[noreturn]] inline void badValue(const std::string& what) { throw JsonError(what); }

inline std::string quoted(TextView t) {
  std::string out = "\"";
  out += toUtf8(t);
  out += '"';
  return out;
}

inline std::optional<double> literalDouble(const std::string& s) {
  double d = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return d;
}

// A number, or "nan", "inf", "-inf" in a string for the values JSON lacks.
template <class F>
F floating(const Json& j, const char* tag) {
  if (j.kind == Json::Kind::String) {
    if (j.string == u"nan") return std::numeric_limits<F>::quiet_NaN();
    if (j.string == u"inf") return std::numeric_limits<F>::infinity();
    if (j.string == u"-inf") return -std::numeric_limits<F>::infinity();
  }
  if (j.kind != Json::Kind::Number)
    badValue(std::string(tag) + " needs a number in \"v\" (or \"nan\", \"inf\", \"-inf\")");
  F f = 0;
  const auto r = std::from_chars(j.number.data(), j.number.data() + j.number.size(), f);
  if (r.ec != std::errc()) badValue("number out of range for " + std::string(tag) + ": " + j.number);
  return f;
}

template <class I>
I integral(const Json& j, const char* tag) {
  if (j.kind != Json::Kind::Number) badValue(std::string(tag) + " needs a whole number in \"v\"");
  const auto d = literalDouble(j.number);
  if (!d || *d != std::floor(*d) || *d < std::numeric_limits<I>::min() ||
      *d > std::numeric_limits<I>::max())
    badValue("not a whole number in the range of " + std::string(tag) + ": " + j.number);
  return static_cast<I>(*d);
}

// "YYYY-MM-DD" with an optional "THH:MM:SS", checked field by field.
inline std::optional<double> isoSerial(std::string_view s) {
  auto digits = [&](size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  int y, mo, d, h = 0, mi = 0, sec = 0;
  if (!digits(0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' ||
      !digits(8, 2, d))
    return std::nullopt;
  if (s.size() != 10) {
    if (s.size() != 19 || s[10] != 'T' || !digits(11, 2, h) || s[13] != ':' ||
        !digits(14, 2, mi) || s[16] != ':' || !digits(17, 2, sec))
      return std::nullopt;
  }
  if (!isValidDate(y, mo, d) || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  return serialFromParts(y, mo, d, h, mi, sec);
}

}  // namespace detail

using detail::isoSerial;

inline Variant fromJson(const Json& j, int depth = 0);

namespace detail {

inline Variant arrayFromJson(const Json& j, int depth) {
  VarType element = VarType::Variant;
  if (const Json* of = j.member(u"of")) {
    if (of->kind == Json::Kind::String && of->string == u"text")
      element = VarType::String;
    else if (!(of->kind == Json::Kind::String && of->string == u"variant"))
      badValue("array \"of\" is \"text\" or \"variant\"");
  }
  std::vector<SafeArray::Bound> bounds;
  const Json* lb = j.member(u"lb");
  if (lb && lb->kind == Json::Kind::Array) {
    for (const Json& b : lb->items) bounds.push_back({integral<int32_t>(b, "array lb"), 0});
  } else {
    bounds.push_back({lb ? integral<int32_t>(*lb, "array lb") : 0, 0});
  }
  const Json* v = j.member(u"v");
  if (!v && !bounds.empty()) badValue("array needs its items in \"v\"");
  if (bounds.empty()) {
    if (v && !(v->kind == Json::Kind::Array && v->items.empty()))
      badValue("an array without dimensions has no items");
    return Variant(SafeArray());
  }
  // The counts come from the nesting of the lists: the outer list is the first
  // dimension.
  const Json* level = v;
  for (size_t d = 0; d < bounds.size(); ++d) {
    if (level->kind != Json::Kind::Array)
      badValue("array \"v\" needs lists nested as deep as the dimensions");
    bounds[d].count = static_cast<int32_t>(level->items.size());
    if (level->items.empty()) break;
    level = &level->items.front();
  }
  // The whole shape is checked before anything is allocated, so that a short
  // line cannot ask for a huge array.
  auto check = [&](auto& self, const Json& list, size_t d) -> void {
    if (list.kind != Json::Kind::Array ||
        list.items.size() != static_cast<size_t>(bounds[d].count))
      badValue("array \"v\" is not rectangular");
    if (d + 1 < bounds.size())
      for (const Json& sub : list.items) self(self, sub, d + 1);
  };
  check(check, *v, 0);
  for (const auto& b : bounds)
    if (int64_t{b.lower} + b.count - 1 > INT32_MAX) badValue("array bounds beyond 32 bits");
  SafeArray a(element, bounds);
  auto& data = a.data();
  // The first index runs fastest in storage.
  std::vector<size_t> stride(bounds.size(), 1);
  for (size_t d = 1; d < bounds.size(); ++d)
    stride[d] = stride[d - 1] * static_cast<size_t>(bounds[d - 1].count);
  auto fill = [&](auto& self, const Json& list, size_t d, size_t offset) -> void {
    for (size_t i = 0; i < list.items.size(); ++i) {
      const size_t at = offset + i * stride[d];
      if (d + 1 < bounds.size()) {
        self(self, list.items[i], d + 1, at);
      } else if (element == VarType::String) {
        if (list.items[i].kind != Json::Kind::String)
          badValue("an array of texts holds strings only");
        data[at] = Variant(list.items[i].string);
      } else {
        data[at] = fromJson(list.items[i], depth + 1);
      }
    }
  };
  fill(fill, *v, 0, 0);
  return Variant(std::move(a));
}

}  // namespace detail

// The variant a JSON value stands for; JsonError for a shape that is not one.
inline Variant fromJson(const Json& j, int depth) {
  using detail::badValue;
  using K = Json::Kind;
  switch (j.kind) {
    case K::Null:
      return Variant::null();
    case K::Boolean:
      return Variant(j.boolean);
    case K::String:
      return Variant(j.string);
    case K::Number: {
      const auto d = detail::literalDouble(j.number);
      if (!d) badValue("number out of range: " + j.number);
      if (*d == std::floor(*d) && *d >= INT32_MIN && *d <= INT32_MAX)
        return Variant(static_cast<int32_t>(*d));
      return Variant(*d);
    }
    case K::Array:
      badValue("an array is written {\"$\":\"array\",\"lb\":0,\"v\":[...]}");
    case K::Object:
      break;
  }
  const Json* tag = j.member(u"$");
  if (!tag || tag->kind != K::String)
    badValue("an object stands for a value only with a \"$\" tag, as {\"$\":\"i2\",\"v\":5}");
  const Text& t = tag->string;
  auto allow = [&](std::initializer_list<const char16_t*> keys) {
    for (const auto& m : j.members) {
      if (m.first == u"$") continue;
      bool known = false;
      for (const char16_t* k : keys) known = known || m.first == k;
      if (!known) badValue("unknown member " + detail::quoted(m.first) + " in " + detail::quoted(t));
    }
  };
  auto v = [&]() -> const Json& {
    const Json* x = j.member(u"v");
    if (!x) badValue(detail::quoted(t) + " needs its value in \"v\"");
    return *x;
  };
  if (t == u"empty" || t == u"missing" || t == u"nothing") {
    allow({});
    if (t == u"empty") return Variant();
    if (t == u"missing") return Variant::missing();
    return Variant(Variant::Object());
  }
  if (t == u"error") {
    allow({u"v"});
    return Variant(ErrorValue{detail::integral<int32_t>(v(), "error")});
  }
  if (t == u"i2") {
    allow({u"v"});
    return Variant(detail::integral<int16_t>(v(), "i2"));
  }
  if (t == u"i4") {
    allow({u"v"});
    return Variant(detail::integral<int32_t>(v(), "i4"));
  }
  if (t == u"r4") {
    allow({u"v"});
    return Variant(detail::floating<float>(v(), "r4"));
  }
  if (t == u"r8") {
    allow({u"v"});
    return Variant(detail::floating<double>(v(), "r8"));
  }
  if (t == u"date") {
    allow({u"v"});
    const Json& x = v();
    if (x.kind == K::String) {
      const auto serial = isoSerial(toUtf8(x.string));
      if (!serial) badValue("a date text is YYYY-MM-DDTHH:MM:SS: " + detail::quoted(x.string));
      return Variant::date(*serial);
    }
    return Variant::date(detail::floating<double>(x, "date"));
  }
  if (t == u"array") {
    allow({u"lb", u"v", u"of"});
    if (depth > 64) badValue("arrays nested too deeply");
    return detail::arrayFromJson(j, depth);
  }
  if (t == u"object") {
    allow({u"props"});
    auto bag = std::make_shared<PropertyBag>();
    if (const Json* props = j.member(u"props")) {
      if (props->kind != K::Object) badValue("object \"props\" is a JSON object");
      for (const auto& [name, value] : props->members) bag->set(name, fromJson(value, depth + 1));
    }
    return Variant(Variant::Object(std::move(bag)));
  }
  badValue("unknown tag " + detail::quoted(t));
}

namespace detail {

template <class F>
void writeFloating(std::string& out, const char* tag, F f) {
  out += "{\"$\":\"";
  out += tag;
  out += "\",\"v\":";
  if (std::isnan(f))
    out += "\"nan\"";
  else if (std::isinf(f))
    out += f < 0 ? "\"-inf\"" : "\"inf\"";
  else
    writeJsonNumber(out, f);
  out += '}';
}

}  // namespace detail

// The JSON form of a variant, in the shapes fromJson reads.
inline void writeVariant(std::string& out, const Variant& value) {
  struct Writer {
    std::string& out;
    void operator()(std::monostate) const { out += R"({"$":"empty"})"; }
    void operator()(NullValue) const { out += "null"; }
    void operator()(ErrorValue e) const {
      if (e.scode == kParamNotFound) {
        out += R"({"$":"missing"})";
      } else {
        out += R"({"$":"error","v":)";
        out += std::to_string(e.scode);
        out += '}';
      }
    }
    void operator()(bool b) const { out += b ? "true" : "false"; }
    void operator()(int16_t i) const {
      out += R"({"$":"i2","v":)";
      out += std::to_string(i);
      out += '}';
    }
    void operator()(int32_t i) const { out += std::to_string(i); }
    void operator()(float f) const { detail::writeFloating(out, "r4", f); }
    void operator()(double d) const {
      // An integral value would read back as a Long, -0.0 as 0.
      if (!std::isfinite(d) || d == std::floor(d))
        detail::writeFloating(out, "r8", d);
      else
        writeJsonNumber(out, d);
    }
    void operator()(DateValue d) const { detail::writeFloating(out, "date", d.serial); }
    void operator()(const Text& t) const { writeJsonString(out, t); }
    void operator()(const Variant::Object& o) const {
      if (!o) {
        out += R"({"$":"nothing"})";
        return;
      }
      out += R"({"$":"object","props":{)";
      if (const auto* bag = dynamic_cast<const PropertyBag*>(o.get())) {
        bool first = true;
        for (const auto& [name, v] : bag->properties()) {
          if (!first) out += ',';
          first = false;
          writeJsonString(out, name);
          out += ':';
          writeVariant(out, v);
        }
      }
      out += "}}";
    }
    void operator()(const ArrayBox& box) const {
      const SafeArray& a = box.get();
      const auto& bounds = a.bounds();
      out += R"({"$":"array",)";
      if (a.elementType() == VarType::String) out += R"("of":"text",)";
      out += "\"lb\":";
      if (bounds.size() == 1) {
        out += std::to_string(bounds[0].lower);
      } else {
        out += '[';
        for (size_t d = 0; d < bounds.size(); ++d) {
          if (d) out += ',';
          out += std::to_string(bounds[d].lower);
        }
        out += ']';
      }
      out += ",\"v\":";
      if (bounds.empty()) {
        out += "[]}";
        return;
      }
      std::vector<size_t> stride(bounds.size(), 1);
      for (size_t d = 1; d < bounds.size(); ++d)
        stride[d] = stride[d - 1] * static_cast<size_t>(bounds[d - 1].count);
      auto emit = [&](auto& self, size_t d, size_t offset) -> void {
        out += '[';
        for (size_t i = 0; i < static_cast<size_t>(bounds[d].count); ++i) {
          if (i) out += ',';
          if (d + 1 < bounds.size())
            self(self, d + 1, offset + i * stride[d]);
          else
            writeVariant(out, a.data()[offset + i * stride[d]]);
        }
        out += ']';
      };
      emit(emit, 0, 0);
      out += '}';
    }
  };
  std::visit(Writer{out}, value.storage());
}

inline std::string jsonOf(const Variant& v) {
  std::string s;
  writeVariant(s, v);
  return s;
}

}  // namespace qor::tool
