// INI file values: texts, whole numbers, decimal numbers, dates and check-box
// states kept as text in INI files through the platform's private-profile
// functions. Every read copies at most 1023 characters (a buffer of 1024);
// the number readers fall back to 0, not to the default, when what they read
// is not a number.
#include <cmath>

#include "qor/cl_qor.h"
#include "qor/dates.h"

namespace qor {

namespace {

constexpr int32_t kReadBuffer = 1024;

// The value of the key, or the fallback text when it is missing.
Text readValue(Platform& p, const Text& section, const Text& key, const Text& fallback,
               const Text& file) {
  Text out;
  p.profile().getString(TextView(section), TextView(key), fallback, out, kReadBuffer, file);
  return out;
}

int32_t writeValue(Platform& p, const Text& section, const Text& key, const Text& value,
                   const Text& file) {
  return p.profile().writeString(TextView(section), TextView(key), TextView(value), file);
}

// A text read by the locale number reader; 0 for anything that is not a
// number (an empty value, a date text).
double numberOr0(const Text& t) {
  double d = 0;
  return readLocaleNumber(t, d) == NumberRead::Ok ? d : 0;
}

}  // namespace

int32_t Cl_QOR::WritePrivateProfileInt(const Text& lpAppName, const Text& lpKeyName,
                                       const Variant& lpValore, const Text& lpFileName) {
  const SettingsScope inForce(settings());
  // Whatever fails the numeric test is written as 0; a number, a numeric text
  // (blanks and all) and Empty are written as their text form.
  const Text value = isNumeric(lpValore) ? textForm(lpValore) : Text(u"0");
  return writeValue(platform(), lpAppName, lpKeyName, value, lpFileName);
}

int32_t Cl_QOR::SAVEPrivateString(const Text& lpParagraf, const Text& lpKeyName,
                                  const Text& lpString, const Text& lpFileName) {
  const SettingsScope inForce(settings());
  return writeValue(platform(), lpParagraf, lpKeyName, lpString, lpFileName);
}

Text Cl_QOR::LOADPrivateString(const Text& lpParagraf, const Text& lpKeyName, const Text& lpStd,
                               const Text& lpFileName) {
  const SettingsScope inForce(settings());
  return readValue(platform(), lpParagraf, lpKeyName, lpStd, lpFileName);
}

int32_t Cl_QOR::SAVEPrivateInt(const Text& lpParagraf, const Text& lpKeyName, int32_t lpNumber,
                               const Text& lpFileName) {
  const SettingsScope inForce(settings());
  return writeValue(platform(), lpParagraf, lpKeyName, longText(lpNumber), lpFileName);
}

int32_t Cl_QOR::LOADPrivateInt(const Text& lpParagraf, const Text& lpKeyName, int32_t lpStdNumber,
                               const Text& lpFileName) {
  const SettingsScope inForce(settings());
  // 13,5 reads as 14: the whole number nearest, halves to even.
  const Text t = readValue(platform(), lpParagraf, lpKeyName, longText(lpStdNumber), lpFileName);
  const double d = std::nearbyint(numberOr0(t));  // ties to even, as every conversion
  return d >= -2147483648.0 && d <= 2147483647.0 ? static_cast<int32_t>(d) : 0;
}

int32_t Cl_QOR::SAVEPrivateDbl(const Text& lpParagraf, const Text& lpKeyName, double lpNumber,
                               const Text& lpFileName) {
  const SettingsScope inForce(settings());
  return writeValue(platform(), lpParagraf, lpKeyName, doubleText(lpNumber), lpFileName);
}

double Cl_QOR::LOADPrivateDbl(const Text& lpParagraf, const Text& lpKeyName, double lpStdNumber,
                              const Text& lpFileName) {
  const SettingsScope inForce(settings());
  return numberOr0(readValue(platform(), lpParagraf, lpKeyName, doubleText(lpStdNumber), lpFileName));
}

int32_t Cl_QOR::SAVEPrivateDate(const Text& lpParagraf, const Text& lpKeyName, const Text& lpDate,
                                const Text& lpFileName) {
  const SettingsScope inForce(settings());
  // Only a text the date reader takes is stored, and as the caller wrote it.
  double serial = 0;
  if (!readDate(lpDate, serial, platform())) return 0;
  return SAVEPrivateString(lpParagraf, lpKeyName, lpDate, lpFileName);
}

double Cl_QOR::LOADPrivateDate(const Text& lpParagraf, const Text& lpKeyName, double lpDate,
                               const Text& lpFileName) {
  const SettingsScope inForce(settings());
  // A date kept as a number of days; a date text is not one and reads as 0.
  return LOADPrivateDbl(lpParagraf, lpKeyName, lpDate, lpFileName);
}

int32_t Cl_QOR::LOADPrivateChk(const Text& lpParagraf, const Text& lpKeyName, int32_t lpStd,
                               const Text& lpFileName) {
  const SettingsScope inForce(settings());
  // A missing key is unchecked whatever lpStd says, as the check boxes of
  // the hosts have always read it.
  (void)lpStd;
  const Text t = LOADPrivateString(lpParagraf, lpKeyName, u"0", lpFileName);
  return roundToLong(ToNumber(Variant(trim(t))));
}

int32_t Cl_QOR::SAVEPrivateChk(const Text& lpParagraf, const Text& lpKeyName,
                               const std::shared_ptr<HostObject>& Chk_, const Text& lpFileName) {
  const SettingsScope inForce(settings());
  if (!Chk_) raise(kObjectNotSet);
  return SAVEPrivateInt(lpParagraf, lpKeyName, toLong(Chk_->get(u"Value")), lpFileName);
}

}  // namespace qor
