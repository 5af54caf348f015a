#include "qor/host.h"

namespace qor {

namespace {
Text key(TextView name) { return lower(name); }
}  // namespace

Variant PropertyBag::get(TextView name, const Variant* index) {
  auto it = props_.find(key(name));
  if (it == props_.end()) raise(kNoSuchMember);
  Variant& v = it->second.value;
  if (!index || index->isMissing()) return v;
  if (!v.isArray()) raise(kSubscript);
  return v.array().at(toLong(*index));
}

void PropertyBag::put(TextView name, const Variant& value, const Variant* index) {
  auto it = props_.find(key(name));
  if (it == props_.end()) raise(kNoSuchMember);
  Variant& v = it->second.value;
  if (!index || index->isMissing()) {
    v = value;
    return;
  }
  if (!v.isArray()) raise(kSubscript);
  v.array().put(toLong(*index), value);
}

Variant PropertyBag::call(TextView name, std::span<Variant> args) {
  // A property bag has no methods; a call with no arguments reads a property.
  if (args.empty()) return get(name);
  if (args.size() == 1) return get(name, &args[0]);
  raise(kNoSuchMember);
}

void PropertyBag::set(TextView name, Variant value) {
  Entry& e = props_[key(name)];
  // The spelling of the first set is kept for properties(); later ones change only the value.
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
  if (props_.size() != o.props_.size()) return false;
  for (auto a = props_.begin(), b = o.props_.begin(); a != props_.end(); ++a, ++b)
    if (a->first != b->first || !a->second.value.sameAs(b->second.value)) return false;
  return true;
}

}  // namespace qor
