#include "dispatch/rows.h"

namespace qor::dispatch {

Rows validationRows() {
  return {
  };
}

}  // namespace qor::dispatch
