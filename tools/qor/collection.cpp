/*
 * Presents the library's Col_QOR members to the batch under prefixed names. A table built on first
 * use pairs each library member with its batch texts, in the library's order, and both the listing
 * and the lookup by name read it. A call goes through the entry's pointer to the library's member,
 * and Cl_QOR objects in its result are then replaced by property bags.
 */
#include "collection.h"

#include <string>
#include <vector>

namespace qor::tool {

namespace {

constexpr TextView kPrefix = u"Col_QOR.";

// The library's members under the batch's names; their help speaks of the
// batch's one collection.
struct Listing {
  std::vector<Text> names, signatures;
  std::vector<std::string> docs;
  std::vector<CollectionMember> members;

  Listing() {
    const auto& all = dispatch::collectionMembers();
    for (const dispatch::CollectionMember& m : all) {
      names.push_back(Text(kPrefix) + m.name);
      signatures.push_back(Text(kPrefix) + dispatch::signature(m));
      std::string doc = m.doc;
      if (const size_t at = doc.find("the collection"); at != std::string::npos)
        doc.replace(at, 3, "the batch's");
      docs.push_back(std::move(doc));
    }
    // Pointers are taken only once the vectors are full, since growth moves the strings and would
    // leave earlier pointers dangling.
    for (size_t i = 0; i < all.size(); ++i)
      members.push_back({names[i].c_str(), signatures[i].c_str(), docs[i].c_str(), &all[i]});
  }
};

const Listing& listing() {
  static const Listing l;
  return l;
}

// An item as the batch shows it: its two object properties.
Variant shown(const Cl_QOR& item) {
  auto bag = std::make_shared<PropertyBag>();
  bag->set(u"DlF_DatMask", Variant(item.DlF_DatMask()));
  bag->set(u"DlF_TimMask", Variant(item.DlF_TimMask()));
  return Variant(Variant::Object(std::move(bag)));
}

}  // namespace

std::span<const CollectionMember> collectionMembers() { return listing().members; }

const CollectionMember* findCollectionMember(TextView name, bool bare) {
  // The name must go on past the prefix, so "Col_QOR." alone is not stripped.
  if (name.size() > kPrefix.size() && lower(name.substr(0, kPrefix.size())) == lower(kPrefix))
    name.remove_prefix(kPrefix.size());
  else if (!bare)
    return nullptr;
  const dispatch::CollectionMember* m = dispatch::findCollectionMember(name);
  // The distance from the start of the library's array is the index here too: its third member
  // gives 2.
  return m ? &listing().members[static_cast<size_t>(m - dispatch::collectionMembers().data())] : nullptr;
}

bool BatchCollection::call(const CollectionMember& member, std::span<Variant> args, Variant& result,
                           dispatch::CallError& error) {
  if (!dispatch::tryCall(col_, *member.member, args, result, error)) return false;
  if (const auto item = dispatch::utilityObjectOf(result)) {
    result = shown(*item);
  } else if (result.isArray()) {
    for (Variant& v : result.array().data())
      if (const auto item = dispatch::utilityObjectOf(v)) v = shown(*item);
  }
  return true;
}

}  // namespace qor::tool
