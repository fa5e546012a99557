// Shadow relief and grey scale.
#include "render/shading.h"

#include <algorithm>
#include <cmath>

#include "core/helpers.h"
#include "core/pixels.h"
#include "core/task.h"
#include "core/text.h"
#include "platform/constants.h"

namespace render {

namespace {

// The sweep's step along and across the rays, in cells.
constexpr double kShadowStep = 0.707;
// Where the light's horizon starts on every ray.
constexpr double kShadowNoHorizon = -100000000.0;
// Between two looks at the event loop and the stop, in seconds.
constexpr double kShadowYield__s = 1.0;
// The earth's radius of the curvature lowering, km.
constexpr double kShadowEarth__km = 6367.0;

// Each channel is multiplied by f, clamped to 0..255 and rounded. Example: 200 with f 0.6 gives
// 120.
uint32_t Scaled(uint32_t pixel, double f) {
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const double v = static_cast<double>((pixel >> (8 * c)) & 0xFF) * f;
    out |= static_cast<uint32_t>(std::nearbyint(std::clamp(v, 0.0, 255.0))) << (8 * c);
  }
  return out;
}

// Once a second: events, the stop, the progress. False once stopped.
class Yielder {
 public:
  Yielder() : last_(Timer()) {}
  // Returns true without doing anything while less than a second has passed. A clock reading below
  // the last one also counts as due.
  bool Go(float progress) {
    const double now = Timer();
    if (now >= last_ && now - last_ < kShadowYield__s) return true;
    last_ = now;
    DoEvents();
    // A stop returns false before progress is set, so progress shows the last value reached.
    if (gBusy == 0) return false;
    SetProgress(progress);
    return true;
  }

 private:
  double last_;
};

// Heights at a fractional column and grid row, bilinear; the row above the
// last one and the column beyond the last are the last ones again.
double HeightAt(const ElevGrid& g, double x, double row) {
  const int32_t c0 = static_cast<int32_t>(std::floor(x)), r0 = static_cast<int32_t>(std::floor(row));
  const double fx = x - c0, fr = row - r0;
  const int32_t c1 = std::min(c0 + 1, g.UBound1()), r1 = std::min(r0 + 1, g.UBound2());
  const int32_t ca = std::min(c0, g.UBound1()), ra = std::min(r0, g.UBound2());
  return (g(ca, ra) * (1 - fx) + g(c1, ra) * fx) * (1 - fr) + (g(ca, r1) * (1 - fx) + g(c1, r1) * fx) * fr;
}

// Fills the mask; false when stopped.
bool Sweep(const ShadowInputs& in, Grid2D<uint8_t>& mask, Yielder* yield) {
  const ElevGrid& g = *in.grid;
  const int32_t U1 = g.UBound1(), U2 = g.UBound2();
  // The mask is sized even for a tiny grid. A grid with fewer than two columns or rows leaves the
  // mask all zero.
  mask.Redim(U1 + 1, U2 + 1);
  if (U1 < 1 || U2 < 1) return true;
  const double az = in.lightAzimuth__deg * kDegToRad, el = in.elevation__deg * kDegToRad;
  const double sA = std::sin(az), cA = std::cos(az), sE = std::sin(el), cE = std::cos(el);
  double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
  const double corners[4][2] = {{0, 0}, {static_cast<double>(U1), 0}, {static_cast<double>(U1), static_cast<double>(U2)},
                                {0, static_cast<double>(U2)}};
  for (const auto& p : corners) {
    const double u = -p[0] * sA + p[1] * cA, v = -p[0] * cA - p[1] * sA;
    uMin = std::min(uMin, u), uMax = std::max(uMax, u);
    vMin = std::min(vMin, v), vMax = std::max(vMax, v);
  }
  // cell is the cell size in metres; K is cell² divided by the earth radius in metres. Example:
  // 100 m cells give K ≈ 0.00157 m, so a point 100 cells from the centre is lowered by about 15.7
  // m.
  const double cell = static_cast<double>(in.mapSize__km) / U2 * 1000.0;
  const double K = cell * cell / kShadowEarth__km / 1000.0;
  const double vSpan = vMax - vMin;
  for (double v = vMin - 1; v <= vMax + 1; v += kShadowStep) {
    double horizon = kShadowNoHorizon;
    for (double u = uMin - 1; u <= uMax + 1; u += kShadowStep) {
      const double x = -u * sA - v * cA, y = u * cA - v * sA;
      if (!(x >= 0 && x < U1 && y >= 0 && y < U2)) continue;
      // y counts up from the bottom, so the grid row read is U2 - y.
      double h = HeightAt(g, x, U2 - y);
      h -= ((x - U1 / 2.0) * (x - U1 / 2.0) + (y - U2 / 2.0) * (y - U2 / 2.0)) * K;
      const double q = u * sE * cell + h * cE;
      // Any point lower than the ray's horizon is marked; otherwise it becomes the new horizon.
      if (q < horizon)
        mask(static_cast<int32_t>(std::nearbyint(x)), static_cast<int32_t>(std::nearbyint(y))) = 1;
      else
        horizon = q;
    }
    // The sweep reports the first half of progress, 0 to 50, as v advances.
    if (yield && !yield->Go(static_cast<float>(vSpan > 0 ? (v - vMin) / vSpan * 50 : 0))) return false;
  }
  return true;
}

}  // namespace

// Without a yielder the sweep cannot stop. A null or empty grid gives an empty mask.
Grid2D<uint8_t> ShadowMask(const ShadowInputs& in) {
  Grid2D<uint8_t> mask;
  if (in.grid && !in.grid->Empty()) Sweep(in, mask, nullptr);
  return mask;
}

PixelOpOutcome DrawShadowRelief(const ShadowInputs& in, picture::PictureTarget& target) {
  if (!in.grid || in.grid->Empty()) return {};
  return InTaskFrame(kTaskDraw2D, "shadow relief", [&] {
    PixelOpOutcome out;
    PixelArray px;
    if (target.ReadPixels(px)) {
      gProgressMax = 100;
      // Example: a reduction of 40 % gives f 0.6, so shadowed pixels keep 60 % of each channel.
      // The reduction is clamped to 0..100 first.
      const double f = std::clamp(100.0 - in.reduction__pct, 0.0, 100.0) / 100.0;
      Yielder yield;
      Grid2D<uint8_t> mask;
      bool going = Sweep(in, mask, &yield);
      const int32_t U2 = in.grid->UBound2();
      for (int32_t r = 0; going && r <= U2; ++r) {
        for (int32_t x = 0; x <= in.grid->UBound1(); ++x) {
          // The pixel array is 1-based. Mask cells outside the picture's size are skipped.
          if (!mask(x, r) || x >= px.Width() || r >= px.Height()) continue;
          px(x + 1, r + 1) = Scaled(px(x + 1, r + 1), f);
        }
        // Rows report the second half of progress, 50 to 100.
        going = yield.Go(static_cast<float>((static_cast<double>(r) / std::max(U2, 1) + 1) * 50));
      }
      // After a stop, nothing is written, so the picture stays as it was.
      if (going) {
        target.WritePixels(px);
        SetProgress(gProgressMax);
        target.ShowDrawing();
        TaskTick(0);
        out.status = PixelOpStatus::Drawn;
        out.output = target.ChooseOutput(Translate(kShadowTitleText));
      } else {
        out.status = PixelOpStatus::Stopped;
      }
    }
    return out;
  });
}

// The grey value is the rounded mean of the three channels. Example: (10, 20, 40) gives 70/3 =
// 23.3, so 23.
uint32_t GreyPixel(uint32_t pixel) {
  const double sum = static_cast<double>(pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF);
  const uint32_t g = static_cast<uint32_t>(std::nearbyint(sum / 3));
  return g | (g << 8) | (g << 16);
}

PixelOpOutcome GreyScalePicture(picture::PictureTarget& target) {
  return InTaskFrame(kTaskGrayscale, "grey scale", [&] {
    PixelOpOutcome out;
    int32_t w = 0, h = 0;
    target.PicSize(w, h);
    // The progress maximum is the picture's height in rows.
    gProgressMax = static_cast<float>(h);
    DoEvents();
    PixelArray px;
    if (target.ReadPixels(px)) {
      int32_t row = 1;
      // The stop is tested on each row, while events and progress are handled every 32 rows.
      for (; row <= px.Height() && gBusy > 0; ++row) {
        uint32_t* line = px.Row(row);
        for (int32_t x = 0; x < px.Width(); ++x) line[x] = GreyPixel(line[x]);
        BusyCheckpoint(false);
        if (row % 32 == 0) {
          DoEvents();
          SetProgress(static_cast<float>(row));
        }
      }
      if (gBusy > 0) {
        target.WritePixels(px);
        target.ShowDrawing();
        // row is one past the last row processed, which is Height + 1 after a full pass.
        TaskTick(row);
        out.status = PixelOpStatus::Drawn;
        out.output = target.ChooseOutput(Translate(kGreyTitleText));
      } else {
        out.status = PixelOpStatus::Stopped;
      }
    }
    return out;
  });
}

}  // namespace render
