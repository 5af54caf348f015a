/*
 * Builds the dispatch table for number layout, coercion, rounding, VAT and amounts in words. row<>
 * turns each member pointer into the functions the dispatcher calls, and the names, passing modes
 * and defaults beside it fill the parameter list. FmtNum, FmtNumOld and NoVirg also name a checked
 * form, which replaces the member on the short and converting roads and hands back an error number
 * instead of throwing. The other rows call the member directly.
 */
#include "dispatch/rows.h"
#include "numbers/format.h"

namespace qor::dispatch {

// Every row is marked pure, even Incr and Decr, which change NumVar: that is the caller's
// argument, not state of the object. Omitted arguments are filled from the end of the list. FmtNum
// called with three arguments takes slots 0 to 2 from the call and slots 3 to 5 from the row, so
// Fl_Mig is false, Fill_Num is empty and MaxEndingZeros is -1.
Rows numbersRows() {
  // The four rounding rows differ in direction, and their names are easy to confuse. With Approx
  // 1.0, 2.5 gives 2 from Arrot and Arrot_Dif but 3 from Arrot_Fis and Arrot_Ecc, while 2.4 gives
  // 3 only from Arrot_Ecc. The VAT rows differ in what they start from: at 22 per cent CalcIVA
  // takes 100 and gives 22, while from 122 ScorpIVA gives 100 and EstraiIVA gives 22. PrzScontato
  // applies its discounts in turn, so 100 less 10 and 5 per cent is 85.5, not 85.
  return {

      // ---------------------------------------------------------- numbers: formatting
      pure(row<&Cl_QOR::FmtNum, &checked::FmtNum>(u"FmtNum", "N laid out in Lun characters with Dec decimals, the decimal comma and group marks.", val(u"N"), val(u"Lun"), opt(val(u"Dec"), int16_t{0}), opt(ref(u"Fl_Mig"), false), opt(ref(u"Fill_Num"), u""), opt(ref(u"MaxEndingZeros"), int16_t{-1}))),
      pure(row<&Cl_QOR::FmtNumOld, &checked::FmtNumOld>(u"FmtNumOld", "The earlier fixed-width number layout, kept for existing callers.", val(u"N"), val(u"Lun"), opt(ref(u"Dec"), int16_t{0}), opt(ref(u"Fl_Mig"), false), opt(ref(u"Fill_Num"), u""))),
      pure(row<&Cl_QOR::NoVirg, &checked::NoVirg>(u"NoVirg", "N in Lun characters with Dec implied decimals and no separator.", val(u"N"), val(u"Lun"), val(u"Dec"))),
      pure(row<&Cl_QOR::FmtTag>(u"FmtTag", "Txt laid out in a field described by Lun and Tag.", ref(u"Txt"), ref(u"Lun"), ref(u"Tag"), opt(ref(u"Trimmed"), false))),
      pure(row<&Cl_QOR::FmtZero>(u"FmtZero", "The text form of T_Tag, empty for a zero.", ref(u"T_Tag"))),
      pure(row<&Cl_QOR::InvPunt>(u"InvPunt", "N with decimal points and commas swapped.", ref(u"N"))),
      pure(row<&Cl_QOR::Perc2Str>(u"Perc2Str", "A percentage as a bar of LStr characters drawn with SStr.", ref(u"Perc"), opt(ref(u"LStr"), int16_t{10}), opt(ref(u"SStr"), u"*."))),

      // ---------------------------------------------------------- numbers: coercion
      pure(row<&Cl_QOR::ToNumber>(u"ToNumber", "The number a value reads as, never failing (0 when it reads as none).", ref(u"S"))),
      pure(row<&Cl_QOR::Str2Num>(u"Str2Num", "The number a text reads as by the point-decimal reader.", ref(u"S"))),
      pure(row<&Cl_QOR::Space2Dbl>(u"Space2Dbl", "The number of a text, blank meaning 0.", ref(u"Txt"))),
      pure(row<&Cl_QOR::Blank20>(u"Blank20", "The number of S, blank meaning 0.", ref(u"S"))),
      pure(row<&Cl_QOR::ToBoolean>(u"ToBoolean", "A value as a boolean: numbers by their value, texts by their words.", ref(u"T_Val"))),
      pure(row<&Cl_QOR::Log10>(u"Log10", "The base-10 logarithm of X.", ref(u"X"))),
      pure(row<&Cl_QOR::Ceil>(u"Ceil", "The smallest whole number not below N.", ref(u"N"))),
      pure(row<&Cl_QOR::UnCeil>(u"UnCeil", "The largest whole number not above N.", ref(u"N"))),
      pure(row<&Cl_QOR::Min>(u"Min", "The smaller of a and B as a number.", ref(u"a"), ref(u"B"))),
      pure(row<&Cl_QOR::Minim>(u"Minim", "The smaller of a and B, as given.", ref(u"a"), ref(u"B"))),
      pure(row<&Cl_QOR::Maxim>(u"Maxim", "The larger of a and B, as given.", ref(u"a"), ref(u"B"))),
      pure(row<&Cl_QOR::Incr>(u"Incr", "Adds QtaIncr to NumVar.", ref(u"NumVar"), opt(ref(u"QtaIncr"), 1.0))),
      pure(row<&Cl_QOR::Decr>(u"Decr", "Subtracts QtaDecr from NumVar.", ref(u"NumVar"), opt(ref(u"QtaDecr"), 1.0))),

      // ---------------------------------------------------------- numbers: rounding and VAT
      pure(row<&Cl_QOR::PrzScontato>(u"PrzScontato", "Prz less the discounts Sc1 and Sc2 per cent, one after the other.", ref(u"Prz"), opt(ref(u"Sc1"), 0.0), opt(ref(u"Sc2"), 0.0))),
      pure(row<&Cl_QOR::ScorpIVA>(u"ScorpIVA", "The taxable amount within the VAT-inclusive Impo at Perc per cent.", ref(u"Impo"), ref(u"Perc"), opt(ref(u"ArroDec"), int16_t{2}))),
      pure(row<&Cl_QOR::Arrot>(u"Arrot", "Num rounded to the nearest multiple of Approx, a half going down.", ref(u"Num"), opt(ref(u"Approx"), 1.0))),
      pure(row<&Cl_QOR::CalcIVA>(u"CalcIVA", "The VAT on Impo at Perc per cent, rounded to ArroDec decimals.", ref(u"Impo"), ref(u"Perc"), opt(ref(u"ArroDec"), int16_t{2}))),
      pure(row<&Cl_QOR::EstraiIVA>(u"EstraiIVA", "The VAT contained in the VAT-inclusive Tot at Perc per cent.", ref(u"Tot"), ref(u"Perc"), opt(ref(u"ArroDec"), int16_t{2}))),
      pure(row<&Cl_QOR::Arrot_Ecc>(u"Arrot_Ecc", "Num rounded up to a multiple of Approx.", ref(u"Num"), opt(ref(u"Approx"), 1.0))),
      pure(row<&Cl_QOR::Arrot_Dif>(u"Arrot_Dif", "Num rounded down to a multiple of Approx.", ref(u"Num"), opt(ref(u"Approx"), 1.0))),
      pure(row<&Cl_QOR::Arrot_Fis>(u"Arrot_Fis", "Num rounded to the nearest multiple of Approx, a half going up.", ref(u"Num"), opt(ref(u"Approx"), 1.0))),

      // ---------------------------------------------------------- numbers: amounts in words
      pure(row<&Cl_QOR::Num2Let>(u"Num2Let", "An amount in Italian words, with the cents as /cc.", ref(u"nn"))),
  };
}

}  // namespace qor::dispatch
