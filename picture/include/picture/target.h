// The picture an engine or an overlay draws on: its size and geo-reference,
// a canvas in device pixels, the refresh, the selection rectangle, the signal
// grid it carries, and the choice and saving of the result. A picture window
// (frmPic) is one; MemoryPicture is one in memory, over an ImageCanvas, for
// batch runs and tests. Engines take a PictureTarget& and never look up the
// current picture window themselves.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pixels.h"
#include "draw/imagecanvas.h"
#include "picture/georef.h"
#include "picture/sigfile.h"

namespace forms {
class Canvas;
}

namespace picture {

// A pixel of a picture: x rightwards, y downwards from the top-left corner.
struct PicPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const PicPoint&) const = default;
};

// A rectangle of pixels, left and top included, right and bottom as stored
// by the selection (left + width, top + height).
struct PicRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const PicRect&) const = default;
};

class PictureTarget;

// Where the result of a drawing is after the user chose what to do with it.
struct OutputChoice {
  // True when the result stays in the picture drawn on (committed there).
  bool stays = true;
  // The picture that shows the result now: the one drawn on or a new one;
  // nullptr when none does.
  PictureTarget* holder = nullptr;
};

// The cells of SetSignalGrid as a grid of (w + 1) x (h + 1); nothing when
// there are none or their number does not match.
std::optional<SigGrid> SignalGridOf(const std::vector<int16_t>& cells, int32_t w, int32_t h);

class PictureTarget {
 public:
  virtual ~PictureTarget() = default;

  // Size in pixels; False (0 x 0) when there is no picture to draw on.
  virtual bool PicSize(int32_t& w, int32_t& h) const = 0;
  // Geo-reference of the picture.
  virtual PicGeo Geo() const = 0;
  // The canvas in device pixels (scale mode pixels), drawn on directly.
  virtual forms::Canvas& DrawingCanvas() = 0;
  // Shows what was drawn so far.
  virtual void ShowDrawing() = 0;
  // Restores the clean picture: what was drawn since the last commit goes.
  virtual void ClearDrawing() = 0;
  // The selection rectangle, when one is shown.
  virtual std::optional<PicRect> SelectionRect() const = 0;
  // Gives the picture a signal grid of (w + 1) x (h + 1) cells; an empty
  // grid (or one whose size does not match) clears the one it has.
  virtual void SetSignalGrid(const SigHeader& header, const std::vector<int16_t>& grid, int32_t w,
                             int32_t h) = 0;
  // Offers the drawn result to the user under a title ("dekking", ...).
  virtual OutputChoice ChooseOutput(const std::string& title) = 0;
  // Saves the picture as an image file without asking; "" when saved, else
  // the reason.
  virtual std::string SaveTo(const std::string& path) = 0;
  // The picture's caption (a window's title, a memory picture's name).
  virtual std::string Title() const = 0;
  // The drawing mode the map was drawn in (Mapmode): 0 grey.
  virtual int16_t MapMode() const { return 0; }
  // Brings the picture to the front before a plot.
  virtual void BringForward() {}
  // Brightness the picture's map was drawn with; a legend drawn on it may
  // set it (see render/legend.h).
  virtual float& LegendBrightness() = 0;
  // The clean picture (the bitmap under the drawings) as a top-down pixel
  // array; False when there is none.
  virtual bool ReadPixels(PixelArray& pixels) = 0;
  // Draws a pixel array over the picture from its top-left corner and shows
  // it; False when nothing could be drawn. Every picture replaces its pixels
  // wholesale here, so this is where the legend boxes the new pixels do not
  // hold unchanged are forgotten (see LegendAreas): a legend merged over,
  // shaded or painted away is no longer there to keep clear of.
  bool WritePixels(const PixelArray& pixels);

  // Between positions and pixels through Geo() and PicSize(); False outside the
  // picture or without a geo-reference (x and y as LonLatToPicXY leaves them).
  virtual bool LonLatToXY(float lon, float lat, float& x, float& y) const;
  virtual bool XYToLonLat(float x, float y, float& lon, float& lat) const;
  // Ground area in km2 (PictureScaleKm of the geo-reference).
  virtual double AreaKm2() const;

  // The engines' shapes, in device pixels on DrawingCanvas() through the
  // drawing layer. A filled polygon without outline; copyPen false ANDs the
  // colour into what is there. Fewer than three points draw nothing.
  virtual void FillPolygon(const std::vector<PicPoint>& pts, int32_t rgb, bool copyPen);
  // A filled box; both corners belong to it, in any order.
  virtual void FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen);
  // A line in the copy pen.
  virtual void DrawLine(PicPoint a, PicPoint b, int32_t rgb, int32_t width);
  // A line that inverts what it crosses, so it shows on any background.
  virtual void InvertLine(PicPoint a, PicPoint b, int32_t width);

  // The legend boxes drawn on the picture (pixels, both corners inside the
  // box), so that what is drawn later keeps clear of them: a plot leaves the
  // legends on the picture whole (coverage/targetdraw.h). The same box is
  // kept once. The list follows the pixels: a picture replaced by a new one
  // (loaded, pasted, made anew: ClearLegendAreas) has none, and WritePixels
  // forgets the boxes it changes. The drawing's list becomes the clean
  // picture's when the picture commits its drawing (KeepLegendAreas) and goes
  // back to it when the drawing is cleared (DropUnkeptLegendAreas), so a
  // result the user throws away takes its changes to the list with it.
  const std::vector<PicRect>& LegendAreas() const { return legendAreas_; }
  void AddLegendArea(const PicRect& box);
  void ClearLegendAreas() {
    legendAreas_.clear();
    keptLegendAreas_.clear();
  }
  void KeepLegendAreas() { keptLegendAreas_ = legendAreas_; }
  void DropUnkeptLegendAreas() { legendAreas_ = keptLegendAreas_; }

 protected:
  // Draws the pixels of WritePixels; False when nothing was drawn.
  virtual bool PutPixels(const PixelArray& pixels) = 0;

 private:
  std::vector<PicRect> legendAreas_;      // on the drawing
  std::vector<PicRect> keptLegendAreas_;  // on the clean picture
};

// Whether the box from (x0, y0) to (x1, y1) (both corners inside, in any
// order) shares a pixel with one of the areas.
bool OverlapsAny(const std::vector<PicRect>& areas, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// A picture in memory: a white canvas of the given size with a geo-reference.
// What is drawn is kept (ClearDrawing restores the last committed picture, which is
// white until Commit); the output choice keeps the result; SaveTo writes the
// drawing through the one picture saver.
class MemoryPicture : public PictureTarget {
 public:
  MemoryPicture(int32_t width, int32_t height, const PicGeo& geo, std::string caption = "");

  bool PicSize(int32_t& w, int32_t& h) const override;
  PicGeo Geo() const override { return geo_; }
  forms::Canvas& DrawingCanvas() override { return canvas_; }
  void ShowDrawing() override { ++refreshes_; }
  void ClearDrawing() override;
  std::optional<PicRect> SelectionRect() const override { return selection_; }
  void SetSignalGrid(const SigHeader& header, const std::vector<int16_t>& grid, int32_t w,
                     int32_t h) override;
  OutputChoice ChooseOutput(const std::string& title) override;
  std::string SaveTo(const std::string& path) override;
  std::string Title() const override { return caption_; }
  float& LegendBrightness() override { return bri_; }
  bool ReadPixels(PixelArray& pixels) override;

  // Makes the present drawing the clean picture ClearDrawing goes back to.
  void Commit();
  void SetSelection(std::optional<PicRect> r) { selection_ = r; }
  void SetGeo(const PicGeo& g) { geo_ = g; }
  // What the engines left: the drawing, the signal grid, the titles offered.
  QImage Image() const { return canvas_.Image(); }
  const SigGrid& SignalGrid() const { return sig_; }
  const SigHeader& SignalHeader() const { return sigHeader_; }
  const std::vector<std::string>& OutputTitles() const { return titles_; }
  int Refreshes() const { return refreshes_; }

 protected:
  bool PutPixels(const PixelArray& pixels) override;

 private:
  forms::ImageCanvas canvas_;
  QImage clean_;
  PicGeo geo_;
  std::string caption_;
  std::optional<PicRect> selection_;
  SigGrid sig_;
  SigHeader sigHeader_;
  std::vector<std::string> titles_;
  int refreshes_ = 0;
  float bri_ = 0;
};

}  // namespace picture
