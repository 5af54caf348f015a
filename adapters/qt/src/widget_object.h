// What every host object over a widget shares: the texts between Qt and the
// automation types, the names compared without case, and the properties all
// controls have (Name, Tag, hWnd, place and size in twips, Visible, Enabled,
// Font, Container, SetFocus()).
#pragma once

#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "qor/automation.h"
#include "qor/host.h"
#include "qor/qt.h"

namespace qor::qt::detail {

inline QString qstring(TextView t) {
  return QString(reinterpret_cast<const QChar*>(t.data()), static_cast<qsizetype>(t.size()));
}
inline Text text(const QString& s) {
  return Text(reinterpret_cast<const char16_t*>(s.constData()), static_cast<size_t>(s.size()));
}

// An element index: the Long the index converts to, nullopt without one.
inline std::optional<int32_t> indexOf(const Variant* index) {
  if (!index || index->isMissing()) return std::nullopt;
  return toLong(*index);
}

// The run-time's errors of properties: read-only (383), a value the property
// refuses (380), a missing control array element (340).
[[noreturn]] void readOnly();
[[noreturn]] void invalidValue();
[[noreturn]] void noElement(int32_t i);

// A measure in twips of n logical pixels, and back to whole pixels.
float twipsX(double pixels);
float twipsY(double pixels);
int pixelsX(const Variant& twips);
int pixelsY(const Variant& twips);

// A font as the members see it: Name, Size (points), Bold, Italic.
// Reading and writing go through get and set, so that the font may be a
// widget's own or a form's drawing font.
class FontObject : public HostObject {
 public:
  FontObject(std::function<QFont()> get, std::function<void(const QFont&)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  Variant get(TextView name, const Variant* index = nullptr) override;
  void put(TextView name, const Variant& value, const Variant* index = nullptr) override;
  Variant call(TextView name, std::span<Variant> args) override;

 private:
  std::function<QFont()> get_;
  std::function<void(const QFont&)> set_;
};

// The base of the controls. A subclass answers its own names first and
// leaves the others (unknown ones included, which are 438) to these.
class WidgetObject : public HostObject {
 public:
  explicit WidgetObject(QWidget* w) : widget_(w) {}
  Variant get(TextView name, const Variant* index = nullptr) override;
  void put(TextView name, const Variant& value, const Variant* index = nullptr) override;
  // SetFocus(); any other name with no argument reads that property, with
  // one an element of it.
  Variant call(TextView name, std::span<Variant> args) override;

 protected:
  // The widget, or error 91 when it is gone.
  QWidget& widget() const;
  template <class W>
  W& as() const {
    return static_cast<W&>(widget());
  }

 private:
  QPointer<QWidget> widget_;
};

// The lower-cased name, to compare with the lower-case names of the
// properties.
inline Text key(TextView name) { return lower(name); }

}  // namespace qor::qt::detail
