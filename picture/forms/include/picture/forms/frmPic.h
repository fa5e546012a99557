// The picture window: one map, image, coverage plot or view, as a child of
// the main window. Its public record (geo-reference and display values) and
// operations are what the rest of the program reaches through a window
// reference; every picture window has the form name "frmPic".
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "picture/geofile.h"
#include "picture/georef.h"
#include "picture/sigraster.h"
#include "picture/target.h"

struct FIBITMAP;

class frmPic : public forms::Form, public picture::PictureTarget {
 public:
  frmPic();
  ~frmPic() override;

  // --- Public record ---------------------------------------------------------
  std::string Source;
  std::string filename;
  int16_t Pictype = 0;
  float lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0, lon3 = 0, lat3 = 0, lon4 = 0, lat4 = 0;
  float amplx = 0, phi = 0, theta = 0, disto = 0, aper = 0, size = 0, ofx = 0, ofy = 0;
  float w3 = 0, h3 = 0, q3 = 0;
  int16_t Mapmode = 0;
  uint8_t city = 0;
  float light = 0, bri = 0, con = 0;
  uint8_t c1 = 0, adjust = 0;
  float hmin = 0, hmax = 0, hmoy = 0, minx = 0, maxx = 0;
  bool inFocus = false;
  bool PicIsNew = false;
  std::string ObjDrive;
  bool WithFreeImage = false;
  // The clean copy, owned by the window; read only: a new one is given
  // through SetBitmap (or PicLoad, PicNew), which forget the legends.
  FIBITMAP* const& dib = dib_;

  // --- Controls (containers first) --------------------------------------------
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::Line Line1{Picture1, "Line1"};
  forms::Line Line2{Picture1, "Line2"};
  forms::Shape Shape2{Picture1, "Shape2"};
  forms::Line Line3{Picture1, "Line3"};
  forms::Line Line5{Picture1, "Line5"};
  forms::ControlArray<forms::Line> Line4{Picture1, "Line4", 6};
  forms::ControlArray<forms::Shape> Shape1{Picture1, "Shape1", 4};
  forms::ControlArray<forms::Image> Image1{Picture1, "Image1", 1};
  forms::ControlArray<forms::Label> Label4{Picture1, "Label4", 1};
  forms::Label Label1{Picture1, "Label1"};
  forms::HScrollBar HScroll1{*this, "HScroll1"};
  forms::VScrollBar VScroll1{*this, "VScroll1"};
  forms::PictureBox Picture2{*this, "Picture2"};
  forms::PictureBox Picture3{*this, "Picture3"};

  // --- Public operations -------------------------------------------------------
  void PicCentre();
  // Scrolls to the picture's top-left corner: the scroll bars at their
  // minimum and the picture placed to match them.
  void PicTopLeft();
  void PicSet();
  void PicCls();
  // Makes what Picture1 shows now the window's picture, as PicSet does, for
  // a picture put there whole (a paste): it is a new picture, on which no
  // legend is known.
  void PicNew();
  // The window's picture becomes the bitmap (owned by the window from now
  // on; the one it had is freed) and is shown. The one place where the
  // clean copy is replaced: a new picture carries none of the old one's
  // legends (ClearLegendAreas).
  void SetBitmap(FIBITMAP* bitmap);
  // Shows the picture file (through the checked LoadPictureFile), or no
  // picture for an empty name. Returns the user's message when the file was
  // refused or did not load (the window then shows no picture), else "".
  std::string PicLoad(const std::string& file);
  void DimSig(int16_t w, int16_t h, int16_t pix) { sig_.DimSig(w, h, pix); }
  void SetSig(const picture::SigGrid& s) { sig_.SetSig(s); }
  bool GetSig(picture::SigGrid& s) const { return sig_.GetSig(s); }
  std::string CurSig(int32_t x, int32_t y) const { return sig_.CurSig(x, y); }
  std::string SigSavePic(const std::string& file) { return sig_.SigSavePic(file); }
  picture::SigLoadResult SigLoadPic(const std::string& file);
  void putWaypoint();

  // The record as the geo-reference file and the conversions take it.
  picture::PicGeo Geo() const override;
  void SetGeo(const picture::PicGeo& g);
  picture::PicGeoRecord Record() const;
  void ApplyRecord(const picture::PicGeoRecord& r);
  picture::SigRaster& Signal() { return sig_; }
  // Size of Picture1 in pixels (its ScaleWidth, ScaleHeight rounded).
  int32_t PicWidth() const;
  int32_t PicHeight() const;

  // --- The picture engines and overlays draw on (Picture1) ----------------------
  bool PicSize(int32_t& w, int32_t& h) const override;
  forms::Canvas& DrawingCanvas() override { return Picture1; }
  void ShowDrawing() override;
  void ClearDrawing() override { PicCls(); }
  std::optional<picture::PicRect> SelectionRect() const override;
  void SetSignalGrid(const picture::SigHeader& header, const std::vector<int16_t>& grid, int32_t w,
                     int32_t h) override;
  // The user's choice (ChooseOutputPicture); the result is then in the
  // current picture window, this one or a new one.
  picture::OutputChoice ChooseOutput(const std::string& title) override;
  std::string SaveTo(const std::string& path) override;
  std::string Title() const override { return Caption(); }
  int16_t MapMode() const override { return Mapmode; }
  void BringForward() override { ZOrder(); }
  float& LegendBrightness() override { return bri; }
  bool ReadPixels(PixelArray& pixels) override;

  // --- Event handlers ------------------------------------------------------------
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Resize() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_Deactivate() override { inFocus = false; }
  void Picture1_MouseDown(int Button, int Shift, double X, double Y);
  void Picture1_MouseMove(int Button, int Shift, double X, double Y);
  void Picture1_MouseUp(int Button, int Shift, double X, double Y);
  void Picture1_DblClick();
  void HScroll1_Change();
  void VScroll1_Change();
  void Picture2_MouseDown(int Button, int Shift, double X, double Y);
  void Picture2_MouseUp(int Button, int Shift, double X, double Y);
  // Presses on unit k's icon and name label and on the information label.
  // An icon press is a press on the label, moved into the label's frame.
  void Image1_MouseDown(int Index, int Button, int Shift, double X, double Y);
  void Image1_DblClick(int Index);
  void Label4_MouseDown(int Index, int Button, int Shift, double X, double Y);
  void Label4_DblClick(int Index);
  void Label1_Click();

  // Selection and drag state (read by the selection tools).
  int32_t mSelX0 = 0, mSelY0 = 0, mSelX1 = 0, mSelY1 = 0;
  float mPanStartX = 0, mPanStartY = 0;
  bool mPanning = false;
  int16_t mLastDown = 0;
  // Flips on every Ctrl press on a unit: every second one opens the link.
  bool mLinkArmed = false;
  std::string mSelText;
  float mLastLon = 0, mLastLat = 0;
  bool mDragAllowed = true;
  float mGripX = 0, mGripY = 0;
  // The window was given its picture's size once (LayoutPicWindow).
  bool mSizedToPicture = false;

 protected:
  bool PutPixels(const PixelArray& pixels) override;

 private:
  void MakeZoomPicture();
  // Frees the clean copy unless it is the bitmap, takes the bitmap in its
  // place and forgets the legends of the old picture.
  void ReplaceBitmap(FIBITMAP* bitmap);
  // PicSet (newPicture false) and PicNew.
  void TakeDrawing(bool newPicture);
  FIBITMAP* dib_ = nullptr;
  picture::SigRaster sig_;
  // ShowDrawing's last repaint, and whether a later one is due.
  std::chrono::steady_clock::time_point shown_{};
  bool showDue_ = false;
};
