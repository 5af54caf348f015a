// Every family's rows, gathered once for the registry. A new family adds its
// rows file under rows/ and one line here.
#include "dispatch/rows.h"

namespace qor::dispatch {

Rows allRows() {
  Rows all;
  for (Rows (*family)() : {frameRows, textRows, numbersRows, datesRows, pipesRows, binaryRows,
                           validationRows, settingsRows, systemRows, uiRows}) {
    Rows rows = family();
    all.insert(all.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  return all;
}

}  // namespace qor::dispatch
