// Window handles for the application's widgets, and the timers the host sets
// for TimerProc. A handle is given on first asking and kept on the widget,
// so that the members' hWnd of a control and the platform's window functions
// name the same widget; a handle of a widget that is gone names nothing.
#include <QListWidget>
#include <QPointer>
#include <QTimer>

#include <map>
#include <unordered_map>

#include "qor/qt.h"

namespace qor::qt {

namespace {

constexpr const char* kHandle = "qorHWnd";

std::unordered_map<int32_t, QPointer<QWidget>>& handles() {
  static std::unordered_map<int32_t, QPointer<QWidget>> table;
  return table;
}

std::map<std::pair<int32_t, int32_t>, QPointer<QTimer>>& timers() {
  static std::map<std::pair<int32_t, int32_t>, QPointer<QTimer>> table;
  return table;
}

}  // namespace

int32_t windowHandle(QWidget* widget) {
  if (!widget) return 0;
  const QVariant known = widget->property(kHandle);
  if (known.isValid()) return known.toInt();
  // Even numbers from 0x10002, as window handles look, never 0.
  static int32_t next = 0x10000;
  next += 2;
  widget->setProperty(kHandle, next);
  handles()[next] = widget;
  return next;
}

QWidget* widgetOf(int32_t hWnd) {
  auto& table = handles();
  auto it = table.find(hWnd);
  if (it == table.end()) return nullptr;
  if (!it->second) {
    table.erase(it);
    return nullptr;
  }
  return it->second.data();
}

int32_t horizontalExtent(const QListWidget* list) {
  return list ? list->property("qorHorizontalExtent").toInt() : 0;
}

void setTimer(int32_t hWnd, int32_t idEvent, int milliseconds, std::function<void()> proc) {
  QPointer<QTimer>& t = timers()[{hWnd, idEvent}];
  if (t) {
    // Deleted later: this may be called from that timer's own call.
    t->stop();
    t->deleteLater();
  }
  t = new QTimer(widgetOf(hWnd));
  QObject::connect(t.data(), &QTimer::timeout, t.data(), std::move(proc));
  t->start(milliseconds);
}

bool QtPlatform::killTimer(int32_t hWnd, int32_t idEvent) {
  auto& table = timers();
  auto it = table.find({hWnd, idEvent});
  if (it == table.end()) return false;
  const bool running = !it->second.isNull();
  if (running) {
    // Deleted later: the timer may be the one whose call is running now.
    it->second->stop();
    it->second->deleteLater();
  }
  table.erase(it);
  return running;
}

}  // namespace qor::qt
