/*
 * Keeps an object's properties by name without regard to case, and plays the list methods of a
 * list box on them. Reads, writes and calls look the name up through one folded key; `set` creates
 * a property, while `put` only changes one that exists. `call` records each method call before
 * running it, and the list methods then keep the List, Selected and ItemData arrays in step with
 * whichever counters are stored. Equality covers both the values and the recorded calls.
 */
#include <algorithm>

#include "qor/convert.h"
#include "qor/text_form.h"
#include "qor/host.h"

namespace qor {

namespace {

Text key(TextView name) { return lower(name); }

// Only `name` is folded, so `what` must be given in lower case.
bool named(TextView name, TextView what) { return key(name) == what; }

// A one-dimensional array property, or nullptr when the bag has none.
SafeArray* rows(Variant* v) {
  // Null passes through, so the result of `find` can be handed over unchecked.
  if (!v) return nullptr;
  if (!v->isArray() || v->array().dims() != 1) raise(kTypeMismatch);
  return &v->array();
}

int32_t countOf(const SafeArray& a) { return static_cast<int32_t>(a.data().size()); }

int32_t trues(const SafeArray& a) {
  int32_t n = 0;
  for (const Variant& v : a.data()) n += toBoolean(v) ? 1 : 0;
  return n;
}

}  // namespace

// The pointer leads to the stored value itself, so callers change the property through it.
Variant* PropertyBag::find(TextView name) {
  auto it = props_.find(key(name));
  return it == props_.end() ? nullptr : &it->second.value;
}

Variant PropertyBag::get(TextView name, const Variant* index) {
  Variant* v = find(name);
  if (!v) {
    // What a list box counts for itself.
    if (named(name, u"listcount") && !index) {
      // Reached only when no ListCount is stored: a List of three rows then answers 3. Without a
      // List the read ends in the error below.
      if (SafeArray* list = rows(find(u"List"))) return Variant(countOf(*list));
    } else if (named(name, u"selcount") && !index) {
      if (SafeArray* sel = rows(find(u"Selected"))) return Variant(trues(*sel));
    }
    raise(kNoSuchMember);
  }
  if (!index || index->isMissing()) return *v;
  if (!v->isArray()) raise(kSubscript);
  return v->array().at(toLong(*index));
}

void PropertyBag::put(TextView name, const Variant& value, const Variant* index) {
  Variant* v = find(name);
  // A misspelled name fails here instead of adding a property.
  if (!v) raise(kNoSuchMember);
  if (!index || index->isMissing()) {
    *v = value;
    return;
  }
  if (!v->isArray()) raise(kSubscript);
  v->array().put(toLong(*index), value);
}

Variant PropertyBag::call(TextView name, std::span<Variant> args) {
  const Text k = key(name);
  // Names outside this list are taken as property reads and are not recorded.
  const bool method = k == u"additem" || k == u"removeitem" || k == u"clear" ||
                      k == u"textwidth" || k == u"setfocus" || k == u"line";
  if (!method) {
    // A call with no arguments reads a property, with one an element of it.
    if (args.empty()) return get(name);
    if (args.size() == 1) return get(name, &args[0]);
    raise(kNoSuchMember);
  }
  // Recorded ahead of the argument checks, so a call that raises stays in the record too.
  // "setfocus" and "line" do nothing beyond this.
  calls_.push_back(Call{Text(name), std::vector<Variant>(args.begin(), args.end())});
  if (k == u"additem") addItem(args);
  else if (k == u"removeitem") removeItem(args);
  else if (k == u"clear") clear();
  else if (k == u"textwidth") return Variant(textWidth(args));
  return Variant();
}

void PropertyBag::addItem(std::span<Variant> args) {
  if (args.empty()) raise(kArgNotOptional);
  if (args.size() > 2) raise(kWrongArgCount);
  // Converted before anything is changed, so an item that has no text form leaves the list as it
  // was.
  const Text item = toText(args[0]);
  if (!find(u"List")) set(u"List", Variant(SafeArray::vector(0, {})));
  SafeArray& list = *rows(find(u"List"));
  const int32_t n = countOf(list);
  int32_t at = n;
  if (args.size() == 2 && !args[1].isMissing()) {
    at = toLong(args[1]);
    // Positions count from 0; `n` itself is allowed and appends.
    if (at < 0 || at > n) raise(kInvalidCall);
  }
  const auto pos = static_cast<size_t>(at);
  list.insert(pos, Variant(item));
  // Selected and ItemData may be shorter than List, so the position is capped at their end: with
  // two flags, a row inserted at 4 puts its flag at 2. The new row is unselected, hence SelCount
  // needs no update.
  if (SafeArray* sel = rows(find(u"Selected")))
    sel->insert(std::min(pos, sel->data().size()), Variant(false));
  if (SafeArray* data = rows(find(u"ItemData")))
    data->insert(std::min(pos, data->data().size()), Variant(int32_t{0}));
  if (Variant* count = find(u"ListCount")) *count = Variant(n + 1);
  if (Variant* selected = find(u"ListIndex")) {
    const int32_t i = toLong(*selected);
    // The selection follows its row: inserting at 1 moves index 1 to 2. An index of -1 stays, as
    // `at` is never negative.
    if (i >= at) *selected = Variant(i + 1);
  }
}

void PropertyBag::removeItem(std::span<Variant> args) {
  if (args.empty() || args[0].isMissing()) raise(kArgNotOptional);
  if (args.size() > 1) raise(kWrongArgCount);
  const int32_t at = toLong(args[0]);
  SafeArray* list = rows(find(u"List"));
  // Without a List the count is 0 and the next check refuses any index, which also keeps `list`
  // from being used while null.
  const int32_t n = list ? countOf(*list) : 0;
  if (at < 0 || at >= n) raise(kInvalidCall);
  const auto pos = static_cast<size_t>(at);
  list->erase(pos);
  if (SafeArray* sel = rows(find(u"Selected")); sel && pos < sel->data().size()) sel->erase(pos);
  if (SafeArray* data = rows(find(u"ItemData")); data && pos < data->data().size())
    data->erase(pos);
  if (Variant* count = find(u"ListCount")) *count = Variant(n - 1);
  if (Variant* selected = find(u"ListIndex")) {
    const int32_t i = toLong(*selected);
    // Removing the selected row leaves no selection (-1); removing one above it moves the index
    // up, so taking out row 2 turns 4 into 3.
    if (i == at) *selected = Variant(int32_t{-1});
    else if (i > at) *selected = Variant(i - 1);
  }
  // Counted afresh, since the removed row may have been a selected one.
  if (Variant* selCount = find(u"SelCount"))
    if (SafeArray* sel = rows(find(u"Selected"))) *selCount = Variant(trues(*sel));
}

void PropertyBag::clear() {
  // Arrays that exist are emptied but keep their lower bound and element type; absent ones are not
  // created.
  for (const char16_t* name : {u"List", u"Selected", u"ItemData"})
    if (SafeArray* a = rows(find(name))) *a = SafeArray::vector(a->lbound(), {}, a->elementType());
  if (Variant* count = find(u"ListCount")) *count = Variant(int32_t{0});
  if (Variant* selected = find(u"ListIndex")) *selected = Variant(int32_t{-1});
  if (Variant* selCount = find(u"SelCount")) *selCount = Variant(int32_t{0});
}

double PropertyBag::textWidth(std::span<Variant> args) {
  if (args.empty()) raise(kArgNotOptional);
  if (args.size() > 1) raise(kWrongArgCount);
  const double chars = static_cast<double>(toText(args[0]).size());
  const Variant font = get(u"Font");
  if (!font.isObject()) raise(kObjectRequired);
  const auto& f = font.as<Variant::Object>();
  if (!f) raise(kObjectNotSet);
  // An estimate from the character count, not the glyphs: 5 characters at Size 8 give 400, or
  // about 26.7 when ScaleMode is 3.
  const double twips = chars * toDouble(f->get(u"Size")) * 10;
  const Variant* mode = find(u"ScaleMode");
  return mode && toDouble(*mode) == 3 ? twips / 15 : twips;
}

void PropertyBag::set(TextView name, Variant value) {
  Entry& e = props_[key(name)];
  // The first spelling is kept for `properties`; setting "CAPTION" after "Caption" changes only
  // the value.
  if (e.name.empty()) e.name = Text(name);
  e.value = std::move(value);
}

bool PropertyBag::has(TextView name) const { return props_.count(key(name)) != 0; }

std::vector<std::pair<Text, Variant>> PropertyBag::properties() const {
  std::vector<std::pair<Text, Variant>> out;
  out.reserve(props_.size());
  for (const auto& [k, e] : props_) out.emplace_back(e.name, e.value);
  return out;
}

bool PropertyBag::operator==(const PropertyBag& o) const {
  // Equal sizes come first because the loops below check the end of one side only.
  if (props_.size() != o.props_.size() || calls_.size() != o.calls_.size()) return false;
  for (auto a = props_.begin(), b = o.props_.begin(); a != props_.end(); ++a, ++b)
    if (a->first != b->first || !a->second.value.sameAs(b->second.value)) return false;
  // Calls must match in order, arguments and the spelling of the name, whereas the spelling of a
  // property name is ignored.
  for (size_t i = 0; i < calls_.size(); ++i)
    if (calls_[i].name != o.calls_[i].name || calls_[i].args != o.calls_[i].args) return false;
  return true;
}

}  // namespace qor
