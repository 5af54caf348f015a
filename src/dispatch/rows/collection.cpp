/*
 * Lists the Col_QOR members with the function that calls each one, their types taken from the
 * member pointers.
 */
#include "dispatch/rows.h"

namespace qor::dispatch {

std::vector<CollectionEntry> collectionRows() {
  // NewEnum's items are gathered into an array that starts at 0, while Item counts positions from
  // 1, so the first item is index 0 in one and 1 in the other.
  return {
      collectionRow<&Col_QOR::Add>(
          u"Add", "Adds a new Cl_QOR holding DlF_DatMask to the collection, under sKey unless it is empty.",
          false, ref(u"DlF_DatMask"), opt(ref(u"sKey"), u"")),
      collectionRow<&Col_QOR::Item>(
          u"Item", "The item of the collection at a position (from 1) or under a key (a text).", true,
          ref(u"vntIndexKey")),
      collectionRow<&Col_QOR::Count>(u"Count", "The number of items in the collection.", true),
      collectionRow<&Col_QOR::Remove>(
          u"Remove", "Takes the item at a position or under a key out of the collection.", false,
          ref(u"vntIndexKey")),
      collectionRow<&Col_QOR::NewEnum>(u"NewEnum", "The items of the collection in order.", true),
  };
}

}  // namespace qor::dispatch
