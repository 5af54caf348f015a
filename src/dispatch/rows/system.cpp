#include "dispatch/rows.h"

namespace qor::dispatch {

Rows systemRows() {
  return {
  };
}

}  // namespace qor::dispatch
