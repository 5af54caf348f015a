// How a family's rows are written (src/dispatch/rows/<family>.cpp).
//
// A row names the C++ member, its published name, one line on what it does,
// and what C++ cannot say of each parameter: its published name, whether the
// interface passes it by reference or by value, and its declared default.
// Types, the result and the invoker come from the member function itself, so
// a row that disagrees with the declaration does not compile:
//
//   row<&Cl_QOR::MettiADes>(u"MettiADes", "Puts a text at the right of a field of N characters.",
//                           ref(u"S"), ref(u"N"), opt(ref(u"Filler"), u""))
//
// A parameter the member writes back (a non-const reference or ByRef<T>) must
// be ref(); an array of texts is texts(ref(u"Name")), any other SafeArray an
// array of variants.
//
// A member with a checked form (values/checked.h) names it
// second, and the dispatcher hands its errors back without throwing:
//
//   row<&Cl_QOR::PoniADes, &checked::PoniADes>(u"PoniADes", "...", ref(u"S"), ref(u"N"))
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "dispatch/args.h"
#include "values/checked.h"
#include "qor/cl_qor.h"
#include "qor/col_qor.h"
#include "qor/dispatch.h"

namespace qor::dispatch {

struct Entry {
  const char16_t* name;
  const char* doc;
  Type result;
  std::vector<Param> params;
  Invoker invoke;
  Invoker put = nullptr;
  Type propertyType = Type::Void;
  Direct direct = nullptr;
  CheckedInvoker check = nullptr;
  Direct convert = nullptr;
  bool pure = false;  // Member::pure; pure() marks it
};
using Rows = std::vector<Entry>;

// A row whose member is pure (Member::pure): every row has state unless it is
// marked, so that nothing is answered on another thread by accident.
//
//   pure(row<&Cl_QOR::PoniADes, &checked::PoniADes>(u"PoniADes", "...", ref(u"S"), ref(u"N")))
inline Entry pure(Entry e) {
  e.pure = true;
  return e;
}

// The published interface order (order.cpp) and every family's rows
// (rows/<family>.cpp), gathered in families.cpp.
const std::vector<std::u16string_view>& interfaceOrder();
Rows allRows();
Rows frameRows();
Rows textRows();
Rows numbersRows();
Rows datesRows();
Rows pipesRows();
Rows binaryRows();
Rows validationRows();
Rows settingsRows();
Rows systemRows();
Rows uiRows();

// ------------------------------------------------------------------ parameters

template <bool ByRefFlag>
struct ParamRow {
  static constexpr bool byRef = ByRefFlag;
  const char16_t* name;
  bool optional = false;
  bool hasDefault = false;
  bool texts = false;
  Variant def{};
};
constexpr ParamRow<true> ref(const char16_t* name) { return {name}; }
constexpr ParamRow<false> val(const char16_t* name) { return {name}; }
// Optional with the default the interface declares.
template <bool B>
ParamRow<B> opt(ParamRow<B> p, Variant def) {
  p.optional = true;
  p.hasDefault = true;
  p.def = std::move(def);
  return p;
}
// Optional without a declared default: a variant arrives as the missing
// value, any other type as its zero (an optional boolean is false).
template <bool B>
ParamRow<B> opt(ParamRow<B> p) {
  p.optional = true;
  return p;
}
// A SafeArray parameter that holds texts (String()).
template <bool B>
ParamRow<B> texts(ParamRow<B> p) {
  p.texts = true;
  return p;
}

namespace detail {

template <class T>
struct Unwrap {
  using type = T;
  static constexpr bool wrapped = false;
};
template <class T>
struct Unwrap<ByRef<T>> {
  using type = T;
  static constexpr bool wrapped = true;
};
// The automation value a C++ parameter or result type stands for.
template <class P>
using Value = typename Unwrap<std::remove_cvref_t<P>>::type;

// Whether the member may change the caller's variable through it.
template <class P>
constexpr bool writes =
    Unwrap<std::remove_cvref_t<P>>::wrapped ||
    (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>);

template <class T>
constexpr Type typeOf() {
  if constexpr (std::is_void_v<T>) return Type::Void;
  else if constexpr (std::is_same_v<T, Variant>) return Type::Variant;
  else if constexpr (std::is_same_v<T, Text>) return Type::String;
  else if constexpr (std::is_same_v<T, bool>) return Type::Boolean;
  else if constexpr (std::is_same_v<T, int16_t>) return Type::Integer;
  else if constexpr (std::is_same_v<T, int32_t> || std::is_enum_v<T>) return Type::Long;
  else if constexpr (std::is_same_v<T, float>) return Type::Single;
  else if constexpr (std::is_same_v<T, double>) return Type::Double;
  else if constexpr (std::is_same_v<T, DateValue>) return Type::Date;
  else if constexpr (std::is_same_v<T, Variant::Object>) return Type::Object;
  else if constexpr (std::is_same_v<T, SafeArray>) return Type::VariantArray;
  else static_assert(sizeof(T) == 0, "no automation type for this C++ type");
}

// The slot of argument i as the C++ parameter type wants it.
template <class P>
decltype(auto) argument(Args& a, size_t i) {
  using T = Value<P>;
  if constexpr (std::is_same_v<T, Variant>) return a.var(i);
  else if constexpr (std::is_same_v<T, Text>) return a.text(i);
  else if constexpr (std::is_same_v<T, bool>) return a.boolean(i);
  else if constexpr (std::is_same_v<T, int16_t>) return a.integer(i);
  else if constexpr (std::is_same_v<T, int32_t>) return a.lng(i);
  else if constexpr (std::is_enum_v<T>) {
    static_assert(!writes<P>, "an enumeration is passed by value");
    return static_cast<T>(a.lng(i));
  } else if constexpr (std::is_same_v<T, float>) return a.single(i);
  else if constexpr (std::is_same_v<T, double>) return a.dbl(i);
  else if constexpr (std::is_same_v<T, DateValue>) return a.dateValue(i);
  else if constexpr (std::is_same_v<T, Variant::Object>) return a.object(i);
  else if constexpr (std::is_same_v<T, SafeArray>) return a.array(i);
}

template <class R>
Variant result(R&& r) {
  using T = std::remove_cvref_t<R>;
  if constexpr (std::is_enum_v<T>) return Variant(static_cast<int32_t>(r));
  else return Variant(std::forward<R>(r));
}

template <class F>
struct Traits;
template <class C, class R, class... P>
struct Traits<R (C::*)(P...)> {
  using Result = R;
  using Params = std::tuple<P...>;
};
template <class C, class R, class... P>
struct Traits<R (C::*)(P...) const> : Traits<R (C::*)(P...)> {};

template <auto Fn, class R, class... P, size_t... I>
Variant invoke(Cl_QOR& o, Args& a, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    (o.*Fn)(argument<P>(a, I)...);
    return Variant();
  } else {
    return result((o.*Fn)(argument<P>(a, I)...));
  }
}

template <auto Fn, class R, class... P>
Variant invoker(Cl_QOR& o, Args& a) {
  return invoke<Fn, R, P...>(o, a, std::index_sequence_for<P...>{});
}

// A parameter of a checked form: the member's, with ByRef<T> as T&.
template <class P>
using CheckedParam = std::conditional_t<Unwrap<std::remove_cvref_t<P>>::wrapped, Value<P>&, P>;

// Whether a row names a checked form.
template <auto Check>
constexpr bool hasCheck = !std::is_null_pointer_v<decltype(Check)>;

// A checked form called on the arguments: 0 with its result in out (which
// holds Empty, so the result is built in place), or its error number. A
// member that returns a text has it written into the text out then holds.
// Out of line and cold: a failing call is rare, and keeping the variant's
// reset out of the caller keeps its frame small.
[[gnu::cold, gnu::noinline]] inline void resetAfterFailure(Variant& out) { out = Variant(); }

template <auto Check, class R, class... A>
int32_t callChecked(Cl_QOR& o, Variant& out, A&&... a) {
  if constexpr (std::is_same_v<R, Text>) {
    Text& text = (new (&out) Variant(Variant::emptyText()))->as<Text>();
    const Checked<void> c = Check(o, text, std::forward<A>(a)...);
    if (c.failed()) [[unlikely]] resetAfterFailure(out);
    return c.error();
  } else {
    auto r = Check(o, std::forward<A>(a)...);
    if (r.failed()) return r.error();
    if constexpr (!std::is_void_v<R>) new (&out) Variant(result(std::move(r.value())));
    return 0;
  }
}

template <auto Check, class R, class... P, size_t... I>
int32_t checkedInvoke(Cl_QOR& o, Args& a, Variant& out, std::index_sequence<I...>) {
  return callChecked<Check, R>(o, out, argument<P>(a, I)...);
}

template <auto Check, class R, class... P>
int32_t checkedInvoker(Cl_QOR& o, Args& a, Variant& out) {
  return checkedInvoke<Check, R, P...>(o, a, out, std::index_sequence_for<P...>{});
}

// The caller's variable itself when it already holds the declared type, else
// nullptr. A missing marker and arrays (whose element type the row gives)
// take the full road.
template <class P>
auto* exact(Variant& v) {
  using T = Value<P>;
  if constexpr (std::is_same_v<T, Variant>) return v.isMissing() ? nullptr : &v;
  else if constexpr (std::is_same_v<T, SafeArray>) return static_cast<SafeArray*>(nullptr);
  else if constexpr (std::is_enum_v<T>) return std::get_if<int32_t>(&v.storage());
  else return std::get_if<T>(&v.storage());
}
template <class P, class X>
decltype(auto) pass(X& x) {
  if constexpr (std::is_enum_v<Value<P>>) return static_cast<Value<P>>(x);
  else return (x);
}

// Room for a copy of the default of an omitted parameter the member may
// change (a flag or a number it writes back): nobody reads it back, as no
// caller variable stands behind it. A text or a variant so omitted takes the
// full road: a copy that needs destroying would cost every call of the
// member on this road more than it saves the few that omit it.
template <class P>
constexpr bool scratchable = writes<P> && std::is_trivially_destructible_v<Value<P>>;
template <class P>
struct Scratch {};
template <class P>
  requires scratchable<P>
struct Scratch<P> {
  Value<P> copy;
};

// Argument i, given or omitted: an omitted optional argument is its stored
// default (already of the declared type), or a copy of it in `scratch` when
// the member may change it; an omitted required one takes the full road,
// which refuses it.
template <class P>
[[gnu::always_inline]] inline auto* exactOrDefault(const Member& m, std::span<Variant> args, size_t i, Scratch<P>& scratch) {
  if (i < args.size()) return exact<P>(args[i]);
  // A required parameter's stored value is the missing marker: no match.
  using Ptr = decltype(exact<P>(args[0]));
  if constexpr (writes<P> && !scratchable<P>) {
    return static_cast<Ptr>(nullptr);
  } else {
    auto* stored = exact<P>(const_cast<Variant&>(m.params[i].defaultValue));
    if constexpr (scratchable<P>) {
      if (stored) stored = &(scratch.copy = *stored);
    }
    return stored;
  }
}

// The member called on the arguments found for it, its result constructed in
// out (which holds Empty, whose destructor does nothing).
template <auto Fn, auto Check, class R, class... P, class Slots, size_t... I>
[[gnu::always_inline]] inline int32_t callOn(Cl_QOR& o, Variant& out, Slots& slots,
                                             std::index_sequence<I...>) {
  if constexpr (hasCheck<Check>) {
    return callChecked<Check, R>(o, out, pass<P>(*std::get<I>(slots))...);
  } else if constexpr (std::is_void_v<R>) {
    (o.*Fn)(pass<P>(*std::get<I>(slots))...);
  } else {
    new (&out) Variant(result((o.*Fn)(pass<P>(*std::get<I>(slots))...)));
  }
  return 0;
}

// The converting road, for the call the short road leaves: numbers given for
// number parameters of another type (a Long for an Integer, as a JSON host
// passes every whole number), converted on the stack. A parameter the member
// may write back, or an argument that is not a number, still takes the full
// road; so does a conversion that fails, which the full road reports.
template <class P>
constexpr bool convertible =
    !writes<P> && (std::is_same_v<Value<P>, int16_t> || std::is_same_v<Value<P>, int32_t> ||
                   std::is_same_v<Value<P>, float> || std::is_same_v<Value<P>, double> ||
                   std::is_same_v<Value<P>, bool> || std::is_enum_v<Value<P>>);

// What the short road passes for the parameter: the type itself, a Long for
// an enumeration.
template <class P>
using Stored = std::remove_pointer_t<decltype(exact<P>(std::declval<Variant&>()))>;

// The conversion the full road makes for the parameter's declared type.
template <class P>
Checked<Stored<P>> toDeclared(const Variant& v) {
  using T = Value<P>;
  if constexpr (std::is_same_v<T, int16_t>) return checked::toInteger(v);
  else if constexpr (std::is_same_v<T, int32_t> || std::is_enum_v<T>) return checked::toLong(v);
  else if constexpr (std::is_same_v<T, float>) return checked::toSingle(v);
  else if constexpr (std::is_same_v<T, double>) return checked::toDouble(v);
  else return checked::toBoolean(v);
}

// Room for a converted argument, on the converting road only.
template <bool Convert, class P>
struct Converted {};
template <bool Convert, class P>
  requires(Convert && convertible<P>)
struct Converted<Convert, P> {
  Stored<P> value;
};

// Argument i on the short road, or on the converting road.
// Inlined always: a call of its own for each parameter would cost more than
// what it does.
template <bool Convert, class P>
[[gnu::always_inline]] inline auto* argumentFor(const Member& m, std::span<Variant> args, size_t i, Scratch<P>& scratch,
                  Converted<Convert, P>& room) {
  auto* found = exactOrDefault<P>(m, args, i, scratch);
  if constexpr (Convert && convertible<P>) {
    if (!found && i < args.size() && (args[i].isNumber() || args[i].is<bool>())) {
      const Checked<Stored<P>> c = toDeclared<P>(args[i]);
      if (!c.failed()) {
        room.value = c.value();
        found = &room.value;
      }
    }
  }
  return found;
}

// The short road (Convert false) and the converting road: kNotDirect, with
// nothing done, when an argument does not fit, else the call's answer.
template <bool Convert, auto Fn, auto Check, class R, class... P, size_t... I>
int32_t road(Cl_QOR& o, const Member& m, std::span<Variant> args, Variant& out,
             std::index_sequence<I...> seq) {
  if (args.size() > sizeof...(P)) return kNotDirect;
  std::tuple<Scratch<P>...> scratch;
  std::tuple<Converted<Convert, P>...> room;
  std::tuple<decltype(exact<P>(args[0]))...> slots;
  // Parameter by parameter, up to the first that does not fit.
  if (!(((std::get<I>(slots) = argumentFor<Convert, P>(m, args, I, std::get<I>(scratch),
                                                        std::get<I>(room))) != nullptr) &&
        ...))
    return kNotDirect;
  return callOn<Fn, Check, R, P...>(o, out, slots, seq);
}
template <bool Convert, auto Fn, auto Check, class R, class... P>
int32_t roadCall(Cl_QOR& o, const Member& m, std::span<Variant> args, Variant& out) {
  return road<Convert, Fn, Check, R, P...>(o, m, args, out, std::index_sequence_for<P...>{});
}

// The parameters of a member as the row declares them, their types from the
// C++ declaration.
template <class... P, class... S>
std::vector<Param> paramsOf(S... declared) {
  static_assert(sizeof...(S) == sizeof...(P), "the row names a different number of parameters");
  static_assert(((!writes<P> || S::byRef) && ...),
                "a parameter the member writes back is published by reference: ref()");
  std::vector<Param> params;
  params.reserve(sizeof...(P));
  (params.push_back(Param{declared.name,
                          declared.texts ? Type::StringArray : typeOf<Value<P>>(),
                          S::byRef, declared.optional, declared.hasDefault, writes<P>, std::move(declared.def)}),
   ...);
  return params;
}

template <auto Fn, auto Check, class R, class... P, class... S, size_t... I>
Entry makeRow(const char16_t* name, const char* doc, std::tuple<P...>*, std::index_sequence<I...>,
              S... declared) {
  if constexpr (hasCheck<Check> && std::is_same_v<R, Text>)
    static_assert(std::is_same_v<decltype(Check), Checked<void> (*)(Cl_QOR&, Text&, CheckedParam<P>...)>,
                  "a checked form of a member returning a text takes the object, the text to "
                  "write and the member's parameters (a ByRef<T> as T&)");
  else if constexpr (hasCheck<Check>)
    static_assert(std::is_same_v<decltype(Check), Checked<R> (*)(Cl_QOR&, CheckedParam<P>...)>,
                  "a checked form takes the object and the member's parameters (a ByRef<T> as "
                  "T&) and returns Checked of its result");
  std::vector<Param> params = paramsOf<P...>(std::move(declared)...);
  CheckedInvoker check = nullptr;
  if constexpr (hasCheck<Check>) check = &checkedInvoker<Check, R, P...>;
  Direct convert = nullptr;
  if constexpr ((convertible<P> || ...)) convert = &roadCall<true, Fn, Check, R, P...>;
  return Entry{name, doc, typeOf<Value<R>>(), std::move(params), &invoker<Fn, R, P...>,
               nullptr, Type::Void, &roadCall<false, Fn, Check, R, P...>, check, convert};
}

}  // namespace detail

template <auto Fn, auto Check = nullptr, class... S>
Entry row(const char16_t* name, const char* doc, S... declared) {
  using T = detail::Traits<decltype(Fn)>;
  constexpr size_t n = std::tuple_size_v<typename T::Params>;
  return detail::makeRow<Fn, Check, typename T::Result>(
      name, doc, static_cast<typename T::Params*>(nullptr), std::make_index_sequence<n>{},
      std::move(declared)...);
}

// ------------------------------------------------------------------ Col_QOR

struct CollectionEntry {
  const char16_t* name;
  const char* doc;
  bool property;
  Type result;
  const char16_t* resultClass;
  std::vector<Param> params;
  Variant (*invoke)(Col_QOR&, Args&);
};
// The published order of _Col_QOR with each member's dispatch id (order.cpp),
// and its rows (rows/collection.cpp).
const std::vector<std::pair<std::u16string_view, int32_t>>& collectionOrder();
std::vector<CollectionEntry> collectionRows();

namespace detail {

// An item as a variant: the Cl_QOR reached by name (dispatch.cpp).
Variant itemVariant(Col_QOR::Item_ item);

// The automation value of what a Col_QOR member returns: an item is an
// object, the enumerator the array of its items.
template <class R>
Variant collectionResult(R&& r) {
  using T = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<T, Col_QOR::Item_>) {
    return itemVariant(std::forward<R>(r));
  } else if constexpr (std::is_same_v<T, Col_QOR::Enumerator>) {
    std::vector<Variant> items;
    for (const Col_QOR::Item_& i : r) items.push_back(itemVariant(i));
    return Variant(SafeArray::vector(0, std::move(items)));
  } else {
    return result(std::forward<R>(r));
  }
}
template <class T>
constexpr Type collectionTypeOf() {
  if constexpr (std::is_same_v<T, Col_QOR::Item_>) return Type::Object;
  else if constexpr (std::is_same_v<T, Col_QOR::Enumerator>) return Type::Variant;
  else return typeOf<T>();
}

template <auto Fn, class R, class... P, size_t... I>
Variant invokeCollection(Col_QOR& o, Args& a, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    (o.*Fn)(argument<P>(a, I)...);
    return Variant();
  } else {
    return collectionResult((o.*Fn)(argument<P>(a, I)...));
  }
}
template <auto Fn, class R, class... P>
Variant collectionInvoker(Col_QOR& o, Args& a) {
  return invokeCollection<Fn, R, P...>(o, a, std::index_sequence_for<P...>{});
}
template <auto Fn, class R, class... P, class... S>
CollectionEntry makeCollectionRow(const char16_t* name, const char* doc, bool property,
                                  std::tuple<P...>*, S... declared) {
  using Result = std::remove_cvref_t<R>;
  return CollectionEntry{name, doc, property, collectionTypeOf<Result>(),
                         std::is_same_v<Result, Col_QOR::Item_> ? u"Cl_QOR" : nullptr,
                         paramsOf<P...>(std::move(declared)...), &collectionInvoker<Fn, R, P...>};
}

}  // namespace detail

// A row of Col_QOR: a method, or (property true) a property get, published
// with those parameters.
template <auto Fn, class... S>
CollectionEntry collectionRow(const char16_t* name, const char* doc, bool property, S... declared) {
  using T = detail::Traits<decltype(Fn)>;
  return detail::makeCollectionRow<Fn, typename T::Result>(
      name, doc, property, static_cast<typename T::Params*>(nullptr), std::move(declared)...);
}

// A property of the given type: its get, and its let or set (the value is
// argument 0). The accessors share the name, so they are given as lambdas.
inline Entry property(const char16_t* name, const char* doc, Type type, Invoker get, Invoker put) {
  return Entry{name, doc, type, {}, get, put, type};
}

}  // namespace qor::dispatch
