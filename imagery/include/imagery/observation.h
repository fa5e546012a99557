// The observation view: the terrain as seen from one unit (the observer)
// looking at another (the target), in colour under a light blue sky or as a
// red/cyan stereo pair, and the flight: views taken from points on the
// straight line from the observer toward the target, written as numbered BMP
// frames into the flights folder and played back by the animation window.
//
// The view itself is drawn by the calculation library (drawpic3D); this
// prepares its inputs, puts its output into the picture and marks the target.
// Run draws on any picture::PictureTarget; ObservationInputsFor takes the
// positions, heights and frame count from the network, the map picture and the
// flight values (g3DParam1..3) as the radio link window's menu asks for them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/pixels.h"
#include "picture/target.h"
#include "terrain/grid.h"

namespace imagery {

// Colours of the views (0x00BBGGRR).
inline constexpr int32_t kObservationSky = 0xF0CAA6;     // RGB(166, 202, 240)
inline constexpr int32_t kObservationGround = 0x146414;  // RGB(20, 100, 20)
inline constexpr int32_t kLeftEyeSky = 0x0000C8;         // RGB(200, 0, 0)
inline constexpr int32_t kLeftEyeGround = 0x000032;      // RGB(50, 0, 0)
inline constexpr int32_t kLeftEyeTint = 0x0000FF;        // RGB(255, 0, 0)
inline constexpr int32_t kRightEyeSky = 0xC8C800;        // RGB(0, 200, 200)
inline constexpr int32_t kRightEyeGround = 0x323200;     // RGB(0, 50, 50)
inline constexpr int32_t kRightEyeTint = 0xFFFF00;       // RGB(0, 255, 255)
// The march step the library takes, in grid cells.
inline constexpr float kObservationStep__cells = 0.5f;
// The most frames of one flight.
inline constexpr int32_t kMaxFlightFrames = 9999;

// The flights folder: "frames/" in the program's writable data folder.
std::string FlightFramesFolder();
// Frame i (1-based): "flig0007.bmp".
std::string FlightFrameName(int32_t i);
// True when the folder holds any "flig*.bmp".
bool HasFlightFrames(const std::string& folder);
// True when the folder holds the first frame of a flight, the one the player
// starts with.
bool FlightMade(const std::string& folder);
// Deletes every "flig*.bmp" of the folder; the number that could not be
// deleted.
int32_t DeleteFlightFrames(const std::string& folder);
// Frames of a flight over length__m: length / max(1, speed) x frames per
// second, to the nearest whole number (halves to even); -1 when that does
// not fit a 16-bit integer or is not a number.
int32_t FlightFrameCount(double length__m, float speed__mps, float framesPerSecond);

// What the user and the windows around the view are asked through. Every
// member is optional; an empty one does what is said beside it.
struct ObservationViewSeams {
  // The flights folder holds old frames: may they be overwritten? Empty: no.
  std::function<bool(const std::string& folder)> askOverwriteFrames;
  // A flight frame is about to be saved (the animation window shows its name
  // and number in its caption). Empty: nothing.
  std::function<void(int32_t frame, int32_t frames, const std::string& name)> frameShown;
};
ObservationViewSeams SetObservationViewSeams(ObservationViewSeams seams);
const ObservationViewSeams& CurrentObservationViewSeams();

// What one view or one flight is asked for.
struct ObservationInputs {
  const ElevGrid* grid = nullptr;  // the elevation grid (gElevGrid)
  PixelArray mapPixels;            // the 2-D map picture, bottom-up (row 1 south, like the grid)
  float sizeKm = 0;                // the map's size (gMap.sizeKm)
  float angle__deg = 40;           // horizontal field of view
  bool stereo = false;
  float eyeOffset__cells = 0;      // half the distance between the eyes, in grid rows
  float obsX = 0, obsY = 0, obsH__m = 0;  // eye: map picture pixels, m above sea level
  float tgtX = 0, tgtY = 0, tgtH__m = 0;  // target
  int32_t frames = 0;              // 0: one view; else the frames of a flight
  std::string framesFolder;        // where the frames go (with its closing "/")
};

// Why a view was not drawn (or not to its end).
enum class ObservationEnd {
  kDrawn,          // every view (or frame) was drawn
  kNothingToDraw,  // same unit, unit off the map, no map picture, no flight length
  kDeclined,       // the user kept the old frames
  kStopped,        // the user stopped
  kFailed,         // the library, the memory or a frame file failed (see failure)
};
struct ObservationOutcome {
  ObservationEnd end = ObservationEnd::kNothingToDraw;
  int32_t framesSaved = 0;
  int32_t targetRow = 0;  // the library's row of the last view
  std::string failure;
};

// Draws the view (or records the flight) into the picture, as long task 9
// ("Tekent panorama..."). The picture's size is the view's size.
ObservationOutcome Run(const ObservationInputs& in, picture::PictureTarget& box);

// What the radio link window's menu asks for: the positions of the observer
// and the target on the map picture, their heights, the eye offset and, for a
// flight, the frame count from the length of the map profile between the two
// units. False when there is nothing to draw (same unit, no such unit, a unit
// off the map picture, no flight length, a frame count beyond 16 bits).
bool ObservationInputsFor(picture::PictureTarget& mapPicture, int16_t net, int16_t observer, int16_t target,
                          float angle__deg, bool stereo, bool flight, ObservationInputs& in);

}  // namespace imagery
