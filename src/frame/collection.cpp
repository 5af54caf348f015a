#include "qor/col_qor.h"

#include <algorithm>

namespace qor {

namespace {

// Keys compare without case: every key is kept and looked up lower-cased.
Text foldKey(TextView key) { return lower(key); }

}  // namespace

Col_QOR::Item_ Col_QOR::Add(const std::shared_ptr<HostObject>& DlF_DatMask, const Text& sKey) {
  Text key = foldKey(sKey);
  // A duplicate key adds nothing; the object that would have been made is
  // never seen by anyone, so it is not made.
  if (!key.empty() && byKey_.contains(key)) raise(kDuplicateKey);
  auto item = std::make_shared<Cl_QOR>(*platform_);
  item->DlF_DatMask(DlF_DatMask);
  // Room first, so that a failure to get memory leaves the three tables as
  // they were; the room still grows geometrically.
  auto room = [](auto& v) {
    if (v.size() == v.capacity()) v.reserve(v.size() * 2 + 4);
  };
  room(items_);
  room(keys_);
  if (!key.empty()) byKey_.emplace(key, item);
  items_.push_back(item);
  keys_.push_back(std::move(key));
  return item;
}

size_t Col_QOR::find(const Variant& vntIndexKey) const {
  if (vntIndexKey.isText()) {
    auto it = byKey_.find(foldKey(vntIndexKey.text()));
    if (it == byKey_.end()) raise(kInvalidCall);
    auto at = std::find_if(items_.begin(), items_.end(), [&](const Item_& i) { return i == it->second; });
    return static_cast<size_t>(at - items_.begin());
  }
  int32_t position = toLong(vntIndexKey);
  if (position < 1 || position > Count()) raise(kSubscript);
  return static_cast<size_t>(position - 1);
}

Col_QOR::Item_ Col_QOR::Item(const Variant& vntIndexKey) const {
  if (vntIndexKey.isText()) {
    // A key needs no position: straight from the key table.
    auto it = byKey_.find(foldKey(vntIndexKey.text()));
    if (it == byKey_.end()) raise(kInvalidCall);
    return it->second;
  }
  return items_[find(vntIndexKey)];
}

void Col_QOR::Remove(const Variant& vntIndexKey) {
  size_t i = find(vntIndexKey);
  if (!keys_[i].empty()) byKey_.erase(keys_[i]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
}

Col_QOR::Enumerator Col_QOR::NewEnum() const { return Enumerator(items_); }

}  // namespace qor
