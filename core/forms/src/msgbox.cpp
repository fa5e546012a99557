#include "core/forms/msgbox.h"

#include <QCoreApplication>
#include <QMetaObject>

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

void InstallInterfaceThreadPost() {
  proc::ProcessSeams seams = proc::CurrentProcessSeams();
  seams.post = [](std::function<void()> step) {
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, std::move(step), Qt::QueuedConnection);
  };
  proc::SetProcessSeams(std::move(seams));
}
