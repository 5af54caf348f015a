/*
 * Builds the table of functions that keep values between runs: in INI files, in the registry, in
 * the application settings store and, for forms, as saved geometry. Loading and saving functions
 * come in pairs that name the same section and key, so a value is found again when both calls
 * agree on them. The rows are assembled in two steps: those written here first, then those that
 * systemSettingsRows returns, joined into one table. That helper has to return its rows by value,
 * because their contents are moved out of it.
 */
#include "dispatch/rows.h"

namespace qor::dispatch {

// The debug log and the two system facts the settings store traces, kept
// beside the system family's rows (rows/system_settings.cpp).
Rows systemSettingsRows();

// Success and failure differ by family, as the row texts say. INI writers return nonzero, registry
// calls True and the SAVEReg functions -1, so test for nonzero rather than for 1. A default stands
// in for a missing key, not for a bad one: LOADPrivateInt gives 0 for text that is no number,
// LOADRegInt a type mismatch. LOADPrivateInt rounds halves to even, so 2.5 gives 2 and 3.5 gives
// 4. The windows.h macros such as RegOpenKey would rewrite member names here but not the quoted
// names.
Rows settingsRows() {
  Rows rows = {
      // ---------------------------------------------------------- settings: INI file values
      row<&Cl_QOR::WritePrivateProfileInt>(u"WritePrivateProfileInt", "Writes lpValore (0 when it is not numeric) under key lpKeyName of section lpAppName of the INI file; nonzero when stored.", val(u"lpAppName"), val(u"lpKeyName"), val(u"lpValore"), val(u"lpFileName")),
      row<&Cl_QOR::SAVEPrivateString>(u"SAVEPrivateString", "Writes the text lpString under key lpKeyName of section lpParagraf of the INI file lpFileName; nonzero when stored.", val(u"lpParagraf"), val(u"lpKeyName"), val(u"lpString"), val(u"lpFileName")),
      row<&Cl_QOR::LOADPrivateString>(u"LOADPrivateString", "The text of key lpKeyName of section lpParagraf of the INI file (at most 1023 characters), lpStd when missing.", val(u"lpParagraf"), val(u"lpKeyName"), val(u"lpStd"), val(u"lpFileName")),
      row<&Cl_QOR::SAVEPrivateInt>(u"SAVEPrivateInt", "Writes the whole number lpNumber under key lpKeyName of section lpParagraf of the INI file; nonzero when stored.", val(u"lpParagraf"), val(u"lpKeyName"), val(u"lpNumber"), val(u"lpFileName")),
      row<&Cl_QOR::LOADPrivateInt>(u"LOADPrivateInt", "The key read as a whole number (halves to even), lpStdNumber when missing, 0 when it is not a number.", val(u"lpParagraf"), val(u"lpKeyName"), val(u"lpStdNumber"), val(u"lpFileName")),
      row<&Cl_QOR::SAVEPrivateDbl>(u"SAVEPrivateDbl", "Writes lpNumber as its locale number text under key lpKeyName of section lpParagraf of the INI file; nonzero when stored.", val(u"lpParagraf"), val(u"lpKeyName"), val(u"lpNumber"), val(u"lpFileName")),
      row<&Cl_QOR::LOADPrivateDbl>(u"LOADPrivateDbl", "The key read as a locale number, lpStdNumber when missing, 0 when it is not a number.", val(u"lpParagraf"), val(u"lpKeyName"), val(u"lpStdNumber"), val(u"lpFileName")),
      row<&Cl_QOR::SAVEPrivateDate>(u"SAVEPrivateDate", "Writes lpDate unchanged when it reads as a date, else nothing (0).", val(u"lpParagraf"), val(u"lpKeyName"), val(u"lpDate"), val(u"lpFileName")),
      row<&Cl_QOR::LOADPrivateDate>(u"LOADPrivateDate", "The key read as a date's number of days, lpDate when missing, 0 when it is not a number.", val(u"lpParagraf"), val(u"lpKeyName"), val(u"lpDate"), val(u"lpFileName")),
      row<&Cl_QOR::LOADPrivateChk>(u"LOADPrivateChk", "A check-box state (0, 1, 2) read from the key; 0 when missing.", ref(u"lpParagraf"), ref(u"lpKeyName"), ref(u"lpStd"), ref(u"lpFileName")),
      row<&Cl_QOR::SAVEPrivateChk>(u"SAVEPrivateChk", "Writes the Value of the check box Chk_ under key lpKeyName of section lpParagraf of the INI file; nonzero when stored.", ref(u"lpParagraf"), ref(u"lpKeyName"), ref(u"Chk_"), ref(u"lpFileName")),

      // ---------------------------------------------------------- settings: registry access
      row<&Cl_QOR::RegEnumValue>(u"RegEnumValue", "The values of the open key hKey as a 3 by n array of name, data text and kind code; NumValues gets n; Null when none.", ref(u"hKey"), ref(u"NumValues")),
      row<&Cl_QOR::RegEnumKey>(u"RegEnumKey", "The names of the sub-keys of the open key hKey as an array; Null when none.", ref(u"hKey")),
      row<&Cl_QOR::RegCloseKey>(u"RegCloseKey", "Closes the key handle hKey; True when closed.", ref(u"hKey")),
      row<&Cl_QOR::RegDeleteKey>(u"RegDeleteKey", "Deletes the sub-key lpszSubKey (one without sub-keys) of the open key hKey; True when deleted.", ref(u"hKey"), ref(u"lpszSubKey")),
      row<&Cl_QOR::RegDeleteValue>(u"RegDeleteValue", "Deletes the value lpValueName of the open key hKey; True when deleted.", ref(u"hKey"), ref(u"lpValueName")),
      row<&Cl_QOR::RegOpenKey>(u"RegOpenKey", "Opens the key KeyName under the root or open key KeyRoot; phkResult gets the handle; True when opened.", ref(u"KeyRoot"), ref(u"KeyName"), ref(u"phkResult")),
      row<&Cl_QOR::RegSetNumericValue>(u"RegSetNumericValue", "Writes the four bytes of lData as value strValueName of kind TypeOfData (4 a REG_DWORD) of the open key hKey; True when written.", val(u"hKey"), val(u"strValueName"), val(u"TypeOfData"), val(u"lData")),
      row<&Cl_QOR::RegSetStringValue>(u"RegSetStringValue", "Writes the text strData as the REG_SZ value strValueName of the open key hKey; True when written.", val(u"hKey"), val(u"strValueName"), val(u"strData")),
      row<&Cl_QOR::RegCreateKey>(u"RegCreateKey", "Opens or creates the key lpszSubKeyPermanent\\lpszSubKeyRemovable under hKey, with the keys above it; phkResult gets the handle.", val(u"hKey"), val(u"lpszSubKeyPermanent"), val(u"lpszSubKeyRemovable"), ref(u"phkResult")),
      row<&Cl_QOR::GetRegistryValue>(u"GetRegistryValue", "The value QueryValue of key KeyName under KeyRoot as text (&h and hex digits for a REG_DWORD); empty when missing.", ref(u"KeyRoot"), ref(u"KeyName"), ref(u"QueryValue")),
      row<&Cl_QOR::RegRead>(u"RegRead", "The value named by the full path R_KeyFull (HKLM or HKCU, key, value name; levels separated by Sep) as text.", ref(u"R_KeyFull"), opt(ref(u"Sep"), u"\\")),

      // ---------------------------------------------------------- settings: application settings store
      row<&Cl_QOR::GetJXRegistryValue>(u"GetJXRegistryValue", "The value QueryValue of key KeyName under KeyRoot as text, JXERROR when it cannot be read; traced in C:\\JXRegistry_LOGz.txt.", ref(u"KeyRoot"), ref(u"KeyName"), ref(u"QueryValue")),
      row<&Cl_QOR::GetJXReg>(u"GetJXReg", "The setting NomeVar of application Appl, section Folder, of the settings store; Std when it cannot be read.", ref(u"Appl"), ref(u"Folder"), ref(u"NomeVar"), ref(u"Std")),
      row<&Cl_QOR::SetJXReg>(u"SetJXReg", "Stores val as the setting NomeVar of application Appl, section Folder, as a text or (TipoVar 0, a whole number) a REG_DWORD.", ref(u"Appl"), ref(u"Folder"), ref(u"NomeVar"), ref(u"val"), ref(u"TipoVar")),
      row<&Cl_QOR::SAVERegString>(u"SAVERegString", "Stores the text lpString as setting lpKeyName of section lpParagraf of application lpRegINI; -1 when stored.", ref(u"lpParagraf"), ref(u"lpKeyName"), ref(u"lpString"), ref(u"lpRegINI")),
      row<&Cl_QOR::LOADRegString>(u"LOADRegString", "The setting lpKeyName of section lpParagraf of application lpRegINI as text; lpStd when missing.", ref(u"lpParagraf"), ref(u"lpKeyName"), ref(u"lpStd"), ref(u"lpRegINI")),
      row<&Cl_QOR::SAVERegInt>(u"SAVERegInt", "Stores the whole number lpLong as a REG_DWORD setting; -1 when stored.", ref(u"lpParagraf"), ref(u"lpKeyName"), ref(u"lpLong"), ref(u"lpRegINI")),
      row<&Cl_QOR::LOADRegInt>(u"LOADRegInt", "The setting read as a whole number; lpStd when missing; type mismatch when it is not a number.", ref(u"lpParagraf"), ref(u"lpKeyName"), ref(u"lpStd"), ref(u"lpRegINI")),
      row<&Cl_QOR::SAVERegNumber>(u"SAVERegNumber", "Stores the whole number lpLong as a REG_DWORD setting, as SAVERegInt; -1 when stored.", ref(u"lpParagraf"), ref(u"lpKeyName"), ref(u"lpLong"), ref(u"lpRegINI")),
      row<&Cl_QOR::LOADRegNumber>(u"LOADRegNumber", "The setting read as a number (0 when it is not one); lpStd when missing.", ref(u"lpParagraf"), ref(u"lpKeyName"), ref(u"lpStd"), ref(u"lpRegINI")),
      row<&Cl_QOR::SAVERegDate>(u"SAVERegDate", "Stores lpDate as its date text; -1 when stored.", ref(u"lpParagraf"), ref(u"lpKeyName"), ref(u"lpDate"), ref(u"lpRegINI")),
      row<&Cl_QOR::LOADRegDate>(u"LOADRegDate", "The setting read as a date; lpStd when missing; type mismatch when it is not a date.", ref(u"lpParagraf"), ref(u"lpKeyName"), ref(u"lpStd"), ref(u"lpRegINI")),

      // ---------------------------------------------------------- settings: form geometry
      row<&Cl_QOR::FormSizeLOAD>(u"FormSizeLOAD", "Restores the state, position and (sizable forms) size saved for the form Frm, at least H0 by W0 twips, on the screen.", ref(u"Frm"), ref(u"H0"), ref(u"W0")),
      row<&Cl_QOR::FormSizeSAVE>(u"FormSizeSAVE", "Saves the state, position and size of the form Frm for FormSizeLOAD.", ref(u"Frm")),
  };
  // The rows need a named variable, because the begin and end iterators below must belong to the
  // same container. Calling systemSettingsRows() once for each would pair iterators of two
  // separate temporaries, which is undefined behaviour. The variable also must not be const, or
  // the move iterators would fall back to copying where the row type can be copied.
  Rows more = systemSettingsRows();
  // Inserting at the end keeps the rows above in their order and puts the system rows after them,
  // also in their own order. If more is empty, nothing is added. The move iterators let each row
  // hand over its contents instead of being copied. Afterwards more still has its elements, but in
  // a moved-from state, so it must not be read again. Names are not compared here, so a name
  // present in both parts would be in the table twice.
  rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  // Returning the local by its plain name lets the compiler build it in the caller's place or else
  // move it. Writing std::move here would rule out the first of these. The emptied rows left in
  // more are destroyed as the function ends, which does not touch the table returned.
  return rows;
}

}  // namespace qor::dispatch
