// Message boxes with the toolkit's styles and results, and a seam that
// answers them without showing anything (tests, batch runs).
#pragma once
#include <functional>
#include <string>

namespace forms {

struct MessageBoxSeams {
  // Answers a message box instead of the user: gets the text, the style and
  // the title and returns a result code (1 OK .. 7 No). Default (empty): the
  // box is shown.
  std::function<int(const std::string& text, int style, const std::string& title)> answer;
};
// Installs a set and returns the one it replaces.
MessageBoxSeams SetMessageBoxSeams(MessageBoxSeams seams);
// The installed set.
const MessageBoxSeams& CurrentMessageBoxSeams();

// Shows a modal message box: buttons = style & 7 (0 OK, 1 OK/Cancel,
// 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel), icon
// 16/32/48/64, default button 256 (second) or 512 (third). Returns the
// button pressed; closing the box gives Cancel where there is one. The
// answerer, when installed, is asked first and nothing is shown. Without a
// display (offscreen platform) the default button is returned at once.
int ShowMessageBox(const std::string& text, int style, const std::string& title);

// The result of pressing the default button of a style.
int DefaultButtonResult(int style);

}  // namespace forms
