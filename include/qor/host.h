// The host's controls and forms as the members see them: properties got and
// put by name (with an optional index) and methods called by name. A host
// wraps its own widgets in a HostObject; tests and the qor tool use PropertyBag.
#pragma once

#include <map>
#include <span>
#include <vector>

#include "qor/errors.h"
#include "qor/export.h"
#include "qor/text.h"
#include "qor/variant.h"

namespace qor {

class QOR_API HostObject {
 public:
  virtual ~HostObject() = default;
  // Unknown names raise error 438. Names compare without case.
  virtual Variant get(TextView name, const Variant* index = nullptr) = 0;
  virtual void put(TextView name, const Variant& value, const Variant* index = nullptr) = 0;
  virtual Variant call(TextView name, std::span<Variant> args) = 0;
};

// A generic object made of named properties, standing in for a host control
// (in tests and in the qor tool). An indexed property is an array held in the
// property; a get or put with an index reaches its element. The methods the
// helpers call act on the properties as the control would:
//   AddItem(item [, index]), RemoveItem(index), Clear()   a list or combo box:
//       the rows are List; ListCount, ListIndex, SelCount and the parallel
//       arrays Selected and ItemData follow when the bag has them (a row
//       inserted before the selected one moves the selection with it, the
//       selected row removed leaves none: ListIndex -1); an index outside the
//       list is error 5
//   TextWidth(text)   a form or other container: a fixed-pitch font half as
//       wide as its Font.Size, so Font.Size x 10 twips a character, given in
//       pixels (15 twips each) when ScaleMode is 3, else in twips
//   SetFocus(), Line(x, y, width, height, colour)   nothing to change: only
//       recorded
// Every method call is recorded, with its arguments as given (calls()). Any
// other name called with no argument reads that property, with one an
// element of it. ListCount and SelCount, when the bag does not hold them, are
// counted from List and from the true elements of Selected.
class QOR_API PropertyBag : public HostObject {
 public:
  struct Call {
    Text name;
    std::vector<Variant> args;
  };

  Variant get(TextView name, const Variant* index = nullptr) override;
  void put(TextView name, const Variant& value, const Variant* index = nullptr) override;
  Variant call(TextView name, std::span<Variant> args) override;

  // Adds or replaces a property without the unknown-name check.
  void set(TextView name, Variant value);
  bool has(TextView name) const;
  // Properties in name order, with their names as first set.
  std::vector<std::pair<Text, Variant>> properties() const;
  // The methods called, in order.
  const std::vector<Call>& calls() const { return calls_; }
  void addCall(Call c) { calls_.push_back(std::move(c)); }
  bool operator==(const PropertyBag& o) const;

 private:
  struct Entry {
    Text name;
    Variant value;
  };
  Variant* find(TextView name);
  void addItem(std::span<Variant> args);
  void removeItem(std::span<Variant> args);
  void clear();
  double textWidth(std::span<Variant> args);

  std::map<Text, Entry> props_;  // keyed by the lower-cased name
  std::vector<Call> calls_;
};

}  // namespace qor
