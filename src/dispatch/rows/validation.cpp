#include "dispatch/rows.h"

namespace qor::dispatch {

Rows validationRows() {
  return {

      // ---------------------------------------------------------- validation: tax code
      pure(row<&Cl_QOR::Is_CFTest>(u"Is_CFTest", "Classifies a tax code: 0 valid, 2 short, 3 long, 90 wrong check character or 16 digits, 99 empty.", ref(u"T_Cf"))),
      pure(row<&Cl_QOR::Get_CheckCF>(u"Get_CheckCF", "The check letter of a personal tax code (its first 15 characters), or the VAT check digit of an 11-digit one.", ref(u"T_Cf"))),
      pure(row<&Cl_QOR::Is_CodFisc>(u"Is_CodFisc", "Whether S_CF has the layout of a tax code (check character not verified); StrongAlfa refuses 11-digit ones.", ref(u"S_CF"), opt(ref(u"StrongAlfa"), false))),
      pure(row<&Cl_QOR::Is_CFAlfa>(u"Is_CFAlfa", "Whether T_Cf, exactly as given, is a personal tax code with a valid month, day and check letter.", ref(u"T_Cf"))),

      // ---------------------------------------------------------- validation: VAT number
      pure(row<&Cl_QOR::Is_PITest>(u"Is_PITest", "Classifies a VAT number: 0 valid, 1 not numeric, 2 short, 3 long, 4 organisation tax code, 5 foreign, 90 wrong check digit, 99 empty.", ref(u"T_PI"))),
      pure(row<&Cl_QOR::Get_CheckPI>(u"Get_CheckPI", "The check digit of a VAT number from its first ten digits, or the empty text.", ref(u"T_PI"))),

      // ---------------------------------------------------------- validation: barcodes
      pure(row<&Cl_QOR::BCheck_EAN>(u"BCheck_EAN", "The EAN/UPC check digit of BCode (its last character, digit or ?, is not read), or -1.", ref(u"BCode"), opt(ref(u"BType")))),
      pure(row<&Cl_QOR::BCheck_Code32>(u"BCheck_Code32", "The check digit of a nine-digit pharmaceutical Code 32 from its first eight digits, or -1.", ref(u"BCode"), opt(ref(u"BType")))),
  };
}

}  // namespace qor::dispatch
