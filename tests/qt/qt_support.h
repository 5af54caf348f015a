// Helpers of the Qt tests: texts between Qt and the automation types, and
// waiting for a window to be shown and active.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include "qor/automation.h"

namespace qor::test {

inline QString qs(TextView t) { return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size())); }
inline Text tx(const QString& s) { return Text(reinterpret_cast<const char16_t*>(s.constData()), static_cast<size_t>(s.size())); }

// Shows the window and waits until it is the active one, so that it takes
// the focus and the keys.
inline bool showActive(QWidget& w) {
  w.show();
  w.activateWindow();
  return QTest::qWaitForWindowActive(&w);
}

}  // namespace qor::test
