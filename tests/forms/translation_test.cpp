// Qt's own texts in Dutch: the translation is found in Qt's translations
// folder and turns the file dialog and the standard buttons into Dutch; a
// folder without it leaves Qt in English.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "forms/translation.h"
#include "qt_env.h"

namespace {

// Every test starts and ends with Qt in English.
class ToolkitTranslation : public ::testing::Test {
 protected:
  void SetUp() override { forms::RemoveToolkitTranslation(); }
  void TearDown() override { forms::RemoveToolkitTranslation(); }
};

QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// The heading of the file dialog's folder box, as a user sees it.
QString LookInLabel() {
  QFileDialog dlg(nullptr, "t");
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  const auto* label = dlg.findChild<QLabel*>("lookInLabel");
  return label ? label->text() : QString("(no label)");
}

QString CancelButtonText() {
  QDialogButtonBox box(QDialogButtonBox::Cancel);
  return box.button(QDialogButtonBox::Cancel)->text();
}

struct Text {
  const char* context;
  const char* english;
  const char* dutch;
};

// Texts of the open and save dialogs and of the standard buttons.
const Text kTexts[] = {
    {"QFileDialog", "Look in:", "Zoeken in:"},
    {"QFileDialog", "File &name:", "Bestands&naam:"},
    {"QFileDialog", "Files of type:", "Bestanden van type:"},
    {"QFileDialog", "&Open", "&Openen"},
    {"QFileDialog", "&Save", "Op&slaan"},
    {"QFileSystemModel", "Date Modified", "Datum gewijzigd"},
    {"QPlatformTheme", "Cancel", "Annuleren"},
};

TEST_F(ToolkitTranslation, QtsDutchTranslationTurnsDialogTextsIntoDutch) {
  const QString folder = forms::ToolkitTranslationsFolder();
  ASSERT_TRUE(QFile::exists(QDir(folder).filePath("qtbase_nl.qm")))
      << "Qt's translations (qt6-translations-l10n) are not installed in " << folder.toStdString();
  ASSERT_TRUE(forms::InstallToolkitTranslation());
  for (const Text& t : kTexts) EXPECT_EQ(Tr(t.context, t.english).toStdString(), t.dutch) << t.english;
  EXPECT_EQ(LookInLabel().toStdString(), "Zoeken in:");
  EXPECT_EQ(CancelButtonText().toStdString(), "Annuleren");
  // Loading again replaces the translation instead of stacking a second one.
  ASSERT_TRUE(forms::InstallToolkitTranslation(folder));
  EXPECT_EQ(LookInLabel().toStdString(), "Zoeken in:");
  forms::RemoveToolkitTranslation();
  EXPECT_EQ(LookInLabel().toStdString(), "Look in:");
}

TEST_F(ToolkitTranslation, WithoutTheFileQtStaysInEnglish) {
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  for (const QString& folder : {empty.path(), QDir(empty.path()).filePath("missing")}) {
    EXPECT_FALSE(forms::InstallToolkitTranslation(folder)) << folder.toStdString();
    for (const Text& t : kTexts) EXPECT_EQ(Tr(t.context, t.english).toStdString(), t.english);
    EXPECT_EQ(LookInLabel().toStdString(), "Look in:");
    EXPECT_EQ(CancelButtonText().toStdString(), "Cancel");
  }
}

TEST_F(ToolkitTranslation, AnUnreadableFileLeavesQtInEnglish) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile bad(QDir(dir.path()).filePath("qtbase_nl.qm"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a translation file");
  bad.close();
  EXPECT_FALSE(forms::InstallToolkitTranslation(dir.path()));
  EXPECT_EQ(LookInLabel().toStdString(), "Look in:");
}

}  // namespace
