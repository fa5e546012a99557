#include "core/forms/msgbox.h"

#include <utility>

#include "core/forms/frmSplash.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/msgbox.h"

void InstallMessageBoxPresenter() {
  UiSeams seams = CurrentUiSeams();
  seams.msgBox = [](const std::string& text, int style, const std::string& title) {
    UnloadSplashWindow();
    return forms::ShowMessageBox(text, style, title.empty() ? gTitle : title);
  };
  SetUiSeams(std::move(seams));
}
