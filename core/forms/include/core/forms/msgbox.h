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
// late failure). Once that application's event loop has ended, or the
// application object is being destroyed, the post refuses a step and the
// caller writes its message to standard error instead. Called again with a
// new application object, it posts to that one.
void InstallInterfaceThreadPost();
