/*
 * Describes the Cl_QOR members that work on lists, forms, typed input and colours as dispatch
 * rows. The list searches treat a row as fields parted by a separator, with 0 for the whole row
 * and 1, the default, for a single field. Many later parameters carry defaults, so a short call is
 * completed from the values written here, and changing one changes what such a call does. The
 * braces give each integer default a stated width, 16 or 32 bits, which belongs to the value as
 * much as the number does.
 */
#include "dispatch/rows.h"

namespace qor::dispatch {

// Return values do not share one meaning. QualeCmb, QualeLst and QualeOpt give -1 when nothing is
// found, LstFind gives 0, and for LostFocusDate and LostFocusTime -1 is the good result and 0 the
// refusal. Two optional ref parameters also carry a value back: LstFind moves ListStart and
// QualeOpt fills N_Opt. A loop over matches therefore needs its own variable for ListStart, since
// a call that leaves it out starts at row 0 each time.
Rows uiRows() {
  // FadeForm2 has four required arguments and eight optional ones, and colour 3 comes after Perc.
  // Its colour defaults are -1, outside the 0 to 255 of a component, so a colour left out differs
  // from black, which is 0. List2TxtPth takes AppPth third and WinStyle fourth, but List2Txt takes
  // WinStyle third, and the part of Txt_Viewer after | is a title in the first and a folder in the
  // second. Widths differ in unit: Txt_Width is in twips, the list widths in pixels, and at 96
  // dots per inch 300 twips make 20 pixels.
  return {
      // ---------------------------------------------------------- list and combo helpers
      row<&Cl_QOR::QualeCmb>(u"QualeCmb", "The first row of a combo box whose field PosPipe (0 the whole row, below 0 any part) is Txt, or -1.", ref(u"Cmb"), ref(u"Txt"), opt(ref(u"PosPipe"), int16_t{1})),
      row<&Cl_QOR::QualeLst>(u"QualeLst", "The first row of a list box whose field PosPipe (0 the whole row, below 0 any part) is Txt, or -1.", ref(u"Lst"), ref(u"Txt"), opt(ref(u"PosPipe"), int16_t{1})),
      row<&Cl_QOR::QualeCmbP>(u"QualeCmbP", "As QualeCmb, from row StartIdx and with the separator Sep.", ref(u"Cmb"), ref(u"Txt"), opt(ref(u"PosPipe"), int16_t{1}), opt(ref(u"Sep"), u"|"), opt(ref(u"StartIdx"), int32_t{0})),
      row<&Cl_QOR::QualeLstP>(u"QualeLstP", "As QualeLst, from row StartIdx and with the separator Sep.", ref(u"Lst"), ref(u"Txt"), opt(ref(u"PosPipe"), int16_t{1}), opt(ref(u"Sep"), u"|"), opt(ref(u"StartIdx"), int32_t{0})),
      row<&Cl_QOR::LstFind>(u"LstFind", "Selects the next row from ListStart whose field PipePos is Cod_0; ListStart moves past it, wrapping to 0; the row, or 0.", ref(u"Lst_"), ref(u"Cod_0"), opt(ref(u"ListStart"), int16_t{0}), opt(ref(u"PipePos"), int16_t{1}), opt(ref(u"PipeSep"), u"|")),
      row<&Cl_QOR::QualeOpt>(u"QualeOpt", "The chosen button of an option group of N_Opt buttons (0: its Count, written back), or -1.", ref(u"T_Opt"), opt(ref(u"N_Opt"), int16_t{0})),
      row<&Cl_QOR::Set_CmbPos>(u"Set_CmbPos", "Selects row T_Pos of a combo or list box, row 0 when T_Pos is outside the list.", ref(u"Cmb_"), ref(u"T_Pos")),
      row<&Cl_QOR::TestListSelect>(u"TestListSelect", "Whether a list holds rows (and, with B_SelToo, a selected one); otherwise says so in a box titled t_Caption.", ref(u"Lst_"), opt(ref(u"t_Caption"), u""), opt(ref(u"B_SelToo"), true)),
      row<&Cl_QOR::GetListWdt>(u"GetListWdt", "The width in pixels of row Pos in the list's font, measured by the form F_00 or the list's container.", ref(u"Lst"), opt(ref(u"Pos"), int32_t{0}), opt(ref(u"F_00"))),
      row<&Cl_QOR::AllargaList>(u"AllargaList", "Lets a list scroll sideways over its row Pos (or the wider of rows 0 and 1), plus 4 pixels.", ref(u"Lst"), opt(ref(u"Pos"), int32_t{0}), opt(ref(u"F_00"))),
      row<&Cl_QOR::SetListHScroll>(u"SetListHScroll", "Sets the width in pixels over which a list box scrolls sideways.", ref(u"Lst_hWnd"), ref(u"Wdt")),
      row<&Cl_QOR::SetComboWidth>(u"SetComboWidth", "Sets the least width in pixels of a combo box's drop-down list.", ref(u"cbo"), ref(u"lWidth")),

      // ---------------------------------------------------------- list export to text
      row<&Cl_QOR::List2TxtPth>(u"List2TxtPth", "Writes a list's rows to Name_Tag_.TXT in AppPth (the temporary folder) under a title, and opens it in the viewer; Txt_Viewer is viewer|title.", ref(u"Lst_"), opt(ref(u"Txt_Viewer"), u""), opt(ref(u"AppPth"), u""), opt(ref(u"WinStyle"), int32_t{1})),
      row<&Cl_QOR::List2Txt>(u"List2Txt", "Writes a list's rows to Name_Tag_.TXT and opens it in the viewer (\"*\": none); Txt_Viewer is viewer|folder, the library's folder by default.", ref(u"Lst_"), opt(ref(u"Txt_Viewer"), u""), opt(ref(u"WinStyle"), int32_t{1})),
      row<&Cl_QOR::Lst2TxtPth>(u"Lst2TxtPth", "List2TxtPth shown normally.", ref(u"Lst_"), opt(ref(u"Txt_Viewer"), u""), opt(ref(u"AppPth"), u"")),
      row<&Cl_QOR::Lst2Txt>(u"Lst2Txt", "Writes a list's rows beside the library and opens them in Notepad.", ref(u"Lst_")),

      // ---------------------------------------------------------- form, input and colour helpers
      row<&Cl_QOR::TimerProc>(u"TimerProc", "A timer callback: stops the timer and, for timer 20480, confirms the dialog on screen with Enter.", val(u"hWnd"), val(u"uMsg"), val(u"idEvent"), val(u"dwTime")),
      row<&Cl_QOR::ejec>(u"ejec", "Writes a form feed to the file open under the number Nf.", ref(u"Nf")),
      row<&Cl_QOR::Txt_Width>(u"Txt_Width", "The width in twips of a text box showing Lun characters of an 8-point fixed font.", ref(u"Lun")),
      row<&Cl_QOR::TestDec>(u"TestDec", "Filters the key KeyA typed into a numeric text box (Tag \"N\"), allowing MaxDec decimals; the key, or 0.", ref(u"TxB"), ref(u"KeyA"), val(u"MaxDec"), val(u"Msg")),
      row<&Cl_QOR::FadeForm2>(u"FadeForm2", "Paints a form with a vertical gradient from colour 1 through colour 2 at Perc % to colour 3.", ref(u"Frm"), ref(u"R1"), ref(u"G1"), ref(u"B1"), opt(ref(u"UpDown"), true), opt(ref(u"R2"), int16_t{-1}), opt(ref(u"G2"), int16_t{-1}), opt(ref(u"B2"), int16_t{-1}), opt(ref(u"Perc"), int16_t{0}), opt(ref(u"R3"), int16_t{-1}), opt(ref(u"G3"), int16_t{-1}), opt(ref(u"B3"), int16_t{-1})),
      row<&Cl_QOR::LostFocusDate>(u"LostFocusDate", "Completes the date typed in a \"__/__/____\" box from today's date; -1, or 0 with a beep when it is no date.", ref(u"Ctrl")),
      row<&Cl_QOR::LostFocusTime>(u"LostFocusTime", "Completes the time typed in a \"__.__\" box; -1, or 0 with a beep when it is no time.", ref(u"Ctrl")),
      row<&Cl_QOR::FormPrimoPiano>(u"FormPrimoPiano", "Keeps a form above all other windows (SetOnTop) or no longer, where it stands.", ref(u"Myfrm"), ref(u"SetOnTop")),
      row<&Cl_QOR::Color_Negative>(u"Color_Negative", "The complement of a colour written as six hexadecimal digits RRGGBB.", ref(u"H_Col")),
      row<&Cl_QOR::Luminosity>(u"Luminosity", "The mean of the components of a colour RRGGBB on a scale from 0 to Max.", ref(u"H_Col"), opt(ref(u"Max"), int32_t{1000})),
  };
}

}  // namespace qor::dispatch
