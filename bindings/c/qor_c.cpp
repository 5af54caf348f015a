// The C ABI (include/qor/qor.h) over the dispatcher and the batch's line
// answerer. Every entry point catches what the library throws: nothing but
// return values crosses into C.
#include "qor/qor.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bindings/c/session.h"
#include "qor/dispatch.h"

// Carries values and calls between C callers and the library's objects, in both directions. An
// incoming qor_value becomes a Variant through toVariant, the member runs through the dispatcher,
// and fromVariant turns the result and any changed arguments back into qor_values holding malloc'd
// memory or a counted reference, which qor_value_clear gives back. Objects cross as tables of
// callbacks: a host's table is wrapped in CHost, a library object is handed out inside a LibHost.
// Collection and plain sessions share the same entry points, and the flag given here decides which
// member table typedCall searches.
struct qor_object {
  qor::bindings::Session session;
  explicit qor_object(bool collection) : session(collection) {}
};

namespace qor::bindings {

namespace {

// ------------------------------------------------------------------ errors

void fill(qor_error* error, int32_t number, std::string_view description) {
  if (!error) return;
  error->number = number;
  // One byte is kept back for the terminator. When the cut falls inside a character, the loop
  // below steps back to its lead byte, which is then left out too: cutting C3 A9 between its two
  // bytes drops both.
  size_t n = std::min(description.size(), sizeof error->description - 1);
  // Cut before a continuation byte, so the text stays UTF-8.
  if (n < description.size())
    while (n > 0 && (static_cast<unsigned char>(description[n]) & 0xC0) == 0x80) --n;
  std::memcpy(error->description, description.data(), n);
  error->description[n] = '\0';
}

// An error a host callback gave: its description, or the number's standard one.
[[noreturn]] void raiseFrom(const qor_error& e, int32_t number) {
  // The callback's return value gives the error number; the number field inside e is not read.
  // strnlen bounds the read by the buffer, for a host that filled it to the end without a
  // terminator.
  const char* d = e.description;
  if (!*d) raise(number);
  throw AutomationError(number, std::string(d, strnlen(d, sizeof e.description)));
}

char* copyBytes(const char* data, size_t n) {
  // malloc, not new, because qor_string_free and qor_value_clear hand this pointer to std::free.
  // The extra byte lets C read the result as a terminated string, and keeps the request above zero
  // for an empty one.
  char* p = static_cast<char*>(std::malloc(n + 1));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, data, n);
  p[n] = '\0';
  return p;
}

// ------------------------------------------------------------------ values in

Variant toVariant(const qor_value& v);

// A host object: the callbacks of a qor_host, one reference held.
class CHost : public HostObject {
 public:
  // The reference is taken here and given back in the destructor, so the qor_host table itself
  // must stay valid until its release has been called. Both callbacks may be null, for a host that
  // does not count references.
  explicit CHost(qor_host* h) : h_(h) {
    if (h_->retain) h_->retain(h_->self);
  }
  ~CHost() override {
    if (h_->release) h_->release(h_->self);
  }
  qor_host* host() const { return h_; }

  Variant get(TextView name, const Variant* index) override;
  void put(TextView name, const Variant& value, const Variant* index) override;
  Variant call(TextView name, std::span<Variant> args) override;

 private:
  qor_host* h_;
};

SafeArray toArray(const qor_array& a) {
  if (a.dims < 0 || (a.dims > 0 && (!a.lower || !a.count))) raise(kInvalidCall);
  std::vector<SafeArray::Bound> bounds;
  // The product of the counts, starting from 1 when there are dimensions: counts 2 and 3 give 6
  // items, a single zero count gives none. An array without dimensions has no items, hence the 0.
  size_t total = a.dims > 0 ? 1 : 0;
  for (int32_t d = 0; d < a.dims; ++d) {
    if (a.count[d] < 0) raise(kInvalidCall);
    bounds.push_back({a.lower[d], a.count[d]});
    total *= static_cast<size_t>(a.count[d]);
  }
  // A null items pointer is accepted for an array with nothing in it.
  if (total && !a.items) raise(kInvalidCall);
  // Any element kind other than the two text kinds gives an array of Variants, whose items may be
  // of mixed kinds.
  const bool texts = a.element == QOR_TEXT || a.element == QOR_TEXT16;
  SafeArray out(texts ? VarType::String : VarType::Variant, std::move(bounds));
  for (size_t i = 0; i < total; ++i) {
    Variant e = toVariant(a.items[i]);
    // An array of texts holds texts only.
    if (texts && !e.isText()) raise(kTypeMismatch);
    out.data()[i] = std::move(e);
  }
  return out;
}

Text textOf(const char* data, size_t len) {
  // A null pointer means an empty text, whatever length comes with it. Malformed UTF-8 is refused
  // as an invalid call rather than converted with replacements.
  const std::string_view s(data ? data : "", data ? len : 0);
  if (utf8Error(s) != std::string_view::npos) raise(kInvalidCall);
  return fromUtf8(s);
}

Variant toVariant(const qor_value& v) {
  switch (v.kind) {
    case QOR_EMPTY: return Variant();
    case QOR_NULL: return Variant::null();
    case QOR_INTEGER: return Variant(v.v.i2);
    case QOR_LONG: return Variant(v.v.i4);
    case QOR_SINGLE: return Variant(v.v.r4);
    case QOR_DOUBLE: return Variant(v.v.r8);
    case QOR_DATE: return Variant::date(v.v.r8);
    case QOR_TEXT: return Variant(textOf(v.v.text.data, v.v.text.len));
    case QOR_TEXT16: {
      // The length counts 16-bit units, not bytes. Unlike UTF-8 input, the units are copied
      // without a check, so an unpaired surrogate passes through.
      const auto* d = reinterpret_cast<const char16_t*>(v.v.text16.data);
      return Variant(d ? Text(d, v.v.text16.len) : Text());
    }
    case QOR_OBJECT: {
      // A null object pointer is a valid value, an object reference that points to nothing; a null
      // array pointer, below, is an error.
      if (!v.v.object) return Variant(Variant::Object());
      // Each conversion makes a new wrapper with its own reference, also when the same host is
      // passed twice. A table that came from libHostOf is not unwrapped either: it is reached
      // through its callbacks like any other host.
      return Variant(Variant::Object(std::make_shared<CHost>(v.v.object)));
    }
    case QOR_ERROR: return Variant(ErrorValue{v.v.i4});
    // Any nonzero number is true, while fromVariant writes true as -1, so a 1 passed in and handed
    // back returns as -1.
    case QOR_BOOLEAN: return Variant(v.v.i4 != 0);
    case QOR_MISSING: return Variant::missing();
    case QOR_ARRAY:
      if (!v.v.array) raise(kInvalidCall);
      return Variant(toArray(*v.v.array));
  }
  // Reached by a kind that none of the cases names.
  raise(kInvalidCall);
}

// ------------------------------------------------------------------ values out

void fromVariant(const Variant& v, qor_value& out, bool utf16);

// An object of the library (an item of a Col_QOR, a property bag) handed to
// C as a table of callbacks, reference-counted.
struct LibHost {
  // The callbacks receive the LibHost as self, and C holds the address of this member, so the
  // table lives exactly as long as the LibHost around it.
  qor_host table;
  Variant::Object object;
  // The text form of the call that handed the object out; what libGet and libCall return follows
  // it.
  bool utf16;
  // Starts at 1 for the caller that receives the table, who therefore needs no retain of its own.
  std::atomic<int> refs{1};
};

int hostFailure(qor_error* error, int32_t number, std::string_view description) {
  fill(error, number, description);
  return number;
}

// Runs f, which may throw; 0, or the error number with `error` filled.
template <class F>
int guarded(qor_error* error, F&& f) {
  // Exceptions become return codes here because the callers are C functions, through which an
  // exception must not unwind. AutomationError keeps its own number; other standard exceptions are
  // reported as 51 with their text.
  try {
    f();
    return 0;
  } catch (const AutomationError& e) {
    return hostFailure(error, e.number(), e.what());
  } catch (const std::bad_alloc&) {
    return hostFailure(error, kOutOfMemory, errorDescription(kOutOfMemory));
  } catch (const std::exception& e) {
    return hostFailure(error, 51, std::string("Internal error: ") + e.what());
  }
}

Text nameOf(const char* name) { return textOf(name, name ? std::strlen(name) : 0); }

int libGet(void* self, const char* name, const qor_value* index, qor_value* out, qor_error* error) {
  auto* h = static_cast<LibHost*>(self);
  return guarded(error, [&] {
    // Converted inside the guarded body, so that a malformed index comes back as an error number.
    // A null index reaches the object as a null pointer, distinct from an index holding an empty
    // value.
    Variant i = index ? toVariant(*index) : Variant();
    fromVariant(h->object->get(nameOf(name), index ? &i : nullptr), *out, h->utf16);
  });
}

int libPut(void* self, const char* name, const qor_value* value, const qor_value* index, qor_error* error) {
  auto* h = static_cast<LibHost*>(self);
  return guarded(error, [&] {
    Variant i = index ? toVariant(*index) : Variant();
    h->object->put(nameOf(name), toVariant(*value), index ? &i : nullptr);
  });
}

int libCall(void* self, const char* name, qor_value* args, size_t nargs, qor_value* out, qor_error* error);

// Relaxed order is enough for an increment, since whoever retains already holds a reference. The
// decrement needs acquire and release, so that the thread deleting the object sees what other
// threads did before letting go.
void libRetain(void* self) { static_cast<LibHost*>(self)->refs.fetch_add(1, std::memory_order_relaxed); }
void libRelease(void* self) {
  auto* h = static_cast<LibHost*>(self);
  if (h->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete h;
}

qor_host* libHostOf(Variant::Object o, bool utf16) {
  auto* h = new LibHost{{}, std::move(o), utf16};
  h->table = {h, libGet, libPut, libCall, libRetain, libRelease};
  return &h->table;
}

qor_array* arrayOf(const SafeArray& a, bool utf16) {
  // Zeroed memory lets the guard clear a half-built array: pointers not yet set are null, and
  // items not yet written are marked as not owned.
  auto* out = static_cast<qor_array*>(std::calloc(1, sizeof(qor_array)));
  if (!out) throw std::bad_alloc();
  std::unique_ptr<qor_array, void (*)(qor_array*)> guard(out, [](qor_array* p) {
    qor_value v{QOR_ARRAY, 1, {}};
    v.v.array = p;
    qor_value_clear(&v);
  });
  const auto& bounds = a.bounds();
  const size_t dims = bounds.size();
  out->element = a.elementType() == VarType::String ? (utf16 ? QOR_TEXT16 : QOR_TEXT) : QOR_EMPTY;
  if (dims) {
    out->lower = static_cast<int32_t*>(std::calloc(dims, sizeof(int32_t)));
    out->count = static_cast<int32_t*>(std::calloc(dims, sizeof(int32_t)));
    if (!out->lower || !out->count) throw std::bad_alloc();
    for (size_t d = 0; d < dims; ++d) {
      out->lower[d] = bounds[d].lower;
      out->count[d] = bounds[d].count;
    }
  }
  // Set after the counts are filled, because qor_value_clear multiplies count[d] over dims to
  // learn how many items to free. It must also precede the items, or a failure among them would
  // leave the finished ones unfreed.
  out->dims = static_cast<int32_t>(dims);
  const auto& data = a.data();
  if (!data.empty()) {
    out->items = static_cast<qor_value*>(std::calloc(data.size(), sizeof(qor_value)));
    if (!out->items) throw std::bad_alloc();
    for (size_t i = 0; i < data.size(); ++i) fromVariant(data[i], out->items[i], utf16);
  }
  // From here the caller owns the array, and the guard no longer clears it.
  return guard.release();
}

// Writes v into out, owned by the library; out's former content is not read.
void fromVariant(const Variant& v, qor_value& out, bool utf16) {
  // Built aside and assigned at the end, so an exception on the way leaves out untouched.
  qor_value r{};
  r.owned = 1;
  const Variant::Storage& s = v.storage();
  if (v.isEmpty()) {
    r.kind = QOR_EMPTY;
  } else if (v.isNull()) {
    r.kind = QOR_NULL;
  } else if (v.isMissing()) {
    r.kind = QOR_MISSING;
  } else if (const auto* e = std::get_if<ErrorValue>(&s)) {
    r.kind = QOR_ERROR;
    r.v.i4 = e->scode;
  } else if (const auto* b = std::get_if<bool>(&s)) {
    r.kind = QOR_BOOLEAN;
    r.v.i4 = *b ? -1 : 0;
  } else if (const auto* i2 = std::get_if<int16_t>(&s)) {
    r.kind = QOR_INTEGER;
    r.v.i2 = *i2;
  } else if (const auto* i4 = std::get_if<int32_t>(&s)) {
    r.kind = QOR_LONG;
    r.v.i4 = *i4;
  } else if (const auto* f = std::get_if<float>(&s)) {
    r.kind = QOR_SINGLE;
    r.v.r4 = *f;
  } else if (const auto* d = std::get_if<double>(&s)) {
    r.kind = QOR_DOUBLE;
    r.v.r8 = *d;
  } else if (const auto* date = std::get_if<DateValue>(&s)) {
    r.kind = QOR_DATE;
    r.v.r8 = date->serial;
  } else if (const auto* t = std::get_if<Text>(&s)) {
    if (utf16) {
      r.kind = QOR_TEXT16;
      // One unit more than the text for the terminator, which the reported length does not count.
      auto* p = static_cast<uint16_t*>(std::malloc((t->size() + 1) * sizeof(uint16_t)));
      if (!p) throw std::bad_alloc();
      std::memcpy(p, t->data(), t->size() * sizeof(uint16_t));
      p[t->size()] = 0;
      r.v.text16 = {p, t->size()};
    } else {
      r.kind = QOR_TEXT;
      const std::string u = toUtf8(*t);
      r.v.text = {copyBytes(u.data(), u.size()), u.size()};
    }
  } else if (const auto* o = std::get_if<Variant::Object>(&s)) {
    r.kind = QOR_OBJECT;
    if (!*o) {
      r.v.object = nullptr;
    } else if (const auto* c = dynamic_cast<const CHost*>(o->get())) {
      // The host's own object goes back as it came, with a reference for the caller.
      r.v.object = c->host();
      // Balances the release that qor_value_clear makes when the caller clears this value.
      if (r.v.object->retain) r.v.object->retain(r.v.object->self);
    } else {
      r.v.object = libHostOf(*o, utf16);
    }
  } else if (v.isArray()) {
    r.kind = QOR_ARRAY;
    r.v.array = arrayOf(v.array(), utf16);
  }
  out = r;
}

int libCall(void* self, const char* name, qor_value* args, size_t nargs, qor_value* out, qor_error* error) {
  auto* h = static_cast<LibHost*>(self);
  return guarded(error, [&] {
    std::vector<Variant> a;
    a.reserve(nargs);
    for (size_t i = 0; i < nargs; ++i) a.push_back(toVariant(args[i]));
    // A copy taken before the call shows which arguments the member changed; the others are left
    // as the caller passed them. If the call throws, no argument is written back, unlike in
    // typedCall.
    const std::vector<Variant> before = a;
    const Variant r = h->object->call(nameOf(name), a);
    for (size_t i = 0; i < nargs; ++i)
      if (!a[i].sameAs(before[i])) fromVariant(a[i], args[i], h->utf16);
    fromVariant(r, *out, h->utf16);
  });
}

// ------------------------------------------------------------------ host callbacks

// A value a callback wrote, taken over at once.
Variant taken(const qor_value& v) { return toVariant(v); }

std::string utf8Name(TextView name) { return toUtf8(name); }

Variant CHost::get(TextView name, const Variant* index) {
  if (!h_->get) raise(kNoSuchMember);
  qor_value out{};
  qor_value i{};
  // Values sent to a host's callbacks carry UTF-8 texts, also when the outer call came through
  // qor_call16.
  if (index) fromVariant(*index, i, false);
  qor_error e{};
  const int r = h_->get(h_->self, utf8Name(name).c_str(), index ? &i : nullptr, &out, &e);
  // Cleared before the return code is looked at, so the converted index is freed on failure as
  // well.
  qor_value_clear(&i);
  if (r) raiseFrom(e, r);
  return taken(out);
}

void CHost::put(TextView name, const Variant& value, const Variant* index) {
  if (!h_->put) raise(kNoSuchMember);
  qor_value v{};
  qor_value i{};
  fromVariant(value, v, false);
  if (index) fromVariant(*index, i, false);
  qor_error e{};
  const int r = h_->put(h_->self, utf8Name(name).c_str(), &v, index ? &i : nullptr, &e);
  qor_value_clear(&v);
  qor_value_clear(&i);
  if (r) raiseFrom(e, r);
}

Variant CHost::call(TextView name, std::span<Variant> args) {
  if (!h_->call) raise(kNoSuchMember);
  std::vector<qor_value> a(args.size());
  std::vector<qor_value> before(args.size());
  // The host works on a plain copy of the argument structs, while the originals in before keep the
  // pointers to be freed. A host that overwrites an entry thus cannot lose the old buffer. The
  // guard stands ahead of the conversions, so a failure halfway frees those already done.
  struct Clear {
    std::vector<qor_value>& a;
    ~Clear() {
      for (qor_value& v : a) qor_value_clear(&v);
    }
  } clear{before};
  for (size_t i = 0; i < args.size(); ++i) fromVariant(args[i], before[i], false);
  a = before;
  qor_value out{};
  qor_error e{};
  const int r = h_->call(h_->self, utf8Name(name).c_str(), a.data(), a.size(), &out, &e);
  // On failure the host's changes to the arguments are dropped.
  if (r) raiseFrom(e, r);
  // What the host changed in the arguments comes back to the member.
  for (size_t i = 0; i < args.size(); ++i)
    if (std::memcmp(&a[i], &before[i], sizeof(qor_value)) != 0) args[i] = taken(a[i]);
  return taken(out);
}

// ------------------------------------------------------------------ the typed call

int32_t typedCall(qor_object* obj, const char* name, qor_value* args, size_t nargs, qor_value* result,
                  qor_error* error, bool utf16) {
  qor_error scratch;
  if (!error) error = &scratch;
  // Emptied before anything can fail, so the caller may clear result after a failed call too.
  if (result) *result = qor_value{};
  // A null args is allowed when nargs is 0.
  if (!obj || !name || (nargs && !args)) return hostFailure(error, kInvalidCall, errorDescription(kInvalidCall));
  Session& s = obj->session;
  int32_t number = 0;
  const int failed = guarded(error, [&] {
    std::vector<Variant> a;
    a.reserve(nargs);
    for (size_t i = 0; i < nargs; ++i) a.push_back(toVariant(args[i]));
    // Compared with a after the call to find the arguments the member changed.
    const std::vector<Variant> before = a;
    const Text member = nameOf(name);
    Variant r;
    dispatch::CallError e;
    bool done;
    if (s.isCollection()) {
      const dispatch::CollectionMember* m = dispatch::findCollectionMember(member);
      // An unknown name is recorded in e like a failed call, not thrown, so both take the same
      // path below.
      done = m ? dispatch::tryCall(s.collection(), *m, a, r, e) : (e = {kNoSuchMember, true, {}}, false);
    } else {
      const dispatch::Member* m = dispatch::find(member);
      done = m ? dispatch::tryCall(s.object(), *m, a, r, e) : (e = {kNoSuchMember, true, {}}, false);
    }
    s.platform().dropEvents();
    // Write-backs first: they reach the caller also when the call failed.
    for (size_t i = 0; i < nargs; ++i) {
      if (a[i].sameAs(before[i])) continue;
      // A changed text argument keeps the encoding it came in, whichever entry point was used: a
      // QOR_TEXT passed to qor_call16 returns as UTF-8. Arguments of other kinds, arrays included,
      // follow the entry point.
      const bool given16 = args[i].kind == QOR_TEXT16 || (args[i].kind != QOR_TEXT && utf16);
      fromVariant(a[i], args[i], given16);
    }
    if (!done) {
      // A member's own failure leaves the guarded body normally, so it travels in number, while
      // failed holds the number of an exception. The return below puts the exception first.
      number = e.number;
      fill(error, e.number, e.description());
      return;
    }
    if (result) fromVariant(r, *result, utf16);
  });
  return failed ? failed : number;
}

}  // namespace

}  // namespace qor::bindings

using namespace qor;

extern "C" {

qor_object* qor_new(const char* class_name) {
  if (!class_name) return nullptr;
  // The comparison is exact, case included. An unknown name and a failed construction both give a
  // null pointer.
  const std::string_view name = class_name;
  try {
    if (name == "Cl_QOR") return new qor_object(false);
    if (name == "Col_QOR") return new qor_object(true);
  } catch (...) {
  }
  return nullptr;
}

void qor_free(qor_object* obj) { delete obj; }

int qor_call_json(qor_object* obj, const char* line, size_t line_len, char** answer, size_t* answer_len) {
  if (answer) *answer = nullptr;
  if (answer_len) *answer_len = 0;
  // answer is required, since it is the one way to hand the text back; answer_len may be null
  // because the text is terminated. A null line is accepted with length 0.
  if (!obj || !answer || (!line && line_len)) return -1;
  try {
    std::string out;
    obj->session.answer(std::string_view(line ? line : "", line_len), out);
    *answer = bindings::copyBytes(out.data(), out.size());
    if (answer_len) *answer_len = out.size();
    return 0;
  } catch (...) {
    // The answerer answers its own failures, the shortage of memory included;
    // what is left is a shortage while copying the answer out.
    return -1;
  }
}

void qor_string_free(char* s) { std::free(s); }

int qor_set_regional(const char* text) {
  try {
    // Null goes back to the default settings; otherwise -1 means the text was not accepted.
    if (!text) {
      resetRegional();
      return 0;
    }
    return bindings::setRegionalText(text) ? 0 : -1;
  } catch (...) {
    return -1;
  }
}

int qor_set_today(const char* iso) {
  try {
    if (!iso) {
      bindings::setToday(std::nullopt);
      return 0;
    }
    const std::optional<double> serial = bindings::todayOf(iso);
    // Returns before setToday, so a date that cannot be read leaves the one in force unchanged.
    if (!serial) return -1;
    bindings::setToday(serial);
    return 0;
  } catch (...) {
    return -1;
  }
}

void qor_value_clear(qor_value* value) {
  if (!value) return;
  // Memory is freed for values marked owned, as fromVariant marks them. A value the caller filled
  // over its own buffers with owned at 0 is merely reset. The reset at the end also makes a second
  // clear harmless.
  if (value->owned) {
    switch (value->kind) {
      case QOR_TEXT: std::free(value->v.text.data); break;
      case QOR_TEXT16: std::free(value->v.text16.data); break;
      case QOR_OBJECT:
        if (value->v.object && value->v.object->release) value->v.object->release(value->v.object->self);
        break;
      case QOR_ARRAY:
        if (qor_array* a = value->v.array) {
          // count may still be null in an array that arrayOf gave up on halfway, hence the checks.
          // Items are cleared one by one first, since each may own a text, an object or a further
          // array.
          size_t total = a->dims > 0 && a->count ? 1 : 0;
          for (int32_t d = 0; d < a->dims && a->count; ++d) total *= static_cast<size_t>(a->count[d]);
          if (a->items)
            for (size_t i = 0; i < total; ++i) qor_value_clear(&a->items[i]);
          std::free(a->items);
          std::free(a->lower);
          std::free(a->count);
          std::free(a);
        }
        break;
      default: break;
    }
  }
  *value = qor_value{};
}

int32_t qor_call(qor_object* obj, const char* name, qor_value* args, size_t nargs, qor_value* result,
                 qor_error* error) {
  return bindings::typedCall(obj, name, args, nargs, result, error, false);
}

int32_t qor_call16(qor_object* obj, const char* name, qor_value* args, size_t nargs, qor_value* result,
                   qor_error* error) {
  // Differs from qor_call in the form of the texts it returns; the member name is UTF-8 in both.
  return bindings::typedCall(obj, name, args, nargs, result, error, true);
}

}  // extern "C"
