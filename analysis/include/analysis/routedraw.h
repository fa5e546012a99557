// Drawing a computed route: the route coloured by level on the map picture
// (outline, position marks and the centre antenna's pattern on request) and
// the level graph of the route window (level against point number, with the
// dB grid, segment marks and the height curve on request).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/route.h"
#include "draw/canvas.h"
#include "draw/constants.h"
#include "draw/scale.h"
#include "picture/target.h"

namespace analysis {

// Fixed colours of the route drawing.
inline constexpr int32_t kRouteGreen = forms::RGB(0, 255, 0);
inline constexpr int32_t kRouteYellow = forms::RGB(255, 255, 0);
inline constexpr int32_t kRouteRed = forms::RGB(255, 0, 0);
inline constexpr int32_t kRouteGridColour = forms::RGB(80, 80, 80);
inline constexpr int32_t kRouteSegmentColour = forms::RGB(0, 0, 255);
inline constexpr int32_t kRouteLosColour = forms::RGB(60, 160, 250);
inline constexpr int32_t kRouteNoLosColour = forms::RGB(160, 130, 100);
inline constexpr int32_t kRoutePositionColour = forms::RGB(1, 0, 0);
inline constexpr int32_t kRouteDiscColour = forms::RGB(128, 128, 128);
// The level graph's dB range: top and bottom of its scale.
inline constexpr double kRouteGraphTop = 72;
inline constexpr double kRouteGraphBottom = -32;
// Heights at or below this do not count for the height scale.
inline constexpr float kRouteNoHeight = -500;

// What the drawing is made with besides the route.
struct RouteDrawInputs {
  bool outline = false;
  bool showPositions = false;
  bool showHeight = false;
  bool drawPattern = false;      // the centre antenna's pattern around the centre
  float centreLon = 0, centreLat = 0;
  std::string antennaFile;       // pattern at the centre
  float antAzimuth = 0;
  std::array<uint8_t, 3> thresholds{175, 181, 129};
};

// The two thresholds in dB: T1 from the first byte, T2 from the second.
float RouteThreshold1(const std::array<uint8_t, 3>& t);
float RouteThreshold2(const std::array<uint8_t, 3>& t);
// The colour of a level: green at or above T2, yellow above T1, else red.
int32_t RouteLevelColour(float level, const std::array<uint8_t, 3>& t);

// The height range of the height curve: false when no height counts.
bool RouteHeightScale(const std::vector<float>& height, double& lowest, double& highest);

// Draws the route on the picture, from its clean state.
void DrawRouteOnMap(const RouteResult& r, const RouteDrawInputs& in, picture::PictureTarget& target);
// Draws the level graph on a canvas whose width covers the points; leaves the
// user scale -w, 72, n + 1, -32 in force (w: the width of the dB labels).
void DrawRouteGraph(const RouteResult& r, const RouteDrawInputs& in, forms::Canvas& graph,
                    forms::ScaleSystem& scale);

}  // namespace analysis
