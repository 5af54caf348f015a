// Automation types and the conversions every member shares: texts of UTF-16
// code units, variants, safe arrays, automation dates and errors, the text
// form of a value, number to integer, the reading rules for numbers, the ANSI
// code page and case mapping, and the regional settings they all follow.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qor {

using Text = std::u16string;
using TextView = std::u16string_view;

class HostObject;
class SafeArray;

// ---------------------------------------------------------------- errors

// The run-time error numbers the members raise.
enum ErrNo : int32_t {
  kInvalidCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscript = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIO = 57,
  kFileExists = 58,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kPathFileAccess = 75,
  kPathNotFound = 76,
  kObjectNotSet = 91,
  kInvalidNull = 94,
  kObjectRequired = 424,
  kNoSuchMember = 438,
  kArgNotOptional = 449,
  kWrongArgCount = 450,
};

// The standard description of a run-time error number ("" when unknown).
std::string_view errorDescription(int32_t number);

// An automation error as the host receives it: number and description.
class AutomationError : public std::runtime_error {
 public:
  explicit AutomationError(int32_t number);
  AutomationError(int32_t number, const std::string& description);
  int32_t number() const noexcept { return number_; }
  std::string description() const { return what(); }

 private:
  int32_t number_;
};

[[noreturn]] void raise(int32_t number);

// ---------------------------------------------------------------- variants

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
class ArrayBox {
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

class Variant {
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
  Variant(Text t) : v_(std::move(t)) {}
  Variant(TextView t) : v_(Text(t)) {}
  Variant(const char16_t* t) : v_(Text(t)) {}
  Variant(Object o) : v_(std::move(o)) {}
  Variant(SafeArray a);
  Variant(const char*) = delete;  // texts are UTF-16: write u"..."
  // Any other pointer would silently become a Boolean.
  template <class T>
  Variant(T*) = delete;

  static Variant null() { return Variant(NullValue{}); }
  static Variant missing() { return Variant(ErrorValue{kParamNotFound}); }
  static Variant date(double serial) { return Variant(DateValue{serial}); }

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
  Storage v_;
};

// ---------------------------------------------------------------- arrays

// A safe array of variants or of texts, with its dimensions and lower bounds.
// Elements are stored with the first index running fastest, as the platform
// stores them.
class SafeArray {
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

  std::vector<Variant>& data() { return data_; }
  const std::vector<Variant>& data() const { return data_; }
  bool operator==(const SafeArray&) const = default;

 private:
  VarType element_ = VarType::Variant;
  std::vector<Bound> bounds_;
  std::vector<Variant> data_;
};

// ---------------------------------------------------------------- regional settings

enum class DateOrder { DMY, MDY, YMD };

// The user's regional settings for number and date texts.
struct Regional {
  std::string name;
  char16_t decimal = u',';
  char16_t group = u'.';
  DateOrder dateOrder = DateOrder::DMY;
  char16_t dateSeparator = u'/';
  char16_t timeSeparator = u':';
  bool dayLeadingZero = true;
  bool monthLeadingZero = true;
  bool hour24 = true;
  bool hourLeadingZero = true;
  Text am;
  Text pm;
};

// The preset of that name ("it-IT", "en-US"), or nullptr.
const Regional* regionalPreset(std::string_view name);
// The settings in force. First that applies: set through setRegional,
// QOR_REGIONAL, the process's POSIX locale when it is not C/POSIX, it-IT.
const Regional& regional();
void setRegional(const Regional& r);
// Forget a setting made through setRegional (back to the environment).
void resetRegional();

// ---------------------------------------------------------------- code page and case

// The Windows-1252 code of a character, '?' (63) when the code page lacks it.
uint8_t ansiCode(char16_t c);
// The character of a Windows-1252 code (0 to 255).
char16_t ansiChar(uint8_t code);
std::string toAnsi(TextView t);
Text fromAnsi(std::string_view bytes);
// One code point appended in UTF-8.
void appendUtf8(std::string& out, char32_t cp);
// UTF-8 for the operating system; a lone surrogate becomes U+FFFD.
std::string toUtf8(TextView t);
Text fromUtf8(std::string_view s);

// Case mapping of the system, right for every letter of Windows-1252 (and the
// other Latin, Greek and Cyrillic letters) whatever the process locale.
char16_t upperChar(char16_t c);
char16_t lowerChar(char16_t c);
Text upper(TextView t);
Text lower(TextView t);

// Trimming removes the space character (32) at both ends, nothing else.
TextView trimView(TextView t);
inline Text trim(TextView t) { return Text(trimView(t)); }

// ---------------------------------------------------------------- text forms

// |x| rounded to `sig` significant digits (1 to 15), ties away from zero,
// decided on the exact binary value, trailing zeros dropped: d[0] is the digit
// of 10^exp10. x must be finite and not zero. The text form and the picture
// layout both start from it.
struct SignificantDigits {
  char d[17];
  int n;
  int exp10;
};
SignificantDigits significantDigits(double x, int sig);

// Text of a double as the automation runtime writes it: 15 significant digits,
// ties away from zero, fixed notation while at most 15 digits are needed,
// else the exponent form ("1,5E-15"); the locale's decimal separator.
Text doubleText(double d, const Regional& r = regional());
// The same for single-precision values, with 7 significant digits.
Text singleText(float f, const Regional& r = regional());
Text longText(int64_t n);
// Date, time or both, by the regional short date and time patterns; a
// serial outside the automation range has no text (error 5).
Text dateText(double serial, const Regional& r = regional());

// The text form of a variant: the variant joined to the empty text. Null and
// Empty give "", numbers and dates their regional text, booleans "True" and
// "False"; an error value, object or array is a type mismatch.
Text textForm(const Variant& v);
// A variant converted to text: as textForm, but Null is invalid use of Null.
Text toText(const Variant& v);

// ---------------------------------------------------------------- reading rules

enum class NumberRead { Ok, NotNumeric, Overflow };

// The locale number reader over a text: blanks around, a sign, digits with the
// group separator skipped anywhere in the whole part (after its first digit),
// at most one decimal separator, an exponent with E or D, or "&h" with hex
// digits. The numeric test is this same grammar (Ok).
NumberRead readLocaleNumber(TextView t, double& out, const Regional& r = regional());
// How far a text can grow from its first character with every piece passing
// the numeric test: the largest n such that the first 1, 2, ... n characters
// each pass (0 when the first character alone does not). Linear in n.
size_t numericPrefixLength(TextView t, const Regional& r = regional());
// The numeric test: numbers, booleans, Empty, and texts the reader accepts.
bool isNumeric(const Variant& v);
// The point-decimal reader: blanks, tabs and line feeds removed, then sign,
// digits, "." and digits, exponent, read from the start; nothing read is 0.
// It never fails: a number beyond the range of a double reads as the largest
// double of its sign.
double readPointDecimal(TextView t);

enum class Ordering { Less, Equal, Greater, Unknown };
// Value comparison: numbers (booleans, Empty and dates among them) by value,
// texts by character codes, a number is below any text; Unknown with Null.
Ordering compareValues(const Variant& a, const Variant& b);

// ---------------------------------------------------------------- conversions

// A variant converted as automation converts it to each type. Null is invalid
// use of Null, text goes through the locale number reader (type mismatch when
// it is not a number), out-of-range values overflow.
double toDouble(const Variant& v);
float toSingle(const Variant& v);
int16_t toInteger(const Variant& v);
int32_t toLong(const Variant& v);
bool toBoolean(const Variant& v);
double toDate(const Variant& v);
// Whether a serial is a date of the automation range, 1 January 100 to
// 31 December 9999 (the fraction before day -657434 still belongs to it).
inline bool isDateSerial(double d) { return d > -657435.0 && d < 2958466.0; }

// Double to integer: nearest, ties to the even neighbour; overflow error.
int16_t roundToInteger(double d);
int32_t roundToLong(double d);
// 16-bit length or position of a text; overflow error beyond 32767.
int16_t length16(TextView t);

// Value arithmetic on variants (sum and difference), with the runtime's result
// kinds: the wider of the two numbers (Boolean and Empty count as Integer, a
// Single with a Long is a Double), moving up to Long or Double when the result
// does not fit; a text is read as a Double, except that + joins two texts (and
// a text with Empty); a date moves by days; Null stays.
Variant addValues(const Variant& a, const Variant& b);
Variant subtractValues(const Variant& a, const Variant& b);

}  // namespace qor
