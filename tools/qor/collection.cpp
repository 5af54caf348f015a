/*
 * Runs the batch's collection calls. A name is looked up in one table without regard to case, and
 * the entry found then selects the branch that checks the arguments and works on the collection.
 * That collection lives as long as its BatchCollection, so an item added by one call is there for
 * later ones. Automation errors raised on the way come back as a return value.
 */
#include "collection.h"

namespace qor::tool {

namespace {

// Each name here needs its own branch in call(), except Col_QOR.NewEnum: the last branch takes
// whatever the others did not match.
constexpr CollectionMember kMembers[] = {
    {u"Col_QOR.Add",
     u"Col_QOR.Add(ByRef DlF_DatMask As Object, Optional ByRef sKey As String = \"\") As Cl_QOR",
     "Adds a new Cl_QOR holding DlF_DatMask to the batch's collection, under sKey unless it is "
     "empty."},
    {u"Col_QOR.Item", u"Col_QOR.Item(ByRef vntIndexKey As Variant) As Cl_QOR (property)",
     "The item of the batch's collection at a position (from 1) or under a key (a text)."},
    {u"Col_QOR.Count", u"Col_QOR.Count As Long (property)",
     "The number of items in the batch's collection."},
    {u"Col_QOR.Remove", u"Col_QOR.Remove(ByRef vntIndexKey As Variant)",
     "Takes the item at a position or under a key out of the batch's collection."},
    {u"Col_QOR.NewEnum", u"Col_QOR.NewEnum As Variant (property)",
     "The items of the batch's collection in order."},
};

// An item as the batch shows it: its two object properties.
Variant shown(const Col_QOR::Item_& item) {
  auto bag = std::make_shared<PropertyBag>();
  bag->set(u"DlF_DatMask", Variant(item->DlF_DatMask()));
  bag->set(u"DlF_TimMask", Variant(item->DlF_TimMask()));
  return Variant(Variant::Object(std::move(bag)));
}

// The arguments as the interface takes them: `required` of them, then
// `optional` more; 449 for a required one left out, 450 for too many.
void count(std::span<Variant> args, size_t required, size_t optional) {
  // Values marked Missing count too: three arguments to Add give 3 > 1 + 1, so 450, even if the
  // third was left out.
  if (args.size() > required + optional) raise(kWrongArgCount);
  // The size is tested first, so a short list is never read past its end; afterwards the caller
  // may index the required arguments.
  for (size_t i = 0; i < required; ++i)
    if (i >= args.size() || args[i].isMissing()) raise(kArgNotOptional);
}

}  // namespace

std::span<const CollectionMember> collectionMembers() { return kMembers; }

const CollectionMember* findCollectionMember(TextView name) {
  const Text wanted = lower(name);
  for (const CollectionMember& m : kMembers)
    if (lower(m.name) == wanted) return &m;
  return nullptr;
}

std::optional<AutomationError> BatchCollection::call(const CollectionMember& member,
                                                     std::span<Variant> args, Variant& result) {
  try {
    // The table's own spelling, so exact comparison is enough below.
    const TextView name = member.name;
    if (name == u"Col_QOR.Add") {
      count(args, 1, 1);
      // An object parameter takes an object or the empty reference only.
      if (!args[0].isObject()) raise(kTypeMismatch);
      // Converted before Add runs, so a key that fails to convert adds nothing.
      const Text key = args.size() > 1 && !args[1].isMissing() ? toText(args[1]) : Text();
      result = shown(col_.Add(args[0].as<Variant::Object>(), key));
    } else if (name == u"Col_QOR.Item") {
      count(args, 1, 0);
      result = shown(col_.Item(args[0]));
    } else if (name == u"Col_QOR.Count") {
      count(args, 0, 0);
      result = Variant(col_.Count());
    } else if (name == u"Col_QOR.Remove") {
      count(args, 1, 0);
      col_.Remove(args[0]);
      result = Variant();
    } else {
      count(args, 0, 0);
      std::vector<Variant> items;
      for (const auto& item : col_.NewEnum()) items.push_back(shown(item));
      result = Variant(SafeArray::vector(0, std::move(items)));
    }
  } catch (const AutomationError& e) {
    // Other exceptions pass through to the caller.
    return e;
  }
  return std::nullopt;
}

}  // namespace qor::tool
