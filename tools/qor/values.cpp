/*
 * Converts between JSON values and variants in both directions. Reading runs from fromJson into
 * fromJsonAt, which chooses by JSON kind and then by the "$" tag, and recurses through
 * arrayFromJson for list items; a shape it refuses ends in a JsonError. Writing visits the
 * variant's storage with Writer, which goes back through writeVariant for array items, properties
 * and call arguments. The two directions share no state but must agree on the tags, on which kinds
 * go untagged and on the order of array items in storage.
 */
#include "values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "qor/dates.h"
#include "qor/host.h"
#include "qor/platform.h"

namespace qor::tool {

namespace {

using K = JsonValue::Kind;

// Being noreturn, it lets a function or a switch case end on it without a return value.
[[noreturn]] void badValue(const std::string& what) { throw JsonError(what); }

// Quotes or backslashes inside the text are not escaped, so the result suits messages, not JSON
// output.
std::string quoted(TextView t) {
  std::string out = "\"";
  out += toUtf8(t);
  out += '"';
  return out;
}

// A number's literal as a double, as the correctly rounded decimal reader
// reads it; nullopt out of range.
std::optional<double> literalDouble(std::string_view s) {
  // Most literals of a call have few digits and a small power of ten: the
  // digits as an exact whole number, times or divided by an exact power of
  // ten, is one rounding, the reader's own.
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // The literal must not be empty and must already follow JSON number syntax: the first character
  // is read unchecked, and what follows the digits and fraction is taken for an exponent.
  const char* p = s.data();
  const char* const e = p + s.size();
  const bool negative = *p == '-';
  p += negative;
  uint64_t m = 0;
  int digits = 0;  // from the first that is not zero
  int scale = 0;
  // Leading zeros leave m at 0 and so are not counted: "0.0012" ends with m = 12, digits = 2,
  // scale = -4. A long literal may wrap m, which is harmless because digits is then past 15 and m
  // is not used.
  auto digit = [&] {
    m = m * 10 + static_cast<uint64_t>(*p++ - '0');
    digits += m != 0;
  };
  while (p < e && *p >= '0' && *p <= '9') digit();
  if (p < e && *p == '.') {
    ++p;
    while (p < e && *p >= '0' && *p <= '9') digit(), --scale;
  }
  if (p < e) {
    ++p;  // e or E
    const bool down = *p == '-';
    p += *p == '-' || *p == '+';
    // The cap keeps x from overflowing on a long exponent and is still far outside the range of
    // the fast path.
    int x = 0;
    while (p < e) x = std::min(x * 10 + (*p++ - '0'), 100000);
    scale += down ? -x : x;
  }
  // Up to 15 digits stay below 2^53 and powers of ten up to 1e22 are exact doubles, so only the
  // one multiplication or division rounds. "12.5e3" gives m = 125 and scale = -1 + 3 = 2, hence
  // 12500. The sign goes on last, so "-0" yields -0.0.
  if (digits <= 15 && scale >= -22 && scale <= 22) {
    double v = static_cast<double>(m);
    v = scale < 0 ? v / kPow10[-scale] : v * kPow10[scale];
    return negative ? -v : v;
  }
  // Everything else is read again from the start of the text, sign included; m and scale are
  // dropped.
  double d = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return d;
}

// A number, or "nan", "inf", "-inf" in a string for the values JSON lacks.
template <class F>
F floating(JsonValue j, const char* tag) {
  if (j.is(K::String)) {
    if (j.equals("nan")) return std::numeric_limits<F>::quiet_NaN();
    if (j.equals("inf")) return std::numeric_limits<F>::infinity();
    if (j.equals("-inf")) return -std::numeric_limits<F>::infinity();
  }
  if (!j.is(K::Number))
    badValue(std::string(tag) + " needs a number in \"v\" (or \"nan\", \"inf\", \"-inf\")");
  // Read straight as F: a float taken by way of double would be rounded twice.
  const std::string_view s = j.number();
  F f = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), f);
  if (r.ec != std::errc())
    badValue("number out of range for " + std::string(tag) + ": " + std::string(s));
  return f;
}

// Judges the value, not the spelling, so "5.0" and "1e2" pass as 5 and 100 while 2.5 fails. The
// range test has to precede the cast, since converting an out-of-range double to an integer is
// undefined; 40000 is refused for i2.
template <class I>
I integral(JsonValue j, const char* tag) {
  if (!j.is(K::Number)) badValue(std::string(tag) + " needs a whole number in \"v\"");
  const auto d = literalDouble(j.number());
  if (!d || *d != std::floor(*d) || *d < std::numeric_limits<I>::min() ||
      *d > std::numeric_limits<I>::max())
    badValue("not a whole number in the range of " + std::string(tag) + ": " +
             std::string(j.number()));
  return static_cast<I>(*d);
}

// Declared ahead because arrays and their items call each other.
Variant fromJsonAt(JsonValue j, int depth);

// Works in stages: item type, lower bounds, counts from the nesting, shape check, allocation,
// filling. The handles start as copies of j and mean something only once member has found the key.
Variant arrayFromJson(JsonValue j, int depth) {
  VarType element = VarType::Variant;
  JsonValue of = j;
  if (j.member("of", of)) {
    if (of.equals("text"))
      element = VarType::String;
    else if (!of.equals("variant"))
      badValue("array \"of\" is \"text\" or \"variant\"");
  }
  std::vector<SafeArray::Bound> bounds;
  JsonValue lb = j;
  const bool hasLb = j.member("lb", lb);
  if (hasLb && lb.is(K::Array)) {
    // The length of "lb" sets the number of dimensions, so an empty list means none. Counts stay 0
    // until the nesting of "v" is measured.
    for (JsonValue b : lb.items()) bounds.push_back({integral<int32_t>(b, "array lb"), 0});
  } else {
    // A bare number, or no "lb" at all, means one dimension: "lb":1 with "v":[7,8] gives indexes 1
    // to 2.
    bounds.push_back({hasLb ? integral<int32_t>(lb, "array lb") : 0, 0});
  }
  JsonValue v = j;
  const bool hasV = j.member("v", v);
  if (!hasV && !bounds.empty()) badValue("array needs its items in \"v\"");
  if (bounds.empty()) {
    if (hasV && !(v.is(K::Array) && v.empty()))
      badValue("an array without dimensions has no items");
    // Without dimensions it still holds texts or variants: a text array that
    // comes back empty is still a text array.
    return Variant(SafeArray(element, {}));
  }
  // The counts come from the nesting of the lists: the outer list is the first
  // dimension.
  JsonValue level = v;
  // Only the first list at each level is measured here; check compares the others with it. An
  // empty list has no front to descend into, so the loop stops and the deeper dimensions keep
  // count 0.
  for (size_t d = 0; d < bounds.size(); ++d) {
    if (!level.is(K::Array)) badValue("array \"v\" needs lists nested as deep as the dimensions");
    bounds[d].count = static_cast<int32_t>(level.size());
    if (bounds[d].count == 0) break;
    level = level.front();
  }
  // The whole shape is checked before anything is allocated, so that a short
  // line cannot ask for a huge array.
  auto check = [&](auto& self, JsonValue list, size_t d) -> void {
    // The kind is tested before the size. Items of the last dimension are not looked at here; fill
    // converts them.
    if (!list.is(K::Array) || list.size() != static_cast<size_t>(bounds[d].count))
      badValue("array \"v\" is not rectangular");
    if (d + 1 < bounds.size())
      for (JsonValue sub : list.items()) self(self, sub, d + 1);
  };
  check(check, v, 0);
  // The sum is made in 64 bits so that it cannot overflow itself. A lower bound of 2147483647 is
  // fine with one item and refused with two.
  for (const auto& b : bounds)
    if (int64_t{b.lower} + b.count - 1 > INT32_MAX) badValue("array bounds beyond 32 bits");
  SafeArray a(element, bounds);
  auto& data = a.data();
  // The first index runs fastest in storage.
  std::vector<size_t> stride(bounds.size(), 1);
  // For "v":[[1,2,3],[4,5,6]] the counts are 2 and 3 and the strides 1 and 2, so the 6 at position
  // (1,2) lands at 1*1 + 2*2 = 5 and storage holds 1,4,2,5,3,6.
  for (size_t d = 1; d < bounds.size(); ++d)
    stride[d] = stride[d - 1] * static_cast<size_t>(bounds[d - 1].count);
  // Offsets count from zero; the lower bounds play no part in them. Writing through data[at]
  // relies on check having proved that each list has exactly the counted length.
  auto fill = [&](auto& self, JsonValue list, size_t d, size_t offset) -> void {
    size_t at = offset;
    for (JsonValue item : list.items()) {
      if (d + 1 < bounds.size()) {
        self(self, item, d + 1, at);
      } else if (element == VarType::String) {
        // No conversion takes place: a number or null in a text array is an error.
        if (!item.is(K::String)) badValue("an array of texts holds strings only");
        data[at] = Variant(item.text());
      } else {
        data[at] = fromJsonAt(item, depth + 1);
      }
      at += stride[d];
    }
  };
  fill(fill, v, 0, 0);
  return Variant(std::move(a));
}

// The depth is 0 for the outermost value and grows by one for each array item, property or call
// argument entered.
Variant fromJsonAt(JsonValue j, int depth) {
  switch (j.kind()) {
    case K::Null:
      return Variant::null();
    case K::Boolean:
      return Variant(j.boolean());
    case K::String:
      return Variant(j.text());
    case K::Number: {
      int32_t whole;
      // Short whole numbers skip the decimal reader.
      if (j.shortWhole(whole)) return Variant(whole);
      const auto d = literalDouble(j.number());
      if (!d) badValue("number out of range: " + std::string(j.number()));
      // Whole values in range become Longs however they are spelled, so 1e2 is the Long 100 and
      // -0.0 the Long 0, while 2147483648 and 2.5 stay Doubles. The writer's tags for whole
      // Doubles depend on this rule.
      if (*d == std::floor(*d) && *d >= INT32_MIN && *d <= INT32_MAX)
        return Variant(static_cast<int32_t>(*d));
      return Variant(*d);
    }
    case K::Array:
      // Does not run on into the next case, since badValue throws.
      badValue("an array is written {\"$\":\"array\",\"lb\":0,\"v\":[...]}");
    case K::Object:
      break;
  }
  JsonValue tag = j;
  if (!j.member("$", tag) || !tag.is(K::String))
    badValue("an object stands for a value only with a \"$\" tag, as {\"$\":\"i2\",\"v\":5}");
  // Refuses any member beyond "$" and the listed keys, so a misspelt "lb" is reported instead of
  // silently falling back to the default.
  auto allow = [&](std::initializer_list<const char*> keys) {
    for (const JsonMember m : j.members()) {
      if (m.name.equals("$")) continue;
      bool known = false;
      for (const char* k : keys) known = known || m.name.equals(k);
      if (!known) badValue("unknown member " + quoted(m.name.text()) + " in " + quoted(tag.text()));
    }
  };
  auto v = [&]() -> JsonValue {
    JsonValue x = j;
    if (!j.member("v", x)) badValue(quoted(tag.text()) + " needs its value in \"v\"");
    return x;
  };
  // These three carry no value, so even a "v" is refused.
  if (tag.equals("empty") || tag.equals("missing") || tag.equals("nothing")) {
    allow({});
    if (tag.equals("empty")) return Variant();
    if (tag.equals("missing")) return Variant::missing();
    return Variant(Variant::Object());
  }
  if (tag.equals("error")) {
    allow({"v"});
    return Variant(ErrorValue{integral<int32_t>(v(), "error")});
  }
  if (tag.equals("i2")) {
    allow({"v"});
    return Variant(integral<int16_t>(v(), "i2"));
  }
  // Gives the same Long as a bare number; accepted on input, though the writer leaves Longs
  // untagged.
  if (tag.equals("i4")) {
    allow({"v"});
    return Variant(integral<int32_t>(v(), "i4"));
  }
  if (tag.equals("r4")) {
    allow({"v"});
    return Variant(floating<float>(v(), "r4"));
  }
  if (tag.equals("r8")) {
    allow({"v"});
    return Variant(floating<double>(v(), "r8"));
  }
  if (tag.equals("date")) {
    allow({"v"});
    const JsonValue x = v();
    // A date comes either as ISO text or as its serial number. The writer produces the serial, or
    // the names for nan and the infinities.
    if (x.is(K::String)) {
      const Text t = x.text();
      const auto serial = isoSerial(toUtf8(t));
      if (!serial) badValue("a date text is YYYY-MM-DDTHH:MM:SS: " + quoted(t));
      return Variant::date(*serial);
    }
    return Variant::date(floating<double>(x, "date"));
  }
  if (tag.equals("array")) {
    allow({"lb", "v", "of"});
    // Stops the recursion between arrayFromJson and fromJsonAt: an array at depth 64 is still
    // read, one at 65 is refused.
    if (depth > 64) badValue("arrays nested too deeply");
    return arrayFromJson(j, depth);
  }
  if (tag.equals("object")) {
    allow({"props", "calls"});
    auto bag = std::make_shared<PropertyBag>();
    JsonValue props = j;
    if (j.member("props", props)) {
      if (!props.is(K::Object)) badValue("object \"props\" is a JSON object");
      for (const JsonMember m : props.members())
        bag->set(m.name.text(), fromJsonAt(m.value, depth + 1));
    }
    JsonValue calls = j;
    if (j.member("calls", calls)) {
      if (!calls.is(K::Array)) badValue("object \"calls\" is a list of [\"Name\", arg, ...]");
      for (const JsonValue c : calls.items()) {
        // The emptiness test must come before front is used.
        if (!c.is(K::Array) || c.empty() || !c.front().is(K::String))
          badValue("object \"calls\" is a list of [\"Name\", arg, ...]");
        PropertyBag::Call call{c.front().text(), {}};
        bool first = true;
        for (const JsonValue a : c.items()) {
          // Skips the first item, which is the name already taken: ["Add",1,2] becomes a call to
          // Add with arguments 1 and 2.
          if (!std::exchange(first, false)) call.args.push_back(fromJsonAt(a, depth + 1));
        }
        bag->addCall(std::move(call));
      }
    }
    return Variant(Variant::Object(std::move(bag)));
  }
  badValue("unknown tag " + quoted(tag.text()));
}

// The tag is copied without escaping, so it must be plain text. NaN and the infinities go out as
// the strings that floating reads back.
template <class F>
void writeFloating(JsonSink& out, const char* tag, F f) {
  out.literal("{\"$\":\"");
  out.append(tag, std::strlen(tag));
  out.literal("\",\"v\":");
  if (std::isnan(f))
    out.literal("\"nan\"");
  else if (std::isinf(f))
    f < 0 ? out.literal("\"-inf\"") : out.literal("\"inf\"");
  else
    writeJsonNumber(out, f);
  out.put('}');
}

// Visitor with one overload for each kind of storage; std::visit will not compile if a kind has
// none that fits.
struct Writer {
  JsonSink& out;
  void operator()(std::monostate) const { out.literal(R"({"$":"empty"})"); }
  void operator()(NullValue) const { out.literal("null"); }
  void operator()(ErrorValue e) const {
    // A missing argument is stored as an error with this code, so the test has to come before the
    // general error form.
    if (e.scode == kParamNotFound) {
      out.literal(R"({"$":"missing"})");
    } else {
      out.literal(R"({"$":"error","v":)");
      writeJsonNumber(out, e.scode);
      out.put('}');
    }
  }
  void operator()(bool b) const { b ? out.literal("true") : out.literal("false"); }
  void operator()(int16_t i) const {
    out.literal(R"({"$":"i2","v":)");
    writeJsonNumber(out, i);
    out.put('}');
  }
  void operator()(int32_t i) const { writeJsonNumber(out, i); }
  void operator()(float f) const { writeFloating(out, "r4", f); }
  void operator()(double d) const {
    // An integral value would read back as a Long, -0.0 as 0.
    if (!std::isfinite(d) || d == std::floor(d))
      writeFloating(out, "r8", d);
    else
      writeJsonNumber(out, d);
  }
  void operator()(DateValue d) const { writeFloating(out, "date", d.serial); }
  void operator()(const Text& t) const { writeJsonString(out, t); }
  void operator()(const Variant::Object& o) const {
    if (!o) {
      out.literal(R"({"$":"nothing"})");
      return;
    }
    out.literal(R"({"$":"object","props":{)");
    // An object of another class gives a null pointer here and is written with empty "props" and
    // no "calls".
    const auto* bag = dynamic_cast<const PropertyBag*>(o.get());
    if (bag) {
      bool first = true;
      for (const auto& [name, v] : bag->properties()) {
        if (!first) out.put(',');
        first = false;
        writeJsonString(out, name);
        out.put(':');
        writeVariant(out, v);
      }
    }
    out.put('}');
    if (bag && !bag->calls().empty()) {
      // The methods called on it, each as [name, arg, ...].
      out.literal(R"(,"calls":[)");
      bool first = true;
      for (const PropertyBag::Call& c : bag->calls()) {
        if (!std::exchange(first, false)) out.put(',');
        out.put('[');
        writeJsonString(out, c.name);
        for (const Variant& a : c.args) {
          out.put(',');
          writeVariant(out, a);
        }
        out.put(']');
      }
      out.put(']');
    }
    out.put('}');
  }
  void operator()(const ArrayBox& box) const {
    const SafeArray& a = box.get();
    const auto& bounds = a.bounds();
    out.literal(R"({"$":"array",)");
    if (a.elementType() == VarType::String) out.literal(R"("of":"text",)");
    out.literal("\"lb\":");
    // One dimension writes a bare number, any other count a list, including [] for none, which the
    // reader takes as no dimensions.
    if (bounds.size() == 1) {
      writeJsonNumber(out, bounds[0].lower);
    } else {
      out.put('[');
      for (size_t d = 0; d < bounds.size(); ++d) {
        if (d) out.put(',');
        writeJsonNumber(out, bounds[d].lower);
      }
      out.put(']');
    }
    out.literal(",\"v\":");
    // Must leave before emit, which would read bounds[0].
    if (bounds.empty()) {
      out.literal("[]}");
      return;
    }
    std::vector<size_t> stride(bounds.size(), 1);
    // The same strides as in arrayFromJson; the two must change together or items would come back
    // in other places.
    for (size_t d = 1; d < bounds.size(); ++d)
      stride[d] = stride[d - 1] * static_cast<size_t>(bounds[d - 1].count);
    // Nests with the first dimension outermost, though it runs fastest in storage, so neighbours
    // in an inner list are stride[d] apart. A count of 0 writes [].
    auto emit = [&](auto& self, size_t d, size_t offset) -> void {
      out.put('[');
      for (size_t i = 0; i < static_cast<size_t>(bounds[d].count); ++i) {
        if (i) out.put(',');
        if (d + 1 < bounds.size())
          self(self, d + 1, offset + i * stride[d]);
        else
          writeVariant(out, a.data()[offset + i * stride[d]]);
      }
      out.put(']');
    };
    emit(emit, 0, 0);
    out.put('}');
  }
};

}  // namespace

Variant fromJson(JsonValue j) { return fromJsonAt(j, 0); }

// Meant for refilling one variant repeatedly. On the general path the new value is complete before
// it is assigned, so a JsonError there leaves the old content in place.
void fromJson(JsonValue j, Variant& into) {
  // A text straight into the variant's own storage; a short whole number
  // without a decimal reader.
  int32_t whole;
  if (j.is(K::String)) {
    // A text it held keeps its storage.
    Text* t = std::get_if<Text>(&into.storage());
    j.assignText(t ? *t : into.storage().emplace<Text>());
  }
  else if (j.shortWhole(whole))
    into.storage().emplace<int32_t>(whole);
  else
    into = fromJsonAt(j, 0);
}

void writeVariant(JsonSink& out, const Variant& value) { std::visit(Writer{out}, value.storage()); }

void writeVariant(std::string& out, const Variant& value) {
  JsonSink sink(out);
  writeVariant(sink, value);
  // Hands over what the sink still holds before the caller uses the string.
  sink.flush();
}

std::string jsonOf(const Variant& v) {
  std::string s;
  writeVariant(s, v);
  return s;
}

// Accepts exactly 10 or 19 characters, so a zone suffix or fractional seconds are refused. A date
// alone means midnight.
std::optional<double> isoSerial(std::string_view s) {
  // Checks the length before reading, and takes digits only, no sign or space. On failure out may
  // hold a partial value, so callers must give up then.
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
  // The order matters: the length test stands before s[4] and s[7] are read.
  if (!digits(0, 4, y) || s.size() < 10 || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' ||
      !digits(8, 2, d))
    return std::nullopt;
  if (s.size() != 10) {
    if (s.size() != 19 || s[10] != 'T' || !digits(11, 2, h) || s[13] != ':' || !digits(14, 2, mi) ||
        s[16] != ':' || !digits(17, 2, sec))
      return std::nullopt;
  }
  // Fields can be well formed and still wrong, such as month 13 or second 60, so they are tested
  // before the serial is computed.
  if (!isValidDate(y, mo, d) || h > 23 || mi > 59 || sec > 59) return std::nullopt;
  return serialFromParts(y, mo, d, h, mi, sec);
}

}  // namespace qor::tool
