// The member table against the published interface: published_signatures.txt,
// beside this file, holds one line per member of _Cl_QOR in slot order, as
// dispatch::signature() prints it. A member's line index is its slot, so its
// dispatch id is 0x60030000 plus that index. published_collection.txt holds
// the members of _Col_QOR the same way, as the tool lists them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "dispatch/rows.h"
#include "qor/dispatch.h"
#include "tools/qor/collection.h"

using namespace qor;

namespace {

constexpr int32_t kFirstDispid = 0x60030000;

std::string listingPath(const char* name = "published_signatures.txt") {
  std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/') + 1) + name;
}

// A listing's lines; the files are ASCII.
std::vector<Text> readListing(const std::string& path) {
  std::vector<Text> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.emplace_back(line.begin(), line.end());
  return out;
}

const std::vector<Text>& listing() {
  static const std::vector<Text> lines = readListing(listingPath());
  return lines;
}

// The member name that starts a line: up to "(" or " As ".
Text nameOf(const Text& line) {
  size_t end = line.find_first_of(u"( ");
  return line.substr(0, end);
}

std::string narrow(const Text& t) { return std::string(t.begin(), t.end()); }

TEST(PublishedSignatures, ListingNamesAreTheInterfaceOrder) {
  const auto& lines = listing();
  ASSERT_FALSE(lines.empty()) << "cannot read " << listingPath();
  const auto& order = dispatch::interfaceOrder();
  ASSERT_EQ(lines.size(), order.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(narrow(nameOf(lines[i])), narrow(Text(order[i]))) << "slot " << i;
}

TEST(PublishedSignatures, EveryBuiltMemberHasItsPublishedSlotAndSignature) {
  const auto& lines = listing();
  ASSERT_FALSE(lines.empty()) << "cannot read " << listingPath();
  std::vector<bool> built(lines.size());
  for (const auto& m : dispatch::members()) {
    size_t slot = static_cast<size_t>(m.dispid - kFirstDispid);
    ASSERT_LT(slot, lines.size()) << narrow(m.name) << " is not a published member";
    EXPECT_EQ(narrow(nameOf(lines[slot])), narrow(m.name)) << "dispatch id " << std::hex << m.dispid;
    EXPECT_EQ(narrow(dispatch::signature(m)), narrow(lines[slot]));
    built[slot] = true;
  }
  for (size_t slot = 0; slot < lines.size(); ++slot)
    EXPECT_TRUE(built[slot]) << narrow(lines[slot]) << " is published but not built";
}

// Every member of the collection, in slot order with its signature, is one
// the tool calls by name.
TEST(PublishedSignatures, EveryCollectionMemberIsBuilt) {
  const std::vector<Text> lines = readListing(listingPath("published_collection.txt"));
  ASSERT_FALSE(lines.empty()) << "cannot read " << listingPath("published_collection.txt");
  const auto built = tool::collectionMembers();
  for (size_t slot = 0; slot < lines.size(); ++slot) {
    const Text name = u"Col_QOR." + nameOf(lines[slot]);
    const tool::CollectionMember* m = tool::findCollectionMember(name);
    ASSERT_NE(m, nullptr) << narrow(lines[slot]) << " is published but not built";
    EXPECT_EQ(narrow(Text(m->signature)), "Col_QOR." + narrow(lines[slot]));
    ASSERT_LT(slot, built.size());
    EXPECT_EQ(built[slot].name, m->name) << "slot " << slot;
  }
  EXPECT_EQ(built.size(), lines.size());
}

}  // namespace
