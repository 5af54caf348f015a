// The member table: every published member of Cl_QOR once, with its
// parameters as the interface declares them. Adding a member is one entry
// here; its dispatch id comes from its slot in kInterfaceOrder.
#include "dispatch/table.h"

#include "qor/cl_qor.h"

namespace qor::dispatch {

using enum Type;
using V = qor::Variant;

// The members of _Cl_QOR in the order of their slots.
const std::vector<std::u16string_view>& interfaceOrder() {
  // A name's index here is its dispatch id less kFirstDispid: DlF_TimMask at 0 gets 0x60030000,
  // AllineaDxSpazi at 6 gets 0x60030006. Inserting, removing or moving a name shifts the id of
  // each name after it, and a caller that has kept an id would then reach a different member, so
  // new names belong at the end. The registry matches these names to the rows without regard to
  // ASCII case; a row whose name is spelled otherwise gets an id past the end of the list. A name
  // with no row still holds its place and so keeps the later ids steady.
  static const std::vector<std::u16string_view> order = {
      u"DlF_TimMask", u"Usr_PDummy", u"Usr_God", u"Usr_PGod", u"BinInit", u"DlF_DatMask",
      u"AllineaDxSpazi", u"AllineaDxZeri", u"AllineaSinZeri", u"PoniADes", u"PoniASin",
      u"FormattaData", u"FmtData", u"FmtNum", u"FmtNumOld", u"TimerProc", u"Log10", u"Blank20",
      u"Date20", u"Zero2Date", u"Zero2DateBl", u"Date2Mask", u"IniMese", u"FinMese", u"AddMesi",
      u"LastWord", u"PrzScontato", u"GetPipeStr", u"PutPipeStr", u"Apo_No", u"Apo_Yes",
      u"Allunga", u"Apo_Fix", u"InvPunt", u"SostChar", u"ejec", u"Repl", u"NoVirg", u"NoChar",
      u"NoPunt", u"NoTrail", u"FmtTag", u"FmtZero", u"MettiADes", u"MettiASin",
      u"MettiInCentro", u"Cntr", u"Cal2Dat", u"HeadPrtDate", u"OnlyName", u"QualeOpt",
      u"FilExist", u"Minim", u"Maxim", u"Min2hh", u"Hh2Min", u"Msk2Date", u"Msk2Dat",
      u"GbDate", u"Msk2Str", u"Msk2Day", u"Msk2Mon", u"Msk2Yea", u"Num2Let", u"Num2Mes",
      u"GetExtens", u"GetFileName", u"GetFileNameOnly", u"GetPathName", u"m2h", u"h2b",
      u"Bin2Hex", u"B42h", u"CvdMbf", u"Cvd", u"Cvi", u"Str2Hex", u"SeparaHex", u"InvStr",
      u"ParseWord", u"AddSpace", u"Giustif", u"SplitRows", u"Class_Initialize", u"Txt_Width",
      u"TestDec", u"FadeForm2", u"LostFocusDate", u"LostFocusTime", u"PwdCrypt",
      u"PwdDeCrypt", u"UserInit", u"FixAmper", u"QualeCmb", u"QualeLst", u"AddStop",
      u"WritePrivateProfileInt", u"Date2Sort", u"Space2Dbl", u"AllargaList",
      u"SetListHScroll", u"GetListWdt", u"SetComboWidth", u"Lettere", u"Numeri", u"Ceil",
      u"UnCeil", u"Min", u"GetStrFile", u"H2Bin", u"SostLoChar", u"SostHiChar", u"Incr",
      u"Decr", u"Pipe2Rows", u"PipeCount", u"AppeFile", u"Int2Bin", u"LstFind", u"Dat2Str",
      u"Msk2VarDate", u"CompSpac", u"PipeQuale", u"PipeDove", u"DOW", u"Date2Lun",
      u"Date2Dom", u"Date2WikDay", u"Dat2ANSI", u"Dat2ANSIFull", u"IniAnno", u"FinAnno",
      u"Str2Num", u"SostWord", u"ContaMesi", u"TestListSelect", u"GetPCName",
      u"FormPrimoPiano", u"GetWinUserName", u"Color_Negative", u"Luminosity", u"Check_DLL",
      u"Test_DLL", u"Lst2Txt", u"ToNumber", u"RegEnumValue", u"RegEnumKey", u"RegCloseKey",
      u"RegDeleteKey", u"RegDeleteValue", u"RegOpenKey", u"RegSetNumericValue",
      u"RegSetStringValue", u"RegCreateKey", u"GetRegistryValue", u"GetSysDir",
      u"GetJXRegistryValue", u"GetJXReg", u"SetJXReg", u"PipeBegin", u"PipeEnd", u"PipeSost",
      u"IsFineMese", u"Ext2Pgm", u"ApriSito", u"Mese2Num", u"SostPipeStr", u"SaveIP",
      u"FormSizeLOAD", u"FormSizeSAVE", u"SAVEPrivateString", u"LOADPrivateString",
      u"SAVEPrivateInt", u"LOADPrivateInt", u"SAVEPrivateDbl", u"LOADPrivateDbl",
      u"SAVEPrivateDate", u"LOADPrivateDate", u"EsploraCartella", u"Dbg_Log", u"Dat_Diff",
      u"Ora_Diff", u"QualeCmbP", u"QualeLstP", u"List2Txt", u"Lst2TxtPth", u"List2TxtPth",
      u"ScorpIVA", u"GetFullFileName", u"ToDate", u"Hh2Sec", u"Sec2Hh", u"Arrot",
      u"SaveIP2Str", u"GetIP", u"CreateFolder", u"GetWindowsVer", u"CalcIVA", u"Set_CmbPos",
      u"Cv_BaseNumL", u"Cv_BaseA10", u"Apo_Dup", u"GetPipeNumber", u"GetProviderType",
      u"PipeInStrPos", u"Str2HexRows", u"LOADPrivateChk", u"SAVEPrivateChk", u"EstraiIVA",
      u"FixBarPth", u"Pipe2List", u"Pipe2STRows", u"Capital", u"UpAscii", u"LoAscii",
      u"Is_FineMese", u"Is_IniMese", u"Is_PathWritable", u"Is_ThemeActive", u"Is_CFTest",
      u"Is_PITest", u"Get_CheckPI", u"Get_CheckCF", u"GiorniAFineMese", u"SAVERegString",
      u"LOADRegString", u"SAVERegInt", u"LOADRegInt", u"SAVERegNumber", u"LOADRegNumber",
      u"SAVERegDate", u"LOADRegDate", u"Is_CodFisc", u"BCheck_EAN", u"BCheck_Code32",
      u"StrInsert", u"STR_Trunc", u"GetWinKey_BAD", u"GetWindowsBit", u"GetWinKey",
      u"GrabWinKey", u"Perc2Str", u"ToBoolean", u"Arrot_Ecc", u"Arrot_Dif", u"Arrot_Fis",
      u"SoloCifre", u"Is_CFAlfa", u"h2s", u"RegRead",
  };
  // The list is a function-local static, built on the first call, so the reference stays valid
  // after the return and the registry can read it without a copy. The views point at string
  // literals, which live as long as the program; a view of a temporary text put in the list would
  // dangle once that text was gone.
  return order;
}

// Entries: name, result type, parameters, invoker (and for a property its
// put and value type). ref()/val() declare by-reference and by-value
// parameters; opt() makes one optional with its default.
std::vector<Entry> memberEntries() {
  // The order of the entries carries no meaning, since the registry sorts members by dispatch id.
  // What must agree within an entry is the parameter list and its invoker: the number passed to
  // a.text(), a.integer() and the like is the parameter's position, and the accessor must fit the
  // declared type, because the dispatcher has converted the slot to that type and as<>() reads
  // just that alternative. A second lambda makes the member a property: a call without arguments
  // then runs the first, and a call with one argument runs the second with the converted value in
  // slot 0.
  return {
      // ---------------------------------------------------------- utility object
      {u"DlF_TimMask", Object, {}, [](Cl_QOR& o, Args&) -> V { return V(o.DlF_TimMask()); },
       [](Cl_QOR& o, Args& a) -> V { o.DlF_TimMask(a.object(0)); return {}; }, Object},
      {u"Usr_PDummy", Text, {}, [](Cl_QOR& o, Args&) -> V { return V(o.Usr_PDummy()); },
       [](Cl_QOR& o, Args& a) -> V { o.Usr_PDummy(a.text(0)); return {}; }, Text},
      {u"Usr_God", Text, {}, [](Cl_QOR& o, Args&) -> V { return V(o.Usr_God()); },
       [](Cl_QOR& o, Args& a) -> V { o.Usr_God(a.text(0)); return {}; }, Text},
      {u"Usr_PGod", Text, {}, [](Cl_QOR& o, Args&) -> V { return V(o.Usr_PGod()); },
       [](Cl_QOR& o, Args& a) -> V { o.Usr_PGod(a.text(0)); return {}; }, Text},
      {u"DlF_DatMask", Object, {}, [](Cl_QOR& o, Args&) -> V { return V(o.DlF_DatMask()); },
       [](Cl_QOR& o, Args& a) -> V { o.DlF_DatMask(a.object(0)); return {}; }, Object},
      {u"BinInit", Void, {}, [](Cl_QOR& o, Args&) -> V { o.BinInit(); return {}; }},
      {u"Class_Initialize", Void, {},
       [](Cl_QOR& o, Args&) -> V { o.Class_Initialize(); return {}; }},

      // ---------------------------------------------------------- text: padding and alignment
      {u"AllineaDxSpazi", Void, {ref(u"Record", Text), ref(u"fill", Text)},
       [](Cl_QOR& o, Args& a) -> V { o.AllineaDxSpazi(a.text(0), a.text(1)); return {}; }},
      {u"AllineaDxZeri", Text, {ref(u"LenCod", Integer), ref(u"fill", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.AllineaDxZeri(a.integer(0), a.text(1))); }},
      {u"AllineaSinZeri", Void, {ref(u"stringa", Text), ref(u"Pos", Integer)},
       [](Cl_QOR& o, Args& a) -> V { o.AllineaSinZeri(a.text(0), a.integer(1)); return {}; }},
      {u"PoniADes", Text, {ref(u"S", Text), ref(u"N", Integer)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.PoniADes(a.text(0), a.integer(1))); }},
      {u"PoniASin", Text, {ref(u"S", Text), ref(u"N", Integer)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.PoniASin(a.text(0), a.integer(1))); }},
      {u"Allunga", Text, {val(u"S", Text), ref(u"B", Integer), opt(ref(u"C", Text), V(u" "))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Allunga(a.text(0), a.integer(1), a.text(2))); }},
      {u"Repl", Text, {val(u"Volte", Integer), val(u"Frase", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Repl(a.integer(0), a.text(1))); }},
      {u"MettiADes", Text,
       {ref(u"S", Variant), ref(u"N", Integer), opt(ref(u"Filler", Text), V(u""))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.MettiADes(a.var(0), a.integer(1), a.text(2))); }},
      {u"MettiASin", Text,
       {ref(u"S", Variant), ref(u"N", Integer), opt(ref(u"Filler", Text), V(u""))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.MettiASin(a.var(0), a.integer(1), a.text(2))); }},
      {u"MettiInCentro", Text,
       {ref(u"S", Variant), ref(u"N", Integer), opt(ref(u"Filler", Text), V(u"")),
        opt(ref(u"NoTrim", Boolean), V(false))},
       [](Cl_QOR& o, Args& a) -> V {
         // Slots 2 and 3 can be read however few arguments came in, because the dispatcher sets a
         // slot for each declared parameter before it runs the invoker. A call with only S and N
         // arrives here with an empty Filler and NoTrim False. S is declared Variant, which
         // accepts a value of whatever type without conversion, so var(0) is the caller's own
         // variable, and a change made through it is seen by the caller at once, with no
         // write-back step.
         return V(o.MettiInCentro(a.var(0), a.integer(1), a.text(2), a.boolean(3)));
       }},
      {u"Cntr", Text, {ref(u"S", Text), ref(u"N", Integer)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Cntr(a.text(0), a.integer(1))); }},
      {u"StrInsert", Text,
       {ref(u"S_Long", Text), ref(u"S_Short", Text), ref(u"C_Pos", Integer),
        opt(ref(u"B_Trim", Boolean), V(false))},
       [](Cl_QOR& o, Args& a) -> V {
         // S_Long and S_Short have the same type, so the compiler would not notice the two indexes
         // swapped; they have to follow the parameter list above. On the general road a C_Pos
         // given as a Long 5 is not yet of the declared type: it is converted to an Integer 5 held
         // in Args, and integer(2) reads that copy. With fewer than three arguments the call ends
         // with kArgNotOptional before this line. An omitted B_Trim is the stored default itself
         // unless the parameter is marked as written, so a member that starts to change such a
         // parameter needs that mark, or later calls would see the changed default.
         return V(o.StrInsert(a.text(0), a.text(1), a.integer(2), a.boolean(3)));
       }},
      {u"STR_Trunc", Text, {ref(u"S", Text), ref(u"NCharToCut", Integer)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.STR_Trunc(a.text(0), a.integer(1))); }},

      // ---------------------------------------------------------- text: words and rows
      {u"LastWord", Text, {ref(u"Lin", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.LastWord(a.text(0))); }},
      {u"InvStr", Text, {ref(u"S", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.InvStr(a.var(0))); }},
      {u"ParseWord", Long,
       {ref(u"S0", Variant), ref(u"Wd", VariantArray), ref(u"Pos", VariantArray)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.ParseWord(a.var(0), a.array(1), a.array(2))); }},
      {u"AddSpace", Text, {ref(u"S0", Variant), ref(u"Spac", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.AddSpace(a.var(0), a.var(1))); }},
      {u"Giustif", Text,
       {ref(u"S0", Variant), ref(u"Wide0", Variant), opt(ref(u"AlsoStop", Boolean), V(false))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Giustif(a.var(0), a.var(1), a.boolean(2))); }},
      {u"SplitRows", Void,
       {ref(u"S_Long", Text), ref(u"S_Rows", TextArray), ref(u"R_Long", Integer),
        ref(u"N_Rows", Integer), opt(ref(u"ConserveWord", Boolean), V(false))},
       [](Cl_QOR& o, Args& a) -> V {
         // Whatever the member has to hand back travels through its by-reference arguments. An
         // array is accepted only when its element type already matches the declared one and is
         // otherwise a type mismatch, so array(1) is the caller's own array and not a converted
         // copy. The Integer arguments may be copies: if N_Rows comes in as a Long, the member
         // works on an Integer held in Args, and the dispatcher copies it back after the call if
         // the parameter is marked as written and its value changed. The caller's variable then
         // holds an Integer in place of the Long.
         o.SplitRows(a.text(0), a.array(1), a.integer(2), a.integer(3), a.boolean(4));
         // Invokers share one shape and must return a Variant, so a member declared Void returns
         // an empty one. The dispatcher builds the call's result from it, and the caller's result
         // variable therefore holds Empty after a successful call. When the member throws an
         // AutomationError this line is not reached, yet changed by-reference arguments are still
         // written back before the error goes on.
         return {};
       }},
      {u"AddStop", Text, {ref(u"S0", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.AddStop(a.var(0))); }},
      {u"CompSpac", Text, {ref(u"a", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.CompSpac(a.var(0))); }},
      {u"Capital", Text, {ref(u"S", Text), opt(ref(u"SingleWords", Boolean), V(false))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Capital(a.text(0), a.boolean(1))); }},

      // ---------------------------------------------------------- text: substitution
      {u"Apo_No", Text, {val(u"S", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Apo_No(a.text(0))); }},
      {u"Apo_Yes", Text, {val(u"S", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Apo_Yes(a.var(0))); }},
      {u"Apo_Fix", Text, {val(u"S", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Apo_Fix(a.var(0))); }},
      {u"Apo_Dup", Text, {ref(u"S", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Apo_Dup(a.var(0))); }},
      {u"SostWord", Variant,
       {ref(u"Str_0", Variant), ref(u"Str_Find", Text), ref(u"Str_Repl", Text),
        opt(val(u"StartOccur", Integer), V(int16_t{1})),
        opt(ref(u"MaxOccur", Integer), V(int16_t{0}))},
       [](Cl_QOR& o, Args& a) -> V {
         // The result is not wrapped in V(...) as in the Text entries: it is declared Variant, so
         // its type may differ from call to call. With three arguments the member receives
         // StartOccur 1 and MaxOccur 0, written as int16_t above so that they already have the
         // declared Integer type. Declaring StartOccur by value only keeps a converted copy from
         // being written back; an argument that is already an Integer is reached as the caller's
         // own variable, so it is up to the member's C++ parameter not to change it.
         return o.SostWord(a.var(0), a.text(1), a.text(2), a.integer(3), a.integer(4));
       }},
      {u"SostChar", Text, {ref(u"S", Text), ref(u"C1", Text), ref(u"C2", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.SostChar(a.text(0), a.text(1), a.text(2))); }},
      {u"SostLoChar", Text, {ref(u"S", Text), opt(ref(u"Nuovo", Text), V(u"."))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.SostLoChar(a.text(0), a.text(1))); }},
      {u"SostHiChar", Text, {ref(u"S", Text), opt(ref(u"Nuovo", Text), V(u"."))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.SostHiChar(a.text(0), a.text(1))); }},
      {u"NoChar", Text, {val(u"S", Text), ref(u"Caz", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.NoChar(a.text(0), a.text(1))); }},
      {u"NoPunt", Text, {val(u"S", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.NoPunt(a.text(0))); }},
      {u"NoTrail", Text, {ref(u"a", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.NoTrail(a.text(0))); }},
      {u"FixAmper", Text, {ref(u"Si", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.FixAmper(a.text(0))); }},
      {u"Lettere", Text, {ref(u"S_0", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Lettere(a.text(0))); }},
      {u"Numeri", Text, {ref(u"S_0", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Numeri(a.text(0))); }},
      {u"UpAscii", Integer, {val(u"a", Integer)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.UpAscii(a.integer(0))); }},
      {u"LoAscii", Integer, {val(u"a", Integer)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.LoAscii(a.integer(0))); }},
      {u"SoloCifre", Text, {ref(u"T_Str", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.SoloCifre(a.text(0))); }},

      // ---------------------------------------------------------- numbers: formatting
      {u"FmtNum", Text,
       {val(u"N", Variant), val(u"Lun", Integer), opt(val(u"Dec", Integer), V(int16_t{0})),
        opt(ref(u"Fl_Mig", Boolean), V(false)), opt(ref(u"Fill_Num", Text), V(u"")),
        opt(ref(u"MaxEndingZeros", Integer), V(int16_t{-1}))},
       [](Cl_QOR& o, Args& a) -> V {
         // The defaults above serve callers that come through the dispatcher, while this line
         // passes all six values explicitly. A call with just N = 12.5 and Lun = 8 becomes
         // FmtNum(12.5, 8, 0, false, "", -1). Changing a default in the table thus changes what
         // such callers get, but not direct C++ calls such as those in times.cpp, which spell out
         // all six themselves.
         return V(o.FmtNum(a.var(0), a.integer(1), a.integer(2), a.boolean(3), a.text(4),
                           a.integer(5)));
       }},
      {u"FmtNumOld", Text,
       {val(u"N", Variant), val(u"Lun", Integer), opt(ref(u"Dec", Integer), V(int16_t{0})),
        opt(ref(u"Fl_Mig", Boolean), V(false)), opt(ref(u"Fill_Num", Text), V(u""))},
       [](Cl_QOR& o, Args& a) -> V {
         // Dec is by reference here but by value in FmtNum, so a converted one can go back to the
         // caller. If Dec is given as a Long 2, the member gets an Integer 2; should it still be 2
         // afterwards, the caller's Long is left untouched, and only a changed value in a
         // parameter marked as written replaces it. There is no MaxEndingZeros in this signature,
         // so a sixth argument is refused with kWrongArgCount.
         return V(o.FmtNumOld(a.var(0), a.integer(1), a.integer(2), a.boolean(3), a.text(4)));
       }},
      {u"NoVirg", Text, {val(u"N", Variant), val(u"Lun", Integer), val(u"Dec", Integer)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.NoVirg(a.var(0), a.integer(1), a.integer(2))); }},
      {u"FmtTag", Text,
       {ref(u"Txt", Text), ref(u"Lun", Variant), ref(u"Tag", Text),
        opt(ref(u"Trimmed", Boolean), V(false))},
       [](Cl_QOR& o, Args& a) -> V {
         // Lun is a Variant here, unlike the Integer widths of the entries above, so it reaches
         // the member in the type the caller used, be it a number or a text, and any conversion is
         // left to the member. This also changes how a missing marker is treated: given for Lun it
         // is passed on as a value, while given for Txt or Tag it stops the call with
         // kArgNotOptional.
         return V(o.FmtTag(a.text(0), a.var(1), a.text(2), a.boolean(3)));
       }},
      {u"FmtZero", Text, {ref(u"T_Tag", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.FmtZero(a.var(0))); }},
      {u"InvPunt", Text, {ref(u"N", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.InvPunt(a.text(0))); }},
      {u"Perc2Str", Text,
       {ref(u"Perc", Variant), opt(ref(u"LStr", Integer), V(int16_t{10})),
        opt(ref(u"SStr", Text), V(u"*."))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Perc2Str(a.var(0), a.integer(1), a.text(2))); }},

      // ---------------------------------------------------------- numbers: coercion
      {u"ToNumber", Double, {ref(u"S", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.ToNumber(a.var(0))); }},
      {u"Str2Num", Double, {ref(u"S", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Str2Num(a.var(0))); }},
      {u"Space2Dbl", Double, {ref(u"Txt", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Space2Dbl(a.var(0))); }},
      {u"Blank20", Double, {ref(u"S", Text)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Blank20(a.text(0))); }},
      {u"ToBoolean", Boolean, {ref(u"T_Val", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.ToBoolean(a.var(0))); }},
      {u"Log10", Double, {ref(u"X", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Log10(a.var(0))); }},
      {u"Ceil", Long, {ref(u"N", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Ceil(a.var(0))); }},
      {u"UnCeil", Long, {ref(u"N", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.UnCeil(a.var(0))); }},
      {u"Min", Double, {ref(u"a", Variant), ref(u"B", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Min(a.var(0), a.var(1))); }},
      {u"Minim", Variant, {ref(u"a", Variant), ref(u"B", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return o.Minim(a.var(0), a.var(1)); }},
      {u"Maxim", Variant, {ref(u"a", Variant), ref(u"B", Variant)},
       [](Cl_QOR& o, Args& a) -> V { return o.Maxim(a.var(0), a.var(1)); }},
      {u"Incr", Void, {ref(u"NumVar", Variant), opt(ref(u"QtaIncr", Double), V(1.0))},
       [](Cl_QOR& o, Args& a) -> V { o.Incr(a.var(0), a.dbl(1)); return {}; }},
      {u"Decr", Void, {ref(u"NumVar", Variant), opt(ref(u"QtaDecr", Double), V(1.0))},
       [](Cl_QOR& o, Args& a) -> V { o.Decr(a.var(0), a.dbl(1)); return {}; }},

      // ---------------------------------------------------------- numbers: rounding and VAT
      {u"PrzScontato", Double,
       {ref(u"Prz", Double), opt(ref(u"Sc1", Double), V(0.0)), opt(ref(u"Sc2", Double), V(0.0))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.PrzScontato(a.dbl(0), a.dbl(1), a.dbl(2))); }},
      {u"ScorpIVA", Double,
       {ref(u"Impo", Double), ref(u"Perc", Double), opt(ref(u"ArroDec", Integer), V(int16_t{2}))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.ScorpIVA(a.dbl(0), a.dbl(1), a.integer(2))); }},
      {u"Arrot", Double, {ref(u"Num", Double), opt(ref(u"Approx", Double), V(1.0))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Arrot(a.dbl(0), a.dbl(1))); }},
      {u"CalcIVA", Double,
       {ref(u"Impo", Double), ref(u"Perc", Single), opt(ref(u"ArroDec", Integer), V(int16_t{2}))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.CalcIVA(a.dbl(0), a.single(1), a.integer(2))); }},
      {u"EstraiIVA", Double,
       {ref(u"Tot", Double), ref(u"Perc", Double), opt(ref(u"ArroDec", Integer), V(int16_t{2}))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.EstraiIVA(a.dbl(0), a.dbl(1), a.integer(2))); }},
      {u"Arrot_Ecc", Double, {ref(u"Num", Double), opt(ref(u"Approx", Double), V(1.0))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Arrot_Ecc(a.dbl(0), a.dbl(1))); }},
      {u"Arrot_Dif", Double, {ref(u"Num", Double), opt(ref(u"Approx", Double), V(1.0))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Arrot_Dif(a.dbl(0), a.dbl(1))); }},
      {u"Arrot_Fis", Double, {ref(u"Num", Double), opt(ref(u"Approx", Double), V(1.0))},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Arrot_Fis(a.dbl(0), a.dbl(1))); }},

      // ---------------------------------------------------------- numbers: amounts in words
      {u"Num2Let", Text, {ref(u"nn", Double)},
       [](Cl_QOR& o, Args& a) -> V { return V(o.Num2Let(a.dbl(0))); }},

  };
}

}  // namespace qor::dispatch
