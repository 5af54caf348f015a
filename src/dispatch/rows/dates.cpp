#include "dispatch/rows.h"

namespace qor::dispatch {

Rows datesRows() {
  return {
  };
}

}  // namespace qor::dispatch
