/*
 * Loads Qt's own "qtbase_nl" translation from a given folder, or from Qt's translations folder,
 * and installs it on the application. Only one translator is kept, in a function-local static, so
 * each call replaces the previous one and RemoveToolkitTranslation takes it away.
 */
#include "forms/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace forms {

namespace {

// The translator installed by InstallToolkitTranslation; it lives until the
// next call or the end of the process.
std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

QString ToolkitTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallToolkitTranslation(const QString& folder) {
  auto translator = std::make_unique<QTranslator>();
  const QString dir = folder.isEmpty() ? ToolkitTranslationsFolder() : folder;
  // If loading fails, the earlier translator stays installed.
  if (!translator->load(QStringLiteral("qtbase_nl"), dir)) return false;
  auto& installed = Installed();
  if (installed) QCoreApplication::removeTranslator(installed.get());
  // The old translator is removed before this install. If the install fails, none is left
  // installed, and the reset frees the old one.
  if (!QCoreApplication::installTranslator(translator.get())) {
    installed.reset();
    return false;
  }
  installed = std::move(translator);
  return true;
}

void RemoveToolkitTranslation() {
  auto& installed = Installed();
  if (!installed) return;
  QCoreApplication::removeTranslator(installed.get());
  installed.reset();
}

}  // namespace forms
