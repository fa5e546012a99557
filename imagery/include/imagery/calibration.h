// Calibrating a user image by hand: four corners, or a centre and a vertical
// size for a north-up rectangle in plain longitude/latitude. Every input is
// checked before anything changes; a refused calibration carries the text
// for the user and leaves the picture as it was.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "picture/georef.h"

namespace imagery {

inline constexpr double kCalDegToRad = 0.017453292519943278;
inline constexpr double kCalEarthRadius__km = 6367;
inline constexpr double kCalMaxSize__km = 19900;
inline constexpr double kCalMinSpan__deg = 0.0001;
// Ranges marked while typing.
inline constexpr double kCalTypedLatMax = 89;
inline constexpr double kCalTypedLonMax = 180;
inline constexpr double kCalTypedSizeMin__km = 0.1;
inline constexpr double kCalTypedSizeMax__km = 20000;

inline constexpr const char* kCalSizeTooSmallText = "Geef een vertikale afmeting groter dan 0";
inline constexpr const char* kCalBoxTooSmallText = "De afbeelding moet minstens 2 pixels breed en hoog zijn";
inline constexpr const char* kCalCentreAtPoleText = "Het centrum mag niet op een pool liggen";

// Whether the corners form a north-oriented rectangle: opposite edges level
// or upright within max(0.00002, latitude span / 200).
bool IsNorthOriented(const picture::PicGeo& geo);
// The vertical size of such a picture in km: (lat1 - lat4) in radians x 6367.
double VerticalSizeKm(const picture::PicGeo& geo);
// The shape label: "rechthoekig - Breedte=800 Pixels Hoogte=600 Pixels", or
// beginning "niet r" for a skewed picture (its words translated).
std::string ShapeLabel(bool rectangular, int32_t width, int32_t height);

// What the dialog's boxes hold; a box that is no number is empty.
struct CalibrationInput {
  int method = 0;  // 0 four corners, 1 centre and size
  std::array<std::optional<double>, 4> lon, lat;  // corners 1..4
  std::optional<double> centreLon, centreLat, sizeKm;
  int32_t width = 0, height = 0;  // the picture in pixels
};

struct CalibrationResult {
  bool ok = false;
  std::string message;  // refused: why (untranslated)
  picture::PicGeo geo;  // ok: Pictype 2 and the new corners
};

// The new geo-reference from the old one and the input. Four corners: each
// number clamped to +-180 / +-90, a corner whose box is no number keeps its
// old value. Centre and size: an empty centre box counts as 0; refused when
// the size gives less than 0.0001 degree, the picture is 1 pixel wide or high,
// or the centre lies at a pole.
CalibrationResult Calibrate(const picture::PicGeo& old, const CalibrationInput& in);

// The calibration file proposed for an image: its name with the extension
// (the last 3 characters after a point, else the last 4) replaced by "dat".
std::string ProposedCalibrationPath(const std::string& imagePath);

}  // namespace imagery
