// Call by name, the late-bound path: every published member of Cl_QOR with its
// dispatch id, parameters and defaults. Arguments are coerced to the declared
// types as automation does and by-reference results are written back into the
// caller's variants.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qor/automation.h"
#include "qor/export.h"

#include "qor/host.h"

namespace qor {
class Cl_QOR;
class Col_QOR;
}

namespace qor::dispatch {

enum class Type {
  Void,
  Variant,
  String,
  Integer,  // 16-bit
  Long,     // 32-bit (enumerations too)
  Single,
  Double,
  Boolean,
  Date,
  Object,
  VariantArray,
  StringArray,
};

enum class Kind { Method, Property };

struct Param {
  const char16_t* name;
  Type type;
  bool byRef;        // as published
  bool optional;
  bool hasDefault;   // the interface declares a default
  bool writes;       // the member may change the argument (written back)
  Variant defaultValue;  // of the declared type when optional (Missing for a variant without a default); Missing when required
};

class Args;  // the coerced arguments an invoker reads (internal)
using Invoker = Variant (*)(Cl_QOR&, Args&);
// The call of a member's checked form: 0 with the result constructed in out
// (which holds Empty), or the number of the automation error that stopped
// it, handed back instead of thrown.
using CheckedInvoker = int32_t (*)(Cl_QOR&, Args&, Variant& out);
struct Member;
// The short road of a call: when every argument given is already of the
// declared type and every omitted one is a default the member cannot change,
// the member is called on the caller's variables (and the stored defaults)
// directly and its result constructed in out, which holds Empty. Answers
// kNotDirect (nothing done) otherwise, else 0 or, for a member with a
// checked form, its error number.
using Direct = int32_t (*)(Cl_QOR&, const Member&, std::span<Variant> args, Variant& out);
inline constexpr int32_t kNotDirect = -1;

struct Member {
  const char16_t* name;
  int32_t dispid;
  Kind kind;
  Type result;
  std::vector<Param> params;
  Invoker invoke;             // a method, or a property's get
  Invoker put = nullptr;      // a property's let or set: the value is argument 0
  Type propertyType = Type::Void;
  const char* doc = "";       // one line on what the member does
  Direct direct = nullptr;
  CheckedInvoker check = nullptr;  // for a member with a checked form
  // The converting road, tried when the short road is not taken: as it, but
  // numbers given for number parameters of another type are converted.
  Direct convert = nullptr;
  // Whether a call's answer depends on its arguments alone: the member
  // keeps nothing and reads nothing beyond them but the regional settings and
  // the clock's date (for a date given without its year), and reaches the
  // platform for nothing else than a warning box or a beep. A batch may
  // answer such calls on several threads, each on an object of its own.
  bool pure = false;
};

// Every member in the published interface order.
QOR_API const std::vector<Member>& members();
// The member of that name (case-insensitive), or nullptr.
QOR_API const Member* find(TextView name);
// The dispatch id of a name; error 438 when there is none.
QOR_API int32_t dispatchId(TextView name);

// Calls a member by name. args holds the caller's arguments in order; a
// Missing value stands for an omitted one. After the call every by-reference
// argument holds what the member left in it. Errors: 438 unknown name, 449 a
// required argument missing, 450 too many arguments, and the conversion errors
// (13, 6, 94) of the arguments, besides the member's own.
QOR_API Variant call(Cl_QOR& object, TextView name, std::span<Variant> args);
QOR_API Variant call(Cl_QOR& object, const Member& member, std::span<Variant> args);
// The same call, with an automation error (the member's or the arguments')
// handed back instead of thrown, so a caller that answers many calls pays for
// an error about what it pays for a result. Other exceptions still propagate.
QOR_API std::optional<AutomationError> tryCall(Cl_QOR& object, const Member& member,
                                               std::span<Variant> args, Variant& result);
// An error a call handed back: its number and its description, kept only
// when it is not the number's standard one (errorDescription).
struct CallError {
  int32_t number = 0;
  bool standard = true;
  std::string custom;  // the description when not standard
  std::string_view description() const { return standard ? errorDescription(number) : custom; }
};
// The same again for a caller that answers call after call: true with the
// result, or false with the error in `error`, which the caller keeps from
// one call to the next (an error with the standard description then costs
// no allocation at all).
QOR_API bool tryCall(Cl_QOR& object, const Member& member, std::span<Variant> args,
                     Variant& result, CallError& error);

// "Name(ByRef S As Variant, ...) As String", for listings.
QOR_API Text signature(const Member& m);
QOR_API const char* typeName(Type t);

// ------------------------------------------------------------------ Col_QOR

// A member of _Col_QOR, called by name as those of Cl_QOR are: the same
// coercions, defaults and errors (438, 449, 450, 13, 6, 94), besides the
// collection's own (457, 5, 9). Item is the default member (dispatch id 0)
// and NewEnum the enumerator (-4). An item, a Cl_QOR, is given as a
// UtilityObject; NewEnum gives the items in order as an array from 0, the
// snapshot a for-each loop walks.
struct CollectionMember {
  const char16_t* name;
  int32_t dispid;
  bool property;               // published as a property get (Item, Count, NewEnum)
  Type result;
  const char16_t* resultClass;  // u"Cl_QOR" for an item, else nullptr
  std::vector<Param> params;
  Variant (*invoke)(Col_QOR&, Args&);
  const char* doc = "";
};

// The members of _Col_QOR in the published order.
QOR_API const std::vector<CollectionMember>& collectionMembers();
// The member of that name (case-insensitive), or nullptr.
QOR_API const CollectionMember* findCollectionMember(TextView name);
QOR_API Variant call(Col_QOR& collection, TextView name, std::span<Variant> args);
QOR_API bool tryCall(Col_QOR& collection, const CollectionMember& member, std::span<Variant> args,
                     Variant& result, CallError& error);
// "Add(ByRef DlF_DatMask As Object, Optional ByRef sKey As String = \"\") As Cl_QOR".
QOR_API Text signature(const CollectionMember& m);

// A Cl_QOR as the object a variant holds: its members reached by name through
// the dispatcher. get(name) reads a property or calls a member without
// arguments (get(name, &index) with that one), put(name, value) assigns a
// property, call(name, args) calls a member with write-backs into args.
class QOR_API UtilityObject : public HostObject {
 public:
  explicit UtilityObject(std::shared_ptr<Cl_QOR> object) : object_(std::move(object)) {}
  Variant get(TextView name, const Variant* index = nullptr) override;
  void put(TextView name, const Variant& value, const Variant* index = nullptr) override;
  Variant call(TextView name, std::span<Variant> args) override;
  const std::shared_ptr<Cl_QOR>& object() const { return object_; }

 private:
  std::shared_ptr<Cl_QOR> object_;
};

// The Cl_QOR a variant holds as a UtilityObject, or nullptr.
QOR_API std::shared_ptr<Cl_QOR> utilityObjectOf(const Variant& v);

}  // namespace qor::dispatch
