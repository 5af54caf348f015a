// Cl_QOR, the utility object. Members keep the published names, parameter
// names, order and defaults. An argument the member may change is a ByRef<T>,
// so that a caller passes a variable to see the change or a literal when it
// does not need it; every other argument is taken by value or const reference.
//
// Threads (the apartment model): distinct objects may be used from different
// threads at the same time; one object is used from one thread at a time (a
// host that hands an object to another thread makes the hand-over a
// synchronising one, as a mutex or a queue does). What objects share is made
// safe for that: the platform of the process and its registry store, the
// numbered files, the process's settings (qor/regional.h), the dispatcher's
// table. Two threads that use the same numbered file or the same registry
// handle see each other's calls in some order, as two programs would.
#pragma once

#include <array>
#include <memory>
#include <type_traits>
#include <utility>

#include "qor/automation.h"
#include "qor/export.h"
#include "qor/host.h"
#include "qor/platform.h"

namespace qor {

// A by-reference argument. Given a variable of type T it binds to it, so the
// member's write-back reaches the caller; given anything else (a literal, a
// temporary, a value of another type, a default) it holds its own copy, and
// the write-back goes nowhere:
//
//   Variant s = 12.5;
//   q.MettiADes(s, 6);       // "  12,5"; s now holds the text "12,5"
//   q.MettiADes(u"ab", 5);   // "   ab"
template <class T>
class ByRef {
 public:
  ByRef(T& v) : ptr_(&v) {}
  ByRef(const T& v) : own_(v), ptr_(&own_) {}
  ByRef(T&& v) : own_(std::move(v)), ptr_(&own_) {}
  template <class U>
    requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, T> &&
             !std::is_same_v<std::remove_cvref_t<U>, ByRef>)
  ByRef(U&& v) : own_(std::forward<U>(v)), ptr_(&own_) {}
  ByRef(ByRef&& o) noexcept : own_(std::move(o.own_)), ptr_(o.ptr_ == &o.own_ ? &own_ : o.ptr_) {}
  ByRef(const ByRef&) = delete;
  ByRef& operator=(const ByRef&) = delete;

  T& get() { return *ptr_; }
  operator T&() { return *ptr_; }
  ByRef& operator=(const T& v) {
    *ptr_ = v;
    return *this;
  }

 private:
  T own_{};
  T* ptr_;
};

// Published enumerations (32-bit).
enum JXReg_Enum : int32_t { JXReg_Numeric = 0, JXReg_String = 1 };
enum En_SysDir : int32_t {
  SD_Windows = 0,
  SD_Prog = 1,
  SD_Temp = 2,
  SD_Sys32 = 3,
  SD_Doc = 4,
  SD_Desk = 5,
  SD_Fonts = 6,
  SD_CommFiles = 7,
  SD_CommStartup = 8,
  SD_UserStartup = 9,
};
enum EnCF_Result : int32_t {
  CF_IsOK = 0,
  CF_Num = 1,
  CF_Short = 2,
  CF_Long = 3,
  CF_Bad = 90,
  CF_Null = 99,
};
enum EnPI_Result : int32_t {
  PI_IsOK = 0,
  PI_Alfa = 1,
  PI_Short = 2,
  PI_Long = 3,
  PI_IsCF = 4,
  PI_Estera = 5,
  PI_Bad = 90,
  PI_Null = 99,
};
enum En_EANType : int32_t { EanT_Ean8 = 0, EanT_Ean13 = 1 };

// Printer record published for hosts; no member takes or returns it.
struct PrtStru {
  Text Nom, Drv, Dev;
  int16_t Len = 0, Lar = 0, Land = 0, Top = 0, Bot = 0;
  Text Cha, Act, Por, CNo;
  float DNo = 0;
  int16_t PNo = 0;
  Text CCp;
  float DCp = 0;
  int16_t PCp = 0;
  Text CSCp;
  float DSCp = 0;
  int16_t PSCp = 0;
  int16_t Color = 0;
  Text Filler;
};

class QOR_API Cl_QOR {
 public:
  // The platform the members reach the system through, and the regional
  // settings calls through the dispatcher convert by: the process's
  // (defaultSettings()) unless the host gives its own. The caller keeps both
  // alive while the object uses them.
  explicit Cl_QOR(Platform& platform = currentPlatform());
  Cl_QOR(Platform& platform, Settings& settings);

  Platform& platform() const { return *platform_; }
  // Every member, called directly or through dispatch::call, puts the
  // object's settings in force on its thread for the call (a SettingsScope),
  // so its conversions follow them; the thread's are as they were after it.
  Settings& settings() const { return *settings_; }
  void settings(Settings& s) { settings_ = &s; }

  // ------------------------------------------------------------ object and properties
  std::shared_ptr<HostObject> DlF_TimMask() const { return timMask_; }
  void DlF_TimMask(std::shared_ptr<HostObject> v) { timMask_ = std::move(v); }
  std::shared_ptr<HostObject> DlF_DatMask() const { return datMask_; }
  void DlF_DatMask(std::shared_ptr<HostObject> v) { datMask_ = std::move(v); }
  const Text& Usr_PDummy() const { return pDummy_; }
  void Usr_PDummy(const Text& v) { pDummy_ = v; }
  const Text& Usr_God() const { return god_; }
  void Usr_God(const Text& v) { god_ = v; }
  const Text& Usr_PGod() const { return pGod_; }
  void Usr_PGod(const Text& v) { pGod_ = v; }

  void BinInit();
  void Class_Initialize();
  // Entry 0 to 16 of the nibble table.
  const Text& nibble(int index) const { return nibbles_.at(static_cast<size_t>(index)); }

  // ------------------------------------------------------------ padding and alignment
  void AllineaDxSpazi(ByRef<Text> Record, const Text& fill);
  Text AllineaDxZeri(int16_t LenCod, const Text& fill);
  void AllineaSinZeri(ByRef<Text> stringa, int16_t Pos);
  Text PoniADes(const Text& S, int16_t N);
  Text PoniASin(const Text& S, int16_t N);
  Text Allunga(const Text& S, int16_t B, const Text& C = u" ");
  Text Repl(int16_t Volte, const Text& Frase);
  Text MettiADes(ByRef<Variant> S, int16_t N, const Text& Filler = Text());
  Text MettiASin(ByRef<Variant> S, int16_t N, const Text& Filler = Text());
  Text MettiInCentro(ByRef<Variant> S, int16_t N, const Text& Filler = Text(), bool NoTrim = false);
  Text Cntr(const Text& S, int16_t N);
  Text StrInsert(const Text& S_Long, const Text& S_Short, int16_t C_Pos, bool B_Trim = false);
  Text STR_Trunc(const Text& S, int16_t NCharToCut);

  // ------------------------------------------------------------ words, justification, rows
  int32_t ParseWord(const Variant& S0, ByRef<SafeArray> Wd, ByRef<SafeArray> Pos);
  Text AddSpace(const Variant& S0, const Variant& Spac);
  Text Giustif(const Variant& S0, const Variant& Wide0, bool AlsoStop = false);
  void SplitRows(const Text& S_Long, ByRef<SafeArray> S_Rows, int16_t R_Long,
                 ByRef<int16_t> N_Rows, bool ConserveWord = false);
  Text LastWord(const Text& Lin);
  Text InvStr(const Variant& S);
  Text AddStop(const Variant& S0);
  Text CompSpac(const Variant& a);
  Text Capital(const Text& S, bool SingleWords = false);

  // ------------------------------------------------------------ substitution and cleaning
  Text Apo_No(const Text& S);
  Text Apo_Yes(const Variant& S);
  Text Apo_Fix(const Variant& S);
  Text Apo_Dup(const Variant& S);
  Variant SostWord(const Variant& Str_0, const Text& Str_Find, const Text& Str_Repl,
                   int16_t StartOccur = 1, int16_t MaxOccur = 0);
  Text SostChar(const Text& S, const Text& C1, const Text& C2);
  Text SostLoChar(const Text& S, const Text& Nuovo = u".");
  Text SostHiChar(const Text& S, const Text& Nuovo = u".");
  Text NoChar(const Text& S, const Text& Caz);
  Text NoPunt(const Text& S);
  Text NoTrail(ByRef<Text> a);
  Text FixAmper(const Text& Si);
  Text Lettere(const Text& S_0);
  Text Numeri(const Text& S_0);
  int16_t UpAscii(int16_t a);
  int16_t LoAscii(int16_t a);
  Text SoloCifre(const Text& T_Str);

  // ------------------------------------------------------------ number formatting
  Text FmtNum(const Variant& N, int16_t Lun, int16_t Dec = 0, ByRef<bool> Fl_Mig = false,
              const Text& Fill_Num = Text(), int16_t MaxEndingZeros = -1);
  Text FmtNumOld(const Variant& N, int16_t Lun, ByRef<int16_t> Dec = int16_t{0},
                 ByRef<bool> Fl_Mig = false, const Text& Fill_Num = Text());
  Text NoVirg(const Variant& N, int16_t Lun, int16_t Dec);
  Text FmtTag(const Text& Txt, ByRef<Variant> Lun, const Text& Tag, bool Trimmed = false);
  Text FmtZero(const Variant& T_Tag);
  Text InvPunt(const Text& N);
  Text Perc2Str(ByRef<Variant> Perc, ByRef<int16_t> LStr = int16_t{10}, ByRef<Text> SStr = Text(u"*."));

  // ------------------------------------------------------------ numeric coercion, arithmetic
  double ToNumber(const Variant& S);
  double Str2Num(const Variant& S);
  double Space2Dbl(const Variant& Txt);
  double Blank20(const Text& S);
  bool ToBoolean(const Variant& T_Val);
  double Log10(const Variant& X);
  int32_t Ceil(const Variant& N);
  int32_t UnCeil(const Variant& N);
  double Min(const Variant& a, const Variant& B);
  Variant Minim(const Variant& a, const Variant& B);
  Variant Maxim(const Variant& a, const Variant& B);
  void Incr(ByRef<Variant> NumVar, double QtaIncr = 1.0);
  void Decr(ByRef<Variant> NumVar, double QtaDecr = 1.0);

  // ------------------------------------------------------------ rounding, discounts, VAT
  double Arrot(double Num, double Approx = 1.0);
  double Arrot_Ecc(double Num, double Approx = 1.0);
  double Arrot_Dif(double Num, double Approx = 1.0);
  double Arrot_Fis(double Num, double Approx = 1.0);
  double PrzScontato(double Prz, double Sc1 = 0, double Sc2 = 0);
  double CalcIVA(double Impo, float Perc, int16_t ArroDec = 2);
  double ScorpIVA(double Impo, double Perc, int16_t ArroDec = 2);
  double EstraiIVA(double Tot, double Perc, ByRef<int16_t> ArroDec = int16_t{2});

  // ------------------------------------------------------------ amounts in words
  Text Num2Let(double nn);

  // ------------------------------------------------------------ password scrambler and user texts (frame)
  Text PwdCrypt(const Text& Pwd);
  Text PwdDeCrypt(const Text& Pwd);
  void UserInit();

  // ------------------------------------------------------------ date masks and conversions
  Text FormattaData(const Variant& sData);
  Text FmtData(int16_t dd, int16_t mm, int16_t yy);
  Text Cal2Dat(int16_t d, int16_t M, int16_t Y);
  double Date20(ByRef<Variant> S);
  Text Zero2Date(const Variant& Zz);
  Text Zero2DateBl(const Variant& Zz);
  Text Date2Mask(const Variant& Data);
  int32_t Msk2Date(const Text& Msk);
  int32_t Msk2Dat(const Text& Msk);
  Text Msk2Str(const Text& Msk);
  DateValue Msk2VarDate(const Text& Msk_0);
  int16_t Msk2Day(const Text& Msk);
  int16_t Msk2Mon(const Text& Msk);
  int16_t Msk2Yea(const Text& Msk);
  Text GbDate(const Text& sData);
  Text Date2Sort(const Variant& Data, const Text& Sep = u"/");
  Text Dat2Str(DateValue Dat_);
  Text Dat2ANSI(DateValue Dat_);
  Text Dat2ANSIFull(DateValue Dat_);
  DateValue ToDate(const Text& cData, DateValue Defau = DateValue{0});
  // Internal (not published): a typed date completed to "dd/mm/yyyy" and
  // written back; on failure a beep and the text as it came.
  Text FixDateMask(ByRef<Variant> value);

  // ------------------------------------------------------------ calendar arithmetic and names
  Text IniMese(const Variant& Data);
  Text FinMese(const Variant& Data);
  Text IniAnno(const Variant& Data);
  Text FinAnno(const Variant& Data);
  bool IsFineMese(const Variant& Giorno);
  bool Is_FineMese(ByRef<DateValue> Gior = DateValue{0});
  bool Is_IniMese(ByRef<DateValue> Gior = DateValue{0});
  Text AddMesi(const Variant& Data, int16_t N_Mesi);
  int32_t ContaMesi(DateValue Dat_Ini, DateValue Dat_Fin);
  int16_t GiorniAFineMese(DateValue Oggi);
  int16_t DOW(const Variant& Data);
  Text Date2Lun(const Variant& Data);
  Text Date2Dom(const Variant& Data);
  Text Date2WikDay(const Variant& v_Data);
  Text Num2Mes(int16_t NuMes);
  int16_t Mese2Num(const Text& p_Mese);
  int32_t Dat_Diff(const Text& Dat_Prima, const Text& Dat_Dopo);

  // ------------------------------------------------------------ times of day and durations
  Text Min2hh(ByRef<int32_t> tt, int16_t Lun = 0);
  int32_t Hh2Min(DateValue Hh, int16_t Lun = 0);
  int32_t Hh2Sec(const Text& P_Hh);
  Text Sec2Hh(int32_t L_Sec);
  Text Ora_Diff(const Text& O_Ini, const Text& O_Fin, const Text& Sep = u":");
  Text HeadPrtDate(const Text& Hed, int32_t NPage);

  // ------------------------------------------------------------ pipe record fields
  // Fields of a record separated by Sep (one or more characters), from 1.
  Text GetPipeStr(const Text& T_Row, int16_t Pos, const Text& Sep = u"|", bool Trimmed = false);
  double GetPipeNumber(const Text& T_Row, int16_t Pos, const Text& Sep = u"|");
  int32_t PipeBegin(const Text& T_Row, int16_t Pos, const Text& Sep = u"|");
  int32_t PipeEnd(const Text& T_Row, int16_t Pos, const Text& Sep = u"|");
  Text SostPipeStr(const Text& Row, ByRef<int16_t> Pos, const Text& NewStr, const Text& Sep = u"|");
  Text PutPipeStr(const Text& Row, int16_t Pos, const Text& NewStr, const Text& Sep = u"|");
  Text PipeSost(const Text& T_Row, int16_t Pos, const Text& NewStr, const Text& Sep = u"|",
                bool NoChangeWidth = false);
  int32_t PipeCount(const Text& S_Base, const Text& Sep = u"|");
  int32_t PipeQuale(const Text& S_Base, const Text& S_Cerca, const Text& Sep = u"|",
                    bool B_Trim = false);
  // A 16-bit 0 when the field does not exist, else a 32-bit position (0 past the end).
  Variant PipeDove(const Text& S_Base, int16_t N_Pos, const Text& Sep = u"|");
  int32_t PipeInStrPos(const Text& S_Base, const Text& S_Cerca, const Text& Sep = u"|",
                       int32_t InStart = 1);

  // ------------------------------------------------------------ record rendering
  Text Pipe2Rows(ByRef<Text> S_Base, const Text& Sep = u"|");
  Text Pipe2STRows(const Text& T_Row, const Text& Sep = u"|", const Text& Head = Text(),
                   const Text& I_INI = Text());
  // Shows the lines of Pipe2STRows in the platform's list window.
  void Pipe2List(const Text& T_Row, const Text& Sep = u"|", const Text& Head = Text(),
                 const Text& I_INI = Text());

  // ------------------------------------------------------------ hex, binary and base conversions
  Text m2h(const Text& S);
  Text Str2Hex(const Text& T_s);
  Text Str2HexRows(const Text& S);
  Text SeparaHex(const Text& H);
  Text h2s(const Text& Hx, bool From_Rgt = false);
  Text h2b(const Text& H);
  Text H2Bin(const Text& HCifra);
  Text Bin2Hex(const Text& B, bool Compl = false);
  Text B42h(const Text& B);
  Text Int2Bin(ByRef<Variant> valore);
  Text Cv_BaseA10(const Text& Num, const Variant& Base, const Text& Cifre = Text());
  Text Cv_BaseNumL(const Text& Num, const Variant& Base0, const Variant& Base1,
                   const Text& Cifre0 = Text(), const Text& Cifre1 = Text());

  // ------------------------------------------------------------ legacy binary numbers
  int16_t Cvi(const Text& S);
  double Cvd(const Text& S);
  double CvdMbf(const Text& S);

  // ------------------------------------------------------------ Italian tax code
  Text Get_CheckCF(const Text& T_Cf);
  EnCF_Result Is_CFTest(const Text& T_Cf);
  bool Is_CodFisc(const Text& S_CF, bool StrongAlfa = false);
  bool Is_CFAlfa(const Text& T_Cf);

  // ------------------------------------------------------------ Italian VAT number
  EnPI_Result Is_PITest(const Text& T_PI);
  Text Get_CheckPI(const Text& T_PI);

  // ------------------------------------------------------------ barcode check digits
  int16_t BCheck_EAN(const Text& BCode, En_EANType BType = EanT_Ean8);
  int16_t BCheck_Code32(const Text& BCode, En_EANType BType = EanT_Ean8);

  // ------------------------------------------------------------ INI file values
  // INI files through the platform's private-profile functions; a bare file
  // name is in the Windows folder. Writers return nonzero when stored.
  int32_t WritePrivateProfileInt(const Text& lpAppName, const Text& lpKeyName,
                                 const Variant& lpValore, const Text& lpFileName);
  int32_t SAVEPrivateString(const Text& lpParagraf, const Text& lpKeyName, const Text& lpString,
                            const Text& lpFileName);
  Text LOADPrivateString(const Text& lpParagraf, const Text& lpKeyName, const Text& lpStd,
                         const Text& lpFileName);
  int32_t SAVEPrivateInt(const Text& lpParagraf, const Text& lpKeyName, int32_t lpNumber,
                         const Text& lpFileName);
  int32_t LOADPrivateInt(const Text& lpParagraf, const Text& lpKeyName, int32_t lpStdNumber,
                         const Text& lpFileName);
  int32_t SAVEPrivateDbl(const Text& lpParagraf, const Text& lpKeyName, double lpNumber,
                         const Text& lpFileName);
  double LOADPrivateDbl(const Text& lpParagraf, const Text& lpKeyName, double lpStdNumber,
                        const Text& lpFileName);
  int32_t SAVEPrivateDate(const Text& lpParagraf, const Text& lpKeyName, const Text& lpDate,
                          const Text& lpFileName);
  double LOADPrivateDate(const Text& lpParagraf, const Text& lpKeyName, double lpDate,
                         const Text& lpFileName);
  int32_t LOADPrivateChk(const Text& lpParagraf, const Text& lpKeyName, int32_t lpStd,
                         const Text& lpFileName);
  int32_t SAVEPrivateChk(const Text& lpParagraf, const Text& lpKeyName,
                         const std::shared_ptr<HostObject>& Chk_, const Text& lpFileName);

  // ------------------------------------------------------------ registry access
  // The registry through the platform's registry functions, names and data
  // in the ANSI code page. Handles are the caller's until RegCloseKey.
  bool RegOpenKey(int32_t KeyRoot, const Text& KeyName, int32_t& phkResult);
  bool RegCreateKey(int32_t hKey, const Text& lpszSubKeyPermanent,
                    const Text& lpszSubKeyRemovable, int32_t& phkResult);
  bool RegCloseKey(int32_t hKey);
  bool RegDeleteKey(int32_t hKey, const Text& lpszSubKey);
  bool RegDeleteValue(int32_t hKey, const Text& lpValueName);
  bool RegSetNumericValue(int32_t hKey, const Text& strValueName, int32_t TypeOfData, int32_t lData);
  bool RegSetStringValue(int32_t hKey, const Text& strValueName, const Text& strData);
  Variant GetRegistryValue(int32_t KeyRoot, const Text& KeyName, const Text& QueryValue);
  Variant RegEnumValue(int32_t hKey, int32_t& NumValues);
  Variant RegEnumKey(int32_t hKey);
  Text RegRead(const Text& R_KeyFull, const Text& Sep = u"\\");
  // Internal (not published): one value as text ("&h" and hex digits for a
  // REG_DWORD); false, with Value empty, when the key or value cannot be read.
  bool ReadRegistryValue(int32_t KeyRoot, const Text& KeyName, const Text& QueryValue, Text& Value);

  // ------------------------------------------------------------ application settings store
  // Values under HKEY_LOCAL_MACHINE\SOFTWARE\VASKEN_Tiam\<Appl>\<Folder>; every
  // read leaves seven lines in C:\JXRegistry_LOGz.txt.
  Variant GetJXRegistryValue(int32_t KeyRoot, const Text& KeyName, const Text& QueryValue);
  Variant GetJXReg(const Variant& Appl, const Variant& Folder, const Text& NomeVar,
                   const Variant& Std);
  bool SetJXReg(const Variant& Appl, const Variant& Folder, const Text& NomeVar,
                const Variant& val, JXReg_Enum TipoVar);
  int32_t SAVERegString(const Text& lpParagraf, const Text& lpKeyName, const Text& lpString,
                        const Text& lpRegINI);
  Text LOADRegString(const Text& lpParagraf, const Text& lpKeyName, const Text& lpStd,
                     const Text& lpRegINI);
  int32_t SAVERegInt(const Text& lpParagraf, const Text& lpKeyName, int32_t lpLong,
                     const Text& lpRegINI);
  int32_t LOADRegInt(const Text& lpParagraf, const Text& lpKeyName, int32_t lpStd,
                     const Text& lpRegINI);
  int32_t SAVERegNumber(const Text& lpParagraf, const Text& lpKeyName, int32_t lpLong,
                        const Text& lpRegINI);
  double LOADRegNumber(const Text& lpParagraf, const Text& lpKeyName, int32_t lpStd,
                       const Text& lpRegINI);
  int32_t SAVERegDate(const Text& lpParagraf, const Text& lpKeyName, const Variant& lpDate,
                      const Text& lpRegINI);
  DateValue LOADRegDate(const Text& lpParagraf, const Text& lpKeyName, const Variant& lpStd,
                        const Text& lpRegINI);

  // ------------------------------------------------------------ form geometry
  // The state, position and size of a host form, one record per form in the
  // section "FormSize" of DLLQor.ini in the Windows folder.
  void FormSizeLOAD(const std::shared_ptr<HostObject>& Frm, int32_t& H0, int32_t& W0);
  void FormSizeSAVE(const std::shared_ptr<HostObject>& Frm);

  // ------------------------------------------------------------ paths and files
  Text OnlyName(const Text& FilFul);
  Text GetExtens(ByRef<Text> T_Path);
  Text GetFileName(const Text& T_Path);
  Text GetFullFileName(ByRef<Text> T_Path);
  Text GetFileNameOnly(ByRef<Text> T_Path);
  Text GetPathName(const Text& T_Path);
  Text FixBarPth(const Text& T_Pth);
  bool FilExist(Text F, bool AncheVuoto = false);
  bool CreateFolder(const Text& Pth);
  bool Is_PathWritable(const Text& FullPth);
  void AppeFile(const Text& F1, const Text& F2, const Text& F_Out, bool B_Appe = false);
  Text GetStrFile(const Variant& Nf, ByRef<Variant> St, const Variant& Nc, bool Rev = false);

  // ------------------------------------------------------------ shell launching
  Text Ext2Pgm(const Text& T_Ext);
  void ApriSito(const Text& www);
  void EsploraCartella(const Text& Pth, bool Radice = false);

  // ------------------------------------------------------------ debug log
  void Dbg_Log(const Variant& Txt_Log, bool B_First = false, const Text& T_File = Text(),
               bool HasFullPath = false);

  // ------------------------------------------------------------ system information
  Text GetSysDir(En_SysDir QualeDir, bool EndBar = false);
  // Over the version facts of the prefix's registry.
  Text GetWindowsBit();
  Text GetWindowsVer();
  Text GetPCName();
  Text GetWinUserName();
  int16_t GetProviderType(const Text& Cn_String);
  Text GetIP();
  bool SaveIP();
  Text SaveIP2Str(const Text& AppPth = Text());
  bool Is_ThemeActive();
  bool Check_DLL();
  bool Test_DLL();

  // ------------------------------------------------------------ product key
  // The product key of the installed system is not there to read on this
  // platform: each raises error 445 saying so.
  Text GetWinKey_BAD();
  Text GetWinKey();
  Text GrabWinKey();

  // ------------------------------------------------------------ list and combo helpers
  // Controls are used through the host control model (HostObject, by name):
  // rows are List(i) from 0, counted by ListCount.
  int32_t QualeCmb(const std::shared_ptr<HostObject>& Cmb, const Text& Txt, int16_t PosPipe = 1);
  int32_t QualeLst(const std::shared_ptr<HostObject>& Lst, const Text& Txt, int16_t PosPipe = 1);
  int32_t QualeCmbP(const std::shared_ptr<HostObject>& Cmb, const Text& Txt, int16_t PosPipe = 1,
                    const Text& Sep = u"|", int32_t StartIdx = 0);
  int32_t QualeLstP(const std::shared_ptr<HostObject>& Lst, const Text& Txt, int16_t PosPipe = 1,
                    const Text& Sep = u"|", int32_t StartIdx = 0);
  int32_t LstFind(const std::shared_ptr<HostObject>& Lst_, const Variant& Cod_0,
                  ByRef<int16_t> ListStart = int16_t{0}, int16_t PipePos = 1,
                  const Text& PipeSep = u"|");
  int16_t QualeOpt(const Variant& T_Opt, ByRef<int16_t> N_Opt = int16_t{0});
  void Set_CmbPos(const std::shared_ptr<HostObject>& Cmb_, int32_t T_Pos);
  bool TestListSelect(const std::shared_ptr<HostObject>& Lst_, ByRef<Text> t_Caption = Text(),
                      bool B_SelToo = true);
  int32_t GetListWdt(const std::shared_ptr<HostObject>& Lst, int32_t Pos = 0,
                     const Variant& F_00 = Variant::missing());
  void AllargaList(const std::shared_ptr<HostObject>& Lst, int32_t Pos = 0,
                   const Variant& F_00 = Variant::missing());
  void SetListHScroll(int32_t Lst_hWnd, int32_t Wdt);
  void SetComboWidth(const std::shared_ptr<HostObject>& cbo, int32_t lWidth);

  // ------------------------------------------------------------ list export to text
  void List2TxtPth(const std::shared_ptr<HostObject>& Lst_, const Text& Txt_Viewer = Text(),
                   const Text& AppPth = Text(), int32_t WinStyle = 1);
  void List2Txt(const std::shared_ptr<HostObject>& Lst_, const Text& Txt_Viewer = Text(),
                int32_t WinStyle = 1);
  void Lst2TxtPth(const std::shared_ptr<HostObject>& Lst_, const Text& Txt_Viewer = Text(),
                  const Text& AppPth = Text());
  void Lst2Txt(const std::shared_ptr<HostObject>& Lst_);

  // ------------------------------------------------------------ form, input and colour helpers
  int16_t TestDec(const Variant& TxB, ByRef<int16_t> KeyA, int16_t MaxDec, const Text& Msg);
  int16_t LostFocusDate(const Variant& Ctrl);
  int16_t LostFocusTime(const Variant& Ctrl);
  void FormPrimoPiano(const std::shared_ptr<HostObject>& Myfrm, bool SetOnTop);
  void FadeForm2(const Variant& Frm, int16_t R1, int16_t G1, int16_t B1, bool UpDown = true,
                 ByRef<int16_t> R2 = int16_t{-1}, ByRef<int16_t> G2 = int16_t{-1},
                 ByRef<int16_t> B2 = int16_t{-1}, int16_t Perc = 0, ByRef<int16_t> R3 = int16_t{-1},
                 ByRef<int16_t> G3 = int16_t{-1}, ByRef<int16_t> B3 = int16_t{-1});
  Text Color_Negative(const Text& H_Col);
  int32_t Luminosity(const Text& H_Col, int32_t Max = 1000);
  int32_t Txt_Width(int16_t Lun);
  void ejec(const Variant& Nf);
  // A timer callback: stops the timer and, for the timer 20480, confirms the
  // first standard dialog on screen with the Enter key. QOR_DIALOG_TITLE,
  // when set, names the only dialog to confirm.
  void TimerProc(int32_t hWnd, int32_t uMsg, int32_t idEvent, int32_t dwTime);

 private:
  Platform* platform_;
  Settings* settings_;
  std::shared_ptr<HostObject> timMask_;
  std::shared_ptr<HostObject> datMask_;
  Text pDummy_, god_, pGod_;
  std::array<Text, 17> nibbles_;
};

}  // namespace qor
