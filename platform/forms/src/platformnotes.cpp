#include "forms/platformnotes.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

namespace forms {

namespace {

// The handler in place before ours: every message that is not a platform
// note goes on to it.
QtMessageHandler gPrevious = nullptr;

// The notes dropped: warnings that begin with one of these texts. The
// offscreen platform's answer to window requests it does not carry out
// (QPlatformWindow's default), and the folder Qt takes for its runtime files
// where no session names one (said while the application is made).
constexpr const char* kPlatformNotes[] = {
    "This plugin does not support ",
    "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ",
};

void FilterPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg)
    for (const char* note : kPlatformNotes)
      if (text.startsWith(QLatin1String(note))) return;
  if (gPrevious) gPrevious(type, context, text);
}

}  // namespace

void DropPlatformNotes() {
  QtMessageHandler previous = qInstallMessageHandler(FilterPlatformNotes);
  // Installed twice, it would hand its messages to itself.
  if (previous != FilterPlatformNotes) gPrevious = previous;
}

void DropOffscreenPlatformNotes() {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) return;
  DropPlatformNotes();
}

}  // namespace forms
