// The path viewer's picture of a profile: the values computed for it (earth
// bulge, first Fresnel zone radius, clearance and its minimum, the vertical
// range, grid and tick steps, free-space loss), the drawing itself on a canvas
// of the drawing layer, and the texts of its labels and cursor read-out.
// No widgets: the window shows the labels and the cursor line.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/constants.h"
#include "draw/imagecanvas.h"
#include "pathview/profile.h"

namespace pathview {

// Colour slots of the picture.
enum ColourSlot { kEarth = 0, kGround = 1, kSky = 2, kGrid = 3 };
inline constexpr std::array<int32_t, 4> kDefaultColours = {forms::RGB(100, 50, 20), forms::RGB(170, 110, 40),
                                                          forms::RGB(110, 210, 255), forms::RGB(80, 80, 80)};
inline constexpr int32_t kPictureBackColour = forms::RGB(128, 128, 128);
inline constexpr int32_t kRayColour = forms::RGB(20, 20, 255);
inline constexpr int32_t kScaleBandColour = forms::RGB(128, 128, 128);
// Height of the distance band at the bottom of the picture, in pixels.
inline constexpr int kScaleBand = 16;
// The most height-grid lines and distance ticks one drawing draws: every
// drawing loop ends after a known count, whatever the profile's numbers.
inline constexpr int kMaxGridLines = 200;
inline constexpr int kMaxTicks = 5000;
// Pixel coordinates are kept within +-kMaxPixel before they reach the canvas.
inline constexpr double kMaxPixel = 32000;
// The line break of the viewer's multi-line labels.
inline constexpr const char* kLineBreak = "\n\r";

// The vertical scales of the options menu, by item.
enum VerticalScale { kScaleAuto = 1, kScale1 = 2, kScale10 = 3, kScale20 = 4, kScale50 = 5, kScale100 = 6 };

// The viewer's options: the check marks of its menus, the tick choice and
// the colours. Start values as at every start of the program.
struct ViewOptions {
  std::array<bool, 4> fresnel = {true, false, false, true};  // 0.6F1, 1F1, 1.41F1, free zone
  bool curvatureOnGround = true;                            // false: on the ray
  int verticalScale = kScaleAuto;                           // 7: none ticked
  int tickChoice = 0;                                       // 0 auto, 1: 1 km, 2: 5 km, 3: 10 km
  bool systemLabels = true;
  bool propagationLabel = true;
  bool heightGrid = true;
  bool clutter = false;
  std::array<int32_t, 4> colours = kDefaultColours;
};

// What a drawing computed; the cursor reads it afterwards.
struct ProfileLayout {
  int n = 0;                 // points drawn; below 3 nothing was drawn
  double D = 0;              // km, distance of the last point
  double hA = 0, hB = 0;     // m, antenna tops
  double gridLo = 0, gridHi = 0;
  float heightMin = 0, heightMax = 0;  // m at the bottom and top of the plot
  float distMin = 0, distMax = 0;      // km at the left and right of the plot
  double minClearance = 1E+20;         // first-zone radii
  double minClearanceDist = 0;         // km
  std::array<float, 2> endElev{};
  bool curvatureOnGround = true;
  int width = 0, height = 0;           // picture inner size in pixels
  int gridLines = 0;                   // height-grid lines drawn
  int ticks = 0;                       // distance ticks drawn
  std::vector<float> bulge = std::vector<float>(kMaxPoints + 1, 0.0f);
  std::vector<float> fresnelRadius = std::vector<float>(kMaxPoints + 1, 0.0f);
  std::vector<float> clearance = std::vector<float>(kMaxPoints + 1, 0.0f);
  bool Drawn() const { return n >= 3; }
  double DistanceToX(double d) const;
  double HeightToY(double h) const;
};

// Earth bulge d1 * d2 / (12.75 K) in metres (km in).
double EarthBulge(double d1, double d2, double k);
// First Fresnel zone radius 17.3 * sqrt(d1 d2 / (f D)) in metres (km, GHz in).
double FresnelRadius(double d1, double d2, double fGHz);
// Free-space loss over D km at f GHz, dB.
double FreeSpaceLoss(double fGHz, double dKm);
// The step of the height grid for a range R of metres over L text lines.
double GridStep(double R, double L);
// The distance tick step in km: the tick choice, or for automatic the first
// step that leaves room for a label labelWidth pixels wide. A chosen step
// that would give more ticks than the picture has pixel columns gives way to
// the automatic one.
double TickStep(int tickChoice, double D, double W, double labelWidth);
// Colour of a land-cover bar.
int32_t LandCoverBarColour(int cls);

// The values of the drawing for a picture of W x H pixels, without drawing.
ProfileLayout ComputeLayout(const ViewerProfile& p, const ViewOptions& o, int W, int H);

// Clears the canvas to its back colour and draws the profile in pixels;
// returns what it computed (n below 3: only cleared).
ProfileLayout DrawPathProfile(forms::ImageCanvas& c, const ViewerProfile& p, const ViewOptions& o);

// Label texts (their lines joined by kLineBreak).
std::string EndLabelText(const ViewerProfile& p, const ProfileLayout& l, int end);
std::string PropagationLabelText(const ViewerProfile& p, const ProfileLayout& l);

// The cursor read-out at a point: where the line and the label go.
struct CursorView {
  bool shown = false;
  int x = 0;            // pixel column of the line
  double labelTop = 0;  // before the label's height is known
  double height = 0;    // m shown
  std::string text;
  bool rightOfLine = true;  // false: the label stands left of the line, right-aligned
};
CursorView CursorAt(const ViewerProfile& p, const ProfileLayout& l, const ViewOptions& o, int index);
// The cursor's point for a click at pixel column x.
int CursorPointAtColumn(const ViewerProfile& p, const ProfileLayout& l, double x);

}  // namespace pathview
