#include "dispatch/rows.h"

namespace qor::dispatch {

Rows binaryRows() {
  return {
  };
}

}  // namespace qor::dispatch
