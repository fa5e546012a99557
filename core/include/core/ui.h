// The user-facing seams that logic code calls: message boxes and the status
// line. The forms layer installs the real presenters at start-up; tests and
// the batch runner install answerers, so a message box never blocks them.
#pragma once
#include <functional>
#include <string>

// Message-box styles and results, with the toolkit's numbers.
enum MsgBoxStyle : int {
  vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3,
  vbYesNo = 4, vbRetryCancel = 5,
  vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
  vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : int {
  vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7,
};

// Shows a message box (text already translated) and returns the button. The
// caption is the program title gTitle unless another title is given.
// Without a presenter the first (default) button's result is returned and the
// text goes to standard error.
int MsgBoxU(const std::string& text, int style = vbOKOnly, const std::string& title = "");

using MsgBoxPresenter = std::function<int(const std::string& text, int style, const std::string& title)>;
// Installs a presenter; returns the previous one.
MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter p);

// The status line of the main window: remembers the text (trimmed) in
// gStatusText and hands it to the status presenter, if any.
void SetStatus(const std::string& text);
extern std::string gStatusText;
using StatusPresenter = std::function<void(const std::string& text)>;
StatusPresenter SetStatusPresenter(StatusPresenter p);
