/*
 * Manages the picture child windows: finding them, opening a file into one, laying it out with
 * scroll bars, saving the picture with its companion files, deciding what becomes of a drawn
 * result, and showing the cursor position and navigating across all windows. Shared state lives in
 * globals: gPic is the window that output goes to, gCursorLon and gCursorLat hold the last cursor
 * position, and gNoKeepQuestion and gPicWindowState carry choices between calls. Main-window
 * services (read-out caption, dialogs, active child, 3-D placement) come from gSeams and fall back
 * to built-in behaviour when a member is unset. Message boxes and DoEvents let other events run,
 * so a window may close mid-operation; StillOpen and FormRef checks after each of them stop
 * further work on it.
 */
#include "picture/forms/picwindows.h"

#include <QApplication>
#include <QColor>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "FreeImage.h"
#include "core/forms/pictures.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/postext.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "picture/companions.h"
#include "picture/forms/frmKeep.h"
#include "picture/forms/frmPic.h"
#include "picture/outputchoice.h"
#include "picture/windowfit.h"
#include "platform/appdirs.h"
#include "platform/paths.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/pointreaders.h"
#include "platform/strings.h"
#include "platform/codepage.h"
#include "platform/passover.h"

// The window that new output and NewPicWindowLike results go to.
frmPic* gPic = nullptr;
// The window state of the last window laid out while not minimised; ActivateMapWindow gives it to
// the window it activates.
int16_t gPicWindowState = 0;
bool gNoKeepQuestion = false;
// gCursorLon is stored folded into -180..180 by ShowCursorInfo.
float gCursorLon = 0, gCursorLat = 0;
// The map cell under the cursor, updated only while the cursor is on the map.
int32_t gCursorX = 0, gCursorY = 0;

namespace {

PictureFormsSeams gSeams;
std::string gReadout;  // the read-out line without a main window
// Numbers the names of new pictures; never reset, so each new picture gets a higher number.
int16_t gNewPictureCount = 0;
// The 1-based index, in PictureWindows order, of the window last activated by key; the base for
// next and previous.
int16_t gActivatedNumber = 0;

template <class F>
void Try(F&& f) {
  ksv::PassOver("picture windows", f);
}

// All pixel and scroll values in this file are rounded through vb::CLng.
int32_t Round(double v) { return vb::CLng(v); }

// A path as the open windows are compared: blanks and tabs off, lower case.
std::string PathKey(std::string_view s) { return cp::Lower(str::TrimAny(s, " \t")); }

// Null when the seams give no main window.
forms::Form* MainWindow() { return gSeams.mainWindow ? gSeams.mainWindow() : nullptr; }

// The read-out lives in the main window's caption through the seams, otherwise in gReadout.
std::string Readout() { return gSeams.readoutCaption ? gSeams.readoutCaption() : gReadout; }
void SetReadout(const std::string& text) {
  if (gSeams.setReadoutCaption) gSeams.setReadoutCaption(text);
  else gReadout = text;
}

// Hides the cursor lines and the cursor shape of one window.
void HideCursor(frmPic& w) {
  for (forms::Control* c : std::initializer_list<forms::Control*>{&w.Line1, &w.Line2, &w.Line3, &w.Line5, &w.Shape2})
    c->SetVisible(false);
}

// A window reference held across a dialog or an event pump may have been
// closed meanwhile: true while the window is still loaded.
bool StillOpen(const frmPic* w) {
  if (!w) return false;
  // The pointer is only dereferenced once it is found among the live forms.
  for (forms::Form* f : forms::Forms())
    if (f == w) return w->IsLoaded();
  return false;
}

// Gives Picture1 the focus once the main window has settled which child is
// active, and only when that is this window: a layout runs also while the
// main window switches its children (a maximised window is restored as
// another one opens), and a focus given then would take the activation back
// from the window being opened.
void FocusPictureWhenActive(frmPic& w) {
  // Deferred with a zero timer so it runs after the current events; the FormRef yields null if the
  // window closed meanwhile.
  QTimer::singleShot(0, qApp, [ref = forms::FormRef<frmPic>(&w)] {
    frmPic* p = ref.get();
    if (!p || !p->IsLoaded() || ActiveChildWindow() != p || !p->Picture1.Visible()) return;
    p->Picture1.SetFocus();
  });
}

void ShowPngOptions() {
  if (gSeams.showPngOptions) gSeams.showPngOptions();
  else forms::New<frmPng>()->Show(forms::vbModal, MainWindow());
}

}  // namespace

// Hooks for the forms library: each acts only when the form is a picture window; windowBitmap
// gives the parent window's dib or null.
PictureWindowSeams PicWindowSeams() {
  PictureWindowSeams h;
  h.picSet = [](forms::Form& f) {
    if (frmPic* p = AsPicture(&f)) p->PicSet();
  };
  h.picNew = [](forms::Form& f) {
    if (frmPic* p = AsPicture(&f)) p->PicNew();
  };
  h.picCls = [](forms::Form& f) {
    if (frmPic* p = AsPicture(&f)) p->PicCls();
  };
  h.windowBitmap = [](forms::PictureBox& box) -> FIBITMAP* {
    frmPic* p = AsPicture(&box.Parent());
    return p ? p->dib : nullptr;
  };
  return h;
}

// Returns the previous seams, so a caller can restore them.
PictureFormsSeams SetPictureFormsSeams(PictureFormsSeams seams) {
  PictureFormsSeams old = std::move(gSeams);
  gSeams = std::move(seams);
  return old;
}
const PictureFormsSeams& CurrentPictureFormsSeams() { return gSeams; }

frmPic* AsPicture(forms::Form* form) {
  // The name is checked first, so only forms named "frmPic" are cast.
  if (!form || form->Name() != "frmPic") return nullptr;
  return dynamic_cast<frmPic*>(form);
}

forms::Form* ActiveChildWindow() {
  return gSeams.activeChild ? gSeams.activeChild() : forms::Screen::ActiveForm();
}

// The screen rectangle of the visible part of the active window's picture box; an empty rectangle
// when there is no visible picture window.
QRect ShownPictureArea() {
  frmPic* w = AsPicture(ActiveChildWindow());
  if (!w || !w->IsLoaded() || !w->Visible() || !w->Picture1.Visible()) return {};
  QWidget* box = w->Picture1.Widget();
  if (!box || !box->isVisible()) return {};
  // What the window's frame, the scroll bars and the main window leave of it.
  const QRect shown = box->visibleRegion().boundingRect();
  if (shown.isEmpty()) return {};
  return {box->mapToGlobal(shown.topLeft()), shown.size()};
}

// A window whose Source begins with "stereo", in any case; a shorter Source simply fails to match.
bool IsStereoPicture(const frmPic& w) { return cp::Lower(w.Source.substr(0, 6)) == "stereo"; }

// In forms::Forms() order; that order is the numbering ActivateMapWindow uses.
std::vector<frmPic*> PictureWindows() {
  std::vector<frmPic*> out;
  for (forms::Form* f : forms::Forms())
    if (frmPic* p = AsPicture(f)) out.push_back(p);
  return out;
}

// --- Layout ------------------------------------------------------------------

namespace {
// A window that shows its picture for the first time, in the normal state,
// takes the picture's size (its frame and the scroll bars it needs added) as
// far as the main window's client area allows, and stays inside that area.
void SizeToPicture(frmPic& w) {
  const double tx = forms::Screen::TwipsPerPixelX(), ty = forms::Screen::TwipsPerPixelY();
  // The area defaults to the whole screen in pixels; the seam narrows it to the main window's
  // client area.
  int32_t areaW = Round(forms::Screen::Width() / tx), areaH = Round(forms::Screen::Height() / ty);
  if (gSeams.mainInnerSize) gSeams.mainInnerSize(areaW, areaH);
  if (areaW < 1 || areaH < 1) return;
  // The frame is the window's outer size in pixels minus its client area.
  const double frameW = w.Width() / tx - w.ScaleWidth(), frameH = w.Height() / ty - w.ScaleHeight();
  const picture::PicWindowSize fit =
      picture::FitPicWindow(areaW, areaH, Round(frameW), Round(frameH), Round(w.Picture1.Width()),
                            Round(w.Picture1.Height()), Round(w.VScroll1.Width()), Round(w.HScroll1.Height()));
  const double width = fit.width, height = fit.height;
  // Clamped into the area: with areaW 1000, width 600 and left 700, left becomes 400; a window
  // wider than the area is placed at 0.
  const double left = std::max(0.0, std::min(w.Left() / tx, areaW - width));
  const double top = std::max(0.0, std::min(w.Top() / ty, areaH - height));
  w.Move(left * tx, top * ty, width * tx, height * ty);
}
}  // namespace

void LayoutPicWindow(frmPic& w) {
  // Raising a scroll bar can make the window system report a state change of
  // the child window, whose resize lays it out again: one layout at a time.
  static std::set<const frmPic*> laying;
  // A window already being laid out returns at once; Done removes it again on every exit,
  // including returns and exceptions.
  if (!laying.insert(&w).second) return;
  struct Done {
    const frmPic* w;
    ~Done() { laying.erase(w); }
  } done{&w};
  try {
    // A minimised window is neither laid out nor recorded in gPicWindowState.
    if (w.WindowState() == forms::vbMinimized) return;
    gPicWindowState = static_cast<int16_t>(w.WindowState());
    if (w.ScaleMode() != forms::vbPixels) w.SetScaleMode(forms::vbPixels);
    const bool onScreen = w.Window() && w.Window()->isVisible();
    // Sized to its picture once per window, and only with a bitmap, on screen and in the normal
    // state.
    if (!w.mSizedToPicture && w.dib && onScreen && w.WindowState() == forms::vbNormal) {
      w.mSizedToPicture = true;
      SizeToPicture(w);
    }
    double availW = w.ScaleWidth(), availH = w.ScaleHeight();
    double shownW = w.Picture1.Width(), shownH = w.Picture1.Height();
    bool hBar = false, vBar = false;
    // Each bar takes room from the other axis, so one bar can call for the other: client 500 by
    // 400, picture 490 by 600 and bars 17 thick give a vertical bar (available width 483), then a
    // horizontal bar (available height 383), so 483 by 383 is shown. Each bar is added at most
    // once, so the loop ends.
    while (availW < shownW || availH < shownH) {
      if (availW < shownW) {
        shownW = availW;
        if (!hBar) {
          hBar = true;
          availH -= w.HScroll1.Height();
        }
      }
      if (availH < shownH) {
        shownH = availH;
        if (!vBar) {
          vBar = true;
          availW -= w.VScroll1.Width();
        }
      }
    }
    // An axis without a bar centres the picture in the spare room, rounded down.
    if (!hBar) w.Picture1.SetLeft(std::floor((availW - shownW) / 2));
    if (!vBar) w.Picture1.SetTop(std::floor((availH - shownH) / 2));
    const bool haveDib = w.dib != nullptr;
    if (vBar) {
      // The bar spans the shown height at the right edge, and its maximum is the part of the
      // picture that does not fit.
      w.VScroll1.Move(w.ScaleWidth() - w.VScroll1.Width(), 0, w.VScroll1.Width(), shownH);
      w.VScroll1.SetLargeChange(10);
      w.VScroll1.SetMin(0);
      w.VScroll1.SetMax(Round(w.Picture1.Height() - shownH));
      // A new range may have moved the value without a change event (a
      // smaller picture, a larger window): the picture follows the bar.
      w.Picture1.SetTop(-w.VScroll1.Value());
      if (haveDib) {
        w.VScroll1.SetVisible(true);
        w.VScroll1.ZOrder(0);
      }
    } else {
      w.VScroll1.SetVisible(false);
    }
    if (hBar) {
      // The horizontal bar spans the shown width along the bottom edge.
      w.HScroll1.Move(0, w.ScaleHeight() - w.HScroll1.Height(), shownW, w.HScroll1.Height());
      w.HScroll1.SetLargeChange(10);
      w.HScroll1.SetMin(0);
      w.HScroll1.SetMax(Round(w.Picture1.Width() - shownW));
      w.Picture1.SetLeft(-w.HScroll1.Value());
      if (haveDib) {
        w.HScroll1.SetVisible(true);
        w.HScroll1.ZOrder(0);
      }
    } else {
      w.HScroll1.SetVisible(false);
    }
    if (hBar && vBar) {
      // With both bars, Picture2 fills the corner square between them; a maximised window gets no
      // grip image, any other one gets the seam's size grip once.
      w.Picture2.Move(shownW, shownH, w.VScroll1.Width(), w.HScroll1.Height());
      if (haveDib) {
        w.Picture2.SetVisible(true);
        w.Picture2.ZOrder(0);
      }
      if (w.WindowState() == forms::vbMaximized) w.Picture2.SetPicture(QImage());
      else if (w.Picture2.Picture().isNull() && gSeams.sizeGrip) w.Picture2.SetPicture(gSeams.sizeGrip());
    } else {
      w.Picture2.SetVisible(false);
    }
    // Focus is given later, and only if the window is then the active child.
    if (w.Picture1.Visible()) FocusPictureWhenActive(w);
    if (gUnicodeMode && gSeams.refreshMainCaption) gSeams.refreshMainCaption(w);
  } catch (...) {
    // Any failure is reported; the guard entry is still released by Done.
    ksv::ReportPassedOver("picwindows: LayoutPicWindow");
  }
}

// --- Opening -----------------------------------------------------------------

frmPic* OpenPicWindow(const std::string& pathIn, int16_t type, bool hidden) {
  std::string path = pathIn;
  bool isNew = false;
  if (!path.empty()) {
    // One quote is stripped at each end, then blanks and tabs.
    if (!path.empty() && path.back() == '"') path.pop_back();
    if (!path.empty() && path.front() == '"') path.erase(0, 1);
    path = str::TrimAny(path, " \t");
    // A missing file is looked for beside gNetFile, then in the program folder; with a type of
    // zero or more and no file found, nothing opens, while a negative type keeps the bare file
    // name.
    if (!FileExists(path)) {
      const std::string inNet = PathOf(gNetFile) + FileNameOf(path);
      const std::string inProgram = appdirs::ProgramFolder() + "/" + FileNameOf(path);
      if (FileExists(inNet)) path = inNet;
      else if (FileExists(inProgram)) path = inProgram;
      else if (type >= 0) return nullptr;
      else path = FileNameOf(path);
    }
    // The window shows and keeps the name as the file system spells it; the
    // open windows are compared without regard to case.
    path = paths::SpelledAsOnDisk(path);
  }
  // The busy pointer is set here and reset on each return below.
  forms::Screen::SetMousePointer(11);
  frmPic* w = nullptr;
  bool madeHere = false;
  // Shows the caller's path with the failure text; when no window was obtained the function
  // returns null.
  auto fail = [&](const std::exception& e) { MsgBoxU(pathIn + "\n" + e.what(), vbCritical); };
  try {
    if (!path.empty()) {
      // A window already showing the same path, compared by PathKey, is reused; the world map
      // window never matches.
      for (frmPic* p : PictureWindows()) {
        if (GetCaptionU(p) == gWorldMapTitle) continue;
        if (PathKey(p->filename) == PathKey(path)) {
          w = p;
          break;
        }
      }
    } else {
      // An empty path makes a new picture named from the counter and the PicExt setting, which
      // defaults to "bmp".
      ++gNewPictureCount;
      const std::string ext = GetSettingValue("PicExt", "bmp");
      path = Translate("Afbeelding") + std::to_string(gNewPictureCount) + "." + ext;
      isNew = true;
    }
    if (!w) {
      w = forms::New<frmPic>();
      w->Load();
      w->Source = Translate("Gebruikers afbeelding");
      madeHere = true;
    }
    w->Pictype = type;
    w->filename = path;
    SetCaptionU(static_cast<forms::Form*>(w), "..\\" + FileNameOf(path));
  } catch (const std::exception& e) {
    fail(e);
  }
  if (!w) {
    forms::Screen::SetMousePointer(0);
    return nullptr;
  }
  // Only a given, existing file with a type of zero or more is read; a path that trims to nothing
  // counts as new.
  const bool loadFile = !pathIn.empty() && type >= 0 && !isNew;
  picture::PicGeoRecord rec;
  rec.geo.Pictype = w->Pictype;
  std::string damagedGeoReference;
  try {
    if (loadFile) {
      const std::string refused = w->PicLoad(path);
      if (!refused.empty()) {
        // A file that is no picture the program can hold opens nothing (a
        // window that already showed it stays, without its picture).
        forms::Screen::SetMousePointer(0);
        MsgBoxU(refused, vbExclamation);
        if (madeHere && StillOpen(w)) w->Unload();
        return nullptr;
      }
      // A type of 2 is reset to 0 before the geo-reference decides the type.
      if (w->Pictype == 2) w->Pictype = 0;
      // A read companion gives the record and the type; any other status keeps the default record
      // with the window's type.
      const picture::GeoReferenceRead geo = picture::ReadGeoReference(path);
      if (geo.status == picture::GeoReferenceStatus::Read) {
        rec = geo.record;
        w->Pictype = rec.geo.Pictype;
      } else if (geo.status == picture::GeoReferenceStatus::Damaged) {
        // A damaged companion gives no geo-reference, never a wrong one.
        rec = geo.record;
        w->Pictype = 0;
        damagedGeoReference = geo.message;
      }
    } else {
      w->PicLoad("");
    }
  } catch (const std::exception& e) {
    fail(e);
  }
  // New windows, opened with a negative type, end up with type 1.
  if (w->Pictype < 0) w->Pictype = 1;
  w->ApplyRecord(rec);
  if (!rec.Source.empty()) w->Source = rec.Source;
  // Laid out before showing, then again once shown, because SizeToPicture only acts on a window
  // that is on screen.
  LayoutPicWindow(*w);
  // A picture file opens at its top-left corner; a new picture in the middle.
  if (!hidden) {
    if (loadFile) w->PicTopLeft();
    else w->PicCentre();
    // Events pumped here may close the window before it is shown.
    forms::DoEvents();
    if (!StillOpen(w)) {
      forms::Screen::SetMousePointer(0);
      return nullptr;
    }
    w->Show();
    LayoutPicWindow(*w);  // shown now: it takes its picture's size
    if (loadFile) w->PicTopLeft();
  } else {
    // A hidden window stays loaded but is neither shown nor positioned.
    w->SetVisible(false);
  }
  std::string refusedSignalGrid;
  if (loadFile) {
    // The signal grid companion shares the picture's companion base name.
    const picture::SigLoadResult r = w->SigLoadPic(picture::CompanionBase(path) + "sig");
    // A damaged signal grid is passed over: the picture opens without
    // read-out, and the user is told which file and why, whole.
    if (r.status == picture::SigLoad::Damaged) refusedSignalGrid = r.error;
  }
  // Each refused companion is said in a message box while the picture window
  // is up; the window may be closed meanwhile.
  forms::FormRef<frmPic> ref(w);
  // Shows the text and tells whether the window survived the message box; when it did not, the
  // function returns null.
  const auto say = [&](const std::string& text) {
    MsgBoxU(text, vbExclamation);
    return ref.Loaded();
  };
  if (!damagedGeoReference.empty() &&
      !say(Translate("Beschadigde geo-referentie: ") + damagedGeoReference + "\n" +
           Translate("De afbeelding wordt geopend zonder geo-referentie."))) {
    forms::Screen::SetMousePointer(0);
    return nullptr;
  }
  if (!refusedSignalGrid.empty()) {
    SetStatus(refusedSignalGrid);
    if (!say(refusedSignalGrid)) {
      forms::Screen::SetMousePointer(0);
      return nullptr;
    }
  }
  // PicIsNew is cleared here for new pictures.
  if (isNew) w->PicIsNew = false;
  forms::Screen::SetMousePointer(0);
  return w;
}

// --- Saving ------------------------------------------------------------------

PicSaveResult SavePicWindow(frmPic& w, const std::string& path, bool quiet) {
  PicSaveResult result;
  // Each error is collected, and shown in a box unless quiet.
  auto failed = [&](const std::string& text) {
    result.errors.push_back(text);
    if (!quiet) MsgBoxU(text, vbCritical);
  };
  // A window without a bitmap gets one before anything is written.
  if (!w.dib) Try([&] { w.PicSet(); });
  const std::string name = FileNameOf(path);
  const std::string savedText = name + Translate(" werd opgeslagen");
  // The extension comes from the last four characters: "a.tiff" gives "tiff", "a.png" gives ".png"
  // and then "png".
  std::string ext = cp::Lower(path.size() >= 4 ? path.substr(path.size() - 4) : path);
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  // A ".dat" path writes only the companions, never a picture.
  const bool datOnly = ext == "dat";
  if (!datOnly) {
    // An interactive save in one of these formats shows the PNG options first; the window may be
    // closed meanwhile.
    if (!quiet && (ext == "png" || ext == "gif" || ext == "tif" || ext == "tiff"))
      Try([] { ShowPngOptions(); });
    if (!StillOpen(&w)) {
      result.errors.push_back(PictureNotRecognisedText(path));
      return result;
    }
    forms::Screen::SetMousePointer(11);
    bool fromBox = quiet;
    bool written = false;
    int writeError = 0;
    Try([&] { written = SavePictureFile(w.Picture1, path, fromBox, &writeError); });
    forms::Screen::SetMousePointer(0);
    // A nonzero write error means the file could not be written; no error with nothing written
    // means the format was not recognised.
    if (!written && writeError != 0) {
      // Made but not written (a full disk, a read-only file): the old
      // picture stays, and so do the companions that describe it; the
      // window keeps its name.
      const std::string text = paths::WriteFailedText(path, writeError);
      failed(text);
      SetStatus(text);
      return result;
    }
    if (!written) {
      const std::string text = PictureNotRecognisedText(path);
      if (quiet) {
        // Nobody to ask: the picture is reported as not written.
        result.errors.push_back(text);
        SetStatus(text);
        return result;
      }
      // The user may still keep the companions; No, or a window closed meanwhile, returns unsaved.
      if (MsgBoxU(text + "\n" + Translate("Bewaar .dat bestand in elk geval?"), vbYesNo | vbQuestion) != vbYes ||
          !StillOpen(&w))
        return result;
      SetStatus(std::string());
    } else {
      result.saved = true;
    }
  }
  // The window takes the name of a picture that was written, never of one
  // that was not.
  if (!datOnly && !quiet && result.saved) {
    SetCaptionU(static_cast<forms::Form*>(&w), "..\\" + name);
    w.filename = path;
  }
  const std::string base = picture::CompanionBase(path);
  // Ask before anything of the companion set is replaced.
  if (!quiet && FileExists(base + "dat")) {
    const bool overwrite = MsgBoxU(Translate("Overschrijven ") + base + "dat" + "?", vbYesNo | vbQuestion) == vbYes;
    if (!StillOpen(&w)) return result;
    if (!overwrite) {
      // The picture alone was written; its companions stay as they were.
      if (result.saved) {
        w.PicIsNew = false;
        SetStatus(savedText);
      }
      return result;
    }
  }
  forms::Screen::SetMousePointer(11);
  picture::CompanionSave save;
  save.picturePath = path;
  // A ".dat" save records the window's own picture name, otherwise the new name.
  save.fileName = datOnly ? FileNameOf(w.filename) : name;
  save.title = gTitle;
  save.record = w.Record();
  save.width = w.PicWidth();
  save.height = w.PicHeight();
  // The companions take the window's signal header and grid by pointer while WriteCompanions runs.
  save.sigHeader = &w.Signal().Header();
  save.sigGrid = &w.Signal().Grid();
  picture::CompanionResult companions;
  Try([&] { companions = picture::WriteCompanions(save); });
  forms::Screen::SetMousePointer(0);
  for (const std::string& e : companions.errors) failed(e);
  // Events passed while the GeoTIFF tool ran: the window may be gone.
  if (!StillOpen(&w)) return result;
  // For a ".dat" save, saved means every companion was written.
  if (datOnly) result.saved = companions.errors.empty();
  if (result.saved) w.PicIsNew = false;
  // Said saved only once everything was written.
  if (!companions.errors.empty()) SetStatus(companions.errors.front());
  else if (result.saved) SetStatus(savedText);
  return result;
}

// --- Output choice ---------------------------------------------------------------

bool ChooseOutputPicture(forms::PictureBox& surface, const std::string& noun) {
  bool result = false;
  frmPic* w = AsPicture(&surface.Parent());
  // The decision gives a question, a fixed answer, or neither; with neither, nothing changes and
  // the result is false.
  const picture::KeepDecision d = picture::DecideKeep(gBusy, gNoKeepQuestion);
  if (d.ask || d.answer) {
    // gBusy is put back after the answer has been carried out.
    const int16_t busy = gBusy;
    int16_t answer = 0;
    if (d.answer) {
      answer = static_cast<int16_t>(*d.answer);
    } else {
      Try([&] {
        const std::string caption = picture::KeepCaption(noun);
        if (gSeams.askKeep) {
          gSeams.askKeep(caption);
          return;
        }
        frmKeep* k = forms::New<frmKeep>();
        k->Load();
        SetCaptionU(static_cast<forms::Form*>(k), caption);
        k->Show(forms::vbModal, MainWindow());
      });
      // The answer is read from gKeepChoice after either way of asking.
      answer = gKeepChoice;
      // The window drawn into may have been closed while the question was open.
      if (!StillOpen(w)) w = nullptr;
    }
    switch (picture::KeepAnswerOf(answer)) {
      // Commit stores the drawing into the window's picture and marks it new; the only case that
      // returns true.
      case picture::KeepAnswer::Commit:
        if (w) {
          Try([&] { w->PicSet(); });
          w->PicIsNew = true;
          result = true;
        }
        break;
      case picture::KeepAnswer::NewPicture:
        if (w) {
          // The result goes to a fresh window like w; gPic differing from w shows one was made.
          Try([&] { NewPicWindowLike(*w); });
          if (gPic && gPic != w) {
            frmPic* copy = gPic;
            Try([&] {
              copy->SetBitmap(nullptr);  // the blank picture goes before the result is copied
              copy->SetBitmap(PictureRectToFreeImage(surface, nullptr, 0, 0, 0, 0));
              // The result moves with the legends drawn on it.
              for (const picture::PicRect& r : w->LegendAreas()) copy->AddLegendArea(r);
              copy->KeepLegendAreas();
            });
            // Both windows' drawing layers are cleared, then the copy is sized and centred and
            // takes w's signal grid.
            Try([&] { w->PicCls(); });
            Try([&] { copy->PicCls(); });
            Try([&] { LayoutPicWindow(*copy); });
            Try([&] { copy->PicCentre(); });
            picture::SigGrid grid;
            if (w->GetSig(grid)) copy->SetSig(grid);
          }
        }
        break;
      // Temporary leaves the drawing as it is.
      case picture::KeepAnswer::Temporary:
        break;
      case picture::KeepAnswer::Discard:
        // Discard clears the drawing.
        if (w) Try([&] { w->PicCls(); });
        break;
    }
    gBusy = busy;
  }
  // The suppression lasts for one call only.
  gNoKeepQuestion = false;
  return result;
}

void NewPicWindowLike(frmPic& from) {
  // A blank window with type -1; it becomes gPic and takes the source, type and geo-reference of
  // from.
  frmPic* w = OpenPicWindow("", -1, false);
  if (!w) return;
  gPic = w;
  w->Source = from.Source;
  w->Pictype = from.Pictype;
  w->SetGeo(from.Geo());
  // The old bitmap goes first, then the box takes from's size and a fresh 24-bit bitmap of that
  // size.
  w->SetBitmap(nullptr);
  const int32_t width = from.PicWidth(), height = from.PicHeight();
  w->Picture1.SetWidth(width);
  w->Picture1.SetHeight(height);
  w->SetBitmap(NewBitmap24(width, height));
  LayoutPicWindow(*w);
  w->PicCentre();
  w->PicIsNew = true;
}

void PrepareOverlayPng(frmPic& from) {
  // Types 3 and above get no overlay.
  if (from.Pictype >= 3) return;
  NewPicWindowLike(from);
  if (!gPic || gPic == &from) return;
  const std::string name = picture::OverlayPngName(from.filename);
  gPic->filename = name;
  SetCaptionU(static_cast<forms::Form*>(gPic), name);
  // The PNG options are preset for an overlay before the options dialog opens.
  gPngWhiteTrans = true;
  gPngOptPalette = false;
  gPngTransparency = 255;
  Try([] { ShowPngOptions(); });
}

// --- Cursor read-out -----------------------------------------------------------------

std::string CursorReadoutText(float lon, float lat) {
  std::string text;
  float x = 0, y = 0, h = 0;
  uint8_t cls = 0;
  bool onMap = false;
  Try([&] { onMap = ElevationAt(lon, lat, x, y, h, true, cls); });
  // Off the map the text says so, and the x, y and map height parts are left out.
  if (onMap) {
    gCursorX = Round(x);
    gCursorY = Round(y);
    if (gCursorLabel & kCursorLabelXY) text = " x=" + std::to_string(gCursorX) + " y=" + std::to_string(gCursorY);
    if (gCursorLabel & kCursorLabelElevation) text += Translate(" Kaart= ") + vb::CStrSingle(h) + "m";
  } else {
    text = Translate("<Buiten de kaartlimieten>");
  }
  if ((gCursorLabel & kCursorLabelElevation) && gSrtmUse > 0) {
    Try([&] {
      float direct = 0;
      const int16_t slot = SourceElevationAt(lat, lon, direct);
      if (slot < 0) return;
      text += Translate(" Direkt=") + vb::Format(direct, "0.00m ");
      // A slot outside gSourceTypes counts as type 0, and no source name is added.
      const int16_t t = slot < static_cast<int16_t>(gSourceTypes.size()) ? gSourceTypes[slot] : 0;
      if (t == 1) text += "SRTM";
      else if (t == 2) text += "DTED";
      else if (t == 3) text += "GTOPO30";
    });
  }
  if ((gCursorLabel & kCursorLabelLandCover) && gUseLandCover) {
    Try([&] {
      text += " ";
      int32_t c = -1;
      // With elevation sources in use the land cover is looked up by position, otherwise by the
      // map cell, and only on the map.
      if (gSrtmUse > 0) c = LandCoverAt(lat, lon);
      else if (onMap && gLandCover.InBounds(gCursorX, gCursorY)) c = gLandCover(gCursorX, gCursorY);
      if (c >= 0 && c < static_cast<int32_t>(gLandCoverNames.size())) text += gLandCoverNames[c];
    });
  }
  // The prefixes are added in turn, so the line reads latitude, longitude, locator, then the rest.
  if (gCursorLabel & kCursorLabelGridRef) text = FormatLocator(lon, lat) + "  " + text;
  if (gCursorLabel & kCursorLabelLatLon) text = FormatLatDms(lat) + "  " + FormatLonDms(lon) + "  " + text;
  return text;
}

std::optional<float> CursorElevation() {
  float x = 0, y = 0, h = 0;
  uint8_t cls = 0;
  // The map is tried first, then the elevation sources when gSrtmUse is nonzero.
  if (ElevationAt(gCursorLon, gCursorLat, x, y, h, true, cls)) return h;
  if (gSrtmUse != 0 && SourceElevationAt(gCursorLat, gCursorLon, h) >= 0) return h;
  return std::nullopt;
}

std::string NoCursorElevationText() {
  // The reason names an empty memory only when there are neither sources nor a map.
  const std::string why = gSrtmUse == 0 && !GridIsMap() ? Translate("er is geen kaart in het geheugen")
                                                         : Translate("geen hoogtegegevens op die plaats");
  return Translate("De aanwijzer heeft geen grondhoogte: ") + why;
}

void ShowCursorInfo(float lon, float lat, bool scroll) {
  // Nothing is updated while busy.
  if (gBusy > 0) return;
  const std::string text = CursorReadoutText(lon, lat);
  SetReadout(text);
  if (gSeams.setDecimalPosition) gSeams.setDecimalPosition(vb::StrSingle(lat), vb::StrSingle(lon));
  gCursorLat = lat;
  // Folded into -180..180 for the stored position: 190 gives -170, 540 gives 180; the calls below
  // use the unfolded longitude.
  float folded = lon;
  while (folded > 180) folded -= 360;
  while (folded < -180) folded += 360;
  gCursorLon = folded;
  if (gSeams.updateGridWindow) Try([&] { gSeams.updateGridWindow(lon, lat); });
  forms::Form* active = ActiveChildWindow();
  // A 3-D view places the cursor at its ground height (looked up once, for
  // the first such view): without one it hides the cursor.
  std::optional<std::optional<float>> ground;
  for (frmPic* w : PictureWindows()) {
    Try([&] {
      float px = 0, py = 0;
      if (w->Pictype == 3) {
        if (!ground) ground = CursorElevation();
        if (*ground && gSeams.restore3D && gSeams.restore3D(*w, lon, lat, **ground, px, py)) {
          w->Line1.SetEnds(px, w->Picture1.ScaleTop(), px, py);
          w->Line1.SetVisible(true);
          w->Line2.SetVisible(false);
        } else {
          HideCursor(*w);
        }
        return;
      }
      if (picture::LonLatToPicXY(w->Geo(), w->PicWidth(), w->PicHeight(), lon, lat, px, py)) {
        const double top = w->Picture1.ScaleTop(), left = w->Picture1.ScaleLeft();
        w->Line1.SetEnds(px, top, px, top + w->Picture1.ScaleHeight());
        w->Line2.SetEnds(left, py, left + w->Picture1.ScaleWidth(), py);
        const bool show = !IsStereoPicture(*w);
        w->Line1.SetVisible(show);
        w->Line2.SetVisible(show);
        // Only the active, non-stereo window adds its signal value to the read-out.
        if (w == active && !IsStereoPicture(*w)) {
          const std::string sig = w->CurSig(Round(px), Round(py));
          if (!sig.empty()) SetReadout(Readout() + " S=" + sig);
        }
      } else {
        HideCursor(*w);
      }
    });
  }
  // Scrolling every window to the stored cursor, with no status text.
  if (scroll) ShowOnMap("");
}

// --- Navigation ------------------------------------------------------------------

void ScrollPictureTo(frmPic& w, float lat, float lon, bool mark) {
  float x = 0, y = 0;
  if (!picture::LonLatToPicXY(w.Geo(), w.PicWidth(), w.PicHeight(), lon, lat, x, y)) return;
  auto centre = [](forms::ScrollBar& bar, double v) {
    if (!bar.Visible()) return;
    bar.SetValue(std::max(bar.Min(), std::min(bar.Max(), Round(v))));
  };
  // The bar's length equals the shown extent, so this centres the point: x 900 with a 400-pixel
  // bar gives 700, clamped to the bar's range; an axis without a visible bar is not scrolled.
  centre(w.HScroll1, x - w.HScroll1.Width() / 2);
  centre(w.VScroll1, y - w.VScroll1.Height() / 2);
  if (mark) {
    w.Picture1.SetDrawWidth(1);
    w.Picture1.SetDrawMode(13);
    w.Picture1.SetFillStyle(1);
    // The mark is a small white circle inside a black one.
    w.Picture1.Circle(x, y, 1, forms::RGB(255, 255, 255));
    w.Picture1.Circle(x, y, 2, forms::RGB(0, 0, 0));
  }
}

void ShowOnMap(const std::string& text) {
  for (frmPic* w : PictureWindows()) {
    Try([&] { ScrollPictureTo(*w, gCursorLat, gCursorLon, false); });
    // Events pump after each window so each one repaints as it scrolls.
    forms::DoEvents();
  }
  if (!text.empty()) SetStatus(text);
}

void ActivateMapWindow(int16_t keyCode, int16_t shift) {
  const bool ctrl = (shift & forms::vbCtrlMask) != 0;
  int32_t n = 0;
  // With Ctrl, 48 selects 10, 107 or 187 the next and 109 or 189 the previous, any other code
  // counts from 48; a shift value of exactly 3 adds 10. Without modifiers 33 and 34 step back and
  // forward.
  if (ctrl && keyCode > 47) {
    if (keyCode == 48) n = 10;
    else if (keyCode == 107 || keyCode == 187) n = gActivatedNumber + 1;
    else if (keyCode == 109 || keyCode == 189) n = gActivatedNumber - 1;
    else n = keyCode - 48;
    if (shift == 3) n += 10;
  } else if (shift == 0 && keyCode == 33) {
    n = gActivatedNumber - 1;
  } else if (shift == 0 && keyCode == 34) {
    n = gActivatedNumber + 1;
  } else {
    return;
  }
  const std::vector<frmPic*> list = PictureWindows();
  // A number outside the open windows does nothing and keeps gActivatedNumber.
  if (n < 1 || n > static_cast<int32_t>(list.size())) return;
  frmPic* w = list[static_cast<size_t>(n - 1)];
  Try([&] { w->SetWindowState(gPicWindowState); });
  Try([&] { w->SetFocus(); });
  gActivatedNumber = static_cast<int16_t>(n);
}

QImage BuiltInWorldMap() {
  const std::string file = appdirs::ShippedFolder() + "/" + kWorldMapFile;
  const QImage shipped(QString::fromStdString(paths::ResolvePath(file)));
  // The shipped map is used only when its size matches exactly.
  if (shipped.width() == kWorldMapWidth && shipped.height() == kWorldMapHeight)
    return shipped.convertToFormat(QImage::Format_RGB32);
  // An installation without the picture: the extent stays, the land is gone.
  std::cerr << "world map: " << file << " is missing or not " << kWorldMapWidth << " x " << kWorldMapHeight
            << " pixels; the map shows the sea only\n";
  QImage sea(kWorldMapWidth, kWorldMapHeight, QImage::Format_RGB32);
  sea.fill(QColor(70, 110, 170));
  return sea;
}

void OpenWorldMap(bool swap) {
  // An open world map is brought forward unless swapping; with swap it is closed and the mode
  // toggles between 1 and 2, even when none was open.
  for (frmPic* w : PictureWindows()) {
    if (GetCaptionU(w) != gWorldMapTitle) continue;
    if (!swap) {
      Try([&] {
        if (w->WindowState() == forms::vbMinimized) w->SetWindowState(forms::vbNormal);
        w->SetFocus();
      });
      return;
    }
    w->Unload();
    break;
  }
  if (swap) gWorldMapMode = gWorldMapMode == 2 ? 1 : 2;
  std::string file = appdirs::ProgramFolder() + "/wmap.bmp";
  if (!FileExists(file)) file = appdirs::ProgramFolder() + "/wmap.jpg";
  const bool haveFile = FileExists(file);
  if (gSeams.enableSwapWorldMap) gSeams.enableSwapWorldMap(haveFile);
  // Mode 2 needs wmap.bmp or wmap.jpg; without either the mode falls back to 1.
  if (!haveFile) gWorldMapMode = 1;
  if (gWorldMapMode == 1) {
    frmPic* w = OpenPicWindow("", -1, false);
    if (w) {
      w->filename = gWorldMapTitle;
      SetCaptionU(static_cast<forms::Form*>(w), gWorldMapTitle);
      w->Source = gWorldMapTitle;
      // The whole world: corner longitudes -180 and 180, latitudes 90 and -90.
      w->SetGeo({1, {-180, 180, 180, -180}, {90, 90, -90, -90}});
      // The box takes the image's size while loading; PicSet then stores it and the box's own
      // picture is cleared.
      w->Picture1.SetAutoSize(true);
      w->Picture1.SetPicture(gSeams.worldMapImage ? gSeams.worldMapImage() : BuiltInWorldMap());
      w->Picture1.SetAutoSize(false);
      w->Picture1.SetVisible(true);
      w->PicSet();
      w->Picture1.SetPicture(QImage());
      w->PicCls();
      w->PicIsNew = false;
    }
  } else {
    if (frmPic* w = OpenPicWindow(file, 0, false)) SetCaptionU(static_cast<forms::Form*>(w), gWorldMapTitle);
  }
  // Redraws the cursor so the new window shows it too.
  ShowCursorInfo(gCursorLon, gCursorLat, false);
}
