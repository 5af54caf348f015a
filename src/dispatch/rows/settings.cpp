#include "dispatch/rows.h"

namespace qor::dispatch {

Rows settingsRows() {
  return {
  };
}

}  // namespace qor::dispatch
