// The coerced arguments a member's invoker reads. A slot points either at the
// caller's own variant (already of the declared type), at a converted copy
// held here, or at the member's stored default.
#pragma once

#include <new>

#include "qor/dispatch.h"

namespace qor::dispatch {

class Args {
 public:
  static constexpr size_t kMax = 12;
  Args() = default;
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;

  Variant& var(size_t i) { return *slot_[i]; }
  Text& text(size_t i) { return slot_[i]->as<Text>(); }
  int16_t& integer(size_t i) { return slot_[i]->as<int16_t>(); }
  int32_t& lng(size_t i) { return slot_[i]->as<int32_t>(); }
  float& single(size_t i) { return slot_[i]->as<float>(); }
  double& dbl(size_t i) { return slot_[i]->as<double>(); }
  bool& boolean(size_t i) { return slot_[i]->as<bool>(); }
  DateValue& dateValue(size_t i) { return slot_[i]->as<DateValue>(); }
  Variant::Object& object(size_t i) { return slot_[i]->as<Variant::Object>(); }
  SafeArray& array(size_t i) { return slot_[i]->array(); }

  // Variants constructed on demand: a call builds only the slots it uses, so
  // an unused slot costs nothing, not even zeroing.
  class Slots {
   public:
    Slots() {}
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    ~Slots() {
      for (unsigned m = live_; m; m &= m - 1) get(static_cast<size_t>(__builtin_ctz(m)))->~Variant();
    }
    template <class V>
    Variant& emplace(size_t i, V&& v) {
      if (live_ & (1u << i)) get(i)->~Variant();
      new (raw_[i]) Variant(std::forward<V>(v));
      live_ |= 1u << i;
      return *get(i);
    }
    bool has(size_t i) const { return (live_ >> i) & 1u; }
    bool any() const { return live_ != 0; }
    Variant* get(size_t i) { return std::launder(reinterpret_cast<Variant*>(raw_[i])); }

   private:
    alignas(Variant) unsigned char raw_[kMax][sizeof(Variant)];
    unsigned live_ = 0;
  };

  // Points slot i at v, which outlives the call.
  void point(size_t i, Variant* v) { slot_[i] = v; }
  // Points slot i at a converted copy held here.
  template <class V>
  Variant& hold(size_t i, V&& v) {
    slot_[i] = &local_.emplace(i, std::forward<V>(v));
    return *slot_[i];
  }
  Variant& slot(size_t i) { return *slot_[i]; }

 private:
  Variant* slot_[kMax];  // set for every parameter before the invoker runs
  Slots local_;
};

}  // namespace qor::dispatch
