/*
 * Draws the colour legend for elevation, signal or link-margin pictures, and the legend of
 * land-cover classes. DrawLegendOn reads the global colour mode, builds the labels and title, and
 * counts the entries shown. It then has PlaceLegend find a corner clear of the rectangles in
 * taken, and draws a grey box with a title row. Each entry gets a label above a swatch coloured by
 * LegendSwatchColor. The land-cover legend is laid out on its own: as many rows as fit the height,
 * a corner chosen by position, and one filled row per named class, after LegendSurface has set the
 * font and pen.
 */
#include "render/legend.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/text.h"
#include "draw/canvas.h"
#include "draw/constants.h"
#include "network/model.h"
#include "network/netedit.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/palette.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

namespace render {

namespace {
constexpr int32_t kTextColor = forms::RGB(32, 32, 32);
constexpr int32_t kBoxFill = forms::RGB(200, 200, 200);
// Red, yellow and green for the three link-margin entries, faded in from black across each swatch.
constexpr int32_t kLinkColors[3] = {forms::RGB(255, 0, 0), forms::RGB(255, 255, 0), forms::RGB(0, 233, 0)};

// Kind 1 has as many levels as the rainbow count, held to 1..12, less one; other kinds have 11.
// The label list is one longer, for the leading "<".
int LastEntry(int kind) { return kind == 1 ? std::clamp<int>(gRainbowCount, 1, 12) - 1 : 11; }

// Spreads entries 1..n evenly from level 0 to level 10: with levels -120 and -20 and n 11, entry 6
// is -120 + 100·5/10 = -70. Rounded to 3 decimals in threshold mode 2, otherwise to 1.
std::string LevelText(int i, int n) {
  const float l0 = gRainbowLevels[0], l10 = gRainbowLevels[10];
  const float v = l0 + (l10 - l0) * static_cast<float>(i - 1) / static_cast<float>(std::max(1, n - 1));
  const int decimals = gStyle.thresholdMode == 2 ? 3 : 1;
  return str::Trim(vb::StrSingle(static_cast<float>(vb::RoundHalfEven(v, decimals))));
}

int32_t Component(int32_t colour, int shift) { return (colour >> shift) & 255; }

// Each channel is scaled, rounded and held to 0..255, so 200 scaled by 1.5 gives 255.
int32_t Scaled(int32_t colour, double factor) {
  auto c = [&](int shift) {
    return std::clamp(static_cast<int>(vb::RoundHalfEven(Component(colour, shift) * factor)), 0, 255);
  };
  return c(0) | (c(8) << 8) | (c(16) << 16);
}

int Px(double v) { return static_cast<int>(vb::RoundHalfEven(v)); }
}  // namespace

std::vector<std::string> LegendLabels(int kind) {
  std::vector<std::string> labels;
  // Link legends have three entries, with the middle label left empty.
  if (kind == 3) {
    labels.push_back("<" + std::to_string(LinkLevelOf(gLinkThresholds[0])));
    labels.emplace_back();
    labels.push_back(">=" + std::to_string(LinkLevelOf(gLinkThresholds[1])));
    return labels;
  }
  const int n = LastEntry(kind);
  labels.push_back("<");
  for (int i = 1; i <= n; ++i)
    labels.push_back(kind == 0 ? std::to_string(gElevSteps[i - 1]) : LevelText(i, n));
  return labels;
}

bool LegendEntryShown(int kind, int i) {
  // Kinds 1 and 2 hide entries coloured pure white, except entry 0, which has no swatch.
  if (kind != 1 && kind != 2) return true;
  return i == 0 || (gSignalColors[i] & 0xFFFFFF) != 0xFFFFFF;
}

std::string LegendTitle(int kind) {
  switch (kind) {
    case 0:
      return Translate("Hoogte (m)");
    case 2:
      return Translate("dekking (%)");
    case 3:
      return Translate("Signaal (dB)");
    default:
      break;
  }
  std::string unit;
  switch (gStyle.thresholdMode) {
    case 1: unit = "(dBm)"; break;
    case 2: unit = "(" + gMicroVoltText + ")"; break;
    case 3: unit = "(dB" + gMicroVoltText + "/m)"; break;
    case 4: unit = "(dB)"; break;
    default: unit = "(S-Unit)"; break;
  }
  return Translate("Signaal ") + unit;
}

int32_t LegendSwatchColor(int kind, int i, int j, int w, float bri) {
  // t runs from 0 at column 3 to 1 at column w, from the swatch's left edge to its right.
  const double t = std::max(0.0, std::min(1.0, static_cast<double>(j - 3) / std::max(1, w - 3)));
  if (kind == 3) return Scaled(kLinkColors[std::clamp(i, 0, 2)], t);
  const std::array<int32_t, 12>& colors = kind == 0 ? gElevColors : gSignalColors;
  const int32_t colour = colors[std::clamp(i, 0, 11)];
  // Signal colours and layered elevations ramp by the square root of t, floored at 0.1, so the
  // left end is about a third as bright rather than black.
  if (kind != 0 || gElevLayered > 0) return Scaled(colour, std::sqrt(std::max(0.1, t)));
  // A brightness of 40 gives 40·1.9/100 = 0.76; the factor is held to 0.4..1.
  const double f = std::max(0.4, std::min(1.0, bri * 1.9 / 100.0));
  // The first and last elevation entries have no next colour, so they stay flat; the others blend
  // into the next colour across the swatch.
  if (i == 0 || i >= 11) return Scaled(colour, f);
  const int32_t next = colors[i + 1];
  auto c = [&](int shift) {
    const double v = f * (Component(colour, shift) * (1 - t) + Component(next, shift) * t);
    return std::clamp(static_cast<int>(vb::RoundHalfEven(v)), 0, 255);
  };
  return c(0) | (c(8) << 8) | (c(16) << 16);
}

// The canvas's surface set up for a legend: the interface font, plain,
// solid pen in copy mode.
static forms::Surface& LegendSurface(forms::Canvas& c) {
  forms::Surface& s = c.CanvasSurface();
  forms::Font font = s.font;
  font.Name = gUiFontName;
  font.Size = gUiFontSize;
  font.Bold = false;
  font.Italic = false;
  font.Charset = gCharset;
  s.font = font;
  s.drawMode = forms::vbCopyPen;
  s.drawStyle = forms::vbSolid;
  return s;
}

picture::PicRect LegendBox::Area() const {
  // One title row plus two rows per band, one for the label and one for the swatch, and 3 extra
  // pixels on the right.
  return {x0, y0, x0 + columns * columnWidth + 3, y0 + (1 + 2 * bands) * rowHeight};
}

LegendBox PlaceLegend(int width, int height, int count, int w, int h, int position,
                      const std::vector<picture::PicRect>& taken) {
  LegendBox box;
  box.columnWidth = std::max(1, w);
  box.rowHeight = std::max(0, h);
  count = std::max(1, count);
  // 3 pixels to the left of the box, its right border 3 pixels past the
  // columns and 3 more to the picture's edge: a band holds what fits so.
  const int fit = std::max(1, (width - 9) / box.columnWidth);
  // With width 409 and column width 40, fit is 10, so 12 entries make 2 bands of 6 columns.
  box.bands = (count + fit - 1) / fit;
  box.columns = (count + box.bands - 1) / box.bands;  // bands as even as they can be
  const int boxHeight = (1 + 2 * box.bands) * box.rowHeight;
  // Position 2 or 4 is the right side and 3 or 4 the bottom; any other position is top-left.
  const bool right = position == 2 || position == 4;
  const bool bottom = position == 3 || position == 4;
  box.x0 = std::max(0, right ? width - 6 - box.columns * box.columnWidth : 3);
  box.y0 = std::max(0, bottom ? height - 3 - boxHeight : 3);
  // Clear of the legends already there. A box that is one of them, at the
  // corner or where it moved past the others, is the same legend drawn
  // again: it stays where it is, over itself.
  const auto isTaken = [&taken](const picture::PicRect& a) {
    return std::find(taken.begin(), taken.end(), a) != taken.end();
  };
  const picture::PicRect first = box.Area();
  // Takes at most one step more than there are rectangles; each step moves the box just past the
  // first one it overlaps, above it when at the bottom and below it when at the top.
  for (size_t step = 0; step <= taken.size(); ++step) {
    const picture::PicRect a = box.Area();
    if (isTaken(a)) return box;
    bool moved = false;
    for (const picture::PicRect& r : taken) {
      if (!picture::OverlapsAny({r}, a.left, a.top, a.right, a.bottom)) continue;
      box.y0 = bottom ? r.top - 3 - boxHeight : r.bottom + 3;
      moved = true;
      break;
    }
    if (!moved) break;
  }
  const picture::PicRect a = box.Area();
  if (isTaken(a)) return box;
  // If the box is off the picture or still overlapping, it goes back to the first corner position,
  // even if that overlaps.
  if (box.y0 < 0 || box.y0 + boxHeight > height - 1 || picture::OverlapsAny(taken, a.left, a.top, a.right, a.bottom)) {
    box.y0 = first.top;  // no room clear of them: the corner of the setting
  }
  return box;
}

LegendBox DrawLegendOn(forms::Canvas& c, float& windowBri, const std::vector<picture::PicRect>& taken) {
  const int kind = gColorMode;
  gLastLegendKind = static_cast<int16_t>(kind + 1);
  forms::Surface& s = LegendSurface(c);
  s.fillStyle = forms::vbFSSolid;
  s.drawWidth = 1;
  s.foreColor = kTextColor;
  s.fillColor = kBoxFill;
  // An unlayered elevation legend with no brightness yet takes the map's brightness and passes it
  // back through windowBri.
  if (kind == 0 && gElevLayered <= 0 && windowBri == 0) windowBri = gMap.bri;

  const std::vector<std::string> labels = LegendLabels(kind);
  const int count = static_cast<int>(labels.size());
  const bool link = kind == 3;
  const int h = Px(c.TextHeight(labels[0].empty() ? "<" : labels[0]));
  int widest = 0;
  for (const std::string& l : labels) widest = std::max(widest, Px(c.TextWidth(l)));
  // Link swatches are twice the widest label; the others are the label plus 6 pixels.
  const int w = link ? 2 * widest : widest + 6;
  int m = 0;
  // Only shown entries count for layout, so hidden white entries leave no gap.
  for (int i = 0; i < count; ++i) m += LegendEntryShown(kind, i) ? 1 : 0;

  const int16_t position = kind == 0 ? gStratLegend : gStratLegendCov;
  const LegendBox box = PlaceLegend(Px(c.CanvasScale().ScaleWidth()), Px(c.CanvasScale().ScaleHeight()), m, w, h,
                                    position, taken);
  const int x0 = box.x0, y0 = box.y0, columns = box.columns;

  const std::string title = LegendTitle(kind);
  // Drawn while the fill is solid, so this is the grey box with a black border; the fill then
  // turns transparent so the entry frames stay outlines.
  c.Line(x0, y0, x0 + columns * w + 3, y0 + (1 + 2 * box.bands) * h, forms::vbBlack, "B");
  c.SetCurrentX(x0 + (columns * w - c.TextWidth(title)) / 2);
  c.SetCurrentY(y0);
  c.Print(title);
  s.fillStyle = forms::vbFSTransparent;

  int k = 0;
  for (int i = 0; i < count; ++i) {
    if (!LegendEntryShown(kind, i)) continue;
    // Column k of its band; a legend that fits the picture has one band.
    const int X = x0 + (k % columns) * w;
    const int top = y0 + (k / columns) * 2 * h;
    c.SetCurrentX(X + (w - 3 - c.TextWidth(labels[i])) / 2 + 3);
    c.SetCurrentY(top + h);
    c.Print(labels[i]);
    // In kinds 1 and 2, entry 0, the "<" entry, has a label but no swatch.
    const bool swatch = !((kind == 1 || kind == 2) && i == 0);
    if (swatch)
      for (int j = 3; j <= w; ++j)
        c.Line(X + j, top + 2 * h, X + j, top + 3 * h - 2, LegendSwatchColor(kind, i, j, w, windowBri));
    c.Line(X + 3, top + 2 * h, X + w, top + 3 * h - 2, forms::vbBlack, "B");
    ++k;
  }
  // The colour mode goes back to 0 after each legend.
  gColorMode = 0;
  return box;
}

int LandCoverLegendRowsThatFit(int height, int rowHeight, int rows) {
  if (rowHeight <= 0) return 0;
  // 2 pixels above the frame and 4 below it, as the corners place it.
  return std::clamp((height - 6 - 4) / rowHeight, 0, rows);
}

// Starts at bottom-right; position 1 moves it top-left, 2 top-right, 3 keeps it bottom-right, and
// any other value moves it bottom-left.
void PlaceLandCoverLegend(int width, int height, int boxWidth, int boxHeight, int position, int& x0, int& y0) {
  x0 = width - 4 - boxWidth;
  y0 = height - 4 - boxHeight;
  if (position == 1) {
    x0 = 2;
    y0 = 2;
  } else if (position == 2) {
    y0 = 2;
  } else if (position != 3) {
    x0 = 2;
  }
}

int32_t LandCoverLegendTextColor(int32_t classColor) {
  const int r = classColor & 0xFF, g = (classColor >> 8) & 0xFF, b = (classColor >> 16) & 0xFF;
  // Dark classes, with every channel below 161, get white text; the rest get black.
  return r < 161 && g < 161 && b < 161 ? forms::vbWhite : forms::vbBlack;
}

LandCoverLegendBox DrawLandCoverLegend(forms::Canvas& c, int position) {
  // The tables load on first use, judged by the first colour being zero.
  if (gLandCoverColors[0] == 0) InitLandCoverTables();
  forms::Surface& s = LegendSurface(c);
  s.drawWidth = 1;

  std::vector<int> classes;
  for (int k = 0; k < kLandCoverClasses; ++k)
    if (!gLandCoverNames[static_cast<size_t>(k)].empty()) classes.push_back(k);
  LandCoverLegendBox box;
  box.rowHeight = Px(c.TextHeight("Fj")) + 4;
  for (int k : classes) box.innerWidth = std::max(box.innerWidth, Px(c.TextWidth(gLandCoverNames[static_cast<size_t>(k)])));
  const int width = Px(c.CanvasScale().ScaleWidth());
  const int height = Px(c.CanvasScale().ScaleHeight());
  box.rows = LandCoverLegendRowsThatFit(height, box.rowHeight, static_cast<int>(classes.size()));
  // If no row fits, nothing is drawn and the box comes back with zero rows.
  if (box.rows == 0) return box;
  const int boxWidth = box.innerWidth + 4;
  const int boxHeight = box.rows * box.rowHeight + 4;
  PlaceLandCoverLegend(width, height, boxWidth, boxHeight, position, box.x0, box.y0);
  // Wider than the picture: the names are read from their left end.
  box.x0 = std::max(box.x0, 2);
  box.x1 = box.x0 + boxWidth;
  box.y1 = box.y0 + boxHeight;

  s.fillStyle = forms::vbFSTransparent;
  c.Line(box.x0, box.y0, box.x1, box.y1, forms::vbBlack, "B");
  // A black outer frame, a white inner frame, then one filled row per class.
  c.Line(box.x0 + 1, box.y0 + 1, box.x1 - 1, box.y1 - 1, forms::vbWhite, "B");
  const int th = box.rowHeight;
  for (int r = 0; r < box.rows; ++r) {
    const uint8_t cls = static_cast<uint8_t>(classes[static_cast<size_t>(r)]);
    const int32_t colour = LandCoverColor(cls);
    const std::string& name = gLandCoverNames[cls];
    c.Line(box.x0 + 2, box.y0 + 2 + r * th, box.x1 - 2, box.y0 + 2 + r * th + th, colour, "BF");
    s.foreColor = LandCoverLegendTextColor(colour);
    c.SetCurrentX(box.x0 + 2 + (box.innerWidth - c.TextWidth(name)) / 2);
    c.SetCurrentY(box.y0 + 3 + r * th);
    c.Print(name);
  }
  s.fillStyle = forms::vbFSSolid;
  return box;
}

}  // namespace render
