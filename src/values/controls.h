// The host control model: the members of each kind of host control that the
// library reads, writes or calls, reached by name through HostObject at the
// time of the call (nothing is kept). A host that wraps its widgets needs to
// answer only these:
//
//   list box       ListCount, List(i) (rows from 0), ListIndex (put), SelCount,
//                  hWnd, Font (Name, Size), Container, Name, Tag
//   combo box      ListCount, List(i), ListIndex (put), hWnd
//   option group   Count, Item(i) (buttons from 0) and each button's Value
//   check box      Value (0 unchecked, 1 checked, 2 greyed)
//   text box       Text (get, put), SelStart, SelLength, SelText, Tag, SetFocus()
//   form           TextWidth(text), ScaleMode (1 twips, 3 pixels), Font, hWnd,
//                  Left, Top, Width, Height (twips), WindowState, Name,
//                  BorderStyle, AutoRedraw, DrawStyle,
//                  Line(x, y, width, height, colour) (a filled box)
//   screen         Width, Height (twips), TwipsPerPixelX, TwipsPerPixelY
//                  (the platform's screen())
//
// Values are converted as the hosts' late-bound calls convert them: counts,
// indices and handles to Long, texts by toText (Null is error 94), measures to
// Double. An error raised by a control reaches the caller.
#pragma once

#include "qor/automation.h"
#include "qor/host.h"

namespace qor::controls {

// An object argument: error 91 when it holds no object.
inline HostObject& need(const Variant::Object& o) {
  if (!o) raise(kObjectNotSet);
  return *o;
}
// The object a variant argument holds: 424 when it is not an object, 91
// when it is the empty reference.
inline HostObject& objectIn(const Variant& v) {
  if (!v.isObject()) raise(kObjectRequired);
  return need(v.as<Variant::Object>());
}

inline Variant index(int32_t i) { return Variant(i); }

inline int32_t longOf(HostObject& o, TextView name) { return toLong(o.get(name)); }
inline double doubleOf(HostObject& o, TextView name) { return toDouble(o.get(name)); }
inline Text textOf(HostObject& o, TextView name) { return toText(o.get(name)); }
// An object property, held for as long as the caller keeps it: a host may
// hand out a new object at each reading (a font, a container, a button),
// which lives only as long as its reference.
inline Variant::Object objectOf(HostObject& o, TextView name) {
  Variant v = o.get(name);
  objectIn(v);
  return std::move(v.as<Variant::Object>());
}

// ------------------------------------------------------------ list and combo boxes
inline int32_t listCount(HostObject& list) { return longOf(list, u"ListCount"); }
inline Text row(HostObject& list, int32_t i) {
  const Variant at = index(i);
  return toText(list.get(u"List", &at));
}
inline void select(HostObject& list, int32_t i) { list.put(u"ListIndex", Variant(i)); }
inline int32_t selCount(HostObject& list) { return longOf(list, u"SelCount"); }
inline int32_t hWnd(HostObject& o) { return longOf(o, u"hWnd"); }

// ------------------------------------------------------------ option-button groups
inline int32_t count(HostObject& group) { return longOf(group, u"Count"); }
// Button i of the group (its default member, Item), held as objectOf holds it.
inline Variant::Object item(HostObject& group, int32_t i) {
  const Variant at = index(i);
  Variant v = group.get(u"Item", &at);
  objectIn(v);
  return std::move(v.as<Variant::Object>());
}

// ------------------------------------------------------------ text boxes
inline Text text(HostObject& box) { return textOf(box, u"Text"); }
inline void setText(HostObject& box, const Text& t) { box.put(u"Text", Variant(t)); }
inline void setFocus(HostObject& box) { box.call(u"SetFocus", {}); }

// ------------------------------------------------------------ forms and the screen
inline double textWidth(HostObject& form, const Text& t) {
  Variant arg(t);
  return toDouble(form.call(u"TextWidth", std::span<Variant>(&arg, 1)));
}
inline void line(HostObject& form, double x, double y, double width, double height,
                 int32_t colour) {
  Variant args[] = {Variant(x), Variant(y), Variant(width), Variant(height), Variant(colour)};
  form.call(u"Line", args);
}

}  // namespace qor::controls
