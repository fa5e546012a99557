/*
 * Turns requests for open, save, colour, font and folder choices into modal Qt dialogs, or into
 * replies from an installed answerer. Each Show function first builds a Request. When DialogSeams
 * holds an answer function, that function replies and nothing is shown. Without a usable display,
 * the function returns its cancel result at once. Filters arrive as a description plus
 * NUL-separated patterns; SplitFilter pairs them and FilterList turns the pairs into Qt name
 * filters in the same order. Custom colours last across calls in gCustomColors, and font choices
 * go to the gDrawFont globals. Any exception gives the cancel result.
 */
#include "core/forms/dialogs.h"
#include "platform/passover.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QEvent>
#include <QFontDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "draw/surface.h"
#include "forms/form.h"
#include "forms/printer.h"
#include "platform/paths.h"
#include "platform/strings.h"

// Entries 1 to 16 hold the colour dialog's custom colours as red in the low byte, then green, then
// blue; entry 0 is not used here.
std::array<int32_t, 17> gCustomColors{};

namespace commondlg {

namespace {
// A function-local static, so the seams exist on first use; SetDialogSeams swaps its content.
DialogSeams& Installed() {
  static DialogSeams seams;
  return seams;
}

// Conversion goes through UTF-8; because Q reads c_str, it stops at the first NUL.
QString Q(const std::string& s) { return QString::fromUtf8(s.c_str()); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// The dialog's name filters, one per filter: "Description (*.a *.b)".
QStringList FilterList(const std::vector<std::pair<std::string, std::string>>& filters) {
  QStringList parts;
  for (const auto& [desc, pat] : filters) {
    QString p = Q(pat);
    p.replace(';', ' ');
    parts << Q(desc) + " (" + p + ")";
  }
  return parts;
}

// The QFileDialog constructor takes its filters joined by ";;".
QString FilterText(const std::vector<std::pair<std::string, std::string>>& filters) {
  return FilterList(filters).join(QStringLiteral(";;"));
}

// The extension of the type `filter` (one of the dialog's name filters) for
// a request; the request's default extension when it names none.
std::string ExtensionOfChosen(const Request& r, const QString& filter) {
  // indexOf compares whole texts, so a filter text not in the list gives -1 and the default
  // extension.
  const qsizetype i = FilterList(r.filters).indexOf(filter);
  if (i < 0) return r.defaultExtension;
  return ExtensionOfFilter(r.filters[static_cast<size_t>(i)].second, r.defaultExtension);
}

// An empty path is no folder. Errors go into ec instead of throwing, and then count as false.
bool IsFolder(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_directory(paths::ResolvePath(path), ec);
}

// Qt's own file dialog opens with narrow columns of fixed widths: sizes,
// types and dates of change come out cut ("14 Dec...:18:07"). The name takes
// the room the others leave; they are as wide as what they show, in a
// dialog large enough for all four.
void FitFileDialogColumns(QFileDialog& dlg) {
  // When the dialog has no child named "treeView", the columns are left as they are and only the
  // size changes.
  if (auto* view = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = view->header();
    // Resize modes are set only when the header has the four sections: name, size, type and date.
    if (header->count() >= 4) {
      header->setStretchLastSection(false);
      header->setSectionResizeMode(0, QHeaderView::Stretch);
      for (int i = 1; i < header->count(); ++i) header->setSectionResizeMode(i, QHeaderView::ResizeToContents);
    }
  }
  const QFontMetrics fm(dlg.font());
  // For example, an average character width of 7 and a line height of 16 give at least 770 x 480;
  // the result is then capped at nine tenths of the screen's free area.
  QSize size = dlg.size().expandedTo(QSize(fm.averageCharWidth() * 110, fm.height() * 30));
  if (const QScreen* screen = dlg.screen()) size = size.boundedTo(screen->availableSize() * 9 / 10);
  dlg.resize(size);
}

// Qt makes the widgets of its file dialog (and reads back the column widths
// it stored last time) only when the dialog is shown: the columns are fitted
// then.
class FileDialogFitter : public QObject {
 public:
  using QObject::QObject;

 protected:
  // The filter removes itself on the first Show, so later shows keep any widths the user set. It
  // returns false so the Show event still reaches the dialog.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* dlg = qobject_cast<QFileDialog*>(watched)) {
        dlg->removeEventFilter(this);
        FitFileDialogColumns(*dlg);
      }
    return false;
  }
};

// The fitter's parent is the dialog, so it is deleted together with the dialog.
void SizeFileDialog(QFileDialog& dlg) { dlg.installEventFilter(new FileDialogFitter(&dlg)); }

// Without a display (the offscreen platform) no dialog can be answered: it
// gives its cancel result at once instead of waiting.
bool CanShow() {
  if (!QApplication::instance()) return false;
  const QString p = QGuiApplication::platformName();
  return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

// 1440 / the screen's twips per pixel, the same scale the windows are
// placed by (not the display's own dots per inch, which may differ).
int PixelsPerInch() {
  // For example, 15 twips per pixel gives 96. When the rounded result is not positive, 96 is used.
  const double ppi = std::nearbyint(1440.0 / forms::Screen::TwipsPerPixelY());  // halves to even
  return ppi > 0 ? static_cast<int>(ppi) : 96;
}

// The greys are filled only while entry 1 is 0, so a black first entry brings them back. i = 1
// gives 15 in each channel (0x0F0F0F), and i = 16 gives 255 (white).
void FillGreys() {
  if (gCustomColors[1] != 0) return;
  for (int i = 1; i <= 16; ++i) {
    const int v = 16 * i - 1;
    gCustomColors[i] = v | (v << 8) | (v << 16);
  }
}
}  // namespace

// Returns the previous set, so that a caller can put it back later.
DialogSeams SetDialogSeams(DialogSeams seams) {
  return std::exchange(Installed(), std::move(seams));
}

const DialogSeams& CurrentDialogSeams() { return Installed(); }

// The description goes first, and the NUL-separated pieces of the pattern follow; the parts are
// then paired in order. For example, "Text" with "*.txt\0All\0*.*" gives (Text, *.txt) and (All,
// *.*). A pair of two empty parts ends the list, and an odd leftover part is dropped.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string& description,
                                                             const std::string& pattern) {
  std::vector<std::string> parts;
  parts.push_back(description);
  size_t pos = 0;
  while (true) {
    size_t nul = pattern.find('\0', pos);
    parts.push_back(pattern.substr(pos, nul == std::string::npos ? std::string::npos : nul - pos));
    if (nul == std::string::npos) break;
    pos = nul + 1;
  }
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) break;
    out.emplace_back(parts[i], parts[i + 1]);
  }
  return out;
}

// The product is taken in 64 bits, and halves round away from zero. For example, (10, 96, 72)
// gives 13.33, which rounds to 13, and (-3, 1, 2) gives -1.5, which rounds to -2. A divisor of 0
// gives -1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long p = static_cast<long long>(a) * b;
  const double q = static_cast<double>(p) / c;
  return static_cast<int>(q < 0 ? -std::floor(-q + 0.5) : std::floor(q + 0.5));
}

// A height is stored as a negative pixel count. For example, 10 points at 96 ppi gives -13, and
// converting -13 back gives -(-9.75 rounded to -10), which is 10.
int FontHeightFromPoints(int points, int ppi) { return -MulDiv(points, ppi, 72); }
int PointsFromFontHeight(int height, int ppi) { return -MulDiv(height, 72, ppi); }

// The start path is split into folder and name. The proposed name is kept only when the folder
// exists and the joined path is an ordinary file, so the dialog never preselects a missing file.
Request OpenRequest(const std::string& startPath) {
  Request r;
  r.kind = Kind::Open;
  r.folder = PathOf(startPath);
  r.proposedName = FileNameOf(startPath);
  if (r.folder.empty()) {
    // A current folder that was removed still opens the dialog (at no folder).
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (!ec) r.folder = cwd.string();
  }
  if (r.proposedName.empty() || !IsFolder(r.folder) ||
      !paths::IsOrdinaryFile(paths::ResolvePath(JoinPath(r.folder, r.proposedName))))
    r.proposedName.clear();
  return r;
}

// Walks the ";"-separated entries; the first "*.x" whose x has no wildcard, bracket, slash, dot or
// blank wins. For example, "*.*;*.jpg" gives "jpg", and "*.tar.gz" is passed over. The loop runs
// while pos <= size, so the last piece (or the single empty piece of an empty pattern) is examined
// before the fallback.
std::string ExtensionOfFilter(const std::string& pattern, const std::string& fallback) {
  size_t pos = 0;
  while (pos <= pattern.size()) {
    size_t end = pattern.find(';', pos);
    if (end == std::string::npos) end = pattern.size();
    const std::string one = str::Trim(pattern.substr(pos, end - pos));
    if (one.size() > 2 && one.compare(0, 2, "*.") == 0) {
      const std::string ext = one.substr(2);
      if (ext.find_first_of("*?[]/\\. ") == std::string::npos) return ext;
    }
    pos = end + 1;
  }
  return fallback;
}

// For example, "out/pic" with "png" gives "out/pic.png". "out/pic.v2" is left as is, and so is a
// path that ends in a slash, because its name is empty.
std::string WithExtension(const std::string& path, const std::string& extension) {
  if (path.empty() || extension.empty()) return path;
  const size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Any dot in the name counts, as with the toolkit's own default suffix.
  if (name.empty() || name.find('.') != std::string::npos) return path;
  return path + "." + extension;
}

// An answer whose filter index is out of range, including -1, keeps its path unchanged.
std::string AnsweredSaveFile(const Request& r, const Answer& a) {
  if (a.filterIndex < 0 || static_cast<size_t>(a.filterIndex) >= r.filters.size()) return a.path;
  return WithExtension(a.path, ExtensionOfFilter(r.filters[static_cast<size_t>(a.filterIndex)].second,
                                                 r.defaultExtension));
}

// Turning DontConfirmOverwrite off makes the dialog ask before replacing a file. The lambda holds
// its own copy of the request, so it does not depend on the caller's Request outliving the
// connection; the connection ends with the dialog.
void PrepareSaveDialog(QFileDialog& dlg, const Request& r, const std::string& startPath) {
  dlg.setWindowTitle(Q(r.title));
  dlg.setNameFilters(FilterList(r.filters));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
  SizeFileDialog(dlg);
  if (!r.defaultExtension.empty()) dlg.setDefaultSuffix(Q(r.defaultExtension));
  // The dialog adds its default suffix to a name typed without one, before
  // it asks whether to overwrite: the suffix follows the chosen type, so the
  // question and the answer name the file that will be written.
  QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, r](const QString& filter) {
    dlg.setDefaultSuffix(Q(ExtensionOfChosen(r, filter)));
  });
  if (!r.folder.empty()) dlg.setDirectory(Q(paths::ResolvePath(r.folder)));
  if (!r.proposedName.empty()) dlg.selectFile(Q(paths::ResolvePath(startPath)));
}

// The extension follows the filter selected when the dialog was accepted, and is added only when
// the chosen name has no dot.
std::string ChosenSaveFile(const QFileDialog& dlg, const Request& r) {
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return {};
  return WithExtension(S(files.first()), ExtensionOfChosen(r, dlg.selectedNameFilter()));
}

}  // namespace commondlg

using namespace commondlg;

// Returns the chosen path, or an empty string for a cancel, for no display, or for an exception. A
// path from the answerer is returned as it was given.
std::string ShowOpenFileDialog(QWidget* owner, const std::string& startPath,
                               const std::string& filterDescription,
                               const std::string& filterPattern, const std::string& title,
                               const std::string& defaultExtension) {
  try {
    Request r = OpenRequest(startPath);
    r.title = title;
    r.filters = SplitFilter(filterDescription, filterPattern);
    r.defaultExtension = defaultExtension;
    if (auto answer = Installed().answer) {
      auto a = answer(r);
      return a ? a->path : std::string();
    }
    if (!CanShow()) return {};
    QFileDialog dlg(owner, Q(title), Q(paths::ResolvePath(r.folder)), FilterText(r.filters));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::ReadOnly, false);
    SizeFileDialog(dlg);
    if (!defaultExtension.empty()) dlg.setDefaultSuffix(Q(defaultExtension));
    // OpenRequest has already cleared a name that is not an existing file.
    if (!r.proposedName.empty()) dlg.selectFile(Q(r.proposedName));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return S(dlg.selectedFiles().first());
  } catch (...) {
    return {};
  }
}

// Unlike the open dialog, folder and name are taken from the start path without checks. After any
// choice, including one from the answerer, the current directory moves to the chosen file's
// folder; a failure to change it is ignored.
std::string ShowSaveFileDialog(QWidget* owner, const std::string& startPath,
                               const std::string& filterDescription,
                               const std::string& filterPattern, const std::string& title,
                               const std::string& defaultExtension) {
  try {
    Request r;
    r.kind = Kind::Save;
    r.title = title;
    r.folder = PathOf(startPath);
    r.proposedName = FileNameOf(startPath);
    r.filters = SplitFilter(filterDescription, filterPattern);
    r.defaultExtension = defaultExtension;
    std::string chosen;
    if (auto answer = Installed().answer) {
      auto a = answer(r);
      if (!a) return {};
      chosen = AnsweredSaveFile(r, *a);
    } else {
      if (!CanShow()) return {};
      QFileDialog dlg(owner);
      PrepareSaveDialog(dlg, r, startPath);
      if (dlg.exec() != QDialog::Accepted) return {};
      chosen = ChosenSaveFile(dlg, r);
    }
    if (chosen.empty()) return {};
    const std::string folder = PathOf(chosen);
    if (!folder.empty()) {
      std::error_code ec;
      std::filesystem::current_path(paths::ResolvePath(folder), ec);
    }
    return chosen;
  } catch (...) {
    return {};
  }
}

// True without asking when the printer does not print to a PDF file. A cancelled save dialog gives
// false and leaves the printer untouched.
bool ChoosePrinterFile(QWidget* owner, forms::PrinterObject& printer, const std::string& proposedFile) {
  if (!printer.PrintsToPdfFile()) return true;
  const std::string path = ShowSaveFileDialog(owner, proposedFile, Translate("PDF-bestand (PDF)"), "*.pdf",
                                              Translate("Afdrukken naar PDF-bestand"), "pdf");
  if (path.empty()) return false;
  printer.SetDocumentFile(path);
  return true;
}

// Colours are packed with red in the low byte; for example, 0x0000FF is pure red. The custom
// colours are copied into Qt's slots 0 to 15 before the dialog and read back afterwards even on a
// cancel, so edits to them last. A cancel returns currentColor.
int32_t ShowColorDialog(QWidget* owner, int32_t currentColor) {
  try {
    FillGreys();
    Request r;
    r.kind = Kind::Color;
    r.color = currentColor;
    if (auto answer = Installed().answer) {
      auto a = answer(r);
      return a ? a->color : currentColor;
    }
    if (!CanShow()) return currentColor;
    for (int i = 1; i <= 16; ++i) {
      const int32_t c = gCustomColors[i];
      QColorDialog::setCustomColor(i - 1, QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255));
    }
    QColorDialog dlg(QColor(currentColor & 255, (currentColor >> 8) & 255, (currentColor >> 16) & 255), owner);
    const bool ok = dlg.exec() == QDialog::Accepted;
    for (int i = 1; i <= 16; ++i) {
      const QColor q = QColorDialog::customColor(i - 1);
      gCustomColors[i] = q.red() | (q.green() << 8) | (q.blue() << 16);
    }
    if (!ok) return currentColor;
    const QColor q = dlg.selectedColor();
    return q.red() | (q.green() << 8) | (q.blue() << 16);
  } catch (...) {
    return currentColor;
  }
}

// Reads the draw font from the gDrawFont globals, offers it, and writes the choice back; a cancel
// leaves the globals alone. The name is cut to 32 characters both ways. When the chosen font has
// no pixel size, it is derived from its point size. A weight above 550 counts as bold.
void ShowFontDialog(QWidget* owner) {
  try {
    const int ppi = PixelsPerInch();
    Request r;
    r.kind = Kind::Font;
    r.fontName = gDrawFontName.substr(0, 32);
    r.fontHeight = FontHeightFromPoints(gDrawFontSize, ppi);
    r.fontBold = gDrawFontBold;
    r.fontItalic = gDrawFontItalic;
    std::optional<Answer> a;
    if (auto answer = Installed().answer) {
      a = answer(r);
    } else if (CanShow()) {
      QFont f = forms::NamedQFont(r.fontName);
      f.setPixelSize(std::max(1, -r.fontHeight));
      f.setBold(r.fontBold);
      f.setItalic(r.fontItalic);
      bool ok = false;
      QFont chosen = QFontDialog::getFont(&ok, f, owner);
      if (ok) {
        Answer x;
        x.fontName = S(chosen.family());
        const int px = chosen.pixelSize() > 0 ? chosen.pixelSize()
                                              : MulDiv(chosen.pointSize(), ppi, 72);
        x.fontHeight = -px;
        x.fontWeight = chosen.weight();
        x.fontItalic = chosen.italic();
        a = x;
      }
    }
    if (!a) return;
    gDrawFontName = a->fontName.substr(0, 32);
    gDrawFontSize = static_cast<int16_t>(PointsFromFontHeight(a->fontHeight, ppi));
    gDrawFontBold = a->fontWeight > 550;
    gDrawFontItalic = a->fontItalic;
  } catch (...) {
    ksv::ReportPassedOver("dialogs: ShowFontDialog");
  }
}

// The start folder is used only when it is an existing folder. A cancelled Qt dialog gives an
// empty path.
std::string BrowseForFolder(QWidget* owner, const std::string& title, int32_t flags,
                            const std::string& startFolder) {
  try {
    Request r;
    r.kind = Kind::Folder;
    r.title = title;
    if (IsFolder(startFolder)) r.folder = startFolder;
    if (auto answer = Installed().answer) {
      auto a = answer(r);
      return a ? a->path : std::string();
    }
    if (!CanShow()) return {};
    const QString dir = QFileDialog::getExistingDirectory(
        owner, Q(title), r.folder.empty() ? QString() : Q(paths::ResolvePath(r.folder)));
    return S(dir);
  } catch (...) {
    return {};
  }
}
