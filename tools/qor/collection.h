// The batch's Col_QOR: one collection for the whole batch, its members (the
// library's, called by name) named "Col_QOR.Add", "Col_QOR.Item",
// "Col_QOR.Count", "Col_QOR.Remove" and "Col_QOR.NewEnum" (in any case). A
// Cl_QOR item is answered as an object tag holding its two object
// properties, {"$":"object","props":{"DlF_DatMask":...,"DlF_TimMask":...}};
// NewEnum answers the items in order as an array of those tags.
#pragma once

#include <span>

#include "qor/col_qor.h"
#include "qor/dispatch.h"

namespace qor::tool {

struct CollectionMember {
  const char16_t* name;       // "Col_QOR.Add"
  const char16_t* signature;  // as --list prints it
  const char* doc;            // as --help NAME prints it
  const dispatch::CollectionMember* member;
};

// The members in slot order, for --list and --help.
std::span<const CollectionMember> collectionMembers();
// The member of that name (without regard to case), or nullptr; `bare`: the
// name may also be given without "Col_QOR.".
const CollectionMember* findCollectionMember(TextView name, bool bare = false);

class BatchCollection {
 public:
  explicit BatchCollection(Platform& platform) : col_(platform) {}

  // Calls a member found by findCollectionMember with the arguments of the
  // line (a Missing value stands for one left out): true with the result
  // as the batch shows it, or false with the error.
  bool call(const CollectionMember& member, std::span<Variant> args, Variant& result,
            dispatch::CallError& error);
  Col_QOR& collection() { return col_; }

 private:
  Col_QOR col_;
};

}  // namespace qor::tool
