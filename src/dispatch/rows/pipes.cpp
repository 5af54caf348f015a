#include "dispatch/rows.h"
#include "pipes/fields.h"

namespace qor::dispatch {

Rows pipesRows() {
  return {

      // ---------------------------------------------------------- pipes: fields
      pure(row<&Cl_QOR::GetPipeStr, &checked::GetPipeStr>(u"GetPipeStr", "Field Pos of the record T_Row (fields separated by Sep, from 1), trimmed on request.", ref(u"T_Row"), ref(u"Pos"), opt(ref(u"Sep"), u"|"), opt(ref(u"Trimmed"), false))),
      pure(row<&Cl_QOR::PutPipeStr>(u"PutPipeStr", "Row with field Pos overwritten in place by NewStr, keeping the record's layout.", ref(u"Row"), ref(u"Pos"), ref(u"NewStr"), opt(ref(u"Sep"), u"|"))),
      pure(row<&Cl_QOR::PipeCount>(u"PipeCount", "The number of fields of the record S_Base.", val(u"S_Base"), opt(ref(u"Sep"), u"|"))),
      pure(row<&Cl_QOR::PipeQuale>(u"PipeQuale", "The number of the first field of S_Base equal to S_Cerca (trimmed fields on request), 0 when none.", val(u"S_Base"), ref(u"S_Cerca"), opt(ref(u"Sep"), u"|"), opt(ref(u"B_Trim"), false))),
      pure(row<&Cl_QOR::PipeDove>(u"PipeDove", "The position where field N_Pos of S_Base begins, 0 when there is none.", val(u"S_Base"), ref(u"N_Pos"), opt(ref(u"Sep"), u"|"))),
      pure(row<&Cl_QOR::PipeBegin>(u"PipeBegin", "The position where field Pos of T_Row begins.", ref(u"T_Row"), ref(u"Pos"), opt(ref(u"Sep"), u"|"))),
      pure(row<&Cl_QOR::PipeEnd>(u"PipeEnd", "The position of the separator that closes field Pos of T_Row.", ref(u"T_Row"), ref(u"Pos"), opt(ref(u"Sep"), u"|"))),
      pure(row<&Cl_QOR::PipeSost>(u"PipeSost", "T_Row with field Pos replaced by NewStr, fitted to the old width on request.", ref(u"T_Row"), ref(u"Pos"), ref(u"NewStr"), opt(ref(u"Sep"), u"|"), opt(ref(u"NoChangeWidth"), false))),
      pure(row<&Cl_QOR::SostPipeStr>(u"SostPipeStr", "Row with field Pos replaced by NewStr, ending with the separator; Pos below 1 becomes 1.", ref(u"Row"), ref(u"Pos"), ref(u"NewStr"), opt(ref(u"Sep"), u"|"))),
      pure(row<&Cl_QOR::GetPipeNumber, &checked::GetPipeNumber>(u"GetPipeNumber", "Field Pos of T_Row, trimmed, as a number (0 when it reads as none).", ref(u"T_Row"), ref(u"Pos"), opt(ref(u"Sep"), u"|"))),
      pure(row<&Cl_QOR::PipeInStrPos>(u"PipeInStrPos", "The number of the field of S_Base (from InStart) in which S_Cerca first occurs, 0 when nowhere.", val(u"S_Base"), ref(u"S_Cerca"), opt(ref(u"Sep"), u"|"), opt(ref(u"InStart"), int32_t{1}))),

      // ---------------------------------------------------------- pipes: rendering
      pure(row<&Cl_QOR::Pipe2Rows>(u"Pipe2Rows", "The fields of S_Base as numbered lines, trimmed, closed by \"<\", and a closing rule; S_Base gets its final separator.", ref(u"S_Base"), opt(ref(u"Sep"), u"|"))),
      row<&Cl_QOR::Pipe2List>(u"Pipe2List", "Shows the fields of T_Row, numbered and named after Head, in a list window.", ref(u"T_Row"), opt(ref(u"Sep"), u"|"), opt(ref(u"Head"), u""), opt(val(u"I_INI"), u"")),
      pure(row<&Cl_QOR::Pipe2STRows>(u"Pipe2STRows", "The fields of T_Row as numbered lines, named after the fields of Head, each closed by \"<\".", ref(u"T_Row"), opt(ref(u"Sep"), u"|"), opt(ref(u"Head"), u""), opt(val(u"I_INI"), u""))),
  };
}

}  // namespace qor::dispatch
