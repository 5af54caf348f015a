// What a host in another language holds for one object: a Cl_QOR or a
// Col_QOR on a platform of its own that records the user interface (message
// boxes answered with their safe button), as qor --batch runs members, and
// the batch's line answerer over them. The C ABI and the Python package are
// built on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qor/cl_qor.h"
#include "qor/col_qor.h"
#include "tools/qor/batch.h"
#include "tools/qor/heap.h"
#include "tools/qor/tool_platform.h"

namespace qor::bindings {

// The clock of every object the bindings make: pinned (as the tool's
// --today) or, with nullopt, the system's. Pinning also installs it as the
// process's current platform, so that the conversions that read the clock
// see the same day.
void setToday(std::optional<double> serial);
// "YYYY-MM-DDTHH:MM:SS" as --today reads it; nullopt when it is not one.
std::optional<double> todayOf(std::string_view iso);
// As --regional: false with the reason when the text cannot be read (the
// settings are then unchanged).
bool setRegionalText(std::string_view text, std::string* problem = nullptr);

class BindingPlatform : public tool::ToolPlatform {
 public:
  BindingPlatform() : ToolPlatform(true) {}
  double now() override;
};

class Session {
 public:
  // The first one fixes the allocator's thresholds, as the tool does (a host
  // passing long texts would otherwise fault in fresh pages on every call).
  explicit Session(bool collection) : object_(platform_), answerer_(object_, platform_, collection),
                                      collection_(collection) {
    tool::keepLargeBlocks();
  }

  bool isCollection() const { return collection_; }
  Cl_QOR& object() { return object_; }
  Col_QOR& collection() { return answerer_.collection(); }
  BindingPlatform& platform() { return platform_; }
  // Appends the batch's answer to one line (nothing for a blank line).
  void answer(std::string_view line, std::string& out);
  // Appends the answers to the lines of `text`, each with its line end, as
  // qor --batch writes them for that text; `first`: the text begins the
  // input, so a byte order mark before its first line is ignored.
  void answerLines(std::string_view text, bool first, std::string& out);

 private:
  BindingPlatform platform_;
  Cl_QOR object_;
  tool::Answerer answerer_;
  bool collection_;
};

}  // namespace qor::bindings
