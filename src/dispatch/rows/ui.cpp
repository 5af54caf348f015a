#include "dispatch/rows.h"

namespace qor::dispatch {

Rows uiRows() {
  return {
  };
}

}  // namespace qor::dispatch
