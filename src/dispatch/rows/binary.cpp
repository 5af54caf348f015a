/*
 * Builds the dispatch table for the members that turn bytes, binary digits and hexadecimal text
 * into one another, change number bases and read packed numbers. row<> takes each member's types
 * from its pointer and instantiates the functions that call it, while ref(), val() and opt() add
 * what the signature cannot say. The finished entries go back to the caller by value, and nothing
 * is kept here.
 */
#include "dispatch/rows.h"

namespace qor::dispatch {

// Every row here is wrapped in pure(), which only sets a flag, so the compiler will not object to
// a wrong mark. A member that reads or changes the object's state must be added without it.
Rows binaryRows() {
  // Names are matched to the C++ parameters by position: swapping Base0 and Base1 would still
  // compile and publish them the wrong way round. In the text of Str2Hex the blank after the
  // escaped bytes also ends the last escape, which would otherwise run on through any hexadecimal
  // digit that followed.
  return {

      // ---------------------------------------------------------- binary: hex, bits and bases
      pure(row<&Cl_QOR::m2h>(u"m2h", "Each character of S as the two hexadecimal digits of its byte.", val(u"S"))),
      pure(row<&Cl_QOR::h2b>(u"h2b", "Each upper-case hexadecimal digit of H as four binary digits (0000 for any other character).", val(u"H"))),
      pure(row<&Cl_QOR::Bin2Hex>(u"Bin2Hex", "Binary digits B as hexadecimal digits, zeros put in front to whole groups of four.", val(u"B"), opt(val(u"Compl")))),
      pure(row<&Cl_QOR::B42h>(u"B42h", "The hexadecimal digit of a group of four binary digits.", val(u"B"))),
      pure(row<&Cl_QOR::Str2Hex>(u"Str2Hex", "Each character of T_s as two hexadecimal digits; a leading \xc2\xa7 puts a blank after each pair.", ref(u"T_s"))),
      pure(row<&Cl_QOR::SeparaHex>(u"SeparaHex", "A hexadecimal text in groups of four marked alternately with \".\" and \":\".", ref(u"H"))),
      pure(row<&Cl_QOR::H2Bin>(u"H2Bin", "One hexadecimal digit, in either case, as four binary digits; anything else gives \"\".", ref(u"HCifra"))),
      pure(row<&Cl_QOR::Int2Bin>(u"Int2Bin", "A whole number as binary digits; valore is rounded down and capped at 2147483647.", ref(u"valore"))),
      pure(row<&Cl_QOR::Cv_BaseNumL>(u"Cv_BaseNumL", "Num written in base Base0 converted to base 10 when Base1 is 10, else Num as given.", ref(u"Num"), ref(u"Base0"), ref(u"Base1"), opt(ref(u"Cifre0"), u""), opt(ref(u"Cifre1"), u""))),
      pure(row<&Cl_QOR::Cv_BaseA10>(u"Cv_BaseA10", "Num written in base Base (digits Cifre) as a base-10 number.", ref(u"Num"), ref(u"Base"), opt(ref(u"Cifre"), u""))),
      pure(row<&Cl_QOR::Str2HexRows>(u"Str2HexRows", "One line per character of S: the character, \": \" and its two hexadecimal digits.", ref(u"S"))),
      pure(row<&Cl_QOR::h2s>(u"h2s", "Pairs of hexadecimal digits as the characters of those bytes.", ref(u"Hx"), opt(ref(u"From_Rgt"), false))),

      // ---------------------------------------------------------- binary: legacy numbers
      pure(row<&Cl_QOR::CvdMbf>(u"CvdMbf", "A 4- or 8-byte number in the Microsoft Binary Format, one byte per character.", val(u"S"))),
      pure(row<&Cl_QOR::Cvd>(u"Cvd", "A 4- or 8-byte IEEE floating-point number, one byte per character.", val(u"S"))),
      pure(row<&Cl_QOR::Cvi>(u"Cvi", "A 2-byte little-endian integer, one byte per character.", val(u"S"))),
  };
}

}  // namespace qor::dispatch
