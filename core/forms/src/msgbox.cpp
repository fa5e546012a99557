#include "core/forms/msgbox.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <mutex>
#include <utility>

#include "core/forms/frmSplash.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/msgbox.h"
#include "platform/process.h"

void InstallMessageBoxPresenter() {
  UiSeams seams = CurrentUiSeams();
  seams.msgBox = [](const std::string& text, int style, const std::string& title) {
    UnloadSplashWindow();
    return forms::ShowMessageBox(text, style, title.empty() ? gTitle : title);
  };
  SetUiSeams(std::move(seams));
  InstallInterfaceThreadPost();
}

namespace {

// The application that takes posted steps. A watcher thread posts under the
// lock, and the application's end clears it under the same lock, so no step
// is handed to an application that is being destroyed: once it is cleared,
// the post refuses and the caller writes its message to standard error.
std::mutex gPostLock;
QCoreApplication* gPostTarget = nullptr;

void EndInterfaceThreadPost() {
  std::lock_guard<std::mutex> lock(gPostLock);
  gPostTarget = nullptr;
}

// Opens the post to the application of this moment. It closes when the
// event loop has ended (a step posted after that would never run) and, at
// the latest, when the application object is destroyed (its post routines
// run before it is gone).
void OpenInterfaceThreadPost(QCoreApplication* app) {
  {
    std::lock_guard<std::mutex> lock(gPostLock);
    if (gPostTarget == app) return;
    gPostTarget = app;
  }
  qRemovePostRoutine(EndInterfaceThreadPost);
  qAddPostRoutine(EndInterfaceThreadPost);
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, [app] {
    std::lock_guard<std::mutex> lock(gPostLock);
    if (gPostTarget == app) gPostTarget = nullptr;
  });
}

}  // namespace

void InstallInterfaceThreadPost() {
  if (QCoreApplication* app = QCoreApplication::instance()) OpenInterfaceThreadPost(app);
  proc::ProcessSeams seams = proc::CurrentProcessSeams();
  seams.post = [](std::function<void()> step) {
    std::lock_guard<std::mutex> lock(gPostLock);
    if (!gPostTarget) return false;
    QMetaObject::invokeMethod(gPostTarget, std::move(step), Qt::QueuedConnection);
    return true;
  };
  proc::SetProcessSeams(std::move(seams));
}
