/*
 * Builds the table of the object's own properties and of its few utility, password and user-text
 * methods. A property needs two functions, one to read and one to write, so it is described with a
 * pair of lambdas, while a method is bound directly by its member pointer. Both lambdas work on
 * the Cl_QOR passed in, so the values live in that object and not in the table.
 */
#include "dispatch/rows.h"

namespace qor::dispatch {

// Reader and writer share one member name, so the lambdas pick the right call by passing no
// argument or argument 0. They capture nothing and must stay tied to the object they are given.
// The writers need the stated Variant return type, since return {} alone gives the compiler no
// type to deduce. By the row texts UserInit fills the three user texts, so a value set earlier by
// the host is replaced when it runs.
Rows frameRows() {
  return {
      property(u"DlF_TimMask", "An object of the host's choice, kept for it.", Type::Object,
               [](Cl_QOR& o, Args&) -> Variant { return Variant(o.DlF_TimMask()); },
               [](Cl_QOR& o, Args& a) -> Variant { o.DlF_TimMask(a.object(0)); return {}; }),
      property(u"Usr_PDummy", "The first user text, filled by UserInit.", Type::String,
               [](Cl_QOR& o, Args&) -> Variant { return Variant(o.Usr_PDummy()); },
               [](Cl_QOR& o, Args& a) -> Variant { o.Usr_PDummy(a.text(0)); return {}; }),
      property(u"Usr_God", "The second user text, filled by UserInit.", Type::String,
               [](Cl_QOR& o, Args&) -> Variant { return Variant(o.Usr_God()); },
               [](Cl_QOR& o, Args& a) -> Variant { o.Usr_God(a.text(0)); return {}; }),
      property(u"Usr_PGod", "The third user text, filled by UserInit.", Type::String,
               [](Cl_QOR& o, Args&) -> Variant { return Variant(o.Usr_PGod()); },
               [](Cl_QOR& o, Args& a) -> Variant { o.Usr_PGod(a.text(0)); return {}; }),
      property(u"DlF_DatMask", "An object of the host's choice; Col_QOR.Add sets it.", Type::Object,
               [](Cl_QOR& o, Args&) -> Variant { return Variant(o.DlF_DatMask()); },
               [](Cl_QOR& o, Args& a) -> Variant { o.DlF_DatMask(a.object(0)); return {}; }),

      // ---------------------------------------------------------- utility object
      row<&Cl_QOR::BinInit>(u"BinInit", "Does nothing; kept for hosts that call it."),
      row<&Cl_QOR::Class_Initialize>(u"Class_Initialize", "Refills the nibble table that h2b reads."),

      // ---------------------------------------------------------- password scrambler and user texts
      row<&Cl_QOR::PwdCrypt>(u"PwdCrypt", "Scrambles a password into a text one character longer.",
                             ref(u"Pwd")),
      row<&Cl_QOR::PwdDeCrypt>(u"PwdDeCrypt", "Turns a text scrambled by PwdCrypt back into the password.",
                               ref(u"Pwd")),
      row<&Cl_QOR::UserInit>(u"UserInit", "Loads the three configured user texts into Usr_PDummy, Usr_God and Usr_PGod."),
  };
}

}  // namespace qor::dispatch
