// Message boxes with the toolkit's styles and results; see msgbox.h.
#include "forms/msgbox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <iostream>
#include <utility>
#include <vector>

#include "forms/constants.h"

namespace forms {

namespace {
MessageBoxSeams& Installed() {
  static MessageBoxSeams seams;
  return seams;
}

// The buttons of a style, in order, as result codes.
std::vector<int> ButtonsOf(int style) {
  switch (style & 7) {
    case kMbOKCancel: return {kIdOK, kIdCancel};
    case kMbAbortRetryIgnore: return {kIdAbort, kIdRetry, kIdIgnore};
    case kMbYesNoCancel: return {kIdYes, kIdNo, kIdCancel};
    case kMbYesNo: return {kIdYes, kIdNo};
    case kMbRetryCancel: return {kIdRetry, kIdCancel};
    default: return {kIdOK};
  }
}

const char* TextOf(int id) {
  switch (id) {
    case kIdOK: return "OK";
    case kIdCancel: return "Annuleren";
    case kIdAbort: return "Afbreken";
    case kIdRetry: return "Opnieuw";
    case kIdIgnore: return "Negeren";
    case kIdYes: return "Ja";
    case kIdNo: return "Nee";
    default: return "?";
  }
}
}  // namespace

MessageBoxSeams SetMessageBoxSeams(MessageBoxSeams seams) {
  return std::exchange(Installed(), std::move(seams));
}

const MessageBoxSeams& CurrentMessageBoxSeams() { return Installed(); }

int DefaultButtonResult(int style) {
  const auto b = ButtonsOf(style);
  size_t idx = 0;
  if (style & kMbDefaultButton3) idx = 2;
  else if (style & kMbDefaultButton2) idx = 1;
  return b[std::min(idx, b.size() - 1)];
}

int ShowMessageBox(const std::string& text, int style, const std::string& title) {
  if (auto answer = Installed().answer) return answer(text, style, title);
  const QString platform = QGuiApplication::platformName();
  if (!qApp || platform == "offscreen" || platform == "minimal") {
    // Nobody can answer: take the default button, and say so.
    std::cerr << "message box (" << title << "): " << text << " -> default button\n";
    return DefaultButtonResult(style);
  }
  QMessageBox box;
  box.setWindowTitle(QString::fromStdString(title));
  // The text is shown as written (a "<" in a path or in "v36 <> v37" is no
  // markup); CR LF is the program's line break.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  switch (style & 0x70) {
    case kMbCritical: box.setIcon(QMessageBox::Critical); break;
    case kMbQuestion: box.setIcon(QMessageBox::Question); break;
    case kMbExclamation: box.setIcon(QMessageBox::Warning); break;
    case kMbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  const auto ids = ButtonsOf(style);
  std::vector<QPushButton*> buttons;
  for (int id : ids) {
    QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
    if (id == kIdCancel) role = QMessageBox::RejectRole;
    else if (id == kIdNo) role = QMessageBox::NoRole;
    else if (id == kIdYes) role = QMessageBox::YesRole;
    buttons.push_back(box.addButton(QString::fromUtf8(TextOf(id)), role));
  }
  const int def = DefaultButtonResult(style);
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == def) box.setDefaultButton(buttons[i]);
  // Escape and the close box give Cancel where there is one; a single OK
  // box closes with OK.
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == kIdCancel || ids.size() == 1) box.setEscapeButton(buttons[i]);
  box.exec();
  for (size_t i = 0; i < ids.size(); ++i)
    if (box.clickedButton() == buttons[i]) return ids[i];
  for (int id : ids)
    if (id == kIdCancel) return kIdCancel;
  return def;
}

}  // namespace forms
