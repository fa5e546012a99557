#include "core/forms/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

#include "core/text.h"
#include "core/ui.h"

namespace msgbox {

std::vector<int> ButtonsOf(int style) {
  switch (style & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
  }
}

int DefaultResultOf(int style) {
  const std::vector<int> b = ButtonsOf(style);
  size_t i = 0;
  if (style & vbDefaultButton3) i = 2;
  else if (style & vbDefaultButton2) i = 1;
  return i < b.size() ? b[i] : b[0];
}

namespace {
QMessageBox::StandardButton ToolkitButton(int result) {
  switch (result) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    case vbNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

// The button texts of the interface language.
QString ButtonText(int result) {
  switch (result) {
    case vbOK: return QStringLiteral("OK");
    case vbCancel: return QString::fromUtf8(Translate("Annuleren").c_str());
    case vbAbort: return QString::fromUtf8(Translate("Afbreken").c_str());
    case vbRetry: return QString::fromUtf8(Translate("Opnieuw").c_str());
    case vbIgnore: return QString::fromUtf8(Translate("Negeren").c_str());
    case vbYes: return QString::fromUtf8(Translate("Ja").c_str());
    case vbNo: return QString::fromUtf8(Translate("Neen").c_str());
    default: return {};
  }
}
}  // namespace

int ShowToolkitMessageBox(const std::string& text, int style, const std::string& title) {
  if (!QApplication::instance()) return DefaultResultOf(style);
  QMessageBox box;
  box.setWindowTitle(QString::fromUtf8(title.c_str()));
  // CR LF of the program's texts is one line break.
  QString t = QString::fromUtf8(text.c_str());
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box.setText(t);
  switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  const std::vector<int> buttons = ButtonsOf(style);
  for (int r : buttons) {
    QAbstractButton* b = box.addButton(ToolkitButton(r));
    if (b) b->setText(ButtonText(r));
  }
  box.setDefaultButton(ToolkitButton(DefaultResultOf(style)));
  // The close box answers Cancel where there is one, else the single button.
  const bool hasCancel = std::find(buttons.begin(), buttons.end(), int(vbCancel)) != buttons.end();
  if (hasCancel) box.setEscapeButton(ToolkitButton(vbCancel));
  else if (buttons.size() == 1) box.setEscapeButton(ToolkitButton(buttons[0]));
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  const QMessageBox::StandardButton sb = box.standardButton(clicked);
  for (int r : buttons)
    if (ToolkitButton(r) == sb) return r;
  return hasCancel ? int(vbCancel) : DefaultResultOf(style);
}

}  // namespace msgbox

void InstallMessageBoxPresenter(std::function<void()> beforeShow) {
  SetMsgBoxPresenter([beforeShow](const std::string& text, int style, const std::string& title) {
    if (beforeShow) {
      try {
        beforeShow();
      } catch (...) {
      }
    }
    return msgbox::ShowToolkitMessageBox(text, style, title.empty() ? gTitle : title);
  });
}
