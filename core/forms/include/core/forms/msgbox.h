// Installs the forms layer's message box as the presenter of MsgBoxU, with
// the caption gTitle. Before every message the splash window is closed, so
// that no message hides behind it. When the forms layer has an answerer
// installed (tests, batch runs), the answerer replies and nothing waits.
#pragma once

void InstallMessageBoxPresenter();
