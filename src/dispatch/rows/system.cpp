/*
 * Ties the path, file, shell and system-information members of Cl_QOR to the names they are
 * dispatched under. In each row the member pointer is the template argument, and the run-time
 * arguments give the dispatch name in UTF-16, a help text and the parameters in order. No row
 * states a type, so the member pointer is the only place here that one can come from. The function
 * holds no state and calls none of the members; it only describes them.
 */
#include "dispatch/rows.h"

namespace qor::dispatch {

// The member name stands twice in a row: the compiler checks the pointer, but it cannot tell that
// the string beside it differs, so a rename has to be made in both. Parameter strings are tied to
// the arguments by position alone, so they must keep the order of the member's own parameters.
Rows systemRows() {
  return {

      // ---------------------------------------------------------- system: paths and files
      row<&Cl_QOR::OnlyName>(u"OnlyName", "The name of FilFul without its folder and its extension.", ref(u"FilFul")),
      row<&Cl_QOR::GetExtens>(u"GetExtens", "What follows the last \".\" of T_Path; a final \".\" is removed from T_Path.", ref(u"T_Path")),
      row<&Cl_QOR::GetFileName>(u"GetFileName", "The name after the last \"\\\" without its last four characters; T_Path itself when it has no \"\\\".", ref(u"T_Path")),
      row<&Cl_QOR::GetFullFileName>(u"GetFullFileName", "GetFileName of T_Path joined to its extension by \".\".", ref(u"T_Path")),
      row<&Cl_QOR::GetFileNameOnly>(u"GetFileNameOnly", "The name after the last \"\\\" up to its last \".\".", ref(u"T_Path")),
      row<&Cl_QOR::GetPathName>(u"GetPathName", "T_Path up to and including its last \"\\\".", ref(u"T_Path")),
      row<&Cl_QOR::FixBarPth>(u"FixBarPth", "T_Pth ending with \"\\\" (the empty text stays empty).", ref(u"T_Pth")),
      row<&Cl_QOR::FilExist>(u"FilExist", "Whether an ordinary file matches F (wildcards in its last part); with AncheVuoto an empty file counts as missing.", val(u"F"), opt(ref(u"AncheVuoto"), false)),
      row<&Cl_QOR::CreateFolder>(u"CreateFolder", "Creates the folder Pth unless something of that name exists; false when it cannot.", ref(u"Pth")),
      row<&Cl_QOR::Is_PathWritable>(u"Is_PathWritable", "Whether a file can be created in the folder FullPth (tried, then removed).", ref(u"FullPth")),
      row<&Cl_QOR::AppeFile>(u"AppeFile", "Writes the lines of F1 and then of F2 to F_Out, after its content when B_Appe; closes every numbered file.", ref(u"F1"), ref(u"F2"), ref(u"F_Out"), opt(ref(u"B_Appe"), false)),
      row<&Cl_QOR::GetStrFile>(u"GetStrFile", "Nc bytes from position St of the binary file open as number Nf (reversed with Rev); St advances by Nc.", ref(u"Nf"), ref(u"St"), ref(u"Nc"), opt(ref(u"Rev"), false)),

      // ---------------------------------------------------------- system: shell launching
      row<&Cl_QOR::Ext2Pgm>(u"Ext2Pgm", "The program the system opens files of extension T_Ext with (\"txt\", \".txt\" or a file name), or the empty text.", ref(u"T_Ext")),
      row<&Cl_QOR::ApriSito>(u"ApriSito", "Asks the user, then opens the address www in the browser; \"\u00a7message\u00a7address\" asks message, \"\u00a7*\u00a7address\" does not ask.", ref(u"www")),
      row<&Cl_QOR::EsploraCartella>(u"EsploraCartella", "Opens the folder Pth in the file explorer, as the root of its tree with Radice.", ref(u"Pth"), opt(ref(u"Radice"), false)),

      // ---------------------------------------------------------- system: information
      row<&Cl_QOR::GetSysDir>(u"GetSysDir", "A standard folder (0 Windows, 1 programs, 2 temporary, 3 system, 4 documents, 5 desktop, 6 fonts, 7 common files, 8 common and 9 user start-up), with a final \"\\\" when EndBar.", ref(u"QualeDir"), opt(ref(u"EndBar"))),
      row<&Cl_QOR::GetPCName>(u"GetPCName", "The computer's name."),
      row<&Cl_QOR::GetWinUserName>(u"GetWinUserName", "The name of the user the program runs as."),
      row<&Cl_QOR::Is_ThemeActive>(u"Is_ThemeActive", "Whether visual themes are on."),
      row<&Cl_QOR::GetIP>(u"GetIP", "The public IP address of the connection, from a plain-text web service (MYIP.txt in the temporary folder); the empty text when it cannot be had."),
      row<&Cl_QOR::SaveIP>(u"SaveIP", "Stores the public IP address in MYIP.txt beside the library; true once the download was tried."),
      row<&Cl_QOR::SaveIP2Str>(u"SaveIP2Str", "The public IP address read from a web page through CHKIP.txt in AppPth or the temporary folder, which is removed; the empty text when it cannot be had.", opt(ref(u"AppPth"), u"")),
      row<&Cl_QOR::GetProviderType>(u"GetProviderType", "The kind of database a connection string names: 0 Jet, 1 SQL, -1 another.", ref(u"Cn_String")),
      row<&Cl_QOR::Check_DLL>(u"Check_DLL", "Whether the companion components and this library's classes are registered with their versions."),
      row<&Cl_QOR::Test_DLL>(u"Test_DLL", "Check_DLL, telling the user in a message box when a component is missing."),

      // ---------------------------------------------------------- system: product key
      row<&Cl_QOR::GetWinKey_BAD>(u"GetWinKey_BAD", "Not available on this platform: error 445."),
      row<&Cl_QOR::GetWinKey>(u"GetWinKey", "Not available on this platform: error 445."),
      row<&Cl_QOR::GrabWinKey>(u"GrabWinKey", "Not available on this platform: error 445."),
  };
}

}  // namespace qor::dispatch
