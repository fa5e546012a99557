// Installs the forms layer's message box as the presenter of MsgBoxU, with
// the caption gTitle. Before every message the splash window is closed, so
// that no message hides behind it. When the forms layer has an answerer
// installed (tests, batch runs), the answerer replies and nothing waits.
// It also installs the interface thread's post (InstallInterfaceThreadPost),
// so that a message that comes later from another thread is said.
#pragma once

void InstallMessageBoxPresenter();

// Installs ProcessSeams::post: a step handed over from any thread runs on
// the thread of the application object among its events (a watched opener's
// late failure). A step that arrives when the application has ended is
// dropped.
void InstallInterfaceThreadPost();
