// The network drawn on every picture at once: a line for every unit pair
// that forms a link in a visible net, coloured by the link-status matrix, on
// 3-D relief pictures also a pole per unit up to the network height and
// the names above the poles, and then the unit marks of the 2-D pictures.
//
//   mode      matrix    lines  poles, 3-D names  unit marks  task frame
//   0 all     computed  yes    yes               yes         own, ended
//   1 units   -         no     yes               yes         own, ended
//   2 lines   computed  yes    no                no          own, ended
//   < 0       computed  yes    yes               yes         the caller's
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "render/linkmatrix.h"

namespace forms {
class Canvas;
}

namespace render {

// Kinds of picture besides the picture types (0 blank, 1 map, 2 image,
// 3 3-D relief, 4 3-D other).
inline constexpr int16_t kStereoPicture = 10;

// One picture as the network drawing sees it.
struct NetPicture {
  forms::Canvas* canvas = nullptr;
  int16_t kind = 0;  // the picture type, or kStereoPicture
  // Position of a point on a 2-D picture; false when it is off the picture.
  std::function<bool(float lon, float lat, float& x, float& y)> place;
  // Projection of a point at a height (m) into a 3-D relief picture.
  std::function<bool(float lon, float lat, float height, float& x, float& y)> project;
};

// What the drawing reaches outside the logic.
struct NetDrawHooks {
  // Removes the overlays of every picture (before anything is drawn).
  std::function<void()> clearOverlays;
  // The pictures, in the order they were opened.
  std::function<std::vector<NetPicture>()> pictures;
  // The unit marks of all units on the 2-D pictures (mode 0).
  std::function<void()> drawUnits;
  // Shows the pictures' new drawing.
  std::function<void()> refresh;
  // A drawing of more than 15 s switches the automatic redraw off.
  std::function<void()> autoRedrawOff;
};

struct NetDrawResult {
  LinkMatrixResult matrix;  // Complete also when no matrix was needed
  bool stopped = false;
  int32_t linesDrawn = 0;   // link lines painted, over all pictures
  // Why the drawing ended early (a step that threw: the unit marks, a
  // picture's canvas); empty when it ran to its end. The status line then
  // says it instead of the task's end.
  std::string failure;
};

// Draws the networks with the global model, gLinkMatrix (shrunk to 1 x 1 x 1
// afterwards), gLinkThresholds, UnitShowIfMember, NetHeight and the map's
// lowest elevation. A matrix that failed draws no lines; its reason is shown
// in the status line.
NetDrawResult DrawNetworks(int16_t mode, const NetDrawHooks& hooks);

// The status line text after the matrix failed.
std::string LinkMatrixFailureText(const LinkMatrixResult& r);

}  // namespace render
