#include "core/ui.h"

#include <iostream>
#include <utility>

#include "core/text.h"

std::string gStatusText;

namespace {
MsgBoxPresenter& msgBoxPresenter() {
  static MsgBoxPresenter p;
  return p;
}
StatusPresenter& statusPresenter() {
  static StatusPresenter p;
  return p;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// The result of the first button of each button set.
int DefaultResult(int style) {
  switch (style & 7) {
    case vbOKCancel: return vbOK;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
  }
}
}  // namespace

int MsgBoxU(const std::string& text, int style, const std::string& title) {
  const std::string& caption = title.empty() ? gTitle : title;
  if (msgBoxPresenter()) return msgBoxPresenter()(text, style, caption);
  std::cerr << (caption.empty() ? std::string() : caption + ": ") << text << '\n';
  return DefaultResult(style);
}

MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter p) {
  return std::exchange(msgBoxPresenter(), std::move(p));
}

void SetStatus(const std::string& text) {
  gStatusText = Trim(text);
  if (statusPresenter()) statusPresenter()(gStatusText);
}

StatusPresenter SetStatusPresenter(StatusPresenter p) {
  return std::exchange(statusPresenter(), std::move(p));
}
