/*
 * Draws object, label and cities files onto picture windows and gathers the records they skip into
 * notices for the status line. Notices keeps distinct texts. Note shows them at once when no task
 * runs; otherwise ShowObjectNotices, called after EndTask, joins them and clears the list.
 * DrawObjectMenu and ImportObjectMenu are menu actions that begin a task, draw through the render
 * functions and offer the result with ChooseOutputPicture. InstallObjectOverlays plugs
 * DrawObjectFiles and DrawCitiesFile into the map-drawing hooks.
 */
#include "render/forms/objectoverlays.h"

#include <algorithm>
#include <vector>

#include "core/forms/dialogs.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/forms.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/passover.h"
#include "render/forms/mapdraw.h"
#include "render/mapdraw.h"
#include "render/objects.h"

namespace {

template <class F>
bool Try(F&& f) {
  return ksv::PassOver("map objects", f);
}

// The lines to name on the status line, one text per file.
std::vector<std::string>& Notices() {
  // One list shared by every caller; Note drops duplicate texts.
  static std::vector<std::string> notes;
  return notes;
}

void Note(const std::string& text) {
  std::vector<std::string>& n = Notices();
  if (std::find(n.begin(), n.end(), text) == n.end()) n.push_back(text);
  // Outside a task nothing overwrites the status line: show it now.
  if (gBusy == 0) ShowObjectNotices();
}

void Note(const render::SkippedRecord& s) { Note(render::SkippedRecordText(s)); }

bool Is2DPicture(const frmPic* w) { return w && w->Pictype > 0 && w->Pictype < 3; }

}  // namespace

void ShowObjectNotices() {
  std::vector<std::string>& n = Notices();
  if (n.empty()) return;
  std::string text;
  // Texts are joined with "; ": ["a", "b"] gives "a; b".
  for (const std::string& s : n) text += (text.empty() ? "" : "; ") + s;
  n.clear();
  SetStatus(text);
}

void ClearObjectNotices() { Notices().clear(); }

int32_t DrawObjectFiles(frmPic& window, const std::string& pattern, int16_t mode, bool showPositions,
                        const std::string& shownAs) {
  render::ObjectDrawResult r;
  // When the drawing throws, 0 files are reported and no notices are added.
  if (!Try([&] {
        r = render::DrawObjects(window, pattern, mode == 1, showPositions, render::ObjectInputsFromGlobals());
      }))
    return 0;
  for (render::SkippedRecord& s : r.skipped) {
    // shownAs replaces the file name in each skipped record.
    if (!shownAs.empty()) s.file = shownAs;
    Note(s);
  }
  return r.filesDrawn;
}

bool DrawCitiesFile(frmPic& window, const std::string& path) {
  bool found = false;
  Try([&] {
    bool own = false;
    const std::string file = render::ResolveLabelPath(path, appdirs::ProgramFolder(), own);
    // The result is whether the resolved file exists, even when the drawing then fails.
    found = FileExists(file);
    if (const auto s = render::DrawLabelFile(window, file, own, render::LabelStyleFromGlobals())) Note(*s);
  });
  return found;
}

void ImportObjectFile(frmPic& window, const std::string& path) {
  forms::FormRef<frmPic> ref(&window);
  gPic = &window;
  ClearObjectNotices();
  BeginTask(kTaskDraw2D);
  render::ImportResult r;
  // ran is false when the window has closed or the import threw.
  const bool ran = ref && Try([&] { r = render::ImportObjectText(window, path, render::ImportTextFont()); });
  // These texts are pushed directly, so they skip Note's duplicate check and appear through
  // ShowObjectNotices after EndTask.
  if (r.blankLine > 0) Notices().push_back(render::BlankLineText(path, r.blankLine));
  if (r.skipped) Notices().push_back(render::SkippedRecordText(*r.skipped));
  if (ran && r.opened && ref) Try([&] { ChooseOutputPicture(window.Picture1, "objects"); });
  EndTask();
  ShowObjectNotices();
}

void DrawObjectMenu(forms::Form* active, int index) {
  frmPic* w = AsPicture(active);
  bool ok = false;
  // World-map pictures and pictures that are not 2D are refused before any task begins.
  Try([&] { ok = w && GetCaptionU(w) != gWorldMapTitle && Is2DPicture(w); });
  if (!ok) return;
  forms::FormRef<frmPic> ref(w);
  ClearObjectNotices();
  BeginTask(kTaskDraw2D);
  // Index 1 draws the polygon passes (mode 1), 2 the line passes (mode 0), 3 the labels, 4 the
  // cities, and 5 all of them.
  const bool polygons = index == 1 || index == 5, lines = index == 2 || index == 5;
  int32_t drawn = 0;
  for (const render::ObjectPass& pass : render::MapObjectPasses()) {
    if (!ref) break;
    if ((pass.mode == 1 && polygons) || (pass.mode == 0 && lines))
      Try([&] { drawn += DrawObjectFiles(*w, pass.pattern, pass.mode, false); });
  }
  if (ref && (index == 3 || index == 5)) {
    gProgressMax = 100;
    Try([] { SetProgress(99); });
    Try([&] { drawn += DrawObjectFiles(*w, render::kLabelFilePattern, 0, false); });
  }
  if (ref && (index == 4 || index == 5)) {
    gProgressMax = 100;
    Try([] { SetProgress(99); });
    // The cities count as one drawn file when the file exists.
    Try([&] { drawn += DrawCitiesFile(*w, render::kCitiesFile) ? 1 : 0; });
  }
  // Nothing drawn is nothing to keep: no question, the user is told why.
  const bool stopped = gBusy < 1;
  if (ref && drawn > 0) Try([&] { ChooseOutputPicture(w->Picture1, Translate("Objecten")); });
  EndTask();
  ShowObjectNotices();
  if (ref && drawn == 0 && !stopped) MsgBoxU(Translate(kNoObjectFileText), vbExclamation);
}

void ImportObjectMenu(forms::Form* active) {
  std::string path;
  Try([&] {
    // The dialog is owned by the first form, when there is one.
    forms::Form* owner = forms::Forms().empty() ? nullptr : forms::Forms().front();
    path = ShowOpenFileDialog(owner ? owner->Window() : nullptr, "", Translate("Objectbestand in text (TXT)"),
                              "*.txt", Translate("Importeer objectbestand"), "TXT");
  });
  // An empty path, from a cancel or a failed dialog, does nothing.
  if (path.empty()) return;
  frmPic* w = AsPicture(active);
  if (w) ImportObjectFile(*w, path);
}

void InstallObjectOverlays() {
  MapDrawingSeams s = CurrentMapDrawingSeams();
  s.drawObjects = [](frmPic& w, const std::string& pattern, int16_t mode, bool showPositions) {
    DrawObjectFiles(w, pattern, mode, showPositions);
  };
  s.drawCitiesFile = [](frmPic& w, const std::string& path) { DrawCitiesFile(w, path); };
  SetMapDrawingSeams(std::move(s));
}
