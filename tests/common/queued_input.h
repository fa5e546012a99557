// Clicks and keys as the window system delivers them: queued on the native
// window of the top-level window, which Qt then hands to the widget under
// the mouse or with the focus (unlike an event sent straight to a widget).
// The caller runs the event loop to deliver them.
#pragma once
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace queuedinput {

// A left click at `at` (in the widget's coordinates), press and release.
inline void QueueClick(QWidget* widget, QPoint at) {
  QWidget* top = widget->window();
  QWindow* window = top->windowHandle();
  if (!window) return;
  const QPointF inWindow = widget->mapTo(top, at);
  const QPointF global = widget->mapToGlobal(at);
  QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, inWindow, inWindow, global,
                                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, inWindow, inWindow, global,
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// A key pressed and released on the top-level window `top`.
inline void QueueKey(QWidget* top, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWindow* window = top->windowHandle();
  if (!window) return;
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, mods, text));
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
}

}  // namespace queuedinput
