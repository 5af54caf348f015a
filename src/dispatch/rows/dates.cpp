/*
 * Builds the dispatch table for date masks, numeric dates, calendar questions, month and weekday
 * names, and times of day. Each row joins a member pointer to its published names and defaults,
 * and row<> derives the types and the calling functions from that pointer. Arguments that already
 * hold the declared types can go straight to the member, numbers of another type can be converted
 * on the stack, and what fits neither way goes through the Args-based invoker. None of these rows
 * names a checked form, so check stays null and the member itself is called on every road.
 */
#include "dispatch/rows.h"

namespace qor::dispatch {

// Five rows are left without pure(): Date20 and Msk2VarDate can show a message, Msk2VarDate,
// Is_FineMese and Is_IniMese may take the current date, and HeadPrtDate prints today's date and
// time. Marking one of them would allow it to be answered on another thread. The mark does not
// promise that arguments stay untouched: Min2hh has it although it leaves the absolute value in
// tt. Parameters are matched by position, so exchanging Dat_Ini and Dat_Fin in ContaMesi would
// compile and publish the wrong names.
Rows datesRows() {
  // A default is given in the parameter's own type, because exact() compares types and the
  // converting road looks only at arguments that were passed. Hence Variant::date(0) for Gior and
  // int16_t{0} for Lun: a plain 0 would be a Long, match neither, and leave the call to the full
  // road. Is_FineMese called with no arguments has args.size() 0, so Gior comes from the stored
  // default. A member that may write gets a scratch copy or the full road, never the stored value
  // itself, so the next such call starts from 0 again.
  return {

      // ---------------------------------------------------------- dates: masks and conversions
      pure(row<&Cl_QOR::FormattaData>(u"FormattaData", "A yyyymmdd numeric date as a dd/mm/yyyy mask; 0 or empty gives __/__/____.", val(u"sData"))),
      pure(row<&Cl_QOR::FmtData>(u"FmtData", "Day, month and year as dd/mm/yyyy, padded with zeros.", val(u"dd"), val(u"mm"), val(u"yy"))),
      pure(row<&Cl_QOR::Cal2Dat>(u"Cal2Dat", "Day, month and year as dd/mm/yyyy, longer numbers cut to their last digits.", val(u"d"), val(u"M"), val(u"Y"))),
      row<&Cl_QOR::Date20>(u"Date20", "The automation date of a typed date, completing S to dd/mm/yyyy; shows what fails and goes on.", ref(u"S")),
      pure(row<&Cl_QOR::Zero2Date>(u"Zero2Date", "A date from 1900 on as dd/mm/yyyy, anything else __/__/____.", ref(u"Zz"))),
      pure(row<&Cl_QOR::Zero2DateBl>(u"Zero2DateBl", "As Zero2Date, with 10 blanks for no date.", ref(u"Zz"))),
      pure(row<&Cl_QOR::Date2Mask>(u"Date2Mask", "A date as its text, a numeric date as a mask, any other value as its text.", ref(u"Data"))),
      pure(row<&Cl_QOR::Msk2Date>(u"Msk2Date", "A complete dd/mm/yyyy mask as the number yyyymmdd (0 when empty or incomplete).", val(u"Msk"))),
      pure(row<&Cl_QOR::Msk2Dat>(u"Msk2Dat", "A complete dd/mm/yyyy mask as the number yyyymmdd (0 when empty or incomplete).", val(u"Msk"))),
      pure(row<&Cl_QOR::Msk2Str>(u"Msk2Str", "A complete dd/mm/yyyy mask as the text yyyymmdd (00000000 when empty or incomplete).", val(u"Msk"))),
      row<&Cl_QOR::Msk2VarDate>(u"Msk2VarDate", "A typed date, its missing parts from today; an impossible one shows a message and gives today.", val(u"Msk_0")),
      pure(row<&Cl_QOR::Msk2Day>(u"Msk2Day", "The day of a mask (characters 1-2; underscores read as 0).", val(u"Msk"))),
      pure(row<&Cl_QOR::Msk2Mon>(u"Msk2Mon", "The month of a mask (characters 4-5; underscores read as 0).", val(u"Msk"))),
      pure(row<&Cl_QOR::Msk2Yea>(u"Msk2Yea", "The year of a mask (its last 4 characters; underscores read as 0).", val(u"Msk"))),
      pure(row<&Cl_QOR::GbDate>(u"GbDate", "A mask with day and month swapped (dd/mm/yyyy to mm/dd/yyyy and back).", val(u"sData"))),
      pure(row<&Cl_QOR::Date2Sort>(u"Date2Sort", "A date, numeric date or mask as yyyy Sep mm Sep dd for sorting; other texts unchanged.", ref(u"Data"), opt(ref(u"Sep"), u"/"))),
      pure(row<&Cl_QOR::Dat2Str>(u"Dat2Str", "A date as the text yyyymmdd; the zero date gives 00000000.", ref(u"Dat_"))),
      pure(row<&Cl_QOR::Dat2ANSI>(u"Dat2ANSI", "A date as yyyy-mm-dd 00:00:00.", ref(u"Dat_"))),
      pure(row<&Cl_QOR::Dat2ANSIFull>(u"Dat2ANSIFull", "A date and its time as the ODBC literal {ts 'yyyy-mm-dd hh:nn:ss'}.", ref(u"Dat_"))),
      pure(row<&Cl_QOR::ToDate>(u"ToDate", "The date of a text from a file or grid, without its time; Defau's date when it is none.", ref(u"cData"), opt(ref(u"Defau"), Variant::date(0)))),

      // ---------------------------------------------------------- dates: calendar and names
      pure(row<&Cl_QOR::IniMese>(u"IniMese", "The first day of the month of a date, numeric date or mask.", ref(u"Data"))),
      pure(row<&Cl_QOR::FinMese>(u"FinMese", "The last day of the month of a date, numeric date or mask.", ref(u"Data"))),
      pure(row<&Cl_QOR::IniAnno>(u"IniAnno", "The first day of the year of a date, numeric date or mask.", ref(u"Data"))),
      pure(row<&Cl_QOR::FinAnno>(u"FinAnno", "The last day of the year of a date, numeric date or mask.", ref(u"Data"))),
      pure(row<&Cl_QOR::IsFineMese>(u"IsFineMese", "Whether a date or date text is the last day of its month.", ref(u"Giorno"))),
      row<&Cl_QOR::Is_FineMese>(u"Is_FineMese", "Whether Gior is the last day of its month; 0 means now, stored in Gior.", opt(ref(u"Gior"), Variant::date(0))),
      row<&Cl_QOR::Is_IniMese>(u"Is_IniMese", "Whether Gior is the first day of its month; 0 means now, stored in Gior.", opt(ref(u"Gior"), Variant::date(0))),
      pure(row<&Cl_QOR::AddMesi>(u"AddMesi", "A mask N_Mesi months later (or earlier), kept within the shorter month.", ref(u"Data"), ref(u"N_Mesi"))),
      pure(row<&Cl_QOR::ContaMesi>(u"ContaMesi", "How many calendar months the period from Dat_Ini to Dat_Fin touches.", ref(u"Dat_Ini"), ref(u"Dat_Fin"))),
      pure(row<&Cl_QOR::GiorniAFineMese>(u"GiorniAFineMese", "The days from Oggi to the last day of its month.", ref(u"Oggi"))),
      pure(row<&Cl_QOR::DOW>(u"DOW", "The weekday of a date, 0 Sunday to 6 Saturday; -1 for no date.", ref(u"Data"))),
      pure(row<&Cl_QOR::Date2Lun>(u"Date2Lun", "The Monday on or before a date; 0 for no date.", ref(u"Data"))),
      pure(row<&Cl_QOR::Date2Dom>(u"Date2Dom", "The Sunday on or after a date; 0 for no date.", ref(u"Data"))),
      pure(row<&Cl_QOR::Date2WikDay>(u"Date2WikDay", "The Italian weekday name of a date or of a weekday number 0 to 6.", ref(u"v_Data"))),
      pure(row<&Cl_QOR::Num2Mes>(u"Num2Mes", "The Italian name of a month 1-12 or payroll period (13-15, 97-99).", ref(u"NuMes"))),
      pure(row<&Cl_QOR::Mese2Num>(u"Mese2Num", "The month of an Italian or English month name or abbreviation; 0 for none.", ref(u"p_Mese"))),
      pure(row<&Cl_QOR::Dat_Diff>(u"Dat_Diff", "The days from Dat_Prima to Dat_Dopo; 0 when either is no date.", ref(u"Dat_Prima"), ref(u"Dat_Dopo"))),

      // ---------------------------------------------------------- dates: times of day and durations
      pure(row<&Cl_QOR::Min2hh>(u"Min2hh", "Minutes as h:mm, right-aligned in Lun characters; tt keeps its absolute value.", ref(u"tt"), opt(ref(u"Lun"), int16_t{0}))),
      pure(row<&Cl_QOR::Hh2Min>(u"Hh2Min", "The whole minutes of a time of day (needs \".\" as the time separator).", ref(u"Hh"), opt(ref(u"Lun"), int16_t{0}))),
      pure(row<&Cl_QOR::Hh2Sec>(u"Hh2Sec", "The seconds of a typed clock time (\".\" or \":\" between the fields).", ref(u"P_Hh"))),
      pure(row<&Cl_QOR::Sec2Hh>(u"Sec2Hh", "Seconds as hhhhh:mm:ss, the hours right-aligned in 5 characters.", ref(u"L_Sec"))),
      pure(row<&Cl_QOR::Ora_Diff>(u"Ora_Diff", "The time from O_Ini to O_Fin as hh:mm:ss, across one midnight at most.", ref(u"O_Ini"), ref(u"O_Fin"), opt(ref(u"Sep"), u":"))),
      row<&Cl_QOR::HeadPrtDate>(u"HeadPrtDate", "A report header line with today's date and time in front and the page number at the end.", val(u"Hed"), val(u"NPage")),
  };
}

}  // namespace qor::dispatch
