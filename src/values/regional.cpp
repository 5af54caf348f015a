// Regional settings: the presets, their text form with overrides of single
// fields ("it-IT;sTime=."), and the settings in force.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "core/changes.h"
#include "values/date_pattern.h"
#include "values/in_force.h"
#include "qor/automation.h"
#include "qor/dates.h"
#include "qor/services.h"

namespace qor {

namespace {

const DateNames kItalianNames{
    {u"gennaio", u"febbraio", u"marzo", u"aprile", u"maggio", u"giugno", u"luglio", u"agosto",
     u"settembre", u"ottobre", u"novembre", u"dicembre"},
    {u"gen", u"feb", u"mar", u"apr", u"mag", u"giu", u"lug", u"ago", u"set", u"ott", u"nov",
     u"dic"},
    {u"domenica", u"lunedì", u"martedì", u"mercoledì", u"giovedì", u"venerdì", u"sabato"},
    {u"dom", u"lun", u"mar", u"mer", u"gio", u"ven", u"sab"},
};

const DateNames kEnglishNames{
    {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August",
     u"September", u"October", u"November", u"December"},
    {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov",
     u"Dec"},
    {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
    {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"},
};

const Regional kItaly = [] {
  Regional r;
  r.name = "it-IT";
  r.names = &kItalianNames;
  return r;
}();

const Regional kUnitedStates = [] {
  Regional r;
  r.name = "en-US";
  r.decimal = u'.';
  r.group = u',';
  r.dateOrder = DateOrder::MDY;
  r.shortDate = u"M/d/yyyy";
  r.timeFormat = u"h:mm:ss tt";
  r.am = u"AM";
  r.pm = u"PM";
  r.names = &kEnglishNames;
  return r;
}();

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Field names and preset names compare without case (and "_" is "-" in names).
template <class A, class B>
bool sameName(A a, B b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto x = a[i], y = b[i];
    if (x == '_') x = '-';
    if (y == '_') y = '-';
    if (x < 128 && y < 128 ? lowerAscii(static_cast<char>(x)) != lowerAscii(static_cast<char>(y))
                           : x != y)
      return false;
  }
  return true;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool fail(std::string* problem, std::string text) {
  if (problem) *problem = std::move(text);
  return false;
}

std::string quotedUtf8(TextView t) { return "'" + toUtf8(t) + "'"; }

// The day, month and year runs of a short-date pattern, in the order they
// stand (a "ddd" or "dddd" run is a weekday name, not the day).
struct DateFields {
  PatternPiece day{}, month{}, year{};
  bool complete() const { return day.len && month.len && year.len; }
};

DateFields dateFields(TextView pattern) {
  DateFields f;
  walkPattern(pattern, [&](const PatternPiece& p) {
    if (p.letter == u'd' && p.len <= 2 && !f.day.len) f.day = p;
    if (p.letter == u'M' && !f.month.len) f.month = p;
    if (p.letter == u'y' && !f.year.len) f.year = p;
  });
  return f;
}

DateOrder orderOf(const DateFields& f) {
  if (f.year.pos < f.month.pos) return DateOrder::YMD;
  return f.month.pos < f.day.pos ? DateOrder::MDY : DateOrder::DMY;
}

// The first separator a pattern shows between its fields, or 0.
char16_t separatorOf(TextView pattern) {
  char16_t sep = 0;
  bool afterField = false;
  walkPattern(pattern, [&](const PatternPiece& p) {
    if (sep) return;
    if (p.letter) {
      afterField = true;
    } else if (afterField && !p.quoted && p.literal.size() == 1 && p.literal[0] != u' ') {
      sep = p.literal[0];
    }
  });
  return sep;
}

// Every unquoted old separator of a pattern becomes the new one.
void replaceSeparator(Text& pattern, char16_t from, char16_t to) {
  Text out = pattern;
  walkPattern(pattern, [&](const PatternPiece& p) {
    if (!p.letter && !p.quoted && p.literal.size() == 1 && p.literal[0] == from) out[p.pos] = to;
  });
  pattern = std::move(out);
}

// The day, month and year runs of the short date put in a new order, each
// keeping its width; what stands between them stays where it is.
void reorder(Text& pattern, DateOrder order) {
  const DateFields f = dateFields(pattern);
  if (!f.complete()) return;
  const PatternPiece* slots[3] = {&f.day, &f.month, &f.year};
  std::sort(std::begin(slots), std::end(slots),
            [](const PatternPiece* a, const PatternPiece* b) { return a->pos < b->pos; });
  const PatternPiece* wanted[3] = {&f.day, &f.month, &f.year};
  if (order == DateOrder::MDY) std::swap(wanted[0], wanted[1]);
  if (order == DateOrder::YMD) {
    wanted[0] = &f.year;
    wanted[1] = &f.month;
    wanted[2] = &f.day;
  }
  Text out;
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    out.append(pattern, at, slots[i]->pos - at);
    out.append(pattern, wanted[i]->pos, wanted[i]->len);
    at = slots[i]->pos + slots[i]->len;
  }
  out.append(pattern, at, Text::npos);
  pattern = std::move(out);
}

bool oneCharacter(TextView field, TextView value, char16_t& out, std::string* problem) {
  if (value.size() != 1)
    return fail(problem, toUtf8(field) + " needs one character, not " + quotedUtf8(value));
  out = value[0];
  return true;
}

// The settings the environment chooses, with the user's changes read through
// the services.
Regional fromEnvironment(SystemServices& services) {
  if (const char* q = std::getenv("QOR_REGIONAL"); q && *q) {
    std::string problem;
    std::optional<Regional> named = parseRegional(q, &problem);
    if (!named)
      throw AutomationError(kInvalidCall, std::string(errorDescription(kInvalidCall)) +
                                              " (QOR_REGIONAL: " + problem + ")");
    return *std::move(named);
  }
  // A POSIX locale such as "it_IT.UTF-8"; C, POSIX and the names without a
  // preset leave it-IT.
  const Regional* preset = &kItaly;
  for (const char* n : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* v = std::getenv(n);
    if (!v || !*v) continue;
    const std::string_view name(v);
    if (name.starts_with("en_US")) preset = &kUnitedStates;
    break;
  }
  // The user's own changes to the preset, kept where Windows keeps them.
  Regional r = *preset;
  for (const auto& [field, value] : services.userRegionalFields()) setRegionalField(r, field, value);
  return r;
}

// Constant-initialised, so that it is there before any initialiser of
// another file converts, and costs no guard on use.
constinit Settings processSettings;

}  // namespace

constinit thread_local Settings* t_inForce = &processSettings;

const Regional* regionalPreset(std::string_view name) {
  if (sameName(name, std::string_view("it-IT"))) return &kItaly;
  if (sameName(name, std::string_view("en-US"))) return &kUnitedStates;
  return nullptr;
}

bool setRegionalField(Regional& r, TextView field, TextView value, std::string* problem) {
  auto is = [&](std::u16string_view name) { return sameName(field, name); };
  if (is(u"sDecimal")) return oneCharacter(field, value, r.decimal, problem);
  if (is(u"sThousand")) return oneCharacter(field, value, r.group, problem);
  if (is(u"sDate") || is(u"sTime")) {
    const bool date = is(u"sDate");
    char16_t& sep = date ? r.dateSeparator : r.timeSeparator;
    const char16_t old = sep;
    if (!oneCharacter(field, value, sep, problem)) return false;
    replaceSeparator(date ? r.shortDate : r.timeFormat, old, sep);
    return true;
  }
  if (is(u"sShortDate")) {
    const DateFields f = dateFields(value);
    if (!f.complete())
      return fail(problem, "sShortDate needs a day (d or dd), a month (M) and a year (y), not " +
                               quotedUtf8(value));
    r.shortDate = Text(value);
    r.dateOrder = orderOf(f);
    if (const char16_t sep = separatorOf(value)) r.dateSeparator = sep;
    return true;
  }
  if (is(u"sTimeFormat")) {
    bool hours = false, minutes = false;
    walkPattern(value, [&](const PatternPiece& p) {
      hours = hours || p.letter == u'h' || p.letter == u'H';
      minutes = minutes || p.letter == u'm';
    });
    if (!hours || !minutes)
      return fail(problem, "sTimeFormat needs hours (h or H) and minutes (m), not " +
                               quotedUtf8(value));
    r.timeFormat = Text(value);
    if (const char16_t sep = separatorOf(value)) r.timeSeparator = sep;
    return true;
  }
  if (is(u"iDate")) {
    if (value.size() != 1 || value[0] < u'0' || value[0] > u'2')
      return fail(problem, "iDate is 0 (month-day-year), 1 (day-month-year) or 2 (year-month-day), not " +
                               quotedUtf8(value));
    static constexpr DateOrder kOrders[] = {DateOrder::MDY, DateOrder::DMY, DateOrder::YMD};
    r.dateOrder = kOrders[value[0] - u'0'];
    reorder(r.shortDate, r.dateOrder);
    return true;
  }
  if (is(u"s1159")) {
    r.am = Text(value);
    return true;
  }
  if (is(u"s2359")) {
    r.pm = Text(value);
    return true;
  }
  return fail(problem, "unknown regional field " + quotedUtf8(field) +
                           " (sDecimal, sThousand, sDate, sTime, sShortDate, sTimeFormat, iDate, "
                           "s1159, s2359)");
}

std::optional<Regional> parseRegional(std::string_view text, std::string* problem) {
  const size_t semicolon = text.find(';');
  const std::string_view name = trimBlanks(text.substr(0, semicolon));
  const Regional* preset = regionalPreset(name);
  if (!preset) {
    fail(problem, "unknown regional settings '" + std::string(name) + "' (presets: it-IT, en-US)");
    return std::nullopt;
  }
  Regional r = *preset;
  if (semicolon == std::string_view::npos) return r;
  r.name += text.substr(semicolon);
  std::string_view rest = text.substr(semicolon + 1);
  while (true) {
    const size_t end = rest.find(';');
    const std::string_view item = rest.substr(0, end);
    if (!trimBlanks(item).empty()) {
      const size_t eq = item.find('=');
      if (eq == std::string_view::npos) {
        fail(problem, "regional field '" + std::string(trimBlanks(item)) + "' needs '=' and a value");
        return std::nullopt;
      }
      // Values are taken as they stand: a blank may be a separator.
      if (!setRegionalField(r, fromUtf8(trimBlanks(item.substr(0, eq))), fromUtf8(item.substr(eq + 1)),
                            problem))
        return std::nullopt;
    }
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return r;
}

struct Settings::Kept {
  Regional settings;
  Kept* next;
};

Settings::~Settings() {
  while (Kept* k = kept_) {
    kept_ = k->next;
    delete k;
  }
}

// Three loads and a comparison while nothing changed: the change count, the
// count the settings were read at (never a count while there are none), and
// the settings.
const Regional& Settings::regional() {
  const uint64_t changes = regionalChanges.load(std::memory_order_acquire);
  if (stamp_.load(std::memory_order_acquire) == changes) [[likely]]
    return *current_.load(std::memory_order_acquire);
  return refresh();
}

const Regional& Settings::keep(const Regional& r) {
  for (const Kept* k = kept_; k; k = k->next)
    if (k->settings == r) return k->settings;
  kept_ = new Kept{r, kept_};
  return kept_->settings;
}

// The first use, or the first after a change: one thread reads the
// environment and the user's fields, the others wait for it. The count is
// taken before the fields are read, so that a change made while they are
// read is read again on the next use.
const Regional& Settings::refresh() {
  std::lock_guard lock(mutex_);
  const uint64_t changes = regionalChanges.load(std::memory_order_acquire);
  const Regional* r = current_.load(std::memory_order_relaxed);
  if (stamp_.load(std::memory_order_relaxed) != changes) {
    r = host_ ? host_ : &keep(fromEnvironment(services()));
    current_.store(r, std::memory_order_release);
    stamp_.store(changes, std::memory_order_release);
  }
  return *r;
}

void Settings::setRegional(const Regional& r) {
  std::lock_guard lock(mutex_);
  // Kept beside the old one, which another thread may still be reading.
  host_ = &keep(r);
  current_.store(host_, std::memory_order_release);
  stamp_.store(regionalChanges.load(std::memory_order_acquire), std::memory_order_release);
}

void Settings::setRegional(std::string_view text) {
  std::string problem;
  std::optional<Regional> r = parseRegional(text, &problem);
  if (!r)
    throw AutomationError(kInvalidCall,
                          std::string(errorDescription(kInvalidCall)) + " (" + problem + ")");
  setRegional(*r);
}

void Settings::resetRegional() {
  std::lock_guard lock(mutex_);
  host_ = nullptr;
  stamp_.store(kUnread, std::memory_order_release);
}

Settings& defaultSettings() { return processSettings; }

Settings& settingsInForce() { return *t_inForce; }

SettingsScope::SettingsScope(Settings& s) : previous_(t_inForce) { t_inForce = &s; }

SettingsScope::~SettingsScope() { t_inForce = previous_; }

const Regional& regional() { return t_inForce->regional(); }

void setRegional(const Regional& r) { processSettings.setRegional(r); }

void setRegional(std::string_view text) { processSettings.setRegional(text); }

void resetRegional() { processSettings.resetRegional(); }

}  // namespace qor
