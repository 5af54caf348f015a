// Where the registry of a prefix lives: one name, for the store and for the
// readers that only look whether it was made.
#pragma once

#include <string>

namespace qor {

inline std::string registryDatabasePath(const std::string& prefixFolder) {
  return prefixFolder + "/registry.db";
}

}  // namespace qor
