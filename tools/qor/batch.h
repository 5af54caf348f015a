// Batch mode: JSON Lines calls on standard input, one answer line each.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collection.h"
#include "json.h"
#include "progress.h"
#include "qor/cl_qor.h"
#include "qor/dispatch.h"
#include "tool_platform.h"

namespace qor::tool {

// Answers one call line after another on one object, keeping its buffers from
// line to line.
class Answerer {
 public:
  // `collectionOnly`: the calls are those of a Col_QOR object, its members
  // named with or without "Col_QOR.".
  Answerer(Cl_QOR& object, ToolPlatform& platform, bool collectionOnly = false)
      : object_(object), platform_(platform), collection_(platform), collectionOnly_(collectionOnly) {}

  // Appends the answer (without its line end) to one input line;
  // `padded`: kJsonPadding bytes after the line may be read.
  void answer(std::string_view line, std::string& out, bool padded = false);
  // Appends the answer to a line that could not be read at all: error
  // `number` with that description, marked "unreadable".
  static void refuse(int32_t number, std::string_view description, std::string& out);
  // Gives back the memory of an unusually long line.
  void trim();
  // The batch's one collection.
  Col_QOR& collection() { return collection_.collection(); }

 private:
  void answerOrThrow(std::string_view line, std::string& out, bool padded);

  Cl_QOR& object_;
  ToolPlatform& platform_;
  BatchCollection collection_;  // the one Col_QOR of the batch
  bool collectionOnly_;
  JsonDocument call_;
  JsonDocument rest_;  // an argument past those a member can take
  Text name_;
  // The arguments of the line are the first argc_; the others are kept from
  // earlier lines, so that their storage is used again.
  std::vector<Variant> args_;
  size_t argc_ = 0;
  dispatch::CallError error_;  // of the last call that failed, kept to reuse its storage
  bool called_ = false;  // whether the line got as far as the call
};

// The answer line to one input line, for a caller with one line.
std::string answerLine(Cl_QOR& object, ToolPlatform& platform, std::string_view line);

// Reads calls from `in` to its end and writes each answer to `out`, sending
// the answers as soon as no more input is waiting. 0, or 1 when the input
// could not be read or the answers could not be written (said on standard
// error).
int runBatch(Cl_QOR& object, ToolPlatform& platform, int in = 0, int out = 1);

// One input of a batch: a descriptor open for reading and the name its read
// errors give (empty: standard input, "the calls").
struct BatchInput {
  int fd;
  std::string name;
};
// The same over several inputs in order, each a whole (a byte order mark may
// begin it, its last line ends with it); the first that cannot be read ends
// the batch. `progress`, when given, is told of every answer. With `jobs`
// above 1 the calls of pure members are answered on that many threads
// besides this one, and the answers are those of one thread, byte for byte:
// a call of any other member is answered on `object` once every call before
// it is, and before any after it.
int runBatch(Cl_QOR& object, ToolPlatform& platform, std::span<const BatchInput> inputs, int out,
             Progress* progress, unsigned jobs = 1);
// The threads --jobs asks for: 0 is one for each core the process may use.
unsigned batchThreads(unsigned jobs);

}  // namespace qor::tool
