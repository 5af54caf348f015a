// The member table against the published interface: published_signatures.txt,
// beside this file, holds one line per member of _Cl_QOR in slot order, as
// dispatch::signature() prints it. A member's line index is its slot, so its
// dispatch id is 0x60030000 plus that index.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "dispatch/rows.h"
#include "qor/dispatch.h"

using namespace qor;

namespace {

constexpr int32_t kFirstDispid = 0x60030000;

std::string listingPath() {
  std::string here = __FILE__;
  return here.substr(0, here.find_last_of('/') + 1) + "published_signatures.txt";
}

// The listing's lines; the file is ASCII.
const std::vector<Text>& listing() {
  static const std::vector<Text> lines = [] {
    std::vector<Text> out;
    std::ifstream in(listingPath());
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.emplace_back(line.begin(), line.end());
    return out;
  }();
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
  size_t built = 0;
  for (const auto& m : dispatch::members()) {
    size_t slot = static_cast<size_t>(m.dispid - kFirstDispid);
    ASSERT_LT(slot, lines.size()) << narrow(m.name) << " is not a published member";
    EXPECT_EQ(narrow(nameOf(lines[slot])), narrow(m.name)) << "dispatch id " << std::hex << m.dispid;
    EXPECT_EQ(narrow(dispatch::signature(m)), narrow(lines[slot]));
    ++built;
  }
  std::cout << "[   INFO   ] " << built << " of " << lines.size() << " published members built, "
            << lines.size() - built << " not yet\n";
}

}  // namespace
