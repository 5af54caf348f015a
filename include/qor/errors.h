// Run-time errors as the hosts receive them: a number and its standard
// description. Members raise them with qor::raise(number).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "qor/export.h"

namespace qor {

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
  kActionNotSupported = 445,
  kArgNotOptional = 449,
  kWrongArgCount = 450,
  kDuplicateKey = 457,
};

// The standard description of a run-time error number ("" when unknown).
QOR_API std::string_view errorDescription(int32_t number);

// An automation error as the host receives it: number and description.
class QOR_API AutomationError : public std::runtime_error {
 public:
  explicit AutomationError(int32_t number);
  AutomationError(int32_t number, const std::string& description);
  // Out of line, so that the class's type information has one home, the
  // library, and a host catches what the library throws.
  ~AutomationError() override;
  int32_t number() const noexcept { return number_; }
  std::string description() const { return what(); }

 private:
  int32_t number_;
};

[[noreturn]] QOR_API void raise(int32_t number);

}  // namespace qor
