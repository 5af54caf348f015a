/*
 * Gives a variant its kind and exact comparison, and keeps arrays as one flat run of variants
 * described by their bounds. A variant holds an array through ArrayBox, which owns it on the heap
 * and clones it when copied, so two variants do not share elements. Element access checks the
 * bounds first and raises kSubscript when an index falls outside them.
 */
#include <cstring>

#include "qor/errors.h"
#include "qor/text.h"
#include "qor/variant.h"

namespace qor {

// ---------------------------------------------------------------- ArrayBox

ArrayBox::ArrayBox() : p_(std::make_unique<SafeArray>()) {}
ArrayBox::ArrayBox(SafeArray a) : p_(std::make_unique<SafeArray>(std::move(a))) {}
ArrayBox::ArrayBox(const ArrayBox& o) : p_(std::make_unique<SafeArray>(*o.p_)) {}
ArrayBox& ArrayBox::operator=(const ArrayBox& o) {
  // The clone is complete before the old array is released, so a copy that throws leaves this box
  // unchanged.
  if (this != &o) p_ = std::make_unique<SafeArray>(*o.p_);
  return *this;
}
ArrayBox::~ArrayBox() = default;
bool ArrayBox::operator==(const ArrayBox& o) const { return *p_ == *o.p_; }

// ---------------------------------------------------------------- Variant

Variant::Variant(SafeArray a) : v_(ArrayBox(std::move(a))) {}

VarType Variant::type() const {
  // Indexed by the position of the held alternative, so the order must match that of v_'s
  // alternatives.
  static constexpr VarType kinds[] = {VarType::Empty,  VarType::Null,   VarType::Error,
                                      VarType::Boolean, VarType::Integer, VarType::Long,
                                      VarType::Single, VarType::Double, VarType::Date,
                                      VarType::String, VarType::Object, VarType::Array};
  return kinds[v_.index()];
}

bool Variant::isNumber() const {
  return is<int16_t>() || is<int32_t>() || is<float>() || is<double>();
}

bool Variant::sameAs(const Variant& o) const {
  // Kinds must match before values count: an Integer 1 and a Long 1 are not the same.
  if (v_.index() != o.v_.index()) return false;
  // Bit for bit, so that -0.0 and 0.0 differ and a NaN equals itself.
  if (is<double>()) return std::memcmp(&as<double>(), &o.as<double>(), sizeof(double)) == 0;
  if (is<float>()) return std::memcmp(&as<float>(), &o.as<float>(), sizeof(float)) == 0;
  if (is<DateValue>())
    return std::memcmp(&as<DateValue>().serial, &o.as<DateValue>().serial, sizeof(double)) == 0;
  return v_ == o.v_;
}

// ---------------------------------------------------------------- SafeArray

SafeArray::SafeArray(VarType element, std::vector<Bound> bounds)
    : element_(element), bounds_(std::move(bounds)) {
  // No bounds means no elements; a zero count in any dimension also gives none.
  size_t n = bounds_.empty() ? 0 : 1;
  for (const Bound& b : bounds_) {
    if (b.count < 0) raise(kSubscript);
    n *= static_cast<size_t>(b.count);
  }
  data_.assign(n, element_ == VarType::String ? Variant(Text()) : Variant());
}


int32_t SafeArray::lbound(int32_t dim) const {
  if (dim < 1 || dim > dims()) raise(kSubscript);
  return bounds_[static_cast<size_t>(dim - 1)].lower;
}

int32_t SafeArray::ubound(int32_t dim) const {
  if (dim < 1 || dim > dims()) raise(kSubscript);
  const Bound& b = bounds_[static_cast<size_t>(dim - 1)];
  // An empty dimension ends one below its start: lower 0, count 0 gives -1.
  return static_cast<int32_t>(static_cast<int64_t>(b.lower) + b.count - 1);
}

const Variant& SafeArray::at(std::span<const int32_t> index) const {
  if (index.size() != bounds_.size() || bounds_.empty()) raise(kSubscript);
  size_t offset = 0, stride = 1;
  for (size_t d = 0; d < bounds_.size(); ++d) {
    // Widened first, since an index minus a negative lower bound can exceed 32 bits.
    int64_t k = static_cast<int64_t>(index[d]) - bounds_[d].lower;
    if (k < 0 || k >= bounds_[d].count) raise(kSubscript);
    // The first dimension varies fastest: with counts 3 and 4, zero-based positions 2 and 2 give 2
    // + 2 * 3 = 8.
    offset += static_cast<size_t>(k) * stride;
    stride *= static_cast<size_t>(bounds_[d].count);
  }
  return data_[offset];
}

Variant& SafeArray::at(std::span<const int32_t> index) {
  // as_const selects the const overload; without it this would call itself endlessly.
  return const_cast<Variant&>(std::as_const(*this).at(index));
}



// Takes a zero-based offset, not an index; later elements move down one and the lower bound stays.
void SafeArray::erase(size_t offset) {
  if (dims() != 1 || offset >= data_.size()) raise(kSubscript);
  data_.erase(data_.begin() + static_cast<std::ptrdiff_t>(offset));
  --bounds_[0].count;
}

}  // namespace qor
