#include "dispatch/rows.h"

namespace qor::dispatch {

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
  };
}

}  // namespace qor::dispatch
