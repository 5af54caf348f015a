#include <cstdlib>
#include <mutex>
#include <optional>

#include "qor/automation.h"

namespace qor {

namespace {

const Regional kItaly{"it-IT", u',', u'.', DateOrder::DMY, u'/', u':', true, true, true, true, u"", u""};
const Regional kUnitedStates{"en-US", u'.', u',', DateOrder::MDY, u'/', u':', false, false, false, false,
                             u"AM", u"PM"};

// A POSIX locale name such as "it_IT.UTF-8" or "en_US" to a preset; C and
// POSIX (and names we have no preset for) give nullptr.
const Regional* fromPosixLocale(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return nullptr;
  if (name.starts_with("it")) return &kItaly;
  if (name.starts_with("en_US")) return &kUnitedStates;
  return nullptr;
}

const char* firstEnv(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const char* v = std::getenv(n);
    if (v && *v) return v;
  }
  return nullptr;
}

const Regional& fromEnvironment() {
  if (const char* q = std::getenv("QOR_REGIONAL"); q && *q)
    if (const Regional* r = regionalPreset(q)) return *r;
  if (const char* l = firstEnv({"LC_ALL", "LC_NUMERIC", "LANG"}))
    if (const Regional* r = fromPosixLocale(l)) return *r;
  return kItaly;
}

// The setting made by the host, if any. Members read it on every conversion,
// so it is a plain pointer after the first look at the environment.
std::optional<Regional> g_host;
// Null means that the settings have yet to be looked up. Otherwise it points into g_host or
// g_environment.
const Regional* g_current = nullptr;

}  // namespace

const Regional* regionalPreset(std::string_view name) {
  if (name == "it-IT" || name == "it_IT") return &kItaly;
  if (name == "en-US" || name == "en_US") return &kUnitedStates;
  return nullptr;
}

const Regional& regional() {
  // The environment is read only while nothing is in force, so a later change to its variables has
  // no effect until resetRegional.
  if (!g_current) g_current = &fromEnvironment();
  return *g_current;
}

void setRegional(const Regional& r) {
  // Keeps its own copy, so the caller's object may go away. The pointer is set afterwards, once
  // the value is in place.
  g_host = r;
  g_current = &*g_host;
}

void resetRegional() {
  g_host.reset();
  // Must be cleared along with g_host, since it may point into it. The next call to regional()
  // then looks at the environment afresh.
  g_current = nullptr;
}

}  // namespace qor
