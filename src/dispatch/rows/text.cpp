#include "dispatch/rows.h"
#include "text/padding.h"

namespace qor::dispatch {

Rows textRows() {
  return {

      // ---------------------------------------------------------- text: padding and alignment
      pure(row<&Cl_QOR::AllineaDxSpazi, &checked::AllineaDxSpazi>(u"AllineaDxSpazi", "Right-aligns Record in place, filling the left with the first character of fill.", ref(u"Record"), ref(u"fill"))),
      pure(row<&Cl_QOR::AllineaDxZeri, &checked::AllineaDxZeri>(u"AllineaDxZeri", "Right-aligns fill in a field of LenCod characters, padded with zeros.", ref(u"LenCod"), ref(u"fill"))),
      pure(row<&Cl_QOR::AllineaSinZeri>(u"AllineaSinZeri", "Left-aligns stringa in place in a field of Pos characters, padded with zeros.", ref(u"stringa"), ref(u"Pos"))),
      pure(row<&Cl_QOR::PoniADes, &checked::PoniADes>(u"PoniADes", "S right-aligned in N characters, cut or padded with blanks on the left.", ref(u"S"), ref(u"N"))),
      pure(row<&Cl_QOR::PoniASin, &checked::PoniASin>(u"PoniASin", "S left-aligned in N characters, cut or padded with blanks on the right.", ref(u"S"), ref(u"N"))),
      pure(row<&Cl_QOR::Allunga, &checked::Allunga>(u"Allunga", "S lengthened to B characters with the character C.", val(u"S"), ref(u"B"), opt(ref(u"C"), u" "))),
      pure(row<&Cl_QOR::Repl>(u"Repl", "Frase repeated Volte times.", val(u"Volte"), val(u"Frase"))),
      pure(row<&Cl_QOR::MettiADes, &checked::MettiADes>(u"MettiADes", "The text form of S right-aligned in N characters (Filler pads); S becomes its text form.", ref(u"S"), ref(u"N"), opt(ref(u"Filler"), u""))),
      pure(row<&Cl_QOR::MettiASin, &checked::MettiASin>(u"MettiASin", "The text form of S left-aligned in N characters (Filler pads); S becomes its text form.", ref(u"S"), ref(u"N"), opt(ref(u"Filler"), u""))),
      pure(row<&Cl_QOR::MettiInCentro, &checked::MettiInCentro>(u"MettiInCentro", "The text form of S centred in N characters; S becomes its text form.", ref(u"S"), ref(u"N"), opt(ref(u"Filler"), u""), opt(ref(u"NoTrim"), false))),
      pure(row<&Cl_QOR::Cntr>(u"Cntr", "S trimmed and centred in N characters.", ref(u"S"), ref(u"N"))),
      pure(row<&Cl_QOR::StrInsert, &checked::StrInsert>(u"StrInsert", "S_Short written over S_Long from position C_Pos, optionally trimmed.", ref(u"S_Long"), ref(u"S_Short"), ref(u"C_Pos"), opt(ref(u"B_Trim"), false))),
      pure(row<&Cl_QOR::STR_Trunc, &checked::STR_Trunc>(u"STR_Trunc", "S without its last NCharToCut characters.", ref(u"S"), ref(u"NCharToCut"))),

      // ---------------------------------------------------------- text: words and rows
      pure(row<&Cl_QOR::LastWord>(u"LastWord", "The last blank-separated word of Lin.", ref(u"Lin"))),
      pure(row<&Cl_QOR::InvStr>(u"InvStr", "The text form of S reversed.", ref(u"S"))),
      pure(row<&Cl_QOR::ParseWord>(u"ParseWord", "Splits S0 into words, filling Wd with the words and Pos with their positions; the count.", ref(u"S0"), ref(u"Wd"), ref(u"Pos"))),
      pure(row<&Cl_QOR::AddSpace>(u"AddSpace", "S0 with Spac blanks between its words.", ref(u"S0"), ref(u"Spac"))),
      pure(row<&Cl_QOR::Giustif>(u"Giustif", "S0 justified to Wide0 characters by widening the gaps between words.", ref(u"S0"), ref(u"Wide0"), opt(ref(u"AlsoStop"), false))),
      pure(row<&Cl_QOR::SplitRows>(u"SplitRows", "Splits S_Long into rows of at most R_Long characters into S_Rows, their count in N_Rows.", ref(u"S_Long"), texts(ref(u"S_Rows")), ref(u"R_Long"), ref(u"N_Rows"), opt(ref(u"ConserveWord"), false))),
      pure(row<&Cl_QOR::AddStop>(u"AddStop", "The text form of S0 ending with a full stop.", ref(u"S0"))),
      pure(row<&Cl_QOR::CompSpac>(u"CompSpac", "The text form of a with runs of blanks folded to one.", ref(u"a"))),
      pure(row<&Cl_QOR::Capital>(u"Capital", "S with its first character in upper case.", ref(u"S"), opt(ref(u"SingleWords"), false))),

      // ---------------------------------------------------------- text: substitution
      pure(row<&Cl_QOR::Apo_No>(u"Apo_No", "S with every apostrophe removed.", val(u"S"))),
      pure(row<&Cl_QOR::Apo_Yes>(u"Apo_Yes", "The text form of S with apostrophes doubled, for SQL literals.", val(u"S"))),
      pure(row<&Cl_QOR::Apo_Fix>(u"Apo_Fix", "The text form of S with apostrophes made safe for SQL literals.", val(u"S"))),
      pure(row<&Cl_QOR::Apo_Dup>(u"Apo_Dup", "The text form of S with every apostrophe doubled.", ref(u"S"))),
      pure(row<&Cl_QOR::SostWord>(u"SostWord", "Str_0 with occurrences of Str_Find replaced by Str_Repl, from the StartOccur-th, at most MaxOccur.", ref(u"Str_0"), ref(u"Str_Find"), ref(u"Str_Repl"), opt(val(u"StartOccur"), int16_t{1}), opt(ref(u"MaxOccur"), int16_t{0}))),
      pure(row<&Cl_QOR::SostChar>(u"SostChar", "S with each character of C1 replaced by the character at the same place in C2.", ref(u"S"), ref(u"C1"), ref(u"C2"))),
      pure(row<&Cl_QOR::SostLoChar>(u"SostLoChar", "S with every control character replaced by Nuovo.", ref(u"S"), opt(ref(u"Nuovo"), u"."))),
      pure(row<&Cl_QOR::SostHiChar>(u"SostHiChar", "S with every character above code 127 replaced by Nuovo.", ref(u"S"), opt(ref(u"Nuovo"), u"."))),
      pure(row<&Cl_QOR::NoChar>(u"NoChar", "S without the characters of Caz.", val(u"S"), ref(u"Caz"))),
      pure(row<&Cl_QOR::NoPunt>(u"NoPunt", "S without punctuation.", val(u"S"))),
      pure(row<&Cl_QOR::NoTrail>(u"NoTrail", "a trimmed of blanks, in place and as the result.", ref(u"a"))),
      pure(row<&Cl_QOR::FixAmper>(u"FixAmper", "Si with every & doubled, so that a caption shows it.", ref(u"Si"))),
      pure(row<&Cl_QOR::Lettere>(u"Lettere", "The letters of S_0 only.", ref(u"S_0"))),
      pure(row<&Cl_QOR::Numeri>(u"Numeri", "The digits of S_0 only.", ref(u"S_0"))),
      pure(row<&Cl_QOR::UpAscii>(u"UpAscii", "The code of the upper-case form of the character of code a.", val(u"a"))),
      pure(row<&Cl_QOR::LoAscii>(u"LoAscii", "The code of the lower-case form of the character of code a.", val(u"a"))),
      pure(row<&Cl_QOR::SoloCifre>(u"SoloCifre", "The digits of T_Str only.", ref(u"T_Str"))),
  };
}

}  // namespace qor::dispatch
