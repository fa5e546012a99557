// Qt's own texts (file, colour, font and print dialogs, standard buttons,
// the file dialog's column headings) in the program's language.
#pragma once
#include <QString>

namespace forms {

// Loads Qt's Dutch translation ("qtbase_nl.qm") from `folder` (Qt's
// translations folder when empty) and installs it for the application,
// replacing one installed earlier by this call. Call it after the
// application object is made and before the first window. Returns false
// when the file is missing or unreadable: Qt's texts then stay in English.
bool InstallToolkitTranslation(const QString& folder = QString());
// Takes the translation installed above away again (Qt speaks English).
void RemoveToolkitTranslation();

// The translations folder Qt was built with (where the set-up installs
// qtbase_nl.qm).
QString ToolkitTranslationsFolder();

}  // namespace forms
