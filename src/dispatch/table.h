// Helpers for writing the member table (members.cpp).
#pragma once

#include <string_view>
#include <vector>

#include "qor/dispatch.h"

namespace qor::dispatch {

struct Entry {
  const char16_t* name;
  Type result;
  std::vector<Param> params;
  Invoker invoke;
  Invoker put = nullptr;
  Type propertyType = Type::Void;
};

inline Param ref(const char16_t* name, Type t) { return Param{name, t, true, false, {}}; }
inline Param val(const char16_t* name, Type t) { return Param{name, t, false, false, {}}; }
// Optional with a declared default.
inline Param opt(Param p, Variant def) {
  p.optional = true;
  p.defaultValue = std::move(def);
  return p;
}
// Optional without a declared default: a variant arrives as Missing, any other
// type as its zero (an optional boolean without a default is false).
Param opt(Param p);

const std::vector<std::u16string_view>& interfaceOrder();
std::vector<Entry> memberEntries();

}  // namespace qor::dispatch
