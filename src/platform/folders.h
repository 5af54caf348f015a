// The folder test the platform services share.
#pragma once

#include <string>

namespace qor {

// Whether a host path names a folder (following links).
bool isFolder(const std::string& path);

}  // namespace qor
