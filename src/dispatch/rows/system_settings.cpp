/*
 * Describes the debug log and the system version members of Cl_QOR as dispatch rows, without
 * calling them.
 */
#include "dispatch/rows.h"

namespace qor::dispatch {

Rows systemSettingsRows() {
  // T_File and HasFullPath are read together: T_File app gives c:\app_Dbg.LOG while HasFullPath is
  // false, but is the whole path when it is true.
  return {
      // ---------------------------------------------------------- system: debug log
      row<&Cl_QOR::Dbg_Log>(u"Dbg_Log", "Appends Txt_Log as a line (stamped when it begins with \u00a7) to the log c:\\<T_File>_Dbg.LOG or the full path T_File; B_First starts it afresh.", ref(u"Txt_Log"), opt(ref(u"B_First"), false), opt(ref(u"T_File"), u""), opt(ref(u"HasFullPath"), false)),

      // ---------------------------------------------------------- system: version facts
      row<&Cl_QOR::GetWindowsVer>(u"GetWindowsVer", "One line naming the edition, version and service pack of the system, its platform and its version code."),
      row<&Cl_QOR::GetWindowsBit>(u"GetWindowsBit", "\"64bit\" on a 64-bit system, else \"32bit\"."),
  };
}

}  // namespace qor::dispatch
