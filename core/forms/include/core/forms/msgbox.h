// The message boxes of the programs on the toolkit's message box, with the
// Windows styles and result codes of core/ui.h. InstallMessageBoxPresenter
// makes it the presenter of MsgBoxU.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Installs the toolkit message box as MsgBoxU's presenter. beforeShow runs
// first on every message (the main program closes its splash window there).
void InstallMessageBoxPresenter(std::function<void()> beforeShow = {});

namespace msgbox {
// The buttons of a style: their result codes in the order shown.
std::vector<int> ButtonsOf(int style);
// The result code of the default button (first, second or third by the
// default-button flags).
int DefaultResultOf(int style);
// Shows the box now (no answerer involved); returns the result code.
int ShowToolkitMessageBox(const std::string& text, int style, const std::string& title);
}  // namespace msgbox
