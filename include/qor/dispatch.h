// Call by name, the late-bound path: every published member of Cl_QOR with its
// dispatch id, parameters and defaults. Arguments are coerced to the declared
// types as automation does and by-reference results are written back into the
// caller's variants.
#pragma once

#include <new>
#include <span>
#include <vector>

#include "qor/automation.h"

namespace qor {
class Cl_QOR;
}

namespace qor::dispatch {

enum class Type {
  Void,
  Variant,
  Text,
  Integer,  // 16-bit
  Long,     // 32-bit (enumerations too)
  Single,
  Double,
  Boolean,
  Date,
  Object,
  VariantArray,
  TextArray,
};

enum class Kind { Method, Property };

struct Param {
  const char16_t* name;
  Type type;
  bool byRef;
  bool optional;
  Variant defaultValue;  // Missing for an optional variant without a default
};

class Args;
using Invoker = Variant (*)(Cl_QOR&, Args&);

struct Member {
  const char16_t* name;
  int32_t dispid;
  Kind kind;
  Type result;
  std::vector<Param> params;
  Invoker invoke;             // a method, or a property's get
  Invoker put = nullptr;      // a property's let or set: the value is argument 0
  Type propertyType = Type::Void;
};

// Every member in the published interface order.
const std::vector<Member>& members();
// The member of that name (case-insensitive), or nullptr.
const Member* find(TextView name);
// The dispatch id of a name; error 438 when there is none.
int32_t dispatchId(TextView name);

// Calls a member by name. args holds the caller's arguments in order; a
// Missing value stands for an omitted one. After the call every by-reference
// argument holds what the member left in it. Errors: 438 unknown name, 449 a
// required argument missing, 450 too many arguments, and the conversion errors
// (13, 6, 94) of the arguments, besides the member's own.
Variant call(Cl_QOR& object, TextView name, std::span<Variant> args);
Variant call(Cl_QOR& object, const Member& member, std::span<Variant> args);

// "Name(ByRef S As Variant, ...) As String", for listings.
Text signature(const Member& m);
const char* typeName(Type t);

// The coerced arguments a member's invoker reads. By-reference variants are the
// caller's own; the typed slots hold converted copies that are written back
// when the member changed them.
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
  double& date(size_t i) { return slot_[i]->as<DateValue>().serial; }
  Variant::Object& object(size_t i) { return slot_[i]->as<Variant::Object>(); }
  SafeArray& array(size_t i) { return slot_[i]->array(); }

 private:
  friend Variant call(Cl_QOR&, const Member&, std::span<Variant>);
  // Variants constructed on demand: a call by name builds only the slots it
  // uses, so an unused slot costs nothing, not even zeroing.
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
    Variant* get(size_t i) { return std::launder(reinterpret_cast<Variant*>(raw_[i])); }

   private:
    alignas(Variant) unsigned char raw_[kMax][sizeof(Variant)];
    unsigned live_ = 0;
  };

  // Points a slot at a converted copy held here.
  template <class V>
  Variant& hold(size_t i, V&& v) {
    slot_[i] = &local_.emplace(i, std::forward<V>(v));
    return *slot_[i];
  }

  Variant* slot_[kMax];  // set for every parameter before the invoker runs
  Slots local_;
};

}  // namespace qor::dispatch
