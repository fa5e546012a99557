#include "forms/platformnotes.h"

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

namespace forms {

namespace {

// The handler in place before ours: every message that is not a platform
// note goes on to it.
QtMessageHandler gPrevious = nullptr;

// The offscreen platform's notes: a warning that begins with this text
// (QPlatformWindow's default answer to requests a plugin does not carry out).
constexpr char kPlatformNote[] = "This plugin does not support ";

void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.startsWith(QLatin1String(kPlatformNote))) return;
  if (gPrevious) gPrevious(type, context, text);
}

}  // namespace

void DropOffscreenPlatformNotes() {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) return;
  QtMessageHandler previous = qInstallMessageHandler(DropPlatformNotes);
  // Installed twice, it would hand its messages to itself.
  if (previous != DropPlatformNotes) gPrevious = previous;
}

}  // namespace forms
