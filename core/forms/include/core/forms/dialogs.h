// The common dialogs: open file, save file, colour, font and folder, over the
// toolkit's own dialogs, with the program's defaults. Texts are UTF-8; paths
// given with "\" or a drive letter are accepted. A dialog that cannot be
// shown gives its cancel result.
//
// Tests and unattended runs install an answerer: every dialog then asks it
// instead of opening a window, so nothing waits for a user. Without a
// display (offscreen platform) a dialog that nobody answers is cancelled.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFileDialog;
class QWidget;
namespace forms {
class PrinterObject;
}

// The custom colours of the colour dialog, kept until the program ends.
// While entry 1 is 0 the table is filled with sixteen greys.
extern std::array<int32_t, 17> gCustomColors;  // used from index 1

// Filters: a description and a pattern; several entries may be joined with
// NUL characters ("Pictures\0*.bmp\0All\0*.*") in the pattern argument.
std::string ShowOpenFileDialog(QWidget* owner, const std::string& startPath,
                               const std::string& filterDescription,
                               const std::string& filterPattern, const std::string& title,
                               const std::string& defaultExtension);
// The start path is the proposed file; after a choice the current folder
// becomes the chosen file's folder. A name typed without an extension takes
// that of the type chosen in the filter list (the default extension while
// the chosen type names none, as "*.*" does); the overwrite question names
// that file.
std::string ShowSaveFileDialog(QWidget* owner, const std::string& startPath,
                               const std::string& filterDescription,
                               const std::string& filterPattern, const std::string& title,
                               const std::string& defaultExtension);
// When the printer's current device is the PDF printer, asks with the save
// dialog for the file the job goes to (proposing `proposedFile`) and hands
// it to the printer. False when the user cancelled: nothing is to be printed.
// Other printers need no file: true at once.
bool ChoosePrinterFile(QWidget* owner, forms::PrinterObject& printer, const std::string& proposedFile);
// The chosen RGB colour (red in the low byte), or the current one on cancel.
int32_t ShowColorDialog(QWidget* owner, int32_t currentColor);
// Edits gDrawFontName, gDrawFontSize, gDrawFontBold, gDrawFontItalic.
void ShowFontDialog(QWidget* owner);
// The chosen folder, or "" on cancel; the start folder is preselected when
// it exists.
std::string BrowseForFolder(QWidget* owner, const std::string& title, int32_t flags,
                            const std::string& startFolder);

namespace commondlg {

enum class Kind { Open, Save, Color, Font, Folder };

// What a dialog was asked to show.
struct Request {
  Kind kind = Kind::Open;
  std::string title;
  std::string folder;         // initial folder ("" = none)
  std::string proposedName;   // file name in the name box
  std::vector<std::pair<std::string, std::string>> filters;
  std::string defaultExtension;
  int32_t color = 0;          // colour dialog: the current colour
  std::string fontName;       // font dialog: the font shown
  int fontHeight = 0;         // logical height (negative: character height)
  bool fontBold = false;
  bool fontItalic = false;
};

// What the user answered; nullopt = cancel.
struct Answer {
  std::string path;           // file or folder
  int32_t color = 0;
  std::string fontName;
  int fontHeight = 0;
  int fontWeight = 400;
  bool fontItalic = false;
  // Last, so that answers written as {path, colour} keep their meaning.
  int filterIndex = -1;       // save: the type chosen (index into Request::filters); -1 none
};

struct DialogSeams {
  // Answers a dialog instead of the user (tests, batch runs); nullopt is
  // Cancel. Default (empty): the dialog is shown.
  std::function<std::optional<Answer>(const Request&)> answer;
};
// Installs a set and returns the one it replaces.
DialogSeams SetDialogSeams(DialogSeams seams);
// The installed set.
const DialogSeams& CurrentDialogSeams();

// Steps with their inputs passed in.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& description,
                                                             const std::string& pattern);
// MulDiv as the system computes it: a * b / c rounded to the nearest, halves
// away from zero.
int MulDiv(int a, int b, int c);
int FontHeightFromPoints(int points, int pixelsPerInch);
int PointsFromFontHeight(int height, int pixelsPerInch);
// The request of the open dialog for a start path.
Request OpenRequest(const std::string& startPath);

// The extension a save dialog gives a name typed without one when the user
// chose the type with `pattern`: that of its first "*.ext" ("*.tif" or
// "*.bmp;*.dib" give "tif", "bmp"); `fallback` when it names none ("*.*").
std::string ExtensionOfFilter(const std::string& pattern, const std::string& fallback);
// `path` with "." + `extension` added when its file name has no dot
// ("d/interf" -> "d/interf.tif"); as it is otherwise or when there is no
// extension to add.
std::string WithExtension(const std::string& path, const std::string& extension);
// The file a save request's answer names: the answered path, with the
// extension of the type the answer chose when the name has none.
std::string AnsweredSaveFile(const Request& r, const Answer& a);
// Sets up the toolkit's save dialog for a request (the start path is the
// proposed file): filters, folder, name, the overwrite question, and a
// default extension that follows the type the user chooses.
void PrepareSaveDialog(QFileDialog& dlg, const Request& r, const std::string& startPath);
// The file an accepted save dialog names: the chosen file, with the
// extension of the chosen type when its name has none.
std::string ChosenSaveFile(const QFileDialog& dlg, const Request& r);

}  // namespace commondlg
