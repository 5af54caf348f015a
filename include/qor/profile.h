// The private-profile (INI) functions and their implementation over real files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "qor/export.h"
#include "qor/text.h"

namespace qor {

class Platform;

// The private-profile (INI) functions of the 8-bit interface: texts cross in
// the ANSI code page and end at their first NUL. Sections and keys compare
// without case; names and values are read trimmed of blanks and tabs, and a
// value in matching quotes without them.
class QOR_API Profile {
 public:
  virtual ~Profile() = default;
  // Copies at most capacity - 1 characters of the value into `out` and
  // returns how many; the fallback (without its trailing blanks) when the
  // file, the section or the key is missing. A missing section (nullopt)
  // lists the file's sections, a missing key the section's keys, each name
  // ended by NUL and the list by one more (cut to capacity - 2 when long).
  virtual int32_t getString(std::optional<TextView> section, std::optional<TextView> key,
                            TextView fallback, Text& out, int32_t capacity,
                            TextView fileName) = 0;
  // Nonzero when stored. A missing key removes the whole section, a missing
  // value the key. The file, the section and the key are created as needed.
  virtual int32_t writeString(std::optional<TextView> section, std::optional<TextView> key,
                              std::optional<TextView> value, TextView fileName) = 0;
};

// INI files on the real file system. A bare file name (no folder) is in the
// prefix's Windows folder (Platform::windowsFolder). Files without a byte-order mark are
// Windows-1252; a UTF-8 or UTF-16 mark is kept as found. Every write takes an
// exclusive lock on the file, writes the new version to a temporary file in
// the same folder, flushes it and renames it over the old one: a reader sees
// the old or the new version, never a part, and two writers in different
// processes never lose each other's update. Comment and other lines are kept;
// every line is written with CR LF. Names with "=", "[", "]" or line breaks
// that would change the file's structure are refused (result 0).
class QOR_API FileProfile : public Profile {
 public:
  explicit FileProfile(Platform& platform) : platform_(&platform) {}
  FileProfile(const FileProfile&) = delete;
  FileProfile& operator=(const FileProfile&) = delete;

  int32_t getString(std::optional<TextView> section, std::optional<TextView> key,
                    TextView fallback, Text& out, int32_t capacity, TextView fileName) override;
  int32_t writeString(std::optional<TextView> section, std::optional<TextView> key,
                      std::optional<TextView> value, TextView fileName) override;
  // The host path of a profile file name.
  std::string filePath(TextView fileName);

 private:
  Platform* platform_;
};

}  // namespace qor
