// The user-facing seams that logic code calls: message boxes and the status
// line. The forms layer installs the real ones at start-up; tests and the
// batch runner install answerers, so a message box never blocks them.
#pragma once
#include <functional>
#include <string>
#include <vector>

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

// What the logic shows the user. Every member is optional; an empty one means
// the default written beside it.
struct UiSeams {
  // Shows a message box (text translated, caption filled in) and returns the
  // button pressed. Default: the first (default) button's result, with the
  // text written to standard error.
  std::function<int(const std::string& text, int style, const std::string& title)> msgBox;
  // Shows the status line's text (already trimmed). Default: gStatusText alone
  // keeps it.
  std::function<void(const std::string& text)> status;
};
// Installs a set and returns the one it replaces.
UiSeams SetUiSeams(UiSeams seams);
// The installed set.
const UiSeams& CurrentUiSeams();

// Shows a message box (text already translated) and returns the button. The
// caption is the program title gTitle unless another title is given.
int MsgBoxU(const std::string& text, int style = vbOKOnly, const std::string& title = "");

// A message for the user that logic returns and its caller shows: the text
// (translated) and the message-box style.
struct UserMessage {
  std::string text;
  int style = vbOKOnly;
  bool operator==(const UserMessage&) const = default;
};
// Shows the messages in their order, each in a message box.
void ShowMessages(const std::vector<UserMessage>& messages);

// The status line of the main window: remembers the text (trimmed) in
// gStatusText and shows it.
void SetStatus(const std::string& text);
extern std::string gStatusText;

// What the user is told when a document or address could not be opened:
// "Kan niet openen: " (translated) + the path or address.
std::string CannotOpenText(const std::string& pathOrUrl);
// Opens a file, folder or web address with the desktop's opener
// (proc::OpenDocument) without waiting for it: true when the opener started;
// false when the document was refused or no opener started, for the caller
// to say. An opener that fails after this returned is said then, on the
// user-interface thread: CannotOpenText in a message box (exclamation) of its
// own, owned by no window, so the window that asked may be gone by then.
bool StartOpening(const std::string& pathOrUrl);
// StartOpening with what the caller shows: "" when the opener started,
// otherwise CannotOpenText. The file is left as it is either way.
std::string OpenDocumentOrWhy(const std::string& pathOrUrl);
// The same, with a failure shown in a message box (exclamation), now or when
// it comes; true when the opener started.
bool OpenDocumentOrSay(const std::string& pathOrUrl);
