// Property-bag controls for the user-interface tests.
#pragma once

#include <memory>
#include <vector>

#include "qor/host.h"

namespace qor::test {

using Bag = std::shared_ptr<PropertyBag>;

inline Bag bag(std::initializer_list<std::pair<const char16_t*, Variant>> props = {}) {
  auto b = std::make_shared<PropertyBag>();
  for (const auto& [name, v] : props) b->set(name, v);
  return b;
}

inline Variant rows(std::vector<Variant> items) { return Variant(SafeArray::vector(0, std::move(items))); }

// A list box with these rows and nothing selected.
inline Bag listOf(std::vector<Variant> items) {
  return bag({{u"List", rows(std::move(items))}, {u"ListIndex", Variant(int32_t{-1})}});
}

inline Variant object(const Bag& b) { return Variant(Variant::Object(b)); }

// The elements of an array property.
inline std::vector<Variant> elements(const Bag& b, const char16_t* name) {
  return b->get(name).array().data();
}

}  // namespace qor::test
