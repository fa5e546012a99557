// The coverage engines: the polar plot of one unit and the combined cartesian
// plot of several fixed units for one mobile unit. An engine is
// coverage::Run(inputs, target): a copy of its plot parameters and the
// picture it draws on. The entry points without arguments copy the
// module-level and shared inputs below (gCovUnitA, gCovUnitB, gCovNet, gStyle,
// gCombSav, gCombSize, ...) and plot on the seams' current picture, so the
// computing runs and is tested without a window.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/pixels.h"
#include "link/antenna.h"        // gAntViewFile, gAntViewTilt
#include "network/model.h"       // CoverageStyle
#include "picture/sigfile.h"
#include "picture/target.h"
#include "terrain/profile.h"     // gCovUnitA, gCovUnitB, gCovNet

// Inputs of the polar engine.
extern uint8_t gCovDir;          // 0 centre transmits, 1 centre receives, 2 worst case
extern uint8_t gCovDir2;         // not 0: draw the centre antenna's pattern outline
extern float gCovThresholdFrom;  // lower plot threshold, unit of gStyle.thresholdMode
extern float gCovThresholdTo;    // upper plot threshold
// Written by the polar engine: 0 budget centre to mobile, 1 mobile to centre.
extern int16_t gCovFlag;

// Inputs of the combined engine.
extern int16_t gCombMobile;     // mobile unit
extern int16_t gCombNet;        // net
extern int16_t gCombLevelUnit;  // 0 S-units, 1 dBm, 2 microvolts, 3 dBuV/m
extern int16_t gCombDir;        // 0 fixed units transmit, 1 the mobile transmits
// Per level unit u: [u][0] lower level "Van ( >= )", [u][1] upper level "Aan ( < )".
extern std::array<std::array<float, 2>, 4> gCombThresholds;
extern float gIntfSI;              // least signal-to-interference ratio of a best server, dB
extern int16_t gCovSelectionOnly;  // Int16 Boolean: work inside the selection rectangle only
extern int32_t gCovColor;          // RGB of the single-colour mode
// The combined engine fills picture::gSigHeader for every evaluated unit.

// The most cells a combined grid may have along either side.
inline constexpr int32_t kMaxCombinedGridSide = 8000;

// A pixel point of the picture.
using CovPoint = picture::PicPoint;

// What the engines need around the picture they draw on: the current
// picture, the overlays, the user. The coverage windows install a set that
// reaches gPic; an empty member does what is said beside it.
struct CoveragePlotSeams {
  // --- What is outside the picture an engine draws on ---------------------
  // The picture the entry points without arguments plot on (the current
  // picture window). Empty or nullptr: no plot.
  std::function<picture::PictureTarget*()> currentTarget;
  // Before a plot: hides the overlays of all picture windows. Empty: nothing.
  std::function<void()> clearOverlays;
  // Redraws the target's map in grey with its own drawing parameters,
  // leaving gMap and gMapCorners as they were; True when it was redrawn (its
  // MapMode is then 0). Empty: False.
  std::function<bool(picture::PictureTarget& target)> redrawGreyMap;
  // The combined plot's PNG overlay: the transparent copy of the main
  // window's active picture, which the plot then draws on and saves. Empty
  // or nullptr: the plot draws on the target it was given.
  std::function<picture::PictureTarget*()> overlayTarget;

  // --- The user and the windows around the picture --------------------------
  // Asks for the file of the data table; "" when cancelled. Empty: "".
  std::function<std::string(const std::string& proposed)> askSaveFile;
  // The frames folder holds old frames: asks whether they may be
  // overwritten (True to go on). Empty: the question in a message box.
  std::function<bool(const std::string& folder)> askOverwriteFrames;
  // Shows a message to the user. Empty: written to standard error.
  std::function<void(const std::string& text)> showMessage;
  // Status label of the main window. Empty: nothing.
  std::function<void(const std::string& text)> setStatus;
  // The map cursor (gCursorLon, gCursorLat, CursorElevation): position,
  // degrees, and ground elevation, m. Empty, or a cursor without ground
  // height: no cursor (False).
  std::function<bool(float& lon, float& lat, float& elevM)> mapCursor;
  // Shows a unit's icon and label at its stored position on the map
  // pictures (DrawUnits with mode 0). Empty: nothing.
  std::function<void(int16_t unit)> drawUnit;
};
CoveragePlotSeams SetCoveragePlotSeams(CoveragePlotSeams s);
const CoveragePlotSeams& CurrentCoveragePlotSeams();

// What a plot gave, besides the Boolean its callers act on.
struct CoverageOutcome {
  bool ok = false;          // ran to its end
  double areaKm2 = 0;       // covered area; 0 after a stop or a failure
  std::string failure;      // why it ended early ("" when it ran or was stopped)
  int32_t framesFailed = 0; // frames that could not be saved
};

namespace coverage {

// What the polar plot is asked for. The unit and net database, the elevation
// grid and map, the link state, the colour settings the legend reads
// (gSignalColors, gRainbowCount, gLinkThresholds, gStratLegendCov) and the
// task state stay where they are.
struct PolarInputs {
  int16_t centre = 0;         // the unit in the centre (gCovUnitA)
  int16_t mobile = 0;         // the other end of every radial (gCovUnitB)
  int16_t net = 0;            // gCovNet
  uint8_t dir = 0;            // gCovDir: 0 centre transmits, 1 centre receives, 2 worst case
  bool drawPattern = false;   // gCovDir2: the centre antenna's pattern outline
  float thresholdFrom = 0;    // gCovThresholdFrom, unit of style.thresholdMode
  float thresholdTo = 0;      // gCovThresholdTo
  CoverageStyle style;        // gStyle
  int16_t options = 0;        // gCombSav
  int16_t colorMode = 0;      // gColorMode: 1 a rainbow legend
  std::string antennaFile;    // gAntViewFile: the centre's pattern
  float antennaTilt = 0;      // gAntViewTilt
};
// The inputs as the dialogs and the batch runner leave them in the globals.
PolarInputs PolarInputsFromGlobals();
// The polar plot on a picture. Writes gCovFlag (and gMap.Mapmode when the
// result leaves the picture) as the plots always have.
CoverageOutcome Run(const PolarInputs& in, picture::PictureTarget& target);

// What the combined plot is asked for; world state as for the polar plot,
// and the fixed units are those selected in gUnitFlags with their own
// antennas (gUnitCovAntenna, gUnitCovAzimuth, gUnitCovTilt).
struct CombinedInputs {
  int16_t mobile = 0;         // gCombMobile
  int16_t net = 0;            // gCombNet
  int16_t levelUnit = 1;      // gCombLevelUnit
  int16_t dir = 0;            // gCombDir
  std::array<std::array<float, 2>, 4> thresholds{};  // gCombThresholds
  float si = 0;               // gIntfSI, dB
  bool selectionOnly = false; // gCovSelectionOnly
  int32_t color = 0;          // gCovColor
  int16_t cellSize = 0;       // gCombSize, pixels
  int16_t options = 0;        // gCombSav
  int16_t colorMode = 0;      // gColorMode: 1 rainbow
  float dMaxKm = 0;           // gStyle.dMax: the distance limit of option bit 6
  std::string covFile;        // gCovFile: the frames go beside it
};
CombinedInputs CombinedInputsFromGlobals();
// The combined plot on a picture (or on the overlay picture of the seams when
// the options ask for a PNG overlay). Writes picture::gSigHeader and
// gStyle.thresholdMode (for its legend) as the plots always have.
CoverageOutcome Run(const CombinedInputs& in, picture::PictureTarget& target);
// Draws the pattern outline of every selected fixed unit that asks for one.
void PreviewCombined(const CombinedInputs& in, picture::PictureTarget& target);

}  // namespace coverage

// The polar plot of gCovUnitA on the current picture. True when it ran to its end.
bool PlotPolarCoverage();
CoverageOutcome PolarCoverage();
// The combined plot of the selected fixed units for gCombMobile on the
// current picture. True when it ran to its end.
bool PlotCombinedCoverage();
CoverageOutcome CombinedCoverage();
// Draws the pattern outline of every selected fixed unit that asks for one on
// the current picture.
void PreviewCombinedCoverage();
// Offers to redraw the picture a plot is drawn on in grey first (before a
// plot's task begins): its MapMode, redrawn through the seams' redrawGreyMap.
void OfferGreyMap(picture::PictureTarget& target);
// The refusal of rainbow colours between equal lower and upper thresholds
// (the colour step would divide by zero), shown by the dialogs and the engines.
std::string EqualThresholdsMessage();

// The interference plot of gCovUnitA and gIntfUnit (coverage/interference.h)
// for the mobile gCovUnitB. True when it ran to its end.
bool PlotInterferenceCoverage();
CoverageOutcome InterferenceCoverage();
// The visual (line-of-sight) plot of the observer gCurUnit, or of the map
// cursor when gCurUnit names no unit (inputs in coverage/visual.h).
void PlotVisualCoverage();
CoverageOutcome VisualCoverage();

// The Fresnel clearance plot of gCovUnitA for gCovUnitB in gCovNet on the
// current picture, an elevation map drawn one pixel per grid cell (inputs in
// coverage/fresnel.h). True when it ran to its end.
bool PlotFresnelCoverage();
CoverageOutcome FresnelCoverage();
