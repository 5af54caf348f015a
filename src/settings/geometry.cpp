// Form geometry: the window state, position and size of a host form kept as
// one record per form, «state|Top|Left|Height|Width|», under the key
// "<form name>_Size" of the section "FormSize" of DLLQor.ini in the Windows
// folder. A form opens normal when it was closed minimised, keeps the size
// the host gave it unless it is sizable, never smaller than the caller's
// minimum, and on the primary screen.
#include "qor/cl_qor.h"

namespace qor {

namespace {

constexpr TextView kFile = u"DLLQor.ini";
constexpr TextView kSection = u"FormSize";
constexpr TextView kSaveDefault = u"0|1|1|1500|1500|";
constexpr int32_t kLeastMinimum = 1000;
constexpr double kScreenMargin = 100;

// The form, refused when it is missing or an MDI parent form (the host's
// wrapper says so with a true "MDIForm" property): those are not forms.
HostObject& ordinaryForm(const std::shared_ptr<HostObject>& frm) {
  if (!frm) raise(kObjectNotSet);
  bool mdi = false;
  try {
    mdi = toBoolean(frm->get(u"MDIForm"));
  } catch (const AutomationError& e) {
    if (e.number() != kNoSuchMember) throw;
  }
  if (mdi) raise(kTypeMismatch);
  return *frm;
}

double measure(HostObject& o, TextView name) { return toDouble(o.get(name)); }

bool sizable(HostObject& form) {
  const int32_t border = toLong(form.get(u"BorderStyle"));
  return border == 2 || border == 5;
}

}  // namespace

void Cl_QOR::FormSizeLOAD(const std::shared_ptr<HostObject>& Frm, int32_t& H0, int32_t& W0) {
  const SettingsScope inForce(settings());
  HostObject& form = ordinaryForm(Frm);
  if (H0 < kLeastMinimum) H0 = roundToLong(measure(form, u"Height"));
  if (W0 < kLeastMinimum) W0 = roundToLong(measure(form, u"Width"));
  const Text key = textForm(form.get(u"Name")) + u"_Size";
  const Text record = LOADPrivateString(Text(kSection), key,
                                        u"0|1|1|" + longText(H0) + u"|" + longText(W0), Text(kFile));
  auto field = [&](int16_t n) { return ToNumber(Variant(GetPipeStr(record, n, u"|", true))); };

  form.put(u"WindowState", Variant(roundToInteger(field(1))));
  // A form never opens minimised.
  if (measure(form, u"WindowState") == 1) form.put(u"WindowState", Variant(int16_t{0}));
  // A maximised form keeps the position and size the host gave it.
  if (measure(form, u"WindowState") != 0) return;

  form.put(u"Top", Variant(field(2)));
  form.put(u"Left", Variant(field(3)));
  if (sizable(form)) {
    form.put(u"Height", Variant(field(4)));
    form.put(u"Width", Variant(field(5)));
    if (measure(form, u"Height") < H0) form.put(u"Height", Variant(H0));
    if (measure(form, u"Width") < W0) form.put(u"Width", Variant(W0));
  }
  // Back on the primary screen: a form last shown on a second one.
  const std::shared_ptr<HostObject> screen = platform().screen();
  const double top = measure(form, u"Top");
  if (top < 0 || top > measure(*screen, u"Height") - kScreenMargin) form.put(u"Top", Variant(int16_t{0}));
  const double left = measure(form, u"Left");
  if (left < 0 || left > measure(*screen, u"Width") - kScreenMargin) form.put(u"Left", Variant(int16_t{0}));
}

void Cl_QOR::FormSizeSAVE(const std::shared_ptr<HostObject>& Frm) {
  const SettingsScope inForce(settings());
  HostObject& form = ordinaryForm(Frm);
  const Text name = textForm(form.get(u"Name"));
  const Text key = name + u"_Size";
  const Text section(kSection), file(kFile);
  const Variant state = form.get(u"WindowState");
  if (toDouble(state) != 0) {
    // Minimised or maximised: only the state changes; the position and size
    // stay those of the last save in the normal state.
    int16_t first = 1;
    const Text record = SostPipeStr(LOADPrivateString(section, key, Text(kSaveDefault), file), first,
                                    textForm(state), u"|");
    SAVEPrivateString(section, key, record, file);
    return;
  }
  if (measure(form, u"Top") < 0) form.put(u"Top", Variant(int16_t{0}));
  if (measure(form, u"Left") < 0) form.put(u"Left", Variant(int16_t{0}));
  Text record = longText(roundToLong(measure(form, u"WindowState"))) + u"|";
  for (TextView m : {u"Top", u"Left", u"Height", u"Width"}) {
    record += singleText(toSingle(form.get(m)));
    record += u'|';
  }
  SAVEPrivateString(section, key, record, file);
  // The five keys of one value each that older versions kept.
  for (char16_t letter : TextView(u"STLHW")) {
    const Text old = name + letter;
    if (!LOADPrivateString(section, old, Text(), file).empty()) SAVEPrivateString(section, old, Text(), file);
  }
}

}  // namespace qor
