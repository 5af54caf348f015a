// The tool's JSON reader and the variants it stands for, on arbitrary bytes.
// A text is either refused with a JsonError or read; a value read, written
// back and read again is the same variant, and writing that one again gives
// the same JSON.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "qor/automation.h"
#include "qor/host.h"
#include "tools/qor/json.h"
#include "tools/qor/values.h"

namespace {

[[noreturn]] void violated(const char* what, const std::string& detail = {}) {
  std::fprintf(stderr, "property violated: %s %s\n", what, detail.c_str());
  __builtin_trap();
}

// Same kind and value all the way down. Variant::sameAs compares objects by
// identity; a property bag read twice is two objects, compared here by their
// properties.
bool same(const qor::Variant& a, const qor::Variant& b);

bool sameArray(const qor::SafeArray& a, const qor::SafeArray& b) {
  if (a.elementType() != b.elementType() || a.bounds() != b.bounds() ||
      a.data().size() != b.data().size())
    return false;
  for (size_t i = 0; i < a.data().size(); ++i)
    if (!same(a.data()[i], b.data()[i])) return false;
  return true;
}

bool same(const qor::Variant& a, const qor::Variant& b) {
  if (a.isArray() && b.isArray()) return sameArray(a.array(), b.array());
  if (a.isObject() && b.isObject()) {
    const auto& x = a.as<qor::Variant::Object>();
    const auto& y = b.as<qor::Variant::Object>();
    if (!x || !y) return !x && !y;
    const auto* bx = dynamic_cast<const qor::PropertyBag*>(x.get());
    const auto* by = dynamic_cast<const qor::PropertyBag*>(y.get());
    if (!bx || !by) return false;
    const auto px = bx->properties();
    const auto py = by->properties();
    if (px.size() != py.size()) return false;
    for (size_t i = 0; i < px.size(); ++i)
      if (px[i].first != py[i].first || !same(px[i].second, py[i].second)) return false;
    return true;
  }
  return a.sameAs(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  qor::Variant first;
  try {
    first = qor::tool::fromJson(qor::tool::parseJson(input));
  } catch (const qor::tool::JsonError&) {
    return 0;
  } catch (const std::exception& e) {
    violated("reading threw something other than JsonError:", e.what());
  }

  std::string written;
  try {
    written = qor::tool::jsonOf(first);
  } catch (const std::exception& e) {
    violated("writing threw:", e.what());
  }

  qor::Variant second;
  try {
    second = qor::tool::fromJson(qor::tool::parseJson(written));
  } catch (const std::exception& e) {
    violated("the written form does not read back:", written + " (" + e.what() + ")");
  }
  if (!same(first, second)) violated("read back as another variant:", written);
  if (qor::tool::jsonOf(second) != written) violated("written twice differently:", written);
  return 0;
}
