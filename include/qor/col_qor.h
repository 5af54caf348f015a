// Col_QOR, the collection class: an ordered collection of Cl_QOR objects with
// optional text keys, for hosts that keep several utility objects, each with
// its own DlF_DatMask object.
//
// Items keep the order in which they were added; positions count from 1.
// Keys are unique and compare without regard to case, by the system's case
// rules ("Key", "KEY" and "key" are one key), as the runtime's collections
// compare them. Errors:
//   457  Add with a key already in the collection (nothing is added);
//   5    Item or Remove with a key that is not present;
//   9    Item or Remove with a position outside 1 to Count;
//   13   Item or Remove with an index that is neither a number nor a text
//        (an object, an array, an error value), 94 with Null.
// A text index is always a key, even when it reads as a number ("1" is the
// key "1", not the first item); any number, boolean or date is a position,
// rounded to a whole number (halves to even) as automation converts to Long.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "qor/cl_qor.h"

namespace qor {

class QOR_API Col_QOR {
 public:
  using Item_ = std::shared_ptr<Cl_QOR>;

  // A snapshot of the items in order, as for-each loops of the hosts ask for
  // (dispatch identifier -4): later changes to the collection do not move it.
  class Enumerator {
   public:
    explicit Enumerator(std::vector<Item_> items) : items_(std::move(items)) {}
    // The next item, nullptr after the last.
    Item_ Next() { return next_ < items_.size() ? items_[next_++] : nullptr; }
    void Reset() { next_ = 0; }
    void Skip(size_t n) { next_ = n < items_.size() - next_ ? next_ + n : items_.size(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

   private:
    std::vector<Item_> items_;
    size_t next_ = 0;
  };

  // New Cl_QOR objects are made on this platform.
  explicit Col_QOR(Platform& platform = currentPlatform()) : platform_(&platform) {}

  // Makes a new Cl_QOR object holding DlF_DatMask (nullptr: no object) and
  // appends it, under sKey unless sKey is empty. Returns the new object.
  Item_ Add(const std::shared_ptr<HostObject>& DlF_DatMask, const Text& sKey = Text());
  // The item at a position or under a key (the default member, dispatch
  // identifier 0).
  Item_ Item(const Variant& vntIndexKey) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Takes an item out; the later ones move up one position.
  void Remove(const Variant& vntIndexKey);
  Enumerator NewEnum() const;

  // The items in order, for C++ callers.
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  // The position (0-based) that an index names; raises as above.
  size_t find(const Variant& vntIndexKey) const;

  Platform* platform_;
  std::vector<Item_> items_;
  std::vector<Text> keys_;  // the folded key of each item, empty for none
  std::unordered_map<Text, Item_> byKey_;  // folded key to its item
};

}  // namespace qor
