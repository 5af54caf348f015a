// .reg files, as the registry editor reads and writes them.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "qor/export.h"
#include "qor/registry.h"
#include "qor/text.h"

namespace qor {

// .reg files, in the "Windows Registry Editor Version 5.00" form (strings,
// "hex(2)" and "hex(7)" data in UTF-16) and the "REGEDIT4" form (the same in
// the ANSI code page).
enum class RegFileFormat { Version5, Regedit4 };

// A .reg file that could not be read: the line and what is wrong with it.
class QOR_API RegFileError : public std::runtime_error {
 public:
  RegFileError(int line, const std::string& what);
  int line() const noexcept { return line_; }

 private:
  int line_;
};

// Applies a .reg file given as its bytes: UTF-16 (little or big endian) with
// its byte-order mark, UTF-8, or Windows-1252. The whole file is read before
// anything is written: a file with an error changes nothing (RegFileError).
// "[-KEY]" deletes a key with everything under it, "name"=- a value.
QOR_API void importRegFile(Registry& registry, std::string_view bytes);
// Told, as an import writes, of each key it writes or deletes: the keys so
// far, and how many of the file's changes (keys and values) are applied out
// of all of them. For a progress line on a long import.
using RegImportObserver = std::function<void(size_t keys, size_t applied, size_t changes)>;
QOR_API void importRegFile(Registry& registry, std::string_view bytes, const RegImportObserver& observer);
// The key named by a full path and everything under it, as regedit writes it:
// the header, each key with its values in their order and then its sub-keys
// in name order, lines ended by CR LF, long hex data folded at 80 columns.
// kRegNotFound (as RegFileError with line 0) when the key is missing.
QOR_API Text exportRegFile(Registry& registry, TextView keyPath, RegFileFormat format);
// A .reg text as a file keeps it: UTF-16LE with its byte-order mark for the
// 5.00 form, Windows-1252 for REGEDIT4.
QOR_API std::string regFileBytes(TextView text, RegFileFormat format);

}  // namespace qor
