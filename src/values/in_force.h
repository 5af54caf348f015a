// The settings in force on this thread, for the dispatcher, which puts the
// called object's in force for every call: a scope of two stores, inline.
#pragma once

#include "qor/regional.h"

namespace qor {

// The settings of the object whose call runs on this thread, else the
// process's. Initial-exec: one load from the thread's block, also in the
// shared library, since every conversion reads it.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local Settings* t_inForce;

class InForce {
 public:
  explicit InForce(Settings& s) : previous_(t_inForce) { t_inForce = &s; }
  ~InForce() { t_inForce = previous_; }
  InForce(const InForce&) = delete;
  InForce& operator=(const InForce&) = delete;

 private:
  Settings* previous_;
};

}  // namespace qor
