// The members of SafeArray that put a value into an array of texts: the
// value is turned into its text form first, as the runtime stores it, so
// they stand on the conversions rather than beside the type.
#include <climits>
#include <utility>

#include "qor/errors.h"
#include "qor/text_form.h"
#include "qor/variant.h"

namespace qor {

SafeArray SafeArray::vector(int32_t lower, std::vector<Variant> items, VarType element) {
  SafeArray a;
  a.element_ = element;
  a.bounds_ = {Bound{lower, static_cast<int32_t>(items.size())}};
  a.data_ = std::move(items);
  if (element == VarType::String)
    for (Variant& v : a.data_) v = Variant(textForm(v));
  return a;
}

void SafeArray::put(int32_t i, Variant v) {
  Variant& slot = at(i);
  if (element_ == VarType::String)
    slot = Variant(v.isText() ? std::move(v.as<Text>()) : toText(v));
  else
    slot = std::move(v);
}

void SafeArray::insert(size_t offset, Variant v) {
  if (dims() != 1 || offset > data_.size() || bounds_[0].count == INT32_MAX) raise(kSubscript);
  if (element_ == VarType::String && !v.isText()) v = Variant(toText(v));
  data_.insert(data_.begin() + static_cast<std::ptrdiff_t>(offset), std::move(v));
  ++bounds_[0].count;
}

}  // namespace qor
