#include "dispatch/rows.h"

namespace qor::dispatch {

Rows pipesRows() {
  return {
  };
}

}  // namespace qor::dispatch
