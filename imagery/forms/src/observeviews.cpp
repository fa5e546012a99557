// The observation views, the flights and their playback on the windows.
#include "imagery/forms/observeviews.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "core/forms/pictures.h"
#include "core/forms/wintext.h"
#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "imagery/forms/frmAnimate.h"
#include "imagery/forms/frmObs.h"
#include "imagery/observation.h"
#include "linkforms/observeview.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/target.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("observation view", f);
}

constexpr int16_t kPlaying = 1;
constexpr int16_t kPaused = 2;
// The share of the screen a new observation window's picture takes.
constexpr double kScreenWidthShare = 0.95;
constexpr double kScreenHeightShare = 0.75;
// The fastest and slowest playback, frames per second.
constexpr double kFastestRate = 10;
constexpr double kSlowestRate = 0.1;
// The frame numbers the scroll bar starts with.
constexpr int kFirstScrollMax = 100;

// The new observation windows made since the views were installed.
int16_t gObservationPictures = 0;

// A picture box as the picture a view is drawn on.
class BoxPicture : public picture::PictureTarget {
 public:
  explicit BoxPicture(forms::PictureBox& box) : box_(box) {}
  bool PicSize(int32_t& w, int32_t& h) const override {
    w = box_.PixelWidth();
    h = box_.PixelHeight();
    return w > 0 && h > 0;
  }
  picture::PicGeo Geo() const override { return {}; }
  forms::Canvas& DrawingCanvas() override { return box_; }
  void ShowDrawing() override { box_.Refresh(); }
  void ClearDrawing() override { box_.Cls(); }
  std::optional<picture::PicRect> SelectionRect() const override { return std::nullopt; }
  void SetSignalGrid(const picture::SigHeader&, const std::vector<int16_t>&, int32_t, int32_t) override {}
  picture::OutputChoice ChooseOutput(const std::string&) override { return {true, this}; }
  // The box's contents as a 24-bit picture file.
  std::string SaveTo(const std::string& path) override {
    FIBITMAP* b = PictureRectToFreeImage(box_, nullptr, 0, 0, 0, 0);
    if (!b) return Translate("Onvoldoende geheugen");
    const PictureSaveResult saved = SaveBitmapAsPictureFile(b, path);
    FreeImage_Unload(b);
    if (saved.ok) return "";
    return saved.error.empty() ? path : saved.error;
  }
  std::string Title() const override { return ""; }
  float& LegendBrightness() override { return brightness_; }
  bool ReadPixels(PixelArray& pixels) override { return PictureToDib(box_, pixels, false); }

 protected:
  bool PutPixels(const PixelArray& pixels) override {
    int32_t rop = 0;
    return DibToPicture(box_, pixels, rop);
  }

 private:
  forms::PictureBox& box_;
  float brightness_ = 0;
};

// The picture box as the view wants it: empty, in pixels, drawings kept,
// the copy pen, thin solid lines and transparent fills.
void PrepareBox(forms::PictureBox& box) {
  Skip([&] { box.Cls(); });
  Skip([&] { box.SetAutoSize(false); });
  Skip([&] { box.SetPicture(QImage()); });
  Skip([&] { box.SetScaleMode(forms::vbPixels); });
  Skip([&] { box.SetAutoRedraw(true); });
  Skip([&] { box.SetDrawMode(forms::vbCopyPen); });
  Skip([&] { box.SetDrawWidth(1); });
  Skip([&] { box.SetDrawStyle(forms::vbSolid); });
  Skip([&] { box.SetFillStyle(forms::vbFSTransparent); });
}

std::string UnitName(int16_t unit) { return gUnits.InRange(unit) ? str::Trim(gUnits(unit).name) : ""; }

// A new picture window for the view: "Zicht<n>.<PicExt>", the observer and
// the target as its corners 1 and 2, its picture sized to the screen.
forms::PictureBox* NewObservationWindow(int16_t observer, int16_t target) {
  frmPic* made = nullptr;
  Skip([&] { made = OpenPicWindow("", -1, false); });
  forms::FormRef<frmPic> pic(made);
  if (!pic) return nullptr;
  ++gObservationPictures;
  Skip([&] {
    frmPic& w = *pic;
    const std::string name =
        Translate("Zicht") + std::to_string(gObservationPictures) + "." + GetSettingValue("PicExt", "bmp");
    w.filename = name;
    SetCaptionU(static_cast<forms::Form*>(&w), name);
    w.Pictype = 4;
    w.Source = Translate("Observatiezicht vanaf ") + UnitName(observer) + Translate(" tot ") + UnitName(target);
    w.lon1 = gUnits(observer).lon;
    w.lat1 = gUnits(observer).lat;
    w.lon2 = gUnits(target).lon;
    w.lat2 = gUnits(target).lat;
  });
  Skip([&] {
    if (!pic) return;
    frmPic& w = *pic;
    const double width = std::floor(kScreenWidthShare * (forms::Screen::Width() / forms::Screen::TwipsPerPixelX()));
    const double height =
        std::floor(kScreenHeightShare * (forms::Screen::Height() / forms::Screen::TwipsPerPixelY()));
    w.Picture1.SetWidth(w.ScaleX(width, forms::vbPixels, w.ScaleMode()));
    w.Picture1.SetHeight(w.ScaleY(height, forms::vbPixels, w.ScaleMode()));
  });
  Skip([&] {
    if (pic) LayoutPicWindow(*pic);
  });
  return pic ? &pic->Picture1 : nullptr;
}

// The picture window whose picture box this is, if any.
frmPic* PictureWindowOf(forms::PictureBox& box) {
  for (frmPic* w : PictureWindows())
    if (&w->Picture1 == &box) return w;
  return nullptr;
}

}  // namespace

void DrawObservationView(forms::PictureBox* picture, int16_t net, int16_t observer, int16_t target,
                         float angle__deg, int16_t stereo, int16_t flight) {
  imagery::ObservationInputs in;
  bool ready = false;
  Skip([&] {
    if (observer == target || !EnsureMapPicture() || !gPic) return;
    ready = imagery::ObservationInputsFor(*gPic, net, observer, target, angle__deg, stereo != 0, flight > 0, in);
  });
  if (ready && gPicBuilding) picture = NewObservationWindow(observer, target);
  if (ready && picture) {
    // The box may go with its window while the view is drawn (the window is
    // closed meanwhile): hold the window, not the box.
    forms::FormRef<forms::Form> owner(&picture->Parent());
    PrepareBox(*picture);
    BoxPicture box(*picture);
    imagery::ObservationOutcome out;
    Skip([&] { out = imagery::Run(in, box); });
    if (out.end == imagery::ObservationEnd::kFailed && !out.failure.empty())
      std::cerr << "observation view: passed over: " << out.failure << '\n';
    if (owner.Loaded()) {
      if (out.end == imagery::ObservationEnd::kDrawn)
        if (frmPic* w = PictureWindowOf(*picture)) Skip([&] { RefreshPicture(w->Picture1); });
      Skip([&] { picture->SetDrawMode(forms::vbCopyPen); });
    }
  }
  Skip([&] { DrawUnits(0, 1); });
}

void StartObservationView(float angle__deg, int16_t observer, int16_t target, int16_t net, int16_t stereo) {
  frmAnimate& f = forms::Default<frmAnimate>();
  forms::FormRef<frmAnimate> alive(&f);
  forms::Form* main = CurrentPictureFormsSeams().mainWindow ? CurrentPictureFormsSeams().mainWindow() : nullptr;
  f.Show(forms::vbModeless, main);
  std::string caption;
  Skip([&] {
    f.Command1.SetEnabled(false);
    f.HScroll1.SetEnabled(false);
    gPicBuilding = false;
    caption = GetCaptionU(static_cast<forms::Form*>(&f));
    SetCaptionU(&f.Command1, "");
  });
  DrawObservationView(&f.Picture1, net, observer, target, angle__deg, stereo, 100);
  if (!alive.Loaded() || !alive->Visible()) return;
  Skip([&] {
    f.Command1.SetEnabled(true);
    f.HScroll1.SetEnabled(true);
    SetCaptionU(static_cast<forms::Form*>(&f), caption);
  });
}

void UnloadAnimation() {
  if (forms::FindForm("frmAnimate")) forms::Default<frmAnimate>().Unload();
}

void PlayFlight(double rate) {
  // Without a flight the player would open on nothing and its button would
  // do nothing: the user is told to make one first.
  if (!imagery::FlightMade(imagery::FlightFramesFolder())) {
    MsgBoxU(Translate("Er is nog geen vlucht: maak eerst een vlucht."), vbInformation);
    return;
  }
  const double interval = 1.0 / std::min(kFastestRate, std::max(kSlowestRate, rate));
  frmAnimate& f = forms::Default<frmAnimate>();
  forms::FormRef<frmAnimate> alive(&f);
  Skip([&] {
    f.HScroll1.SetMin(1);
    f.HScroll1.SetMax(kFirstScrollMax);
    f.HScroll1.SetValue(1);
    f.HScroll1.SetLargeChange(10);
    f.HScroll1.SetSmallChange(1);
    f.Command1.SetVisible(true);
    f.HScroll1.SetVisible(true);
  });
  forms::Form* main = CurrentPictureFormsSeams().mainWindow ? CurrentPictureFormsSeams().mainWindow() : nullptr;
  f.Show(forms::vbModeless, main);
  gBusy = kPlaying;
  Skip([&] { SetCaptionU(&f.Command1, Translate("Pauze")); });
  const std::string folder = imagery::FlightFramesFolder();
  while (gBusy > 0 && alive.Loaded()) {
    const double start = Timer();
    const float deadline = static_cast<float>(start + interval);
    const int shown = f.HScroll1.Value();
    while (gBusy == kPaused && alive.Loaded() && f.HScroll1.Value() == shown) {
      DoEvents();
      SleepMs(1);
    }
    if (gBusy <= 0 || !alive.Loaded()) break;
    const int frame = f.HScroll1.Value();
    const QImage image(QString::fromStdString(folder + imagery::FlightFrameName(frame)));
    if (image.isNull()) {
      // The first missing frame ends the flight: the player pauses there.
      gBusy = kPaused;
      Skip([&] {
        f.HScroll1.SetMax(frame);
        SetCaptionU(&f.Command1, Translate("Afspelen"));
      });
    } else {
      Skip([&] { f.Picture1.SetPicture(image); });
    }
    if (gBusy == kPlaying) {
      Skip([&] {
        if (f.HScroll1.Value() == f.HScroll1.Max()) f.HScroll1.SetMax(f.HScroll1.Max() + 1);
        f.HScroll1.SetValue(std::min(f.HScroll1.Max(), f.HScroll1.Value() + 1));
      });
    }
    DoEvents();
    // Until the frame's time is up; a clock that jumps back at midnight ends
    // the wait instead of holding the player for a day.
    for (double now = Timer(); alive.Loaded() && static_cast<float>(now) < deadline && now >= start; now = Timer()) {
      DoEvents();
      SleepMs(1);
    }
  }
}

void InstallObservationViews() {
  // The windows are numbered from 1 for the views installed now.
  gObservationPictures = 0;
  ObservationSeams link;
  link.drawObservationView = DrawObservationView;
  link.startObservationView = StartObservationView;
  link.unloadAnimation = UnloadAnimation;
  link.playFlight = PlayFlight;
  link.showOptions = ShowObservationOptions;
  SetObservationSeams(std::move(link));

  imagery::ObservationViewSeams views;
  views.askOverwriteFrames = [](const std::string&) {
    return MsgBoxU(Translate("Overschrijven ") + "flig" + Translate(" BMP bestanden ?"), vbYesNo | vbQuestion) ==
           vbYes;
  };
  views.frameShown = [](int32_t frame, int32_t frames, const std::string& name) {
    if (!forms::FindForm("frmAnimate")) return;
    SetCaptionU(static_cast<forms::Form*>(&forms::Default<frmAnimate>()),
                name + " (" + std::to_string(frame) + "/" + std::to_string(frames) + ")");
  };
  imagery::SetObservationViewSeams(std::move(views));
}
