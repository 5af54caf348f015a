/*
 * Gives runtime error numbers their English descriptions and throws them as exceptions. raise
 * builds an AutomationError from the number alone, whose message comes from the table through
 * describe; the other constructor takes a ready message and bypasses the table. The number is kept
 * in both cases.
 */
#include <string>

#include "qor/errors.h"
#include "qor/text.h"
#include "qor/variant.h"

namespace qor {

// The views returned point to string literals, so they stay valid for the whole run.
std::string_view errorDescription(int32_t number) {
  switch (number) {
    case 3: return "Return without GoSub";
    case 5: return "Invalid procedure call or argument";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 10: return "This array is fixed or temporarily locked";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 28: return "Out of stack space";
    case 35: return "Sub or Function not defined";
    case 48: return "Error in loading DLL";
    case 51: return "Internal error";
    case 52: return "Bad file name or number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O error";
    case 58: return "File already exists";
    case 59: return "Bad record length";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 63: return "Bad record number";
    case 64: return "Bad file name";
    case 67: return "Too many files";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 74: return "Can't rename with different drive";
    case 75: return "Path/File access error";
    case 76: return "Path not found";
    case 91: return "Object variable or With block variable not set";
    case 92: return "For loop not initialized";
    case 93: return "Invalid pattern string";
    case 94: return "Invalid use of Null";
    case 424: return "Object required";
    case 429: return "ActiveX component can't create object";
    case 438: return "Object doesn't support this property or method";
    case 440: return "Automation error";
    case 445: return "Object doesn't support this action";
    case 446: return "Object doesn't support named arguments";
    case 448: return "Named argument not found";
    case 449: return "Argument not optional";
    case 450: return "Wrong number of arguments or invalid property assignment";
    case 451: return "Property let procedure not defined and property get procedure did not return an object";
    case 457: return "This key is already associated with an element of this collection";
    // An empty view marks a number without a text of its own; describe relies on this to choose
    // its fallback.
    default: return "";
  }
}

// Makes sure a number always has a message: 13 gives "Type mismatch", while 1000, absent from the
// table, gets the general sentence.
static std::string describe(int32_t number) {
  std::string_view d = errorDescription(number);
  return d.empty() ? "Application-defined or object-defined error" : std::string(d);
}

// The base is initialised before number_, so describe must be given the parameter, not the member.
AutomationError::AutomationError(int32_t number) : std::runtime_error(describe(number)), number_(number) {}

// The description is used as it stands: an empty one stays empty, with no fallback.
AutomationError::AutomationError(int32_t number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

AutomationError::~AutomationError() = default;

// Control never comes back from here, and callers count on it: ansiCharChecked narrows its code to
// a byte right after the call, with no return in between.
void raise(int32_t number) { throw AutomationError(number); }

}  // namespace qor
