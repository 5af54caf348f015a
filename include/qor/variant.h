// Variants and safe arrays: the values the members take and give when a type
// is not fixed, with the kinds of the automation runtime (Empty, Null, error
// values, Boolean, 16- and 32-bit integers, Single, Double, Date, String,
// object references and arrays).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "qor/export.h"
#include "qor/text.h"

namespace qor {

class HostObject;
class SafeArray;

enum class VarType : uint16_t {
  Empty = 0,
  Null = 1,
  Integer = 2,
  Long = 3,
  Single = 4,
  Double = 5,
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,
  Boolean = 11,
  Variant = 12,  // element type of an array of variants
  Array = 0x2000,
};

struct NullValue {
  bool operator==(const NullValue&) const = default;
};
// An error value; a missing optional argument is DISP_E_PARAMNOTFOUND.
struct ErrorValue {
  int32_t scode;
  bool operator==(const ErrorValue&) const = default;
};
inline constexpr int32_t kParamNotFound = static_cast<int32_t>(0x80020004u);
// An automation date: days from 30 December 1899, the fraction the time.
struct DateValue {
  double serial;
  bool operator==(const DateValue&) const = default;
};

// Holds a safe array with value semantics: copying a variant copies the array,
// as assigning an array variable does in the hosts.
class QOR_API ArrayBox {
 public:
  ArrayBox();
  explicit ArrayBox(SafeArray a);
  ArrayBox(const ArrayBox& o);
  ArrayBox(ArrayBox&&) noexcept = default;
  ArrayBox& operator=(const ArrayBox& o);
  ArrayBox& operator=(ArrayBox&&) noexcept = default;
  ~ArrayBox();
  SafeArray& get() { return *p_; }
  const SafeArray& get() const { return *p_; }
  bool operator==(const ArrayBox& o) const;

 private:
  std::unique_ptr<SafeArray> p_;
};

class QOR_API Variant {
 public:
  using Object = std::shared_ptr<HostObject>;
  using Storage = std::variant<std::monostate, NullValue, ErrorValue, bool, int16_t, int32_t, float,
                               double, DateValue, Text, Object, ArrayBox>;

  Variant() = default;
  Variant(NullValue) : v_(NullValue{}) {}
  Variant(ErrorValue e) : v_(e) {}
  Variant(bool b) : v_(b) {}
  Variant(int16_t i) : v_(i) {}
  Variant(int32_t i) : v_(i) {}
  Variant(float f) : v_(f) {}
  Variant(double d) : v_(d) {}
  Variant(DateValue d) : v_(d) {}
  Variant(Text&& t) noexcept : v_(std::in_place_type<Text>, std::move(t)) {}
  Variant(const Text& t) : v_(std::in_place_type<Text>, t) {}
  Variant(TextView t) : v_(std::in_place_type<Text>, t) {}
  Variant(const char16_t* t) : v_(std::in_place_type<Text>, t) {}
  Variant(Object o) : v_(std::move(o)) {}
  Variant(SafeArray a);
  Variant(const char*) = delete;  // texts are UTF-16: write u"..."
  // Any other pointer would silently become a Boolean.
  template <class T>
  Variant(T*) = delete;

  static Variant null() { return Variant(NullValue{}); }
  static Variant missing() { return Variant(ErrorValue{kParamNotFound}); }
  static Variant date(double serial) { return Variant(DateValue{serial}); }
  // An empty text built where it stays, for a text to be written into.
  static Variant emptyText() { return Variant(std::in_place_type<Text>); }

  VarType type() const;
  bool isEmpty() const { return v_.index() == 0; }
  bool isNull() const { return std::holds_alternative<NullValue>(v_); }
  bool isError() const { return std::holds_alternative<ErrorValue>(v_); }
  bool isMissing() const {
    return isError() && std::get<ErrorValue>(v_).scode == kParamNotFound;
  }
  bool isText() const { return std::holds_alternative<Text>(v_); }
  bool isArray() const { return std::holds_alternative<ArrayBox>(v_); }
  bool isObject() const { return std::holds_alternative<Object>(v_); }
  // Integer, Long, Single or Double (not Boolean, not Date).
  bool isNumber() const;

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(v_);
  }
  template <class T>
  T& as() {
    return std::get<T>(v_);
  }
  template <class T>
  const T& as() const {
    return std::get<T>(v_);
  }
  const Text& text() const { return std::get<Text>(v_); }
  SafeArray& array() { return std::get<ArrayBox>(v_).get(); }
  const SafeArray& array() const { return std::get<ArrayBox>(v_).get(); }

  Storage& storage() { return v_; }
  const Storage& storage() const { return v_; }

  // Same type and same value (doubles compared bit for bit); used to see
  // whether a member changed a by-reference argument.
  bool sameAs(const Variant& o) const;
  bool operator==(const Variant& o) const { return sameAs(o); }

 private:
  explicit Variant(std::in_place_type_t<Text> t) : v_(t) {}
  Storage v_;
};

// A safe array of variants or of texts, with its dimensions and lower bounds.
// Elements are stored with the first index running fastest, as the platform
// stores them.
class QOR_API SafeArray {
 public:
  struct Bound {
    int32_t lower = 0;
    int32_t count = 0;
    bool operator==(const Bound&) const = default;
  };

  SafeArray() = default;  // not allocated: no dimensions
  SafeArray(VarType element, std::vector<Bound> bounds);
  // A one-dimensional array from lower to lower + items.size() - 1.
  static SafeArray vector(int32_t lower, std::vector<Variant> items,
                          VarType element = VarType::Variant);

  VarType elementType() const { return element_; }
  int32_t dims() const { return static_cast<int32_t>(bounds_.size()); }
  bool allocated() const { return !bounds_.empty(); }
  const std::vector<Bound>& bounds() const { return bounds_; }
  // 1-based dimension, as LBound/UBound take it; subscript error when absent.
  int32_t lbound(int32_t dim = 1) const;
  int32_t ubound(int32_t dim = 1) const;

  // Element by subscripts; subscript-out-of-range error when the number of
  // subscripts or any of them does not fit.
  Variant& at(std::span<const int32_t> index);
  const Variant& at(std::span<const int32_t> index) const;
  Variant& at(int32_t i) { return at(std::span<const int32_t>(&i, 1)); }
  const Variant& at(int32_t i) const { return at(std::span<const int32_t>(&i, 1)); }
  // Stores a value, as text when the array holds texts.
  void put(int32_t i, Variant v);
  // One dimension only (else subscript out of range): an element inserted
  // before the 0-based offset (stored as put stores it), or removed there;
  // the later elements move, the upper bound follows.
  void insert(size_t offset, Variant v);
  void erase(size_t offset);

  std::vector<Variant>& data() { return data_; }
  const std::vector<Variant>& data() const { return data_; }
  bool operator==(const SafeArray&) const = default;

 private:
  VarType element_ = VarType::Variant;
  std::vector<Bound> bounds_;
  std::vector<Variant> data_;
};

}  // namespace qor
