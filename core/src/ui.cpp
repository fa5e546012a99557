#include "core/ui.h"

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "core/text.h"
#include "platform/process.h"
#include "platform/strings.h"

std::string gStatusText;

namespace {
UiSeams& InstalledUi() {
  static UiSeams seams;
  return seams;
}

// The result of the default button: the first of the style's button set,
// or the second or third when the style names it (a default beyond the set
// falls back to its last button).
int DefaultResult(int style) {
  std::vector<int> buttons;
  switch (style & 7) {
    case vbOKCancel: buttons = {vbOK, vbCancel}; break;
    case vbAbortRetryIgnore: buttons = {vbAbort, vbRetry, vbIgnore}; break;
    case vbYesNoCancel: buttons = {vbYes, vbNo, vbCancel}; break;
    case vbYesNo: buttons = {vbYes, vbNo}; break;
    case vbRetryCancel: buttons = {vbRetry, vbCancel}; break;
    default: buttons = {vbOK}; break;
  }
  size_t idx = 0;
  if (style & vbDefaultButton3) idx = 2;
  else if (style & vbDefaultButton2) idx = 1;
  return buttons[std::min(idx, buttons.size() - 1)];
}
}  // namespace

UiSeams SetUiSeams(UiSeams seams) { return std::exchange(InstalledUi(), std::move(seams)); }

const UiSeams& CurrentUiSeams() { return InstalledUi(); }

int MsgBoxU(const std::string& text, int style, const std::string& title) {
  const std::string& caption = title.empty() ? gTitle : title;
  // A copy: the box runs events that may install other seams.
  if (auto msgBox = InstalledUi().msgBox) return msgBox(text, style, caption);
  std::cerr << (caption.empty() ? std::string() : caption + ": ") << text << '\n';
  return DefaultResult(style);
}

void ShowMessages(const std::vector<UserMessage>& messages) {
  for (const UserMessage& m : messages) MsgBoxU(m.text, m.style);
}

void SetStatus(const std::string& text) {
  gStatusText = str::Trim(text);
  if (const auto& status = InstalledUi().status) status(gStatusText);
}

std::string CannotOpenText(const std::string& pathOrUrl) { return Translate("Kan niet openen: ") + pathOrUrl; }

bool StartOpening(const std::string& pathOrUrl) {
  return proc::OpenDocument(pathOrUrl, [pathOrUrl] { MsgBoxU(CannotOpenText(pathOrUrl), vbExclamation); });
}

std::string OpenDocumentOrWhy(const std::string& pathOrUrl) {
  return StartOpening(pathOrUrl) ? std::string() : CannotOpenText(pathOrUrl);
}

bool OpenDocumentOrSay(const std::string& pathOrUrl) {
  const std::string why = OpenDocumentOrWhy(pathOrUrl);
  if (!why.empty()) MsgBoxU(why, vbExclamation);
  return why.empty();
}
