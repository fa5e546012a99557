// Watching a form's window for its destruction by the window system.
#include "forms/windowgone.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <utility>

#include "forms/form.h"

namespace forms {

namespace {

// The X11 DestroyNotify event as the xcb connection hands it over (the X
// protocol's wire layout): type 17 (with 0x80 added when another client sent
// it), the window whose structure is watched and the window destroyed.
constexpr uint8_t kX11DestroyNotify = 17;
struct X11DestroyNotify {
  uint8_t responseType;
  uint8_t pad0;
  uint16_t sequence;
  uint32_t event;
  uint32_t window;
};

// Lives as a child of the form's window: goes with it. Its own destruction
// by Qt (the form's unload) is never reported: the form is unloaded by then.
class WindowGoneWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  WindowGoneWatch(Form& form, std::function<void()> gone)
      : QObject(form.Window()), form_(&form), window_(form.Window()), gone_(std::move(gone)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~WindowGoneWatch() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (fired_ || eventType != "xcb_generic_event_t" || !message || !window_) return false;
    const auto* event = static_cast<const X11DestroyNotify*>(message);
    // Only the server's own report: one another client sent is no proof.
    if (event->responseType != kX11DestroyNotify) return false;
    const WId id = window_->internalWinId();
    if (id == 0 || event->window != static_cast<uint32_t>(id) || !form_.Loaded()) return false;
    fired_ = true;
    QTimer::singleShot(0, QCoreApplication::instance(), gone_);
    return false;
  }

 private:
  FormRef<Form> form_;
  QPointer<QWidget> window_;
  std::function<void()> gone_;
  bool fired_ = false;
};

}  // namespace

void WhenWindowDestroyed(Form& form, std::function<void()> gone) {
  if (!form.Window() || !QCoreApplication::instance() || !gone) return;
  new WindowGoneWatch(form, std::move(gone));
}

}  // namespace forms
