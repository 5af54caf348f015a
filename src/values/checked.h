// Automation errors handed back as values. A call by name that fails must
// cost about what one that succeeds costs (a host sends thousands of calls a
// second, some of them wrong), and a thrown exception costs thirty times a
// short member. So the rules that can fail on the common roads are written
// once in a checked form, which returns its error number, and the C++ API
// raises from it.
//
// A checked form takes the object and the member's parameters (a ByRef<T> as
// T&). One whose member returns a text writes it into a Text& given after the
// object, empty on entry, and returns Checked<void>, so the text is built
// where the caller keeps it, with no copy on either road; any other returns
// Checked of the member's result:
//
//   Checked<void> checked::PoniADes(Cl_QOR&, Text& result, const Text& S, int16_t N);
//   Text Cl_QOR::PoniADes(const Text& S, int16_t N) {
//     return textOrRaise([&](Text& r) { return checked::PoniADes(*this, r, S, N); });
//   }
//
// The dispatcher calls the checked form of a member whose row names one.
// An error handed back always has the standard description of its number.
#pragma once

#include <cstdint>
#include <utility>

#include "qor/automation.h"

namespace qor {

// The error that stopped a checked form: its run-time error number.
struct Failure {
  int32_t number;
};

// A value, or the number of the automation error that stopped it (never 0).
template <class T>
class [[nodiscard]] Checked {
 public:
  Checked(T&& value) : value_(std::move(value)) {}
  Checked(const T& value) : value_(value) {}
  Checked(Failure f) : error_(f.number) {}

  bool failed() const { return error_ != 0; }
  int32_t error() const { return error_; }
  Failure failure() const { return {error_}; }
  T& value() { return value_; }
  const T& value() const { return value_; }
  // The value, or the error raised.
  T orRaise() && {
    if (error_) raise(error_);
    return std::move(value_);
  }

 private:
  T value_{};
  int32_t error_ = 0;
};

template <>
class [[nodiscard]] Checked<void> {
 public:
  Checked() = default;
  Checked(Failure f) : error_(f.number) {}
  bool failed() const { return error_ != 0; }
  int32_t error() const { return error_; }
  Failure failure() const { return {error_}; }
  void orRaise() && {
    if (error_) raise(error_);
  }

 private:
  int32_t error_ = 0;
};

// The text a member returns, written by its checked form through f(Text&)
// into the very text the caller receives; the error raised.
template <class F>
Text textOrRaise(F&& f) {
  Text r;
  f(r).orRaise();
  return r;
}

namespace checked {

// The conversions of qor/convert.h and qor/text_form.h, with their errors as
// values; the public ones raise what these return.
Checked<double> toDouble(const Variant& v);
Checked<float> toSingle(const Variant& v);
Checked<int16_t> toInteger(const Variant& v);
Checked<int32_t> toLong(const Variant& v);
Checked<bool> toBoolean(const Variant& v);
Checked<double> toDate(const Variant& v);
Checked<int16_t> roundToInteger(double d);
Checked<int32_t> roundToLong(double d);
Checked<int16_t> length16(TextView t);
// Every value but an array, an object and an error value (the missing marker
// among them) has a text form; the others are a type mismatch. toText also
// refuses Null (94).
Checked<Text> textForm(const Variant& v);
Checked<Text> toText(const Variant& v);

}  // namespace checked

}  // namespace qor
