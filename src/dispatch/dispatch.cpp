// The dispatcher: finds a member by name, coerces the arguments to the
// declared types, fills omitted optional ones, calls, and writes back the
// by-reference arguments the member changed.
#include "qor/dispatch.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <type_traits>
#include <unordered_map>

#include "dispatch/args.h"
#include "dispatch/rows.h"
#include "values/checked.h"
#include "values/in_force.h"
#include "qor/cl_qor.h"
#include "qor/col_qor.h"

namespace qor::dispatch {

namespace {

constexpr int32_t kFirstDispid = 0x60030000;

char16_t fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// A name's first and last four code units as two words (a shorter name
// packed in the first), with its length: for names of up to eight units the
// key is the whole name, so equal keys are equal names.
struct NameKey {
  uint64_t a = 0, b = 0;
  size_t n = 0;
};
inline NameKey keyOf(std::u16string_view s) noexcept {
  NameKey k;
  k.n = s.size();
  if (k.n >= 4) {
    std::memcpy(&k.a, s.data(), 8);
    std::memcpy(&k.b, s.data() + k.n - 4, 8);
  } else {
    for (size_t i = 0; i < k.n; ++i) k.a |= static_cast<uint64_t>(s[i]) << (16 * i);
  }
  return k;
}

// Member names are ASCII letters, digits and "_": c | 0x20 folds the case of
// letters without a branch, good enough for a hash. The few names the key's
// hash does not tell apart are told by the comparison.
inline uint32_t hashOf(const NameKey& k) noexcept {
  constexpr uint64_t kFold = 0x0020002000200020ull;
  const uint64_t b = k.b | kFold;
  const uint64_t h = ((k.a | kFold) ^ (b << 7 | b >> 57)) + k.n;
  return static_cast<uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
}

struct FoldHash {
  size_t operator()(std::u16string_view s) const noexcept { return hashOf(keyOf(s)); }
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

// Units 4 to n - 4 of two names of n > 8 units: up to sixteen units, two
// overlapping words.
inline bool sameMiddle(const char16_t* a, const char16_t* b, size_t n) noexcept {
  if (n > 16) return sameUnits(a + 4, b + 4, n - 8);
  uint64_t x1, y1, x2, y2;
  std::memcpy(&x1, a + 4, 8);
  std::memcpy(&y1, b + 4, 8);
  std::memcpy(&x2, a + n - 8, 8);
  std::memcpy(&y2, b + n - 8, 8);
  return ((x1 ^ y1) | (x2 ^ y2)) == 0;
}

struct FoldEq {
  bool operator()(std::u16string_view a, std::u16string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (fold(a[i]) != fold(b[i])) return false;
    return true;
  }
};

// Names are found in an open-addressing table keyed by a case-folded hash.
// Hosts mostly spell names as declared, so a slot first compares the name's
// key exactly (the whole name up to eight units, else its ends and then the
// middle), and only then without case.
class NameTable {
 public:
  void add(const Member* m) {
    std::u16string_view name = m->name;
    const NameKey k = keyOf(name);
    const uint32_t h = hashOf(k);
    size_t i = h & kMask;
    while (slots_[i].member) i = (i + 1) & kMask;
    slots_[i] = {k.a, k.b, static_cast<uint32_t>(k.n), h, m};
  }
  [[gnu::always_inline]] const Member* find(std::u16string_view name) const {
    const NameKey k = keyOf(name);
    const uint32_t h = hashOf(k);
    for (size_t i = h & kMask;; i = (i + 1) & kMask) {
      const Slot& s = slots_[i];
      // An empty slot has the key of the empty name, and no member.
      if (s.a == k.a && s.b == k.b && s.n == k.n &&
          (k.n <= 8 || sameMiddle(s.member->name, name.data(), k.n)))
        return s.member;
      if (!s.member) return nullptr;
      if (s.hash == h && FoldEq{}(std::u16string_view(s.member->name, s.n), name)) return s.member;
    }
  }

 private:
  static constexpr size_t kSize = 1024;  // a power of two, well above the member count
  static constexpr size_t kMask = kSize - 1;
  struct Slot {
    uint64_t a = 0, b = 0;
    uint32_t n = 0;
    uint32_t hash = 0;
    const Member* member = nullptr;
  };
  Slot slots_[kSize];
};

Checked<Variant> coerce(const Variant& v, Type t);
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
      // A required parameter holds the missing marker, which is of no
      // declared type: the short road then needs no other test to refuse it.
      for (Param& p : e.params) {
        if (!p.optional)
          p.defaultValue = Variant::missing();
        else
          p.defaultValue = p.hasDefault ? coerce(p.defaultValue, p.type).orRaise() : zeroOf(p.type);
      }
      members.push_back(Member{e.name, id, e.put ? Kind::Property : Kind::Method, e.result,
                               std::move(e.params), e.invoke, e.put, e.propertyType, e.doc, e.direct,
                               e.check, e.convert, e.pure});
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
template <class T>
Checked<Variant> asVariant(Checked<T> c) {
  if (c.failed()) return c.failure();
  return Variant(std::move(c.value()));
}
Checked<Variant> coerce(const Variant& v, Type t) {
  switch (t) {
    case Type::Variant: return v;
    case Type::String:
      if (v.isText()) return v;
      return asVariant(checked::toText(v));
    case Type::Integer: return asVariant(checked::toInteger(v));
    case Type::Long: return asVariant(checked::toLong(v));
    case Type::Single: return asVariant(checked::toSingle(v));
    case Type::Double: return asVariant(checked::toDouble(v));
    case Type::Boolean: return asVariant(checked::toBoolean(v));
    case Type::Date: {
      Checked<double> d = checked::toDate(v);
      if (d.failed()) return d.failure();
      return Variant::date(d.value());
    }
    case Type::Object:
      if (v.isObject()) return v;
      if (v.isEmpty()) return Variant(Variant::Object());  // Nothing
      break;
    case Type::VariantArray:
    case Type::StringArray:
      if (v.isArray() && (v.array().elementType() == VarType::String) == (t == Type::StringArray))
        return v;
      break;
    case Type::Void: break;
  }
  return Failure{kTypeMismatch};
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

struct CollectionRegistry {
  std::vector<CollectionMember> members;

  CollectionRegistry() {
    std::vector<CollectionEntry> rows = collectionRows();
    for (const auto& order : collectionOrder()) {
      const int32_t id = order.second;
      auto e = std::find_if(rows.begin(), rows.end(),
                            [&order](const CollectionEntry& r) { return r.name == order.first; });
      for (Param& p : e->params) {
        if (!p.optional)
          p.defaultValue = Variant::missing();
        else
          p.defaultValue = p.hasDefault ? coerce(p.defaultValue, p.type).orRaise() : zeroOf(p.type);
      }
      members.push_back(CollectionMember{e->name, id, e->property, e->result, e->resultClass,
                                         std::move(e->params), e->invoke, e->doc});
    }
  }
};

const CollectionRegistry& collectionRegistry() {
  static const CollectionRegistry r;
  return r;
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

// The one road of a call: 0 with the result in out (which holds Empty), or
// the number of the automation error that stopped the call. The dispatcher's
// own errors and those of members with a checked form come back as numbers;
// a member without one still throws its AutomationError.
//
// Each parameter costs only what it needs: an argument already of the
// declared type is the caller's own variable; an omitted one that the member
// cannot change is the stored default itself; only a converted argument the
// member may change keeps its value before the call, to write back just what
// changed.
// The call of a member with parameters `params`: each argument coerced to
// its declared type or its default filled in, then invoke(a) on them.
template <class Invoke>
int32_t callWithParams(const std::vector<Param>& params, std::span<Variant> args, Invoke&& invoke) {
  const size_t n = params.size();
  if (args.size() > n) return kWrongArgCount;
  Args a;
  Args::Slots before;
  for (size_t i = 0; i < n; ++i) {
    const Param& p = params[i];
    // A missing marker given for a required variant is a value like any
    // other: the member sees the missing argument.
    bool given = i < args.size() && (!args[i].isMissing() || (!p.optional && p.type == Type::Variant));
    if (!given) {
      if (!p.optional) return kArgNotOptional;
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
    Checked<Variant> c = coerce(args[i], p.type);
    if (c.failed()) return c.error();
    const Variant& v = a.hold(i, std::move(c.value()));
    if (p.byRef && p.writes) before.emplace(i, v);
  }
  if (!before.any()) return invoke(a);

  // What the member wrote into converted by-reference arguments reaches the
  // caller, also when it fails after writing.
  auto writeBack = [&] {
    for (size_t i = 0; i < args.size(); ++i)
      if (before.has(i) && !a.slot(i).sameAs(*before.get(i))) args[i] = std::move(a.slot(i));
  };
  try {
    const int32_t error = invoke(a);
    writeBack();
    return error;
  } catch (const AutomationError&) {
    writeBack();
    throw;
  }
}

int32_t slowRun(Cl_QOR& object, const Member& m, std::span<Variant> args, Variant& out) {
  // Numbers of another number type than declared (the usual call of a JSON
  // host) are converted on the converting road, when that is all they need.
  if (m.convert) {
    const int32_t r = m.convert(object, m, args, out);
    if (r != kNotDirect) return r;
  }
  if (m.kind == Kind::Property) {
    Args a;
    // No argument reads the property; one assigns it.
    if (args.empty()) {
      out = m.invoke(object, a);
      return 0;
    }
    if (args.size() > 1) return kWrongArgCount;
    if (args[0].isMissing()) return kArgNotOptional;
    Checked<Variant> v = coerce(args[0], m.propertyType);
    if (v.failed()) return v.error();
    a.hold(0, std::move(v.value()));
    m.put(object, a);
    return 0;
  }
  return callWithParams(m.params, args, [&](Args& a) {
    if (m.check) return m.check(object, a, out);
    new (&out) Variant(m.invoke(object, a));
    return int32_t{0};
  });
}

// out holds Empty on entry.
// The object's settings are in force for the call, its conversions and the
// coercion of its arguments alike.
[[gnu::always_inline]] inline int32_t run(Cl_QOR& object, const Member& m, std::span<Variant> args, Variant& out) {
  const InForce settings(object.settings());
  if (m.direct) {
    const int32_t r = m.direct(object, m, args, out);
    if (r != kNotDirect) return r;
  }
  return slowRun(object, m, args, out);
}

[[gnu::always_inline]] inline Variant callOrRaise(Cl_QOR& object, const Member& m, std::span<Variant> args) {
  Variant result;
  if (const int32_t error = run(object, m, args, result)) raise(error);
  return result;
}

}  // namespace

Variant call(Cl_QOR& object, TextView name, std::span<Variant> args) {
  const Member* m = registry().byName.find(name);
  if (!m) raise(kNoSuchMember);
  return callOrRaise(object, *m, args);
}

Variant call(Cl_QOR& object, const Member& m, std::span<Variant> args) {
  return callOrRaise(object, m, args);
}

std::optional<AutomationError> tryCall(Cl_QOR& object, const Member& m, std::span<Variant> args,
                                       Variant& result) {
  CallError e;
  if (tryCall(object, m, args, result, e)) return std::nullopt;
  return e.standard ? AutomationError(e.number) : AutomationError(e.number, e.custom);
}

bool tryCall(Cl_QOR& object, const Member& m, std::span<Variant> args, Variant& result,
             CallError& error) {
  // A result that holds Empty (the usual one: a fresh variable) is built in
  // place, unless it is one of the arguments, which the member reads; a call
  // that fails leaves it Empty, as it was.
  bool inPlace = false;
  try {
    int32_t number;
    // std::less: the order of pointers into different objects is its own.
    const std::less<const Variant*> before;
    const bool isArgument =
        !before(&result, args.data()) && before(&result, args.data() + args.size());
    if (result.isEmpty() && !isArgument) {
      inPlace = true;
      number = run(object, m, args, result);
    } else {
      Variant out;
      number = run(object, m, args, out);
      if (!number) result = std::move(out);
    }
    if (number) {
      error.number = number;
      error.standard = true;
      return false;
    }
    return true;
  } catch (const AutomationError& e) {
    if (inPlace) result = Variant();
    error.number = e.number();
    // Only a description other than the standard one is kept.
    error.standard = e.what() == errorDescription(e.number());
    if (!error.standard) error.custom = e.what();
    return false;
  } catch (...) {
    if (inPlace) result = Variant();
    throw;
  }
}

const std::vector<CollectionMember>& collectionMembers() { return collectionRegistry().members; }

const CollectionMember* findCollectionMember(TextView name) {
  for (const CollectionMember& m : collectionRegistry().members)
    if (FoldEq{}(m.name, name)) return &m;
  return nullptr;
}

bool tryCall(Col_QOR& collection, const CollectionMember& m, std::span<Variant> args, Variant& result,
             CallError& error) {
  try {
    Variant out;
    const int32_t number = callWithParams(m.params, args, [&](Args& a) {
      out = m.invoke(collection, a);
      return int32_t{0};
    });
    if (number) {
      error.number = number;
      error.standard = true;
      return false;
    }
    result = std::move(out);
    return true;
  } catch (const AutomationError& e) {
    error.number = e.number();
    error.standard = e.what() == errorDescription(e.number());
    if (!error.standard) error.custom = e.what();
    return false;
  }
}

Variant call(Col_QOR& collection, TextView name, std::span<Variant> args) {
  const CollectionMember* m = findCollectionMember(name);
  if (!m) raise(kNoSuchMember);
  Variant result;
  CallError e;
  if (!tryCall(collection, *m, args, result, e)) {
    if (e.standard) raise(e.number);
    throw AutomationError(e.number, e.custom);
  }
  return result;
}

namespace detail {
Variant itemVariant(Col_QOR::Item_ item) {
  return Variant(Variant::Object(std::make_shared<UtilityObject>(std::move(item))));
}
}  // namespace detail

Variant UtilityObject::get(TextView name, const Variant* index) {
  if (!index) return dispatch::call(*object_, name, {});
  Variant args[] = {*index};
  return dispatch::call(*object_, name, args);
}

void UtilityObject::put(TextView name, const Variant& value, const Variant* index) {
  if (!index) {
    Variant args[] = {value};
    dispatch::call(*object_, name, args);
    return;
  }
  Variant args[] = {*index, value};
  dispatch::call(*object_, name, args);
}

Variant UtilityObject::call(TextView name, std::span<Variant> args) {
  return dispatch::call(*object_, name, args);
}

std::shared_ptr<Cl_QOR> utilityObjectOf(const Variant& v) {
  if (!v.isObject()) return nullptr;
  const auto* u = dynamic_cast<const UtilityObject*>(v.as<Variant::Object>().get());
  return u ? u->object() : nullptr;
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

namespace {

Text ascii(std::string_view s) { return Text(s.begin(), s.end()); }

// "(Optional ByRef S As Variant = 1, ...)"
void appendParams(Text& out, const std::vector<Param>& params) {
  out += u"(";
  for (size_t i = 0; i < params.size(); ++i) {
    const Param& p = params[i];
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
}

}  // namespace

Text signature(const Member& m) {
  Text out = m.name;
  if (m.kind == Kind::Property) {
    out += u" As ";
    out += ascii(typeName(m.propertyType));
    out += u" (property)";
    return out;
  }
  appendParams(out, m.params);
  if (m.result != Type::Void) {
    out += u" As ";
    out += ascii(typeName(m.result));
  }
  return out;
}

Text signature(const CollectionMember& m) {
  Text out = m.name;
  if (!m.property || !m.params.empty()) appendParams(out, m.params);
  if (m.result != Type::Void) {
    out += u" As ";
    out += m.resultClass ? Text(m.resultClass) : ascii(typeName(m.result));
  }
  if (m.property) out += u" (property)";
  return out;
}

}  // namespace qor::dispatch
