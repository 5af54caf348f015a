// The dispatcher: finds a member by name, coerces the arguments to the
// declared types, fills omitted optional ones, calls, and writes back the
// by-reference arguments the member changed.
#include "qor/dispatch.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "dispatch/args.h"
#include "dispatch/rows.h"
#include "qor/cl_qor.h"

namespace qor::dispatch {

namespace {

constexpr int32_t kFirstDispid = 0x60030000;

char16_t fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// Member names are ASCII letters, digits and "_": c | 0x20 folds the case of
// letters without a branch, good enough for a hash. The hash looks at the
// length and the first and last four characters only; the few names it does
// not tell apart are told by the comparison. Equality is exact first (hosts mostly spell names
// as declared), then case-insensitive.
struct FoldHash {
  size_t operator()(std::u16string_view s) const noexcept {
    const size_t n = s.size();
    uint64_t a = 0, b = 0;
    if (n >= 4) {
      // The first and the last four code units, case folded all at once.
      std::memcpy(&a, s.data(), 8);
      std::memcpy(&b, s.data() + n - 4, 8);
    } else {
      for (size_t i = 0; i < n; ++i) a |= static_cast<uint64_t>(s[i]) << (16 * i);
    }
    constexpr uint64_t kFold = 0x0020002000200020ull;
    const uint64_t h = ((a | kFold) ^ ((b | kFold) << 7 | (b | kFold) >> 57)) + n;
    return static_cast<size_t>((h * 0x9E3779B97F4A7C15ull) >> 20);
  }
};
// Exact equality four code units at a time: names are short, and a call to
// memcmp costs more than the comparison itself.
inline bool sameUnits(const char16_t* a, const char16_t* b, size_t n) noexcept {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

struct FoldEq {
  bool operator()(std::u16string_view a, std::u16string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    if (sameUnits(a.data(), b.data(), a.size())) return true;
    for (size_t i = 0; i < a.size(); ++i)
      if (fold(a[i]) != fold(b[i])) return false;
    return true;
  }
};

// Names are found in an open-addressing table keyed by a case-folded hash:
// a call by name costs one hash of the name and usually one comparison.
class NameTable {
 public:
  void add(const Member* m) {
    std::u16string_view name = m->name;
    size_t h = FoldHash{}(name);
    size_t i = h & kMask;
    while (slots_[i].member) i = (i + 1) & kMask;
    slots_[i] = {h, name, m};
  }
  const Member* find(std::u16string_view name) const {
    size_t h = FoldHash{}(name);
    for (size_t i = h & kMask;; i = (i + 1) & kMask) {
      const Slot& s = slots_[i];
      if (!s.member) return nullptr;
      if (s.hash == h && FoldEq{}(s.name, name)) return s.member;
    }
  }

 private:
  static constexpr size_t kSize = 1024;  // a power of two, well above the member count
  static constexpr size_t kMask = kSize - 1;
  struct Slot {
    size_t hash = 0;
    std::u16string_view name;
    const Member* member = nullptr;
  };
  Slot slots_[kSize];
};

Variant coerce(const Variant& v, Type t);
Variant zeroOf(Type t);

struct Registry {
  std::vector<Member> members;
  NameTable byName;

  Registry() {
    const auto& order = interfaceOrder();
    std::unordered_map<std::u16string_view, int32_t, FoldHash, FoldEq> slot;
    for (size_t i = 0; i < order.size(); ++i) slot.emplace(order[i], kFirstDispid + static_cast<int32_t>(i));
    for (Entry& e : allRows()) {
      auto it = slot.find(e.name);
      // A member outside the published order is a table mistake; it still
      // gets an id after the published ones so that it can be called.
      int32_t id = it != slot.end() ? it->second : kFirstDispid + static_cast<int32_t>(order.size() + members.size());
      // Defaults are stored already of the declared type, so that a call
      // can hand a member that does not change it the stored value itself.
      for (Param& p : e.params) {
        if (!p.optional) continue;
        p.defaultValue = p.hasDefault ? coerce(p.defaultValue, p.type) : zeroOf(p.type);
      }
      members.push_back(Member{e.name, id, e.put ? Kind::Property : Kind::Method, e.result,
                               std::move(e.params), e.invoke, e.put, e.propertyType, e.doc, e.direct});
    }
    std::sort(members.begin(), members.end(), [](const Member& a, const Member& b) { return a.dispid < b.dispid; });
    for (const Member& m : members) byName.add(&m);
  }
};

[[gnu::always_inline]] inline const Registry& registry() {
  static const Registry r;
  return r;
}

// Converts a value to the declared type, as automation coerces an argument.
Variant coerce(const Variant& v, Type t) {
  switch (t) {
    case Type::Variant: return v;
    case Type::String: return v.isText() ? v : Variant(toText(v));
    case Type::Integer: return Variant(toInteger(v));
    case Type::Long: return Variant(toLong(v));
    case Type::Single: return Variant(toSingle(v));
    case Type::Double: return Variant(toDouble(v));
    case Type::Boolean: return Variant(toBoolean(v));
    case Type::Date: return Variant::date(toDate(v));
    case Type::Object:
      if (v.isObject()) return v;
      if (v.isEmpty()) return Variant(Variant::Object());  // Nothing
      raise(kTypeMismatch);
    case Type::VariantArray:
    case Type::StringArray: {
      if (!v.isArray()) raise(kTypeMismatch);
      bool texts = v.array().elementType() == VarType::String;
      if (texts != (t == Type::StringArray)) raise(kTypeMismatch);
      return v;
    }
    case Type::Void: break;
  }
  raise(kTypeMismatch);
}

// Whether a value already has the declared type, so no conversion is needed:
// for the scalar types one comparison of the variant's alternative.
constexpr size_t kNoIndex = ~size_t{0};
constexpr size_t alternativeOf(Type t) {
  switch (t) {
    case Type::String: return 9;
    case Type::Integer: return 4;
    case Type::Long: return 5;
    case Type::Single: return 6;
    case Type::Double: return 7;
    case Type::Boolean: return 3;
    case Type::Date: return 8;
    case Type::Object: return 10;
    default: return kNoIndex;
  }
}
static_assert(std::is_same_v<std::variant_alternative_t<alternativeOf(Type::String), Variant::Storage>, Text>);
static_assert(std::is_same_v<std::variant_alternative_t<alternativeOf(Type::Integer), Variant::Storage>, int16_t>);
static_assert(std::is_same_v<std::variant_alternative_t<alternativeOf(Type::Long), Variant::Storage>, int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<alternativeOf(Type::Single), Variant::Storage>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<alternativeOf(Type::Double), Variant::Storage>, double>);
static_assert(std::is_same_v<std::variant_alternative_t<alternativeOf(Type::Boolean), Variant::Storage>, bool>);
static_assert(std::is_same_v<std::variant_alternative_t<alternativeOf(Type::Date), Variant::Storage>, DateValue>);
static_assert(std::is_same_v<std::variant_alternative_t<alternativeOf(Type::Object), Variant::Storage>, Variant::Object>);

inline bool holdsType(const Variant& v, Type t) {
  if (t == Type::Variant) return true;
  if (size_t alt = alternativeOf(t); alt != kNoIndex) return v.storage().index() == alt;
  // An array of the other element type is a type mismatch, raised by coerce.
  return (t == Type::VariantArray || t == Type::StringArray) && v.isArray() &&
         (v.array().elementType() == VarType::String) == (t == Type::StringArray);
}

Variant zeroOf(Type t) {
  switch (t) {
    case Type::String: return Variant(Text());
    case Type::Integer: return Variant(int16_t{0});
    case Type::Long: return Variant(int32_t{0});
    case Type::Single: return Variant(0.0f);
    case Type::Double: return Variant(0.0);
    case Type::Boolean: return Variant(false);
    case Type::Date: return Variant::date(0);
    case Type::Object: return Variant(Variant::Object());
    default: return Variant::missing();
  }
}

}  // namespace

const std::vector<Member>& members() { return registry().members; }

const Member* find(TextView name) {
  return registry().byName.find(name);
}

int32_t dispatchId(TextView name) {
  const Member* m = find(name);
  if (!m) raise(kNoSuchMember);
  return m->dispid;
}


namespace {

// The one road of a call. Each parameter costs only what it needs: an
// argument already of the declared type is the caller's own variable; an
// omitted one that the member cannot change is the stored default itself;
// only a converted argument the member may change keeps its value before the
// call, to write back just what changed.
template <class Fail>
Variant slowRun(Cl_QOR& object, const Member& m, std::span<Variant> args, Fail&& fail) {
  Args a;
  if (m.kind == Kind::Property) {
    // No argument reads the property; one assigns it.
    if (args.empty()) return m.invoke(object, a);
    if (args.size() > 1) raise(kWrongArgCount);
    if (args[0].isMissing()) raise(kArgNotOptional);
    a.hold(0, coerce(args[0], m.propertyType));
    m.put(object, a);
    return Variant();
  }

  const size_t n = m.params.size();
  if (args.size() > n) raise(kWrongArgCount);
  Args::Slots before;
  for (size_t i = 0; i < n; ++i) {
    const Param& p = m.params[i];
    // A missing marker given for a required variant is a value like any
    // other: the member sees the missing argument.
    bool given = i < args.size() && (!args[i].isMissing() || (!p.optional && p.type == Type::Variant));
    if (!given) {
      if (!p.optional) raise(kArgNotOptional);
      // An omitted argument has no caller variable: nothing is written back.
      Variant& def = const_cast<Variant&>(p.defaultValue);
      if (p.writes) a.hold(i, def);
      else a.point(i, &def);
      continue;
    }
    if (holdsType(args[i], p.type)) {
      a.point(i, &args[i]);
      continue;
    }
    const Variant& v = a.hold(i, coerce(args[i], p.type));
    if (p.byRef && p.writes) before.emplace(i, v);
  }
  if (!before.any()) return m.invoke(object, a);

  // What the member wrote into converted by-reference arguments reaches the
  // caller, also when it fails after writing.
  auto writeBack = [&] {
    for (size_t i = 0; i < args.size(); ++i)
      if (before.has(i) && !a.slot(i).sameAs(*before.get(i))) args[i] = std::move(a.slot(i));
  };
  try {
    Variant result = m.invoke(object, a);
    writeBack();
    return result;
  } catch (const AutomationError& e) {
    writeBack();
    return fail(e);
  }
}

template <class Fail>
Variant run(Cl_QOR& object, const Member& m, std::span<Variant> args, Fail&& fail) {
  Variant result;
  if (!m.direct || !m.direct(object, m, args, result)) result = slowRun(object, m, args, fail);
  return result;
}

}  // namespace

Variant call(Cl_QOR& object, TextView name, std::span<Variant> args) {
  const Member* m = registry().byName.find(name);
  if (!m) raise(kNoSuchMember);
  return run(object, *m, args, [](const AutomationError&) -> Variant { throw; });
}

Variant call(Cl_QOR& object, const Member& m, std::span<Variant> args) {
  return run(object, m, args, [](const AutomationError&) -> Variant { throw; });
}

std::optional<AutomationError> tryCall(Cl_QOR& object, const Member& m, std::span<Variant> args,
                                       Variant& result) {
  std::optional<AutomationError> error;
  try {
    result = run(object, m, args, [&](const AutomationError& e) {
      error = e;
      return Variant();
    });
  } catch (const AutomationError& e) {
    error = e;
  }
  return error;
}

const char* typeName(Type t) {
  switch (t) {
    case Type::Void: return "";
    case Type::Variant: return "Variant";
    case Type::String: return "String";
    case Type::Integer: return "Integer";
    case Type::Long: return "Long";
    case Type::Single: return "Single";
    case Type::Double: return "Double";
    case Type::Boolean: return "Boolean";
    case Type::Date: return "Date";
    case Type::Object: return "Object";
    case Type::VariantArray: return "Variant()";
    case Type::StringArray: return "String()";
  }
  return "";
}

Text signature(const Member& m) {
  auto ascii = [](std::string_view s) { return Text(s.begin(), s.end()); };
  Text out = m.name;
  if (m.kind == Kind::Property) {
    out += u" As ";
    out += ascii(typeName(m.propertyType));
    out += u" (property)";
    return out;
  }
  out += u"(";
  for (size_t i = 0; i < m.params.size(); ++i) {
    const Param& p = m.params[i];
    if (i) out += u", ";
    if (p.optional) out += u"Optional ";
    out += p.byRef ? u"ByRef " : u"ByVal ";
    out += p.name;
    out += u" As ";
    out += ascii(typeName(p.type));
    if (p.hasDefault) {
      // As the declaration is written in source: texts quoted with quotes
      // doubled, numbers with a decimal point whatever the regional settings.
      out += u" = ";
      const Variant& d = p.defaultValue;
      if (d.isText()) {
        out += u'"';
        for (char16_t c : d.text()) out += c == u'"' ? Text(u"\"\"") : Text(1, c);
        out += u'"';
      } else if (d.is<bool>()) {
        out += d.as<bool>() ? u"True" : u"False";
      } else if (d.isObject()) {
        out += u"Nothing";
      } else {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, toDouble(d));
        out += ascii(std::string_view(buf, r.ptr));
      }
    }
  }
  out += u")";
  if (m.result != Type::Void) {
    out += u" As ";
    out += ascii(typeName(m.result));
  }
  return out;
}

}  // namespace qor::dispatch
