// What the window system does to a program's windows behind its back, for
// tests on any platform plugin (the offscreen one included).
#pragma once
#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QWidget>

namespace windowsystem {

// Hands the application's native event filters the X11 report that the
// window's native window was destroyed (as when another client destroys it),
// as the xcb connection hands it over. True when a filter took it whole.
inline bool ReportNativeWindowDestroyed(QWidget* window) {
  xcb_destroy_notify_event_t event{};
  event.response_type = XCB_DESTROY_NOTIFY;
  event.event = static_cast<xcb_window_t>(window->winId());
  event.window = event.event;
  qintptr result = 0;
  return QAbstractEventDispatcher::instance()->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), &event,
                                                                &result);
}

}  // namespace windowsystem
