// The stereo view: the red/cyan copy of a map picture and the stereo cursor
// placed on it, two squares that lie the cursor's disparity apart.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace imagery {

// The stereo cursor, kept for the whole run: position and disparity in
// pixels of the picture box.
struct StereoCursor {
  float x = 0, y = 0, d = 0;
};
extern StereoCursor gStereoCursor;

// Disparity bounds of the keypad + and -.
inline constexpr float kStereoDisparityMin = -10, kStereoDisparityMax = 30;

// Where the four marker squares go (left and top, pixels): 0 the red 9-pixel
// square at x + d/2, 1 the cyan one at x - d/2, 2 and 3 their 11-pixel frames
// of the other colour.
struct StereoMarkers {
  std::array<int32_t, 4> left{};
  std::array<int32_t, 4> top{};
};

// Moves the cursor: relative adds x and y and steps the disparity (kept in
// its bounds); otherwise the cursor goes to (x, y) with its disparity.
StereoMarkers MoveStereoCursor(StereoCursor& cursor, float x, float y, float step, bool relative);

// The Source of a new stereo picture, with the translated description.
std::string StereoPictureSource();

// The height scale top3d takes: Max(1, |maxx - minx|) / 10 for the colour
// range of the map.
float StereoHeightScale(float minx, float maxx);

}  // namespace imagery
