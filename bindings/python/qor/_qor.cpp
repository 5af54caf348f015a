// The Python package's core: Cl_QOR and Col_QOR objects whose members are
// attributes (any case) called through the dispatcher, the value mapping
// between Python objects and variants, property bags, host objects written in
// Python, and the batch's line answerer. The value classes themselves
// (qor.Integer, qor.Ref, ...) are Python classes of qor/__init__.py, handed
// over once by _setup.
//
// A member call is the short road of the package: the bound member is taken
// from a free list, the arguments are converted on the stack and the texts
// copied once each way.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <datetime.h>

#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bindings/c/session.h"
#include "qor/dispatch.h"
#include "qor/host.h"

namespace {

using namespace qor;

// ------------------------------------------------------------------ the classes of __init__.py

struct Classes {
  // The slots hold strong references and are null until setup fills them, so _setup has to come
  // before the first value is converted.
  PyObject* Integer = nullptr;
  PyObject* Long = nullptr;
  PyObject* Single = nullptr;
  PyObject* Double = nullptr;
  PyObject* Date = nullptr;
  PyObject* Array = nullptr;
  PyObject* Error = nullptr;
  PyObject* Ref = nullptr;
  PyObject* AutomationError = nullptr;
  PyObject* Null = nullptr;
  PyObject* Nothing = nullptr;
  PyObject* Missing = nullptr;
  PyObject* dateToSerial = nullptr;  // datetime or date -> float
  PyObject* serialToDate = nullptr;  // float -> qor.Date, AutomationError outside what datetime holds
} py;

// These names are interned once in PyInit__qor and kept, so that a look-up on a Ref, an Error or a
// host object builds no string.
PyObject* sValue;   // "value"
PyObject* sNumber;  // "number"
PyObject* sValues;  // "values"
PyObject* sLb;      // "lb"
PyObject* sOf;      // "of"
PyObject* sGet;
PyObject* sPut;
PyObject* sCall;

// A Python exception raised inside a host object's callback: it goes back to
// the caller as it was, through the library, which lets it pass.
struct PythonError : std::exception {
  // Thrown while a Python exception is pending: the catcher returns nullptr and the interpreter
  // finds that exception still set. It derives from std::exception, so its handler must stand
  // before the general one, as in callWith, or the caller would get an internal error instead of
  // the exception.
  const char* what() const noexcept override { return "a Python exception"; }
};

// Calls the class with (number, description) and makes the instance the pending exception. The
// result is nullptr in every case, so callers can return it directly; if the class itself fails,
// its own exception is the one pending. The description goes with its length and need not end in a
// zero.
PyObject* raiseAutomation(int32_t number, std::string_view description) {
  PyObject* e = PyObject_CallFunction(py.AutomationError, "is#", static_cast<int>(number), description.data(),
                                      static_cast<Py_ssize_t>(description.size()));
  if (e) {
    PyErr_SetObject(py.AutomationError, e);
    Py_DECREF(e);
  }
  return nullptr;
}

// ------------------------------------------------------------------ texts

// A str as a text: code points above U+FFFF as surrogate pairs, lone
// surrogates as they are.
void textInto(PyObject* s, Text& out) {
  // The branch follows how CPython stores the str: 1, 2 or 4 bytes for each code point, the
  // narrowest that holds the widest one. One-byte strings are widened unit by unit, as Latin-1
  // values equal their code points; two-byte strings hold nothing above U+FFFF and are copied
  // whole.
  const Py_ssize_t n = PyUnicode_GET_LENGTH(s);
  const void* d = PyUnicode_DATA(s);
  switch (PyUnicode_KIND(s)) {
    case PyUnicode_1BYTE_KIND: {
      out.resize(static_cast<size_t>(n));
      const auto* p = static_cast<const Py_UCS1*>(d);
      for (Py_ssize_t i = 0; i < n; ++i) out[static_cast<size_t>(i)] = p[i];
      return;
    }
    case PyUnicode_2BYTE_KIND:
      out.assign(static_cast<const char16_t*>(d), static_cast<size_t>(n));
      return;
    default: {
      out.clear();
      out.reserve(static_cast<size_t>(n));
      const auto* p = static_cast<const Py_UCS4*>(d);
      for (Py_ssize_t i = 0; i < n; ++i) {
        const Py_UCS4 c = p[i];
        if (c < 0x10000) {
          out += static_cast<char16_t>(c);
        } else {
          // U+1F600, for instance: 0x1F600 - 0x10000 is 0xF600; its upper bits give 0xD800 + 0x3D
          // = 0xD83D, its lower ten 0xDC00 + 0x200 = 0xDE00.
          out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
          out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
      }
    }
  }
}

// The inverse of textInto. The first pass ORs all units together: the result is below 0x80 or
// 0x100 exactly when every unit is, which tells whether a one-byte string will do. An empty text
// gives 0 and takes that road too.
PyObject* strOf(TextView t) {
  const size_t n = t.size();
  char16_t any = 0;
  for (char16_t c : t) any |= c;
  if (any < 0x100) {
    // PyUnicode_New needs the right maximum, because CPython stores pure ASCII in a form of its
    // own: "ab" asks for 127, a text with U+00E9 for 255.
    PyObject* s = PyUnicode_New(static_cast<Py_ssize_t>(n), any < 0x80 ? 127 : 255);
    if (!s) return nullptr;
    auto* p = PyUnicode_1BYTE_DATA(s);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<Py_UCS1>(t[i]);
    return s;
  }
  // Pairs become one code point; lone surrogates stay code points of their own.
  std::vector<Py_UCS4> units;
  units.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = t[i];
    // A high surrogate is joined only when a low one follows: 0xD83D 0xDE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600. The i + 1 < n test keeps a high surrogate at the end of the text
    // from reading past it.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000) {
      units.push_back(0x10000 + ((static_cast<Py_UCS4>(c) - 0xD800) << 10) + (t[i + 1] - 0xDC00));
      ++i;
    } else {
      units.push_back(c);
    }
  }
  return PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, units.data(), static_cast<Py_ssize_t>(units.size()));
}

Text textOf(PyObject* s) {
  Text t;
  textInto(s, t);
  return t;
}

// ------------------------------------------------------------------ objects

struct Holder {
  bindings::BindingPlatform platform;
};

struct ClQorObject {
  // Python allocates this struct without running C++ constructors: clNew and wrapItem build both
  // shared_ptrs with placement new, and clDealloc destroys them by hand. A further member with a
  // constructor needs the same in all three.
  PyObject_HEAD
  std::shared_ptr<Cl_QOR> object;
  std::shared_ptr<Holder> holder;  // the platform the object runs on
  PyObject* bound;                 // the bound members handed out, by name (a dict, or nullptr)
};

struct ColHolder : Holder {
  // The platform sits in the base, so it is built before the collection and destroyed after it.
  Col_QOR collection{platform};
};

struct ColQorObject {
  PyObject_HEAD
  std::shared_ptr<ColHolder> holder;
  PyObject* bound;
};

struct BagObject {
  PyObject_HEAD
  std::shared_ptr<PropertyBag> bag;
};

extern PyTypeObject ClQorType;
extern PyTypeObject ColQorType;
extern PyTypeObject BagType;

// A Cl_QOR handed to the library (as DlF_DatMask, say) keeps the platform it
// runs on alive with it.
class KeptItem : public dispatch::UtilityObject {
 public:
  KeptItem(std::shared_ptr<Cl_QOR> object, std::shared_ptr<Holder> holder)
      : UtilityObject(std::move(object)), holder(std::move(holder)) {}
  // toPy reads this to wrap the item again with its own platform instead of that of the running
  // call.
  std::shared_ptr<Holder> holder;
};

// The platform of the call being made: the items a collection answers run on
// it. Calls are made holding the interpreter, so one at a time.
std::shared_ptr<Holder>* currentHolder = nullptr;

// Makes a new Python object each time, even for an item that already has one; clEq and clHash
// therefore look at the Cl_QOR inside.
PyObject* wrapItem(std::shared_ptr<Cl_QOR> item, std::shared_ptr<Holder> holder) {
  auto* o = PyObject_New(ClQorObject, &ClQorType);
  if (!o) return nullptr;
  new (&o->object) std::shared_ptr<Cl_QOR>(std::move(item));
  new (&o->holder) std::shared_ptr<Holder>(std::move(holder));
  o->bound = nullptr;
  return reinterpret_cast<PyObject*>(o);
}

PyObject* wrapBag(std::shared_ptr<PropertyBag> bag) {
  auto* o = PyObject_New(BagObject, &BagType);
  if (!o) return nullptr;
  new (&o->bag) std::shared_ptr<PropertyBag>(std::move(bag));
  return reinterpret_cast<PyObject*>(o);
}

// ------------------------------------------------------------------ values

bool fromPy(PyObject* o, Variant& out);
PyObject* toPy(const Variant& v);

// A Python object with get(name, index), put(name, value, index) and
// call(name, args) as a host object. Its methods run with the interpreter
// held, as the call that reaches them holds it.
class PyHost : public HostObject {
 public:
  explicit PyHost(PyObject* o) : o_(o) { Py_INCREF(o_); }
  ~PyHost() override {
    // The last reference to a host may be dropped by library code, so the interpreter is acquired
    // here; PyGILState_Ensure also works when the thread holds it already.
    PyGILState_STATE g = PyGILState_Ensure();
    Py_DECREF(o_);
    PyGILState_Release(g);
  }
  PyObject* object() const { return o_; }

  // A null index reaches Python as None. When a conversion fails, its exception is pending and r
  // stays null, so taken treats it like a failure of the method itself.
  Variant get(TextView name, const Variant* index) override {
    PyObject* n = strOf(name);
    PyObject* i = index ? toPy(*index) : (Py_INCREF(Py_None), Py_None);
    PyObject* r = n && i ? PyObject_CallMethodObjArgs(o_, sGet, n, i, nullptr) : nullptr;
    Py_XDECREF(n);
    Py_XDECREF(i);
    return taken(r);
  }
  void put(TextView name, const Variant& value, const Variant* index) override {
    PyObject* n = strOf(name);
    PyObject* v = toPy(value);
    PyObject* i = index ? toPy(*index) : (Py_INCREF(Py_None), Py_None);
    PyObject* r = n && v && i ? PyObject_CallMethodObjArgs(o_, sPut, n, v, i, nullptr) : nullptr;
    Py_XDECREF(n);
    Py_XDECREF(v);
    Py_XDECREF(i);
    // The value is not used, but taken still converts it and throws on failure: put must return
    // None or something else fromPy accepts.
    taken(r);
  }
  // Python sees call(name, args) with args as one list. The host hands results back by replacing
  // elements of that list, which is why it is not a tuple.
  Variant call(TextView name, std::span<Variant> args) override {
    PyObject* n = strOf(name);
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(args.size()));
    if (!n || !list) {
      Py_XDECREF(n);
      Py_XDECREF(list);
      throw PythonError();
    }
    for (size_t i = 0; i < args.size(); ++i) {
      PyObject* a = toPy(args[i]);
      if (!a) {
        Py_DECREF(n);
        Py_DECREF(list);
        throw PythonError();
      }
      PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), a);
    }
    PyObject* r = PyObject_CallMethodObjArgs(o_, sCall, n, list, nullptr);
    Py_DECREF(n);
    // What the host put in the list comes back to the member.
    if (r && PyList_GET_SIZE(list) == static_cast<Py_ssize_t>(args.size())) {
      // Done only when the list has kept its length: a host that appended or removed an element
      // changes none of the arguments, and neither does one that raised.
      for (size_t i = 0; i < args.size(); ++i)
        if (!fromPy(PyList_GET_ITEM(list, static_cast<Py_ssize_t>(i)), args[i])) {
          Py_DECREF(list);
          Py_DECREF(r);
          throw PythonError();
        }
    }
    Py_DECREF(list);
    return taken(r);
  }

 private:
  // The value a method returned, or its exception: an AutomationError is
  // the member's failure, anything else passes through the library.
  static Variant taken(PyObject* r) {
    // A null r means that an exception is pending. An AutomationError is fetched, read for its
    // number and description and released, since it goes on as a C++ exception; without a number
    // attribute 440 is used.
    if (!r) {
      if (PyErr_ExceptionMatches(py.AutomationError)) {
        PyObject *type, *value, *tb;
        PyErr_Fetch(&type, &value, &tb);
        PyErr_NormalizeException(&type, &value, &tb);
        PyObject* number = value ? PyObject_GetAttr(value, sNumber) : nullptr;
        PyObject* description = value ? PyObject_GetAttrString(value, "description") : nullptr;
        const long n = number ? PyLong_AsLong(number) : 440;
        const char* d = description && PyUnicode_Check(description) ? PyUnicode_AsUTF8(description) : "";
        // Copied before the releases below: PyUnicode_AsUTF8 points into the str object, which may
        // go with its last reference.
        std::string text = d ? d : "";
        Py_XDECREF(number);
        Py_XDECREF(description);
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(tb);
        // Reading the attributes may have failed and left an exception, which must not stay
        // pending when the C++ one is thrown.
        PyErr_Clear();
        // A description that says no more than the number is dropped and raise gets the number
        // alone; a text of the host's own is carried along.
        if (text.empty() || text == errorDescription(static_cast<int32_t>(n))) raise(static_cast<int32_t>(n));
        throw AutomationError(static_cast<int32_t>(n), text);
      }
      throw PythonError();
    }
    Variant v;
    const bool ok = fromPy(r, v);
    Py_DECREF(r);
    if (!ok) throw PythonError();
    return v;
  }

  PyObject* o_;
};

bool fail(PyObject* type, const char* message) {
  PyErr_SetString(type, message);
  return false;
}

// An int without a kind class becomes an int32_t when it fits and a double otherwise: 2147483647
// stays whole, 2147483648 becomes 2147483648.0. One too large even for a double, such as 10**400,
// raises the overflow AutomationError. -1 is both a value and the error mark, hence the
// PyErr_Occurred tests.
bool intInto(PyObject* o, Variant& out) {
  int overflow = 0;
  const long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
  if (n == -1 && PyErr_Occurred()) return false;
  if (!overflow && n >= INT32_MIN && n <= INT32_MAX) {
    out = Variant(static_cast<int32_t>(n));
    return true;
  }
  const double d = PyLong_AsDouble(o);
  if (d == -1.0 && PyErr_Occurred()) {
    PyErr_Clear();
    raiseAutomation(kOverflow, errorDescription(kOverflow));
    return false;
  }
  out = Variant(d);
  return true;
}

// The elements of a nested list into data, the first index running fastest.
bool fillArray(PyObject* values, const std::vector<SafeArray::Bound>& bounds, size_t dim, size_t offset,
               size_t stride, std::vector<Variant>& data) {
  PyObject* seq = PySequence_Fast(values, "an array's values are lists nested as deep as its dimensions");
  if (!seq) return false;
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(seq);
  // countsOf measured only the first list of each level. Here each list is checked, so a ragged
  // [[1, 2], [3]] is a ValueError and not a gap in the data.
  bool ok = n == bounds[dim].count || fail(PyExc_ValueError, "an array's lists do not match its bounds");
  for (Py_ssize_t i = 0; ok && i < n; ++i) {
    PyObject* item = PySequence_Fast_GET_ITEM(seq, i);
    // The stride is the product of the counts before this dimension. With counts 2 and 3 the
    // strides are 1 and 2, so values[1][2] lands at 1 * 1 + 2 * 2 = 5, the last of six elements.
    const size_t at = offset + static_cast<size_t>(i) * stride;
    if (dim + 1 == bounds.size())
      ok = fromPy(item, data[at]);
    else
      ok = fillArray(item, bounds, dim + 1, at, stride * static_cast<size_t>(bounds[dim].count), data);
  }
  Py_DECREF(seq);
  return ok;
}

// The counts of a nested list's dimensions.
bool countsOf(PyObject* values, size_t dims, std::vector<int32_t>& counts) {
  // Goes down through the first element of each level: [[1, 2, 3], [4, 5, 6]] with dims 2 gives 2,
  // then 3. level owns a reference at each step, taken over from next.
  PyObject* level = values;
  Py_INCREF(level);
  for (size_t d = 0; d < dims; ++d) {
    const Py_ssize_t n = PySequence_Size(level);
    if (n < 0) {
      Py_DECREF(level);
      return false;
    }
    counts.push_back(static_cast<int32_t>(n));
    PyObject* next = n > 0 && d + 1 < dims ? PySequence_GetItem(level, 0) : nullptr;
    Py_DECREF(level);
    // An empty level has no element to go down into, so the remaining counts are 0: [] with two
    // lower bounds is an empty 0 by 0 array.
    if (d + 1 < dims && n == 0) {
      while (counts.size() < dims) counts.push_back(0);
      return true;
    }
    if (d + 1 < dims && !next) return false;
    level = next;
  }
  Py_XDECREF(level);
  return true;
}

// qor.Array(values, lb=..., of=...) as a safe array.
bool arrayInto(PyObject* o, Variant& out) {
  // lb decides the number of dimensions, one lower bound for each, and values must be nested that
  // deep. of is None for variants; anything else asks for texts.
  PyObject* values = PyObject_GetAttr(o, sValues);
  PyObject* lb = PyObject_GetAttr(o, sLb);
  PyObject* of = PyObject_GetAttr(o, sOf);
  bool ok = values && lb && of;
  std::vector<int32_t> lower;
  if (ok) {
    PyObject* seq = PySequence_Fast(lb, "lb is a number or a list of numbers");
    ok = seq != nullptr;
    for (Py_ssize_t i = 0; ok && i < PySequence_Fast_GET_SIZE(seq); ++i) {
      const long v = PyLong_AsLong(PySequence_Fast_GET_ITEM(seq, i));
      ok = !(v == -1 && PyErr_Occurred());
      lower.push_back(static_cast<int32_t>(v));
    }
    Py_XDECREF(seq);
  }
  std::vector<int32_t> counts;
  if (ok) ok = countsOf(values, lower.size(), counts);
  if (ok) {
    std::vector<SafeArray::Bound> bounds;
    // No dimensions means no elements, so the product starts at 0 there. Otherwise it starts at 1,
    // and a single count of 0 empties the array and skips fillArray.
    size_t total = lower.empty() ? 0 : 1;
    for (size_t d = 0; d < lower.size(); ++d) {
      bounds.push_back({lower[d], counts[d]});
      total *= static_cast<size_t>(counts[d]);
    }
    const bool texts = of != Py_None;
    SafeArray a(texts ? VarType::String : VarType::Variant, bounds);
    if (total) ok = fillArray(values, bounds, 0, 0, 1, a.data());
    // Checked after the fill, because fromPy converts an element whatever it is; a number among
    // texts is then a TypeError.
    if (ok && texts)
      for (Variant& e : a.data())
        if (!e.isText()) ok = fail(PyExc_TypeError, "an array of texts holds texts only");
    if (ok) out = Variant(std::move(a));
  }
  Py_XDECREF(values);
  Py_XDECREF(lb);
  Py_XDECREF(of);
  return ok;
}

// A small int's value at once, without the general conversion.
inline bool smallInt(PyObject* o, long& value) {
  // Reads CPython's own int layout: the size carries the sign and counts the digits, so -1, 0 and
  // 1 cover the numbers of one digit, which has at most 30 bits. -5 is size -1 and digit 5; for 0
  // the size makes the product 0. o must be an int.
  const Py_ssize_t size = Py_SIZE(o);
  if (size < -1 || size > 1) return false;
  value = size * static_cast<long>(reinterpret_cast<PyLongObject*>(o)->ob_digit[0]);
  return true;
}

// False means that an exception is pending. The exact types come first, by pointer comparison, as
// the cheapest tests. Among the rest the order matters: the kind classes have to be asked for
// before the general int and float tests, which would match them too.
bool fromPy(PyObject* o, Variant& out) {
  PyTypeObject* t = Py_TYPE(o);
  if (t == &PyUnicode_Type) {
    textInto(o, out.isText() ? out.as<Text>() : out.storage().emplace<Text>());
    return true;
  }
  if (t == &PyLong_Type) {
    long n;
    if (smallInt(o, n)) {
      out.storage().emplace<int32_t>(static_cast<int32_t>(n));
      return true;
    }
    return intInto(o, out);
  }
  if (t == &PyFloat_Type) {
    out = Variant(PyFloat_AS_DOUBLE(o));
    return true;
  }
  if (t == &PyBool_Type) {
    out = Variant(o == Py_True);
    return true;
  }
  if (o == Py_None) {
    out = Variant();
    return true;
  }
  if (o == py.Null) return out = Variant::null(), true;
  if (o == py.Nothing) return out = Variant(Variant::Object()), true;
  if (o == py.Missing) return out = Variant::missing(), true;
  PyObject* type = reinterpret_cast<PyObject*>(t);
  // The range is checked here as well: an Integer holds -32768 to 32767, so 40000 is an overflow
  // error and not a truncated number.
  if (PyObject_IsSubclass(type, py.Integer) == 1) {
    const long n = PyLong_AsLong(o);
    if (n < INT16_MIN || n > INT16_MAX) return raiseAutomation(kOverflow, errorDescription(kOverflow)), false;
    return out = Variant(static_cast<int16_t>(n)), true;
  }
  if (PyObject_IsSubclass(type, py.Long) == 1) {
    const long n = PyLong_AsLong(o);
    if (n < INT32_MIN || n > INT32_MAX) return raiseAutomation(kOverflow, errorDescription(kOverflow)), false;
    return out = Variant(static_cast<int32_t>(n)), true;
  }
  if (PyObject_IsSubclass(type, py.Single) == 1) return out = Variant(static_cast<float>(PyFloat_AsDouble(o))), true;
  // Both checks need the API that PyDateTime_IMPORT loads in PyInit__qor. The conversion itself is
  // the Python function handed over by setup, and its exception is passed on.
  if (PyDateTime_Check(o) || PyDate_Check(o)) {
    PyObject* s = PyObject_CallOneArg(py.dateToSerial, o);
    if (!s) return false;
    out = Variant::date(PyFloat_AsDouble(s));
    Py_DECREF(s);
    return true;
  }
  // Subclasses of the plain types arrive here and are taken by their value. qor.Double has no test
  // of its own: as a float it ends at the last of these four.
  if (PyUnicode_Check(o)) return out = Variant(textOf(o)), true;
  if (PyBool_Check(o)) return out = Variant(o == Py_True), true;
  if (PyLong_Check(o)) return intInto(o, out);
  if (PyFloat_Check(o)) return out = Variant(PyFloat_AsDouble(o)), true;
  if (t == &BagType) return out = Variant(Variant::Object(reinterpret_cast<BagObject*>(o)->bag)), true;
  if (t == &ClQorType) {
    auto* q = reinterpret_cast<ClQorObject*>(o);
    return out = Variant(Variant::Object(std::make_shared<KeptItem>(q->object, q->holder))), true;
  }
  if (PyObject_IsInstance(o, py.Error) == 1) {
    PyObject* n = PyObject_GetAttr(o, sNumber);
    if (!n) return false;
    const long v = PyLong_AsLong(n);
    Py_DECREF(n);
    if (v == -1 && PyErr_Occurred()) return false;
    return out = Variant(ErrorValue{static_cast<int32_t>(v)}), true;
  }
  if (PyObject_IsInstance(o, py.Array) == 1) return arrayInto(o, out);
  if (PyObject_IsInstance(o, py.Ref) == 1) {
    // The library does not see the Ref, only the value it holds; callWith writes a change back.
    PyObject* v = PyObject_GetAttr(o, sValue);
    if (!v) return false;
    const bool ok = fromPy(v, out);
    Py_DECREF(v);
    return ok;
  }
  if (PyList_Check(o) || PyTuple_Check(o)) {
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(o);
    // A plain list or tuple is a one-dimensional array of variants from index 0. A list inside it
    // becomes an array within one element, not a second dimension; that takes a qor.Array.
    std::vector<Variant> items(static_cast<size_t>(n));
    for (Py_ssize_t i = 0; i < n; ++i)
      if (!fromPy(PySequence_Fast_GET_ITEM(o, i), items[static_cast<size_t>(i)])) return false;
    out = Variant(SafeArray::vector(0, std::move(items)));
    return true;
  }
  // Comes last, as it asks only for three methods. A PropertyBag has them too, but was taken above
  // with its C++ object and so is reached without going through Python.
  if (PyObject_HasAttr(o, sGet) && PyObject_HasAttr(o, sPut) && PyObject_HasAttr(o, sCall))
    return out = Variant(Variant::Object(std::make_shared<PyHost>(o))), true;
  PyErr_Format(PyExc_TypeError, "qor has no automation value for a %s", t->tp_name);
  return false;
}

PyObject* kindOf(PyObject* cls, PyObject* value) {
  if (!value) return nullptr;
  PyObject* r = PyObject_CallOneArg(cls, value);
  Py_DECREF(value);
  return r;
}

// An int or float of a kind class, made by the base type itself: a value
// the library gives is in range, so the class's own checks are not run.
PyObject* numberOf(PyObject* cls, PyTypeObject* base, PyObject* value) {
  if (!value) return nullptr;
  PyObject* args = PyTuple_Pack(1, value);
  Py_DECREF(value);
  if (!args) return nullptr;
  // cls has to be a subclass of base. Calling tp_new of the base directly runs neither __new__ nor
  // __init__ of the class.
  PyObject* r = base->tp_new(reinterpret_cast<PyTypeObject*>(cls), args, nullptr);
  Py_DECREF(args);
  return r;
}

// The reverse of fillArray, with the same strides: with counts 2 and 3, element 5 of the data
// becomes list[1][2]. A failure at any depth releases the lists built so far.
PyObject* nestedList(const SafeArray& a, size_t dim, size_t offset, size_t stride) {
  const auto& bounds = a.bounds();
  const Py_ssize_t n = bounds[dim].count;
  PyObject* list = PyList_New(n);
  if (!list) return nullptr;
  for (Py_ssize_t i = 0; i < n; ++i) {
    const size_t at = offset + static_cast<size_t>(i) * stride;
    PyObject* item = dim + 1 == bounds.size()
                         ? toPy(a.data()[at])
                         : nestedList(a, dim + 1, at, stride * static_cast<size_t>(bounds[dim].count));
    if (!item) {
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SET_ITEM(list, i, item);
  }
  return list;
}

// Returns a new reference, or nullptr with an exception pending. Numbers come back as their kind
// class, so an int32_t becomes a qor.Long and goes back in as an int32_t; Empty is None.
PyObject* toPy(const Variant& v) {
  const Variant::Storage& s = v.storage();
  if (const auto* t = std::get_if<Text>(&s)) return strOf(*t);
  if (v.isEmpty()) Py_RETURN_NONE;
  if (const auto* b = std::get_if<bool>(&s)) return PyBool_FromLong(*b);
  if (const auto* i2 = std::get_if<int16_t>(&s)) return numberOf(py.Integer, &PyLong_Type, PyLong_FromLong(*i2));
  if (const auto* i4 = std::get_if<int32_t>(&s)) return numberOf(py.Long, &PyLong_Type, PyLong_FromLong(*i4));
  if (const auto* f = std::get_if<float>(&s)) return numberOf(py.Single, &PyFloat_Type, PyFloat_FromDouble(*f));
  if (const auto* d = std::get_if<double>(&s)) return numberOf(py.Double, &PyFloat_Type, PyFloat_FromDouble(*d));
  if (const auto* date = std::get_if<DateValue>(&s)) return kindOf(py.serialToDate, PyFloat_FromDouble(date->serial));
  if (v.isNull()) return Py_NewRef(py.Null);
  if (v.isMissing()) return Py_NewRef(py.Missing);
  if (const auto* e = std::get_if<ErrorValue>(&s)) return kindOf(py.Error, PyLong_FromLong(e->scode));
  if (const auto* o = std::get_if<Variant::Object>(&s)) {
    if (!*o) return Py_NewRef(py.Nothing);
    // A host object comes back as the very Python object that was passed in, without a wrapper.
    if (const auto* h = dynamic_cast<const PyHost*>(o->get())) return Py_NewRef(h->object());
    if (auto bag = std::dynamic_pointer_cast<PropertyBag>(*o)) return wrapBag(std::move(bag));
    // Stands before the general test below: a KeptItem is a utility object as well, but knows its
    // own platform, which need not be that of the running call.
    if (const auto* kept = dynamic_cast<const KeptItem*>(o->get())) return wrapItem(kept->object(), kept->holder);
    // An item a collection answered runs on the collection's platform.
    if (auto item = dispatch::utilityObjectOf(v)) return wrapItem(std::move(item), currentHolder ? *currentHolder : nullptr);
    PyErr_SetString(PyExc_TypeError, "an object of the library that Python cannot hold");
    return nullptr;
  }
  if (v.isArray()) {
    const SafeArray& a = v.array();
    const auto& bounds = a.bounds();
    const bool texts = a.elementType() == VarType::String;
    // A zero-based vector that is not of texts becomes a plain list, the shape fromPy reads as
    // such an array. Other bounds, further dimensions or the text type would be lost in a list, so
    // qor.Array carries them.
    if (bounds.size() == 1 && bounds[0].lower == 0 && !texts) return nestedList(a, 0, 0, 1);
    PyObject* values = bounds.empty() ? PyList_New(0) : nestedList(a, 0, 0, 1);
    if (!values) return nullptr;
    PyObject* lb;
    if (bounds.size() == 1) {
      lb = PyLong_FromLong(bounds[0].lower);
    } else {
      lb = PyList_New(static_cast<Py_ssize_t>(bounds.size()));
      for (size_t d = 0; lb && d < bounds.size(); ++d)
        PyList_SET_ITEM(lb, static_cast<Py_ssize_t>(d), PyLong_FromLong(bounds[d].lower));
    }
    PyObject* args = PyTuple_New(1);
    PyObject* kw = Py_BuildValue("{s:N,s:s}", "lb", lb, "of", texts ? "text" : nullptr);
    PyObject* r = nullptr;
    if (args && kw) {
      // The tuple now owns values; clearing the pointer keeps the release below from dropping it
      // twice.
      PyTuple_SET_ITEM(args, 0, values);
      values = nullptr;
      r = PyObject_Call(py.Array, args, kw);
    }
    Py_XDECREF(values);
    Py_XDECREF(args);
    Py_XDECREF(kw);
    return r;
  }
  Py_RETURN_NONE;
}

// ------------------------------------------------------------------ calls

// Arguments on the stack for the usual call, on the heap for a long one.
// Only the n used are constructed.
class CallArgs {
 public:
  // Up to eight variants are built in place in stack_; more go into heap_, and stack_ stays raw.
  // data() and the destructor tell the two cases apart by n_ alone, so it must not change later.
  explicit CallArgs(size_t n) : n_(n) {
    if (n > kStack) heap_.resize(n);
    else
      for (size_t i = 0; i < n; ++i) new (stack_ + i * sizeof(Variant)) Variant();
  }
  ~CallArgs() {
    if (n_ <= kStack)
      for (size_t i = 0; i < n_; ++i) data()[i].~Variant();
  }
  CallArgs(const CallArgs&) = delete;
  CallArgs& operator=(const CallArgs&) = delete;
  Variant* data() { return n_ > kStack ? heap_.data() : std::launder(reinterpret_cast<Variant*>(stack_)); }
  std::span<Variant> span() { return {data(), n_}; }

 private:
  static constexpr size_t kStack = 8;
  size_t n_;
  alignas(Variant) unsigned char stack_[kStack * sizeof(Variant)];
  std::vector<Variant> heap_;
};

// The Ref objects among the arguments, with what each held before the call.
struct Refs {
  struct One {
    // at is the argument's position and ref is borrowed from the caller's arguments. before is
    // compared with the argument after the call to see whether the member changed it.
    size_t at;
    PyObject* ref;
    Variant before;
  };
  std::vector<One> list;
};

// The common road for members of both classes: converts the arguments, names the platform for
// answered items, runs call, writes changed Refs back and converts the result. call returns false
// with error filled when the member fails. The caller must hold the interpreter.
template <class Call>
PyObject* callWith(PyObject* const* args, size_t n, const std::vector<dispatch::Param>& params,
                   bindings::BindingPlatform& platform, std::shared_ptr<Holder>* holder, Call&& call) {
  CallArgs a(n);
  Variant* v = a.data();
  Refs refs;
  for (size_t i = 0; i < n; ++i) {
    PyObject* o = args[i];
    // A small int for an Integer parameter is one already, as the dispatcher
    // would convert it: the call then takes the dispatcher's short road.
    long small;
    if (Py_TYPE(o) == &PyLong_Type && i < params.size() && params[i].type == dispatch::Type::Integer &&
        smallInt(o, small) && small >= INT16_MIN && small <= INT16_MAX) {
      // 5 becomes an int16_t here, where fromPy would make it an int32_t; 40000 is out of range
      // and goes on to fromPy.
      v[i].storage().emplace<int16_t>(static_cast<int16_t>(small));
      continue;
    }
    if (!fromPy(o, v[i])) return nullptr;
    // An exact str or int cannot be a Ref, so the slower PyObject_IsInstance is spared for them.
    // The copy is taken before the call, because the member works on v itself.
    if (Py_TYPE(o) != &PyUnicode_Type && Py_TYPE(o) != &PyLong_Type && PyObject_IsInstance(o, py.Ref) == 1)
      refs.list.push_back({i, o, v[i]});
  }
  Variant result;
  dispatch::CallError error;
  bool done;
  // A host object reached by the member may call members in turn. The outer call's platform is
  // therefore kept here and put back on each way out, or items answered later would be wrapped
  // with the wrong one.
  std::shared_ptr<Holder>* const outer = currentHolder;
  currentHolder = holder;
  try {
    done = call(a.span(), result, error);
  } catch (const PythonError&) {
    currentHolder = outer;
    return nullptr;
  } catch (const std::bad_alloc&) {
    currentHolder = outer;
    return PyErr_NoMemory();
  } catch (const std::exception& e) {
    currentHolder = outer;
    return raiseAutomation(51, std::string("Internal error: ") + e.what());
  }
  platform.dropEvents();
  // Write-backs first: they reach the caller also when the call failed.
  for (const Refs::One& r : refs.list) {
    // An unchanged argument leaves the Ref alone: its value stays the Python object the caller put
    // there, a plain 5 say, and is not replaced by a qor.Long of the same number.
    if (v[r.at].sameAs(r.before)) continue;
    PyObject* value = toPy(v[r.at]);
    if (!value || PyObject_SetAttr(r.ref, sValue, value) < 0) {
      Py_XDECREF(value);
      currentHolder = outer;
      return nullptr;
    }
    Py_DECREF(value);
  }
  // Converted while currentHolder still names this call's platform, because toPy takes it for the
  // items of a collection.
  PyObject* out = done ? toPy(result) : raiseAutomation(error.number, error.description());
  currentHolder = outer;
  return out;
}

PyObject* callMember(Cl_QOR& object, std::shared_ptr<Holder>& holder, const dispatch::Member& m,
                     PyObject* const* args, size_t n) {
  return callWith(args, n, m.params, holder->platform, &holder,
                  [&](std::span<Variant> a, Variant& result, dispatch::CallError& error) {
                    return dispatch::tryCall(object, m, a, result, error);
                  });
}

PyObject* callCollection(const std::shared_ptr<ColHolder>& holder, const dispatch::CollectionMember& m,
                         PyObject* const* args, size_t n) {
  // currentHolder points to a shared_ptr<Holder>, so the ColHolder needs a local one of that type.
  // It also keeps the collection alive until the call is over, should Python let go of it
  // meanwhile.
  std::shared_ptr<Holder> current = holder;
  return callWith(args, n, m.params, holder->platform, &current,
                  [&](std::span<Variant> a, Variant& result, dispatch::CallError& error) {
                    return dispatch::tryCall(holder->collection, m, a, result, error);
                  });
}

PyObject* callMember(ClQorObject* self, const dispatch::Member& m, PyObject* const* args, size_t n) {
  return callMember(*self->object, self->holder, m, args, n);
}

PyObject* callCollection(ColQorObject* self, const dispatch::CollectionMember& m, PyObject* const* args, size_t n) {
  return callCollection(self->holder, m, args, n);
}

// ------------------------------------------------------------------ bound members

// A member bound to its object: it holds the object itself (the C++ one),
// so the Python object that handed it out keeps it in a table of its own
// without a reference cycle.
struct BoundObject {
  PyObject_HEAD
  vectorcallfunc vectorcall;
  std::shared_ptr<Cl_QOR> object;  // nullptr for a member of a collection
  std::shared_ptr<Holder> holder;  // the ColHolder of a collection
  // Points to a dispatch::Member when object is set and to a dispatch::CollectionMember when it is
  // null; the casts in boundCall and boundRepr rely on this. It refers into the dispatcher's
  // table, which has to stay in place.
  const void* member;
};

extern PyTypeObject BoundType;

PyObject* boundCall(PyObject* callable, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
  auto* b = reinterpret_cast<BoundObject*>(callable);
  if (kwnames && PyTuple_GET_SIZE(kwnames)) {
    PyErr_SetString(PyExc_TypeError, "members take their arguments by position");
    return nullptr;
  }
  const size_t n = static_cast<size_t>(PyVectorcall_NARGS(nargsf));
  // The cast back to ColHolder holds because colGetattro, which passes no object, gives its own
  // ColHolder.
  if (!b->object)
    return callCollection(std::static_pointer_cast<ColHolder>(b->holder),
                          *static_cast<const dispatch::CollectionMember*>(b->member), args, n);
  return callMember(*b->object, b->holder, *static_cast<const dispatch::Member*>(b->member), args, n);
}

PyObject* newBound(std::shared_ptr<Cl_QOR> object, std::shared_ptr<Holder> holder, const void* member) {
  auto* b = PyObject_New(BoundObject, &BoundType);
  if (!b) return nullptr;
  b->vectorcall = boundCall;
  new (&b->object) std::shared_ptr<Cl_QOR>(std::move(object));
  new (&b->holder) std::shared_ptr<Holder>(std::move(holder));
  b->member = member;
  return reinterpret_cast<PyObject*>(b);
}

void boundDealloc(PyObject* o) {
  auto* b = reinterpret_cast<BoundObject*>(o);
  b->object.~shared_ptr();
  b->holder.~shared_ptr();
  PyObject_Free(o);
}

// The bound member of that name, from the object's table or made and kept
// there: q.Name(...) then costs one look-up.
PyObject* cachedBound(PyObject*& table, PyObject* name, std::shared_ptr<Cl_QOR> object,
                      std::shared_ptr<Holder> holder, const void* member) {
  // The key is the spelling that was used, so q.Name and q.name each get an entry. Only exact str
  // names are kept, as a subclass may hash or compare in its own way.
  PyObject* b = newBound(std::move(object), std::move(holder), member);
  if (!b || !PyUnicode_CheckExact(name)) return b;
  if (!table && !(table = PyDict_New())) return b;
  if (PyDict_SetItem(table, name, b) < 0) PyErr_Clear();
  return b;
}

PyObject* boundRepr(PyObject* o) {
  auto* b = reinterpret_cast<BoundObject*>(o);
  const Text sig = !b->object ? dispatch::signature(*static_cast<const dispatch::CollectionMember*>(b->member))
                                 : dispatch::signature(*static_cast<const dispatch::Member*>(b->member));
  PyObject* s = strOf(sig);
  if (!s) return nullptr;
  PyObject* r = PyUnicode_FromFormat("<member %U>", s);
  Py_DECREF(s);
  return r;
}

// There is no tp_new, so Python code cannot make one; newBound does. It must set vectorcall in
// each object, as the type gives only the offset. PyVectorcall_Call leads calls that arrive as
// tuple and dict to the same boundCall.
PyTypeObject BoundType = [] {
  PyTypeObject t{PyVarObject_HEAD_INIT(nullptr, 0)};
  t.tp_name = "qor.Member";
  t.tp_basicsize = sizeof(BoundObject);
  t.tp_dealloc = boundDealloc;
  t.tp_vectorcall_offset = offsetof(BoundObject, vectorcall);
  t.tp_call = PyVectorcall_Call;
  t.tp_repr = boundRepr;
  t.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_VECTORCALL;
  t.tp_doc = "A member of a Cl_QOR or Col_QOR object, bound to it.";
  return t;
}();

// Names to members: every name as declared and lower-cased, the value its
// index in the member table.
PyObject* memberIndex;      // Cl_QOR
PyObject* collectionIndex;  // Col_QOR

// The member a name stands for: as declared or lower-cased at once; in any
// other case only when the object has no attribute of that name (call,
// __class__), which `generic` then holds. -1 with neither.
Py_ssize_t indexOf(PyObject* table, PyObject* self, PyObject* name, PyObject*& generic) {
  // Three steps: the table by the name as written, the object's own attributes, the table by the
  // lower-cased name. METTIADES fails the first two and is found as mettiades. On -1 either
  // generic holds a new reference, which the caller must return or release, or an exception is
  // pending.
  generic = nullptr;
  PyObject* i = PyDict_GetItemWithError(table, name);
  if (!i) {
    if (PyErr_Occurred() || !PyUnicode_Check(name)) return -1;
    generic = PyObject_GenericGetAttr(self, name);
    if (generic || !PyErr_ExceptionMatches(PyExc_AttributeError)) return -1;
    PyObject *type, *value, *tb;
    // The AttributeError is set aside, as Python code should not be called with an exception
    // pending. It is put back when the lower-cased name is unknown too, so the message shows the
    // spelling the caller used.
    PyErr_Fetch(&type, &value, &tb);
    PyObject* lower = PyObject_CallMethod(name, "lower", nullptr);
    i = lower ? PyDict_GetItemWithError(table, lower) : nullptr;
    Py_XDECREF(lower);
    if (!i) {
      if (!PyErr_Occurred()) PyErr_Restore(type, value, tb);
      else Py_XDECREF(type), Py_XDECREF(value), Py_XDECREF(tb);
      return -1;
    }
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(tb);
  }
  return PyLong_AsSsize_t(i);
}

// A property is an attribute (q.DlF_DatMask, q.Usr_God = "x"); any other
// member a bound method.
PyObject* clGetattro(PyObject* self, PyObject* name) {
  auto* o = reinterpret_cast<ClQorObject*>(self);
  // The table holds bound methods only, so a property is not answered from it and is read anew
  // each time.
  if (o->bound)
    if (PyObject* b = PyDict_GetItemWithError(o->bound, name)) return Py_NewRef(b);
  PyObject* generic;
  const Py_ssize_t i = indexOf(memberIndex, self, name, generic);
  if (i >= 0) {
    const dispatch::Member& m = dispatch::members()[static_cast<size_t>(i)];
    // Called without arguments, a property is read; clSetattro passes one, the value to assign.
    if (m.kind == dispatch::Kind::Property) return callMember(o, m, nullptr, 0);
    return cachedBound(o->bound, name, o->object, o->holder, &m);
  }
  return generic;
}

int clSetattro(PyObject* self, PyObject* name, PyObject* value) {
  PyObject* generic;
  const Py_ssize_t i = indexOf(memberIndex, self, name, generic);
  // Not a member: an attribute found on the way is released, an AttributeError is cleared, and the
  // generic assignment decides. The objects have no dictionary of their own, so q.Unknown = 1 ends
  // there in an AttributeError.
  if (i < 0) {
    if (!generic && !PyErr_ExceptionMatches(PyExc_AttributeError)) return -1;
    Py_XDECREF(generic);
    PyErr_Clear();
    return PyObject_GenericSetAttr(self, name, value);
  }
  const dispatch::Member& m = dispatch::members()[static_cast<size_t>(i)];
  if (m.kind != dispatch::Kind::Property || !value) {
    PyErr_SetString(PyExc_AttributeError, "only a property is assigned");
    return -1;
  }
  PyObject* r = callMember(reinterpret_cast<ClQorObject*>(self), m, &value, 1);
  if (!r) return -1;
  Py_DECREF(r);
  return 0;
}

// Count and NewEnum, properties without arguments, are attributes; Add, Item
// and Remove bound methods.
PyObject* colGetattro(PyObject* self, PyObject* name) {
  auto* o = reinterpret_cast<ColQorObject*>(self);
  if (o->bound)
    if (PyObject* b = PyDict_GetItemWithError(o->bound, name)) return Py_NewRef(b);
  PyObject* generic;
  const Py_ssize_t i = indexOf(collectionIndex, self, name, generic);
  if (i >= 0) {
    const dispatch::CollectionMember& m = dispatch::collectionMembers()[static_cast<size_t>(i)];
    // A property with parameters cannot be read as a plain attribute, so it is handed out as a
    // bound member to be called.
    if (m.property && m.params.empty()) return callCollection(o, m, nullptr, 0);
    return cachedBound(o->bound, name, nullptr, o->holder, &m);
  }
  return generic;
}

// q.call("Name", *args)
PyObject* clCall(PyObject* self, PyObject* const* args, Py_ssize_t n) {
  if (n < 1 || !PyUnicode_Check(args[0])) {
    PyErr_SetString(PyExc_TypeError, "call(name, *args): the name is a str");
    return nullptr;
  }
  // Uses the dispatcher's own look-up, not memberIndex, so an unknown name is an AutomationError
  // with kNoSuchMember here and not an AttributeError.
  const dispatch::Member* m = dispatch::find(textOf(args[0]));
  if (!m) return raiseAutomation(kNoSuchMember, errorDescription(kNoSuchMember));
  return callMember(reinterpret_cast<ClQorObject*>(self), *m, args + 1, static_cast<size_t>(n - 1));
}

PyObject* colCall(PyObject* self, PyObject* const* args, Py_ssize_t n) {
  if (n < 1 || !PyUnicode_Check(args[0])) {
    PyErr_SetString(PyExc_TypeError, "call(name, *args): the name is a str");
    return nullptr;
  }
  const dispatch::CollectionMember* m = dispatch::findCollectionMember(textOf(args[0]));
  if (!m) return raiseAutomation(kNoSuchMember, errorDescription(kNoSuchMember));
  return callCollection(reinterpret_cast<ColQorObject*>(self), *m, args + 1, static_cast<size_t>(n - 1));
}

PyObject* clNew(PyTypeObject* type, PyObject* args, PyObject* kw) {
  if (PyTuple_GET_SIZE(args) || (kw && PyDict_GET_SIZE(kw))) {
    PyErr_SetString(PyExc_TypeError, "Cl_QOR() takes no arguments");
    return nullptr;
  }
  auto* o = reinterpret_cast<ClQorObject*>(type->tp_alloc(type, 0));
  if (!o) return nullptr;
  // Both make_shared calls come before any member is built. After a bad_alloc the handler can
  // therefore build empty shared_ptrs, and clDealloc has something valid to destroy.
  try {
    auto holder = std::make_shared<Holder>();
    new (&o->object) std::shared_ptr<Cl_QOR>(std::make_shared<Cl_QOR>(holder->platform));
    new (&o->holder) std::shared_ptr<Holder>(std::move(holder));
    o->bound = nullptr;
  } catch (const std::bad_alloc&) {
    new (&o->object) std::shared_ptr<Cl_QOR>();
    new (&o->holder) std::shared_ptr<Holder>();
    o->bound = nullptr;
    Py_DECREF(o);
    return PyErr_NoMemory();
  }
  return reinterpret_cast<PyObject*>(o);
}

void clDealloc(PyObject* self) {
  auto* o = reinterpret_cast<ClQorObject*>(self);
  // The kept members hold references of their own, so they may go first. The object then goes
  // before the platform it runs on.
  Py_XDECREF(o->bound);
  o->object.~shared_ptr();
  o->holder.~shared_ptr();
  Py_TYPE(self)->tp_free(self);
}

PyObject* clEq(PyObject* a, PyObject* b, int op) {
  // Two wrappers of one Cl_QOR are equal though they are different Python objects, as wrapItem
  // makes a new one for each answer. Ordering and comparison with other types are left to Python.
  if ((op != Py_EQ && op != Py_NE) || Py_TYPE(b) != &ClQorType) Py_RETURN_NOTIMPLEMENTED;
  const bool same = reinterpret_cast<ClQorObject*>(a)->object == reinterpret_cast<ClQorObject*>(b)->object;
  return PyBool_FromLong(op == Py_EQ ? same : !same);
}

Py_hash_t clHash(PyObject* self) {
  // Taken from the pointer clEq compares, so equal objects hash alike. The shift drops low bits
  // that alignment keeps from varying, and the result can no longer be -1, which CPython reserves
  // for errors.
  return static_cast<Py_hash_t>(reinterpret_cast<uintptr_t>(reinterpret_cast<ClQorObject*>(self)->object.get()) >> 4);
}

PyMethodDef clMethods[] = {
    {"call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(clCall)), METH_FASTCALL,
     "call(name, *args): the member of that name (any case)."},
    {nullptr, nullptr, 0, nullptr},
};

// Without Py_TPFLAGS_BASETYPE the class cannot be subclassed, so comparing Py_TYPE with
// &ClQorType, as fromPy and clEq do, is enough to recognize its objects.
PyTypeObject ClQorType = [] {
  PyTypeObject t{PyVarObject_HEAD_INIT(nullptr, 0)};
  t.tp_name = "qor.Cl_QOR";
  t.tp_basicsize = sizeof(ClQorObject);
  t.tp_dealloc = clDealloc;
  t.tp_getattro = clGetattro;
  t.tp_setattro = clSetattro;
  t.tp_richcompare = clEq;
  t.tp_hash = clHash;
  t.tp_flags = Py_TPFLAGS_DEFAULT;
  t.tp_doc = "The utility object: its members are attributes, in any case (q.MettiADes(\"ab\", 5)).";
  t.tp_methods = clMethods;
  t.tp_new = clNew;
  return t;
}();

PyObject* colNew(PyTypeObject* type, PyObject* args, PyObject* kw) {
  if (PyTuple_GET_SIZE(args) || (kw && PyDict_GET_SIZE(kw))) {
    PyErr_SetString(PyExc_TypeError, "Col_QOR() takes no arguments");
    return nullptr;
  }
  auto* o = reinterpret_cast<ColQorObject*>(type->tp_alloc(type, 0));
  if (!o) return nullptr;
  try {
    new (&o->holder) std::shared_ptr<ColHolder>(std::make_shared<ColHolder>());
    o->bound = nullptr;
  } catch (const std::bad_alloc&) {
    new (&o->holder) std::shared_ptr<ColHolder>();
    o->bound = nullptr;
    Py_DECREF(o);
    return PyErr_NoMemory();
  }
  return reinterpret_cast<PyObject*>(o);
}

void colDealloc(PyObject* self) {
  Py_XDECREF(reinterpret_cast<ColQorObject*>(self)->bound);
  reinterpret_cast<ColQorObject*>(self)->holder.~shared_ptr();
  Py_TYPE(self)->tp_free(self);
}

// Gives len(); through it an empty collection also counts as false in a condition.
Py_ssize_t colLen(PyObject* self) { return reinterpret_cast<ColQorObject*>(self)->holder->collection.Count(); }

PyMethodDef colMethods[] = {
    {"call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(colCall)), METH_FASTCALL,
     "call(name, *args): the member of that name (any case)."},
    {nullptr, nullptr, 0, nullptr},
};

PySequenceMethods colSequence = [] {
  PySequenceMethods s{};
  s.sq_length = colLen;
  return s;
}();

PyTypeObject ColQorType = [] {
  PyTypeObject t{PyVarObject_HEAD_INIT(nullptr, 0)};
  t.tp_name = "qor.Col_QOR";
  t.tp_basicsize = sizeof(ColQorObject);
  t.tp_dealloc = colDealloc;
  t.tp_getattro = colGetattro;
  t.tp_as_sequence = &colSequence;
  t.tp_flags = Py_TPFLAGS_DEFAULT;
  t.tp_doc = "The collection of Cl_QOR objects: Add, Item, Count, Remove, NewEnum.";
  t.tp_methods = colMethods;
  t.tp_new = colNew;
  return t;
}();

// ------------------------------------------------------------------ property bags

// Runs f, turning the library's errors into Python exceptions.
template <class F>
PyObject* guarded(F&& f) {
  // f runs library code, whose C++ exceptions must not reach the interpreter. For a PythonError
  // the Python exception is already pending, so nullptr is enough; a nullptr from f itself is
  // passed on as it is.
  try {
    return f();
  } catch (const AutomationError& e) {
    return raiseAutomation(e.number(), e.what());
  } catch (const PythonError&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return PyErr_NoMemory();
  }
}

PyObject* bagNew(PyTypeObject* type, PyObject* args, PyObject* kw) {
  if (PyTuple_GET_SIZE(args)) {
    PyErr_SetString(PyExc_TypeError, "PropertyBag(**props)");
    return nullptr;
  }
  // The properties are converted into the bag before the Python object exists, so a value that
  // fails leaves nothing to undo.
  auto bag = std::make_shared<PropertyBag>();
  if (kw) {
    PyObject *key, *value;
    Py_ssize_t pos = 0;
    while (PyDict_Next(kw, &pos, &key, &value)) {
      Variant v;
      if (!fromPy(value, v)) return nullptr;
      bag->set(textOf(key), std::move(v));
    }
  }
  auto* o = reinterpret_cast<BagObject*>(type->tp_alloc(type, 0));
  if (!o) return nullptr;
  new (&o->bag) std::shared_ptr<PropertyBag>(std::move(bag));
  return reinterpret_cast<PyObject*>(o);
}

void bagDealloc(PyObject* self) {
  reinterpret_cast<BagObject*>(self)->bag.~shared_ptr();
  Py_TYPE(self)->tp_free(self);
}

PyObject* bagGet(PyObject* self, PyObject* const* args, Py_ssize_t n) {
  if (n < 1 || n > 2 || !PyUnicode_Check(args[0])) {
    PyErr_SetString(PyExc_TypeError, "get(name, index=None)");
    return nullptr;
  }
  Variant index;
  // None as the index means no index, the same as leaving it out; PyHost::get sends None for that
  // case too.
  const bool indexed = n == 2 && args[1] != Py_None;
  if (indexed && !fromPy(args[1], index)) return nullptr;
  return guarded([&] {
    return toPy(reinterpret_cast<BagObject*>(self)->bag->get(textOf(args[0]), indexed ? &index : nullptr));
  });
}

PyObject* bagPut(PyObject* self, PyObject* const* args, Py_ssize_t n) {
  if (n < 2 || n > 3 || !PyUnicode_Check(args[0])) {
    PyErr_SetString(PyExc_TypeError, "put(name, value, index=None)");
    return nullptr;
  }
  Variant value, index;
  const bool indexed = n == 3 && args[2] != Py_None;
  if (!fromPy(args[1], value) || (indexed && !fromPy(args[2], index))) return nullptr;
  return guarded([&] {
    reinterpret_cast<BagObject*>(self)->bag->put(textOf(args[0]), value, indexed ? &index : nullptr);
    Py_RETURN_NONE;
  });
}

PyObject* bagCall(PyObject* self, PyObject* const* args, Py_ssize_t n) {
  if (n < 1 || !PyUnicode_Check(args[0])) {
    PyErr_SetString(PyExc_TypeError, "call(name, *args)");
    return nullptr;
  }
  // The arguments are local copies: what the bag's call leaves in them is not handed back to
  // Python.
  std::vector<Variant> a(static_cast<size_t>(n - 1));
  for (Py_ssize_t i = 1; i < n; ++i)
    if (!fromPy(args[i], a[static_cast<size_t>(i - 1)])) return nullptr;
  return guarded([&] { return toPy(reinterpret_cast<BagObject*>(self)->bag->call(textOf(args[0]), a)); });
}

// Makes a new dict at each reading, so changing it does not change the bag.
PyObject* bagProps(PyObject* self, void*) {
  PyObject* d = PyDict_New();
  if (!d) return nullptr;
  for (const auto& [name, value] : reinterpret_cast<BagObject*>(self)->bag->properties()) {
    PyObject* k = strOf(name);
    PyObject* v = toPy(value);
    if (!k || !v || PyDict_SetItem(d, k, v) < 0) {
      Py_XDECREF(k);
      Py_XDECREF(v);
      Py_DECREF(d);
      return nullptr;
    }
    Py_DECREF(k);
    Py_DECREF(v);
  }
  return d;
}

PyObject* bagCalls(PyObject* self, void*) {
  const auto& calls = reinterpret_cast<BagObject*>(self)->bag->calls();
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(calls.size()));
  if (!list) return nullptr;
  for (size_t i = 0; i < calls.size(); ++i) {
    PyObject* one = PyTuple_New(static_cast<Py_ssize_t>(calls[i].args.size() + 1));
    if (!one) {
      Py_DECREF(list);
      return nullptr;
    }
    // Stored before it is filled, so that from here on releasing the list frees everything built
    // so far. Slots not yet filled are null, which the tuple's deallocation allows.
    PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), one);
    PyObject* name = strOf(calls[i].name);
    if (!name) {
      Py_DECREF(list);
      return nullptr;
    }
    PyTuple_SET_ITEM(one, 0, name);
    for (size_t j = 0; j < calls[i].args.size(); ++j) {
      PyObject* a = toPy(calls[i].args[j]);
      if (!a) {
        Py_DECREF(list);
        return nullptr;
      }
      PyTuple_SET_ITEM(one, static_cast<Py_ssize_t>(j + 1), a);
    }
  }
  return list;
}

PyObject* bagRepr(PyObject* self) {
  PyObject* props = bagProps(self, nullptr);
  if (!props) return nullptr;
  PyObject* r = PyUnicode_FromFormat("qor.PropertyBag(%R)", props);
  Py_DECREF(props);
  return r;
}

PyMethodDef bagMethods[] = {
    {"get", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(bagGet)), METH_FASTCALL,
     "get(name, index=None): a property, or an element of an indexed one."},
    {"put", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(bagPut)), METH_FASTCALL,
     "put(name, value, index=None): assigns a property or an element."},
    {"call", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(bagCall)), METH_FASTCALL,
     "call(name, *args): a method, as the control would act."},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef bagGetSet[] = {
    {"props", bagProps, nullptr, "The properties, by their names as first set.", nullptr},
    {"calls", bagCalls, nullptr, "The methods called, each (name, *args).", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyTypeObject BagType = [] {
  PyTypeObject t{PyVarObject_HEAD_INIT(nullptr, 0)};
  t.tp_name = "qor.PropertyBag";
  t.tp_basicsize = sizeof(BagObject);
  t.tp_dealloc = bagDealloc;
  t.tp_repr = bagRepr;
  t.tp_flags = Py_TPFLAGS_DEFAULT;
  t.tp_doc = "PropertyBag(**props): a host control made of named properties, as the batch's \"object\".";
  t.tp_methods = bagMethods;
  t.tp_getset = bagGetSet;
  t.tp_new = bagNew;
  return t;
}();

// ------------------------------------------------------------------ the batch

struct BatchObject {
  PyObject_HEAD
  bindings::Session* session;
};

PyObject* batchNew(PyTypeObject* type, PyObject*, PyObject*) {
  auto* o = reinterpret_cast<BatchObject*>(type->tp_alloc(type, 0));
  if (!o) return nullptr;
  try {
    o->session = new bindings::Session(false);
  } catch (const std::bad_alloc&) {
    // A null pointer lets batchDealloc run on the half-made object, as delete ignores null.
    o->session = nullptr;
    Py_DECREF(o);
    return PyErr_NoMemory();
  }
  return reinterpret_cast<PyObject*>(o);
}

void batchDealloc(PyObject* self) {
  delete reinterpret_cast<BatchObject*>(self)->session;
  Py_TYPE(self)->tp_free(self);
}

// answer(line: bytes) -> bytes, empty for a blank line; the interpreter is
// let go while the line is answered.
PyObject* batchAnswer(PyObject* self, PyObject* line) {
  Py_buffer view;
  // Any object with a simple contiguous buffer will do, not only bytes. The view keeps that memory
  // in place while the interpreter is let go, so it is released only after the interpreter has
  // been taken back.
  if (PyObject_GetBuffer(line, &view, PyBUF_SIMPLE) < 0) return nullptr;
  std::string out;
  bool noMemory = false;
  Py_BEGIN_ALLOW_THREADS
  try {
    reinterpret_cast<BatchObject*>(self)->session->answer(
        std::string_view(static_cast<const char*>(view.buf), static_cast<size_t>(view.len)), out);
  } catch (...) {
    // No exception may leave the block between the two macros, or the thread would go on without
    // the interpreter. Nor can a Python exception be set there, so a flag carries the failure out.
    noMemory = true;
  }
  Py_END_ALLOW_THREADS
  PyBuffer_Release(&view);
  if (noMemory) return PyErr_NoMemory();
  return PyBytes_FromStringAndSize(out.data(), static_cast<Py_ssize_t>(out.size()));
}

// answer_lines(text: bytes, first: bool) -> bytes: the answers to every line
// of text, each with its line end, as qor --batch writes them.
PyObject* batchAnswerLines(PyObject* self, PyObject* const* args, Py_ssize_t n) {
  if (n != 2) {
    PyErr_SetString(PyExc_TypeError, "answer_lines(text, first)");
    return nullptr;
  }
  // Settled before the buffer is taken, so that the return for a failed truth test has nothing to
  // release.
  const int first = PyObject_IsTrue(args[1]);
  if (first < 0) return nullptr;
  Py_buffer view;
  if (PyObject_GetBuffer(args[0], &view, PyBUF_SIMPLE) < 0) return nullptr;
  std::string out;
  bool noMemory = false;
  Py_BEGIN_ALLOW_THREADS
  try {
    reinterpret_cast<BatchObject*>(self)->session->answerLines(
        std::string_view(static_cast<const char*>(view.buf), static_cast<size_t>(view.len)), first != 0, out);
  } catch (...) {
    noMemory = true;
  }
  Py_END_ALLOW_THREADS
  PyBuffer_Release(&view);
  if (noMemory) return PyErr_NoMemory();
  return PyBytes_FromStringAndSize(out.data(), static_cast<Py_ssize_t>(out.size()));
}

PyMethodDef batchMethods[] = {
    {"answer", batchAnswer, METH_O, "answer(line: bytes) -> bytes: the batch's answer, b'' for a blank line."},
    {"answer_lines", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(batchAnswerLines)), METH_FASTCALL,
     "answer_lines(text: bytes, first: bool) -> bytes: the answers to every line, each with its line end."},
    {nullptr, nullptr, 0, nullptr},
};

PyTypeObject BatchType = [] {
  PyTypeObject t{PyVarObject_HEAD_INIT(nullptr, 0)};
  t.tp_name = "qor._Batch";
  t.tp_basicsize = sizeof(BatchObject);
  t.tp_dealloc = batchDealloc;
  t.tp_flags = Py_TPFLAGS_DEFAULT;
  t.tp_doc = "One object and its collection answering batch lines, as qor --batch.";
  t.tp_methods = batchMethods;
  t.tp_new = batchNew;
  return t;
}();

// ------------------------------------------------------------------ module functions

PyObject* setup(PyObject*, PyObject* ns) {
  struct {
    const char* name;
    PyObject** slot;
  } names[] = {{"Integer", &py.Integer}, {"Long", &py.Long}, {"Single", &py.Single}, {"Double", &py.Double},
               {"Date", &py.Date}, {"Array", &py.Array}, {"Error", &py.Error}, {"Ref", &py.Ref},
               {"AutomationError", &py.AutomationError}, {"Null", &py.Null}, {"Nothing", &py.Nothing},
               {"Missing", &py.Missing}, {"_date_to_serial", &py.dateToSerial},
               {"_serial_to_date", &py.serialToDate}};
  for (auto& n : names) {
    PyObject* v = PyDict_GetItemString(ns, n.name);
    if (!v) {
      PyErr_Format(PyExc_KeyError, "qor: %s is missing", n.name);
      return nullptr;
    }
    // v is borrowed from the dict and gets a reference of its own. Releasing the old value lets
    // _setup be called more than once.
    Py_XDECREF(*n.slot);
    *n.slot = Py_NewRef(v);
  }
  Py_RETURN_NONE;
}

PyObject* setRegionalText(PyObject*, PyObject* arg) {
  if (arg == Py_None) {
    resetRegional();
    Py_RETURN_NONE;
  }
  Py_ssize_t n;
  const char* s = PyUnicode_AsUTF8AndSize(arg, &n);
  if (!s) return nullptr;
  std::string problem;
  // The qualified name is needed: unqualified, it would find this function instead.
  if (!bindings::setRegionalText(std::string_view(s, static_cast<size_t>(n)), &problem)) {
    PyErr_SetString(PyExc_ValueError, problem.c_str());
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyObject* setTodayText(PyObject*, PyObject* arg) {
  if (arg == Py_None) {
    bindings::setToday(std::nullopt);
    Py_RETURN_NONE;
  }
  Py_ssize_t n;
  const char* s = PyUnicode_AsUTF8AndSize(arg, &n);
  if (!s) return nullptr;
  const std::optional<double> serial = bindings::todayOf(std::string_view(s, static_cast<size_t>(n)));
  if (!serial) {
    PyErr_SetString(PyExc_ValueError, "a date and time as YYYY-MM-DDTHH:MM:SS");
    return nullptr;
  }
  // Also moves the clock of objects that exist already, since their platforms read the pinned
  // value at each now().
  bindings::setToday(serial);
  Py_RETURN_NONE;
}

PyObject* typeText(dispatch::Type t) { return PyUnicode_FromString(dispatch::typeName(t)); }

PyObject* paramsOf(const std::vector<dispatch::Param>& params) {
  PyObject* list = PyList_New(0);
  for (const dispatch::Param& p : params) {
    PyObject* name = strOf(p.name);
    // Both branches give a new reference, which N in Py_BuildValue takes over. The flag before it
    // in the tuple is needed, because None stands for no default as well as for an Empty one.
    PyObject* def = p.hasDefault ? toPy(p.defaultValue) : Py_NewRef(Py_None);
    PyObject* one = Py_BuildValue("(NNOOON)", name, typeText(p.type), p.byRef ? Py_True : Py_False,
                                  p.optional ? Py_True : Py_False, p.hasDefault ? Py_True : Py_False, def);
    PyList_Append(list, one);
    Py_DECREF(one);
  }
  return list;
}

// For the stub: (class, name, signature, doc, result type, property,
// [(name, type, byref, optional, has default, default)]) of every member.
PyObject* memberTable(PyObject*, PyObject*) {
  PyObject* list = PyList_New(0);
  for (const dispatch::Member& m : dispatch::members()) {
    const bool property = m.kind == dispatch::Kind::Property;
    // N takes over the new strings and lists, while O borrows the two constants. A property shows
    // the type of its value, any other member that of its result.
    PyObject* one = Py_BuildValue("(sNNsNON)", "Cl_QOR", strOf(m.name), strOf(dispatch::signature(m)), m.doc,
                                  typeText(property ? m.propertyType : m.result), property ? Py_True : Py_False,
                                  paramsOf(m.params));
    PyList_Append(list, one);
    Py_DECREF(one);
  }
  for (const dispatch::CollectionMember& m : dispatch::collectionMembers()) {
    PyObject* result = m.resultClass ? strOf(m.resultClass) : typeText(m.result);
    PyObject* one = Py_BuildValue("(sNNsNON)", "Col_QOR", strOf(m.name), strOf(dispatch::signature(m)), m.doc,
                                  result, m.property ? Py_True : Py_False, paramsOf(m.params));
    PyList_Append(list, one);
    Py_DECREF(one);
  }
  return list;
}

PyMethodDef moduleMethods[] = {
    {"_setup", setup, METH_O, "Hands over the value classes of qor/__init__.py."},
    {"set_regional", setRegionalText, METH_O, "As --regional; None for the settings of the environment."},
    {"set_today", setTodayText, METH_O, "As --today (YYYY-MM-DDTHH:MM:SS); None for the real clock."},
    {"_members", memberTable, METH_NOARGS, "The member table, for the stub."},
    {nullptr, nullptr, 0, nullptr},
};

// The -1 says that the state lies in globals (py, the interned names, the two indexes), so the
// module does not support sub-interpreters.
PyModuleDef moduleDef = {PyModuleDef_HEAD_INIT, "qor._qor", "The core of the qor package.", -1, moduleMethods,
                         nullptr, nullptr, nullptr, nullptr};

// The names are lower-cased here by the library but in indexOf by str.lower, so the two must agree
// on them. A name that is lower case already is stored twice under one key, which changes nothing.
bool addNames(PyObject* table, const char16_t* name, size_t i) {
  PyObject* n = strOf(name);
  PyObject* l = strOf(lower(name));
  PyObject* v = PyLong_FromSize_t(i);
  const bool ok = n && l && v && PyDict_SetItem(table, n, v) == 0 && PyDict_SetItem(table, l, v) == 0;
  Py_XDECREF(n);
  Py_XDECREF(l);
  Py_XDECREF(v);
  return ok;
}

}  // namespace

PyMODINIT_FUNC PyInit__qor() {
  // The allocator's thresholds fixed as the tool fixes them: long texts
  // passed call after call would otherwise fault in fresh pages every time.
  tool::keepLargeBlocks();
  // Loads the C API of datetime for the checks in fromPy; on failure PyDateTimeAPI stays null with
  // the exception pending.
  PyDateTime_IMPORT;
  if (!PyDateTimeAPI) return nullptr;
  // PyType_Ready fills in the type pointer and the inherited slots, so it must come before an
  // object of these types is made.
  for (PyTypeObject* t : {&BoundType, &ClQorType, &ColQorType, &BagType, &BatchType})
    if (PyType_Ready(t) < 0) return nullptr;
  sValue = PyUnicode_InternFromString("value");
  sNumber = PyUnicode_InternFromString("number");
  sValues = PyUnicode_InternFromString("values");
  sLb = PyUnicode_InternFromString("lb");
  sOf = PyUnicode_InternFromString("of");
  sGet = PyUnicode_InternFromString("get");
  sPut = PyUnicode_InternFromString("put");
  sCall = PyUnicode_InternFromString("call");
  // Filled here and only read afterwards. The values are positions in the dispatcher's tables, so
  // the order of those must not change while the module is loaded.
  memberIndex = PyDict_New();
  collectionIndex = PyDict_New();
  try {
    const auto& members = dispatch::members();
    for (size_t i = 0; i < members.size(); ++i)
      if (!addNames(memberIndex, members[i].name, i)) return nullptr;
    const auto& collection = dispatch::collectionMembers();
    for (size_t i = 0; i < collection.size(); ++i)
      if (!addNames(collectionIndex, collection[i].name, i)) return nullptr;
  } catch (const std::exception& e) {
    PyErr_SetString(PyExc_ImportError, e.what());
    return nullptr;
  }
  PyObject* m = PyModule_Create(&moduleDef);
  if (!m) return nullptr;
  PyModule_AddObjectRef(m, "Cl_QOR", reinterpret_cast<PyObject*>(&ClQorType));
  PyModule_AddObjectRef(m, "Col_QOR", reinterpret_cast<PyObject*>(&ColQorType));
  PyModule_AddObjectRef(m, "PropertyBag", reinterpret_cast<PyObject*>(&BagType));
  PyModule_AddObjectRef(m, "_Batch", reinterpret_cast<PyObject*>(&BatchType));
  return m;
}
