// The observation view and the flight: inputs, the frames folder, and the
// drawing loop around the calculation library's renderer.
#include "imagery/observation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "link/profile.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/appdirs.h"
#include "platform/constants.h"
#include "platform/passover.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

namespace fs = std::filesystem;

namespace imagery {
namespace {

// A function-local static holds the installed callbacks. SetObservationViewSeams swaps in a new
// set and returns the old one.
ObservationViewSeams& InstalledSeams() {
  static ObservationViewSeams seams;
  return seams;
}

constexpr const char* kFramePrefix = "flig";
constexpr const char* kFrameExtension = ".bmp";
// The target marker: an inner black and an outer white ring, pixels.
constexpr int kMarkerInner = 3;
constexpr int kMarkerOuter = 5;
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kWhite = 0xFFFFFF;

// A frame file has a name of at least 8 characters starting with "flig", compared
// case-sensitively. Its extension is compared in lowercase, so ".BMP" also matches.
bool IsFrameFile(const fs::path& p) {
  const std::string name = p.filename().string();
  if (name.size() < 8 || name.compare(0, 4, kFramePrefix) != 0) return false;
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == kFrameExtension;
}

// Leaves the task frame on every way out of the drawing.
struct TaskScope {
  // The constructor begins the panorama task and the destructor ends it, including on early
  // returns and exceptions.
  TaskScope() { BeginTask(kTaskPanorama); }
  ~TaskScope() { EndTask(); }
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;
};

// The view points at the first row and assumes all rows follow it in one block of Width()*Height()
// values.
KsvPixels32 AsKsvPixels(PixelArray& a) {
  return {reinterpret_cast<int32_t*>(a.Row(1)), a.Width(), a.Height()};
}
KsvPixels32 AsKsvPixels(const PixelArray& a) {
  // An empty array gives a null view with size 0 x 0.
  if (a.Empty()) return {nullptr, 0, 0};
  return {reinterpret_cast<int32_t*>(const_cast<uint32_t*>(a.Row(1))), a.Width(), a.Height()};
}

// The eye's height above sea level: the antenna height above the unit's
// ground, unless the fixed-elevation threshold says it already is one.
float EyeHeight(float antenna__m, const UnitRecord& unit) {
  // A threshold of 0 turns this check off. With a threshold of 1000, an antenna value of 1200 is
  // taken as already above sea level, while 10 gets the unit's ground elevation added.
  if (gFixElevThreshold != 0 && antenna__m >= gFixElevThreshold) return antenna__m;
  return antenna__m + unit.elev;
}

}  // namespace

ObservationViewSeams SetObservationViewSeams(ObservationViewSeams seams) {
  return std::exchange(InstalledSeams(), std::move(seams));
}
const ObservationViewSeams& CurrentObservationViewSeams() { return InstalledSeams(); }

std::string FlightFramesFolder() { return appdirs::ProgramFolder() + "/frames/"; }

// For example, i = 1 gives "flig0001.bmp".
std::string FlightFrameName(int32_t i) { return kFramePrefix + vb::Format(i, "0000") + kFrameExtension; }

// A flight counts as made when frame 1 exists. Any file system error gives false.
bool FlightMade(const std::string& folder) {
  std::error_code ec;
  return fs::is_regular_file(fs::path(folder) / FlightFrameName(1), ec);
}

bool HasFlightFrames(const std::string& folder) {
  std::error_code ec;
  // Errors, including a missing folder, end the scan quietly with false.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (IsFrameFile(it->path())) return true;
  return false;
}

// Paths are collected before any removal, so deleting does not disturb the directory iteration.
// The result is the number of frames that could not be removed.
int32_t DeleteFlightFrames(const std::string& folder) {
  std::error_code ec;
  std::vector<fs::path> frames;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (IsFrameFile(it->path())) frames.push_back(it->path());
  int32_t failed = 0;
  for (const fs::path& p : frames) {
    std::error_code rm;
    if (!fs::remove(p, rm)) ++failed;
  }
  return failed;
}

int32_t FlightFrameCount(double length__m, float speed__mps, float framesPerSecond) {
  // The speed is floored at 1 m/s. For example, 5000 m at 50 m/s and 25 frames per second gives
  // 2500 frames. A count that does not fit in int16 gives -1.
  const double n = length__m / std::max(1.0, static_cast<double>(speed__mps)) * framesPerSecond;
  const std::optional<int16_t> frames = vb::ToInt16(n);
  return frames ? *frames : -1;
}

bool ObservationInputsFor(picture::PictureTarget& mapPicture, int16_t net, int16_t observer, int16_t target,
                          float angle__deg, bool stereo, bool flight, ObservationInputs& in) {
  // The call refuses when observer and target are the same unit, when either unit is out of range,
  // when the grid is smaller than 2 x 2, or when a unit cannot be placed on the map picture.
  if (observer == target) return false;
  if (!gUnits.InRange(observer) || !gUnits.InRange(target)) return false;
  if (gElevGrid.Empty() || gElevGrid.nx() < 2 || gElevGrid.ny() < 2) return false;
  const UnitRecord& a = gUnits(observer);
  const UnitRecord& b = gUnits(target);
  float xA = 0, yA = 0, xB = 0, yB = 0;
  if (!mapPicture.LonLatToXY(a.lon, a.lat, xA, yA) || !mapPicture.LonLatToXY(b.lon, b.lat, xB, yB)) return false;

  in = ObservationInputs{};
  // The inputs are reset first, so nothing from an earlier call survives a successful return.
  in.grid = &gElevGrid;
  in.sizeKm = gMap.sizeKm;
  in.angle__deg = angle__deg;
  in.stereo = stereo;
  in.obsX = xA;
  in.obsY = yA;
  in.tgtX = xB;
  in.tgtY = yB;
  // A net below 1 uses the default heights in place of per-unit antenna heights.
  const float antennaA = net < 1 ? gDefHeight1 : UnitAntennaHeight(net, observer);
  const float antennaB = net < 1 ? gDefHeight2 : UnitAntennaHeight(net, target);
  in.obsH__m = EyeHeight(antennaA, a);
  in.tgtH__m = EyeHeight(antennaB, b);
  // This is the grid's second bound per metre of map size, times g3DParam3. Run uses it as each
  // stereo eye's sideways offset in cells. The max guards against a map size of zero.
  in.eyeOffset__cells = static_cast<float>(gElevGrid.UBound2() / std::max(1.0, gMap.sizeKm * 1000.0) * g3DParam3);

  if (flight) {
    // The length of the map profile between the flight's own two units (not
    // whatever profile was extracted last).
    std::vector<double> profile(kProfileSize, 0.0);
    std::vector<uint8_t> cover(kProfileSize, 0);
    GridProfileStats stats;
    const int16_t n = ExtractGridProfileInto(a, b, profile.data(), cover.data(), stats);
    // When no profile is extracted, the length is 0. That gives zero frames, which refuses the
    // flight.
    const double length__m = n > 0 ? profile[1] * profile[2] : 0.0;
    gLinkDistance = length__m / 1000.0;
    in.frames = FlightFrameCount(length__m, g3DParam1, g3DParam2);
    // Zero frames and an overflowed count (-1) both refuse the flight. gLinkDistance has already
    // been updated by then.
    if (in.frames < 1) return false;
    in.framesFolder = FlightFramesFolder();
  }

  // The map picture's pixels, bottom-up like the grid.
  PixelArray top;
  if (!mapPicture.ReadPixels(top) || top.Empty()) return false;
  if (!AllocPixelArray(in.mapPixels, top.Width(), top.Height())) return false;
  // The rows are flipped: with 100 rows, picture row 1 goes to array row 100.
  for (int32_t y = 1; y <= top.Height(); ++y)
    std::copy_n(top.Row(y), top.Width(), in.mapPixels.Row(top.Height() + 1 - y));
  return true;
}

ObservationOutcome Run(const ObservationInputs& in, picture::PictureTarget& box) {
  ObservationOutcome out;
  const ObservationViewSeams& seams = CurrentObservationViewSeams();
  // A missing grid or a frame count of -1 returns the default outcome without a message.
  if (in.grid == nullptr || in.grid->Empty()) return out;
  if (in.frames < 0) return out;
  if (in.frames > 0) {
    std::error_code ec;
    fs::create_directories(in.framesFolder, ec);
    // Old frames are only deleted after the callback agrees, and a missing callback counts as a
    // refusal. If any frame stays behind, the run fails with a message.
    if (HasFlightFrames(in.framesFolder)) {
      if (!seams.askOverwriteFrames || !seams.askOverwriteFrames(in.framesFolder)) {
        out.end = ObservationEnd::kDeclined;
        return out;
      }
      if (DeleteFlightFrames(in.framesFolder) > 0) {
        out.end = ObservationEnd::kFailed;
        out.failure = Translate("Kan oude beelden niet wissen in ") + in.framesFolder;
        return out;
      }
    }
  }

  // The task frame lasts from here until Run returns, by whatever path.
  TaskScope task;
  DoEvents();
  int32_t w = 0, h = 0;
  PixelArray view, right;
  // Stereo needs a second buffer for the right eye. Any allocation failure returns quietly.
  if (!box.PicSize(w, h) || !AllocPixelArray(view, w, h) || (in.stereo && !AllocPixelArray(right, w, h))) {
    return out;  // nothing to draw into: no message
  }
  // The const_cast is there because the renderer's grid view takes a non-const pointer.
  KsvGrid16 grid{const_cast<int16_t*>(in.grid->data()), in.grid->nx(), in.grid->ny()};
  const KsvPixels32 map = AsKsvPixels(in.mapPixels);
  const float fov = static_cast<float>(in.angle__deg * kDegToRad);
  // Theta is the heading from the observer to the target. Its sine and cosine shift the stereo
  // eyes across the line of sight.
  const double theta = AngleRad(in.tgtX - in.obsX, in.tgtY - in.obsY);
  const float sT = static_cast<float>(std::sin(theta)), cT = static_cast<float>(std::cos(theta));
  const float d = in.eyeOffset__cells;
  const int32_t n = in.frames;
  // The per-frame steps move the eye from the observer toward the target. With n = 0 the eye stays
  // put for a single view.
  const float stepX = n > 0 ? (in.tgtX - in.obsX) / n : 0.0f;
  const float stepY = n > 0 ? (in.tgtY - in.obsY) / n : 0.0f;
  const float stepH = n > 0 ? (in.tgtH__m - in.obsH__m) / n : 0.0f;
  float eyeX = in.obsX, eyeY = in.obsY, eyeH = in.obsH__m;

  auto render = [&](PixelArray& into, float x, float y, int32_t sky, int32_t ground, int32_t tint) {
    KsvPixels32 o = AsKsvPixels(into);
    return ksvcalc::drawpic3D(&grid, &map, &o, in.sizeKm, fov, kObservationStep__cells, x, y, eyeH, in.tgtX,
                              in.tgtY, in.tgtH__m, sky, ground, tint);
  };

  try {
    // The loop runs at least once, and at most kMaxFlightFrames times. For example, n = 0 draws
    // one still view.
    for (int32_t i = 1; i <= std::max(1, std::min(kMaxFlightFrames, n)); ++i) {
      gDrawCount = 0;
      const int32_t cx = vb::CInt(w / 2.0), cy = vb::CInt(h / 2.0);
      int32_t r = 0;
      if (!in.stereo) {
        gProgressMax = static_cast<float>(w);
        r = render(view, eyeX, eyeY, kObservationSky, kObservationGround, 0);
        // A gBusy of 0 means the user stopped, and it is checked after every render.
        if (gBusy == 0) break;
        box.WritePixels(view);
      } else {
        gProgressMax = 2.0f * w;
        // The left eye is shifted by d along (sin, -cos) and the right eye the opposite way. The
        // two renders go into separate buffers.
        const int32_t left = render(view, eyeX + d * sT, eyeY - d * cT, kLeftEyeSky, kLeftEyeGround, kLeftEyeTint);
        if (gBusy == 0) break;
        box.WritePixels(view);
        gDrawCount = 1;
        const int32_t rightRow =
            render(right, eyeX - d * sT, eyeY + d * cT, kRightEyeSky, kRightEyeGround, kRightEyeTint);
        if (gBusy == 0) break;
        // The two eyes merged as one red/cyan picture (a bitwise OR).
        for (int32_t y = 1; y <= h; ++y) {
          uint32_t* a = view.Row(y);
          const uint32_t* b = right.Row(y);
          for (int32_t x = 0; x < w; ++x) a[x] |= b[x];
        }
        box.WritePixels(view);
        // The outcome's row is the smaller of the two eyes' returned rows.
        r = std::min(left, rightRow);
      }
      box.ShowDrawing();
      out.targetRow = r;
      // When the returned row is at or past the centre row, the code draws a two-ring marker at
      // the centre and a black line from that row to just above the centre.
      if (r >= cy) {
        forms::Canvas& c = box.DrawingCanvas();
        c.SetDrawWidth(1);
        c.SetDrawStyle(0);
        c.SetFillStyle(1);  // transparent
        c.Circle(cx, cy, kMarkerInner, kBlack);
        c.Circle(cx, cy, kMarkerOuter, kWhite);
        c.Line(cx, r, cx, cy - 1, kBlack);
        box.ShowDrawing();
      }
      DoEvents();
      if (gBusy == 0) break;
      // Only a flight saves frames. The eye moves after the save, so frame 1 shows the observer's
      // own position.
      if (n > 0) {
        const std::string name = FlightFrameName(i);
        if (seams.frameShown) seams.frameShown(i, n, name);
        const std::string why = box.SaveTo(in.framesFolder + name);
        // SaveTo returns error text and an empty string on success. The first failure ends the
        // flight with the frames saved so far.
        if (!why.empty()) {
          out.end = ObservationEnd::kFailed;
          out.failure = why;
          return out;
        }
        ++out.framesSaved;
        eyeX += stepX;
        eyeY += stepY;
        eyeH += stepH;
      }
    }
  } catch (const ksvcalc::CalcMissing& e) {
    // A missing calculation library is reported and ends the run as failed, with the exception's
    // text. TaskScope still ends the task.
    ksv::ReportPassedOver("observation view");
    out.end = ObservationEnd::kFailed;
    out.failure = e.what();
    return out;
  }
  // Returns that happen earlier leave the default end value.
  out.end = gBusy == 0 ? ObservationEnd::kStopped : ObservationEnd::kDrawn;
  return out;
}

}  // namespace imagery
