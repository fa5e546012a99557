// The coverage fixture's recording picture with hooks a test may set to
// change or watch what the engines see of it: its size and mapping, the
// output choice, saving, lines, and what happens after a box, a refresh or
// a clearing. An empty hook leaves the fixture's picture as it is.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "coverage_fixture.h"
#include "picture/target.h"

class HookedPicture : public RecordingPicture {
 public:
  using RecordingPicture::RecordingPicture;

  std::function<bool(int32_t& w, int32_t& h)> size;
  std::function<bool(float lon, float lat, float& x, float& y)> toXY;
  std::function<bool(float x, float y, float& lon, float& lat)> toLonLat;
  std::function<picture::OutputChoice(const std::string& title)> choose;
  std::function<std::string(const std::string& path)> save;
  std::function<bool(PixelArray& pixels)> read;
  std::function<void(picture::PicPoint a, picture::PicPoint b, int32_t rgb, int32_t width)> line;
  std::function<void()> afterBox, afterShow, afterClear;
  // Signal grids given to the picture: all, and the empty ones (clearings).
  int grids = 0, gridsCleared = 0;
  // The legend asks for the brightness of the map it is drawn on, once.
  int legends = 0;

  bool PicSize(int32_t& w, int32_t& h) const override {
    return size ? size(w, h) : RecordingPicture::PicSize(w, h);
  }
  bool LonLatToXY(float lon, float lat, float& x, float& y) const override {
    return toXY ? toXY(lon, lat, x, y) : RecordingPicture::LonLatToXY(lon, lat, x, y);
  }
  bool XYToLonLat(float x, float y, float& lon, float& lat) const override {
    return toLonLat ? toLonLat(x, y, lon, lat) : RecordingPicture::XYToLonLat(x, y, lon, lat);
  }
  picture::OutputChoice ChooseOutput(const std::string& title) override {
    return choose ? choose(title) : RecordingPicture::ChooseOutput(title);
  }
  std::string SaveTo(const std::string& path) override {
    return save ? save(path) : RecordingPicture::SaveTo(path);
  }
  bool ReadPixels(PixelArray& pixels) override {
    return read ? read(pixels) : RecordingPicture::ReadPixels(pixels);
  }
  void DrawLine(picture::PicPoint a, picture::PicPoint b, int32_t rgb, int32_t width) override {
    if (line) line(a, b, rgb, width);
    RecordingPicture::DrawLine(a, b, rgb, width);
  }
  void FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen) override {
    RecordingPicture::FillBox(x0, y0, x1, y1, rgb, copyPen);
    if (afterBox) afterBox();
  }
  void ShowDrawing() override {
    RecordingPicture::ShowDrawing();
    if (afterShow) afterShow();
  }
  void ClearDrawing() override {
    RecordingPicture::ClearDrawing();
    if (afterClear) afterClear();
  }
  void SetSignalGrid(const picture::SigHeader& header, const std::vector<int16_t>& grid, int32_t w,
                     int32_t h) override {
    ++grids;
    if (grid.empty()) ++gridsCleared;
    RecordingPicture::SetSignalGrid(header, grid, w, h);
  }
  float& LegendBrightness() override {
    ++legends;
    return RecordingPicture::LegendBrightness();
  }
};
