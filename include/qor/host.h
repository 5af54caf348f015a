// The host's controls and forms as the members see them: properties got and
// put by name (with an optional index) and methods called by name. A host
// wraps its own widgets in a HostObject; tests and the qor tool use PropertyBag.
#pragma once

#include <map>
#include <span>

#include "qor/automation.h"
#include "qor/export.h"

namespace qor {

class QOR_API HostObject {
 public:
  virtual ~HostObject() = default;
  // Unknown names raise error 438. Names compare without case.
  virtual Variant get(TextView name, const Variant* index = nullptr) = 0;
  virtual void put(TextView name, const Variant& value, const Variant* index = nullptr) = 0;
  virtual Variant call(TextView name, std::span<Variant> args) = 0;
};

// A generic object made of named properties. An indexed property is an array
// held in the property; a get or put with an index reaches its element.
class QOR_API PropertyBag : public HostObject {
 public:
  Variant get(TextView name, const Variant* index = nullptr) override;
  void put(TextView name, const Variant& value, const Variant* index = nullptr) override;
  Variant call(TextView name, std::span<Variant> args) override;

  // Adds or replaces a property without the unknown-name check.
  void set(TextView name, Variant value);
  bool has(TextView name) const;
  // Properties in name order, with their names as first set.
  std::vector<std::pair<Text, Variant>> properties() const;
  bool operator==(const PropertyBag& o) const;

 private:
  struct Entry {
    Text name;
    Variant value;
  };
  std::map<Text, Entry> props_;  // keyed by the lower-cased name
};

}  // namespace qor
