// New pictures made from another by resampling it into a new frame: turned
// and scaled about its centre, reprojected so that its top and bottom edges
// follow parallels, or ortho adjusted into a latitude/longitude rectangle of
// equal ground distances. The frame functions compute the new picture's size
// and corners (or say why there is none); the old picture is then merged
// into the new one by geographic position (render/merge.h).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "picture/georef.h"

namespace picture {

// The size and geo-reference of a new picture.
struct NewFrame {
  int32_t width = 0;
  int32_t height = 0;
  PicGeo geo;
};

// A frame, or the reason there is none: a message for the user, or "" when
// the picture is simply not one the operation serves.
struct FrameResult {
  std::optional<NewFrame> frame;
  std::string message;
  explicit operator bool() const { return frame.has_value(); }
};

// The appendix of an ortho-adjusted picture's Source.
inline constexpr const char* kOrthoSourceSuffix = " (Ortho aangepast)";
// The limits of the rotate dialog.
inline constexpr float kRotateMaxAngle = 360.0f;
inline constexpr float kStretchMin = 0.05f;
inline constexpr float kStretchMax = 20.0f;

// The geo-reference a picture is turned with: type 0 becomes 2 and a picture
// whose four longitudes are 0 gets the unit square (corner 1 at (0, 1),
// corner 3 at (1, 0)); nothing for types other than 0..2 (3-D views).
std::optional<PicGeo> RotationSourceGeo(const PicGeo& geo);

// The frame of a w x h picture turned clockwise by angle degrees about its
// centre and scaled by scale: (|sin| h + |cos| w) x (|cos| h + |sin| w),
// times scale, rounded. Each corner gets the position of the source point
// under it (pixel centres: at angle 0 the corners stay where they were). A
// new side outside 1..12000 pixels is refused with a message. geo must be
// one RotationSourceGeo gave.
FrameResult RotateFrame(const PicGeo& geo, int32_t w, int32_t h, float angle, float scale);

// The frame whose top and bottom edges lie on the highest and lowest corner
// latitudes, the edge nearer the pole widened on both sides. Only for a
// calibrated picture of type 1 or 2; a picture spanning more than 180
// degrees of longitude is refused with a message.
FrameResult ReprojectFrame(const PicGeo& geo, int32_t w, int32_t h);

// The latitude/longitude rectangle of a calibrated picture (type 2) whose
// pixels cover equal ground distances both ways at the mid-latitude; the
// picture never shrinks, the side that would grows instead. Nothing for a
// span over 180 degrees of longitude.
FrameResult OrthoFrame(const PicGeo& geo, int32_t w, int32_t h);

// The rotate dialog's values: the angle typed (a text that is no number is
// 0) within -360..360, the stretch factor (no number is 1) within 0.05..20.
float RotationAngleOf(std::string_view text);
float StretchFactorOf(std::string_view text);

// The factor that fits a picture of picW x picH into a window whose inner
// size is innerW x innerH: the smaller of (innerW - 1) / picW and
// (innerH - 1) / picH; 0 for an empty picture.
float FitToWindowFactor(int32_t innerW, int32_t innerH, int32_t picW, int32_t picH);

}  // namespace picture
