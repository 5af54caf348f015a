// The published order of the members of _Cl_QOR: a member's dispatch id is
// 0x60030000 plus its slot here (a property counts once, its get and its put
// share the id, as the type library numbers them).
#include "dispatch/rows.h"

namespace qor::dispatch {

// The members of _Cl_QOR in the order of their slots.
const std::vector<std::u16string_view>& interfaceOrder() {
  // The position in this list is the slot, so the order is part of the published interface. Taking
  // out Usr_PDummy, at index 1, would move Usr_God from index 2 to 1 and shift every later name
  // with it; a new name therefore goes at the end, after RegRead. Near twins such as IsFineMese
  // and Is_FineMese, or Lst2Txt and List2Txt, are separate entries that each hold a slot. Keep the
  // comma after every name: two adjacent literals without one join into a single name, which still
  // compiles but loses a slot. The views point at string literals, which live as long as the
  // program.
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
  // Hands out a reference to the one vector, which the first call builds and later calls reuse;
  // C++ makes that first build safe when several threads arrive together. Being local to the
  // function, the list is ready even for a caller that runs during the initialization of another
  // file's static objects. It is const, so reading it needs no lock. The reference holds until
  // static objects are destroyed at exit, so a destructor running after that must not use it. The
  // vector stores no slot numbers: a caller that starts from a name has to find its index.
  return order;
}

// The members of _Col_QOR in the order of their slots, each with its dispatch
// id: Item is the default member (0) and NewEnum the enumerator for-each
// loops ask for (-4); the others are numbered by their slot.
const std::vector<std::pair<std::u16string_view, int32_t>>& collectionOrder() {
  static const std::vector<std::pair<std::u16string_view, int32_t>> order = {
      {u"Add", 0x60030000}, {u"Item", 0}, {u"Count", 0x60030002}, {u"Remove", 0x60030003}, {u"NewEnum", -4},
  };
  return order;
}

}  // namespace qor::dispatch
