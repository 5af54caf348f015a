#include "batch.h"

#include <cstdio>
#include <iostream>
#include <new>
#include <vector>

#include "qor/dispatch.h"
#include "values.h"

namespace qor::tool {

namespace {

void writeError(std::string& out, int32_t number, std::string_view description) {
  out += "{\"error\":{\"number\":";
  out += std::to_string(number);
  out += ",\"description\":";
  writeJsonString(out, description);
  out += "}";
}

void writeList(std::string& out, const std::vector<Variant>& values) {
  out += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ',';
    writeVariant(out, values[i]);
  }
  out += ']';
}

bool blank(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

std::string answerLine(Cl_QOR& object, ToolPlatform& platform, std::string_view line) {
  std::string out;
  Text name;
  std::vector<Variant> args;
  try {
    Json call = parseJson(line);
    if (call.kind != Json::Kind::Array || call.items.empty() ||
        call.items[0].kind != Json::Kind::String)
      throw JsonError("a call is a JSON array [\"Name\", arg, ...]");
    name = std::move(call.items[0].string);
    args.reserve(call.items.size() - 1);
    for (size_t i = 1; i < call.items.size(); ++i) {
      try {
        args.push_back(fromJson(call.items[i]));
      } catch (const JsonError& e) {
        throw JsonError("argument " + std::to_string(i) + ": " + e.what());
      }
    }
  } catch (const JsonError& e) {
    writeError(out, kInvalidCall, e.what());
    out += ",\"byref\":[]}";
    return out;
  }

  platform.takeEvents();
  try {
    Variant result = dispatch::call(object, name, args);
    out += "{\"result\":";
    writeVariant(out, result);
  } catch (const AutomationError& e) {
    writeError(out, e.number(), e.description());
  } catch (const std::bad_alloc&) {
    writeError(out, kOutOfMemory, errorDescription(kOutOfMemory));
  } catch (const std::exception& e) {
    // A fault of the library, not of the call: say so and go on.
    writeError(out, 51, std::string("Internal error: ") + e.what());
  }
  out += ",\"byref\":";
  writeList(out, args);
  const std::vector<std::string> events = platform.takeEvents();
  if (!events.empty()) {
    out += ",\"ui\":[";
    for (size_t i = 0; i < events.size(); ++i) {
      if (i) out += ',';
      out += events[i];
    }
    out += ']';
  }
  out += '}';
  return out;
}

int runBatch(Cl_QOR& object, ToolPlatform& platform) {
  std::ios::sync_with_stdio(false);
  std::string line;
  bool first = true;
  while (std::getline(std::cin, line)) {
    std::string_view text = line;
    if (first && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    first = false;
    if (blank(text)) continue;
    std::string answer = answerLine(object, platform, text);
    answer += '\n';
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fflush(stdout);
  }
  return std::ferror(stdout) ? 1 : 0;
}

}  // namespace qor::tool
