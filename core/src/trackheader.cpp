#include "core/trackheader.h"

#include <string>

#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

bool TrackAltitudeInFeet(std::string_view unitField) {
  return cp::Lower(str::Trim(unitField)).ends_with("feet");
}

bool IsTrackFile(std::string_view firstField, std::string_view unitField) {
  return cp::Upper(firstField.substr(0, 3)) == "OZI" || cp::Lower(str::Trim(unitField)).starts_with("altitude is in");
}

std::optional<double> TrackAltitude(std::string_view field, double heightFactor) {
  if (str::Trim(field).empty()) return std::nullopt;
  const double value = vb::Val(field);
  if (value == kTrackNoAltitude) return std::nullopt;
  return value * heightFactor;
}

double TrackHeightFactor(std::string_view unitField) {
  return TrackAltitudeInFeet(unitField) ? kTrackFeetToMetres : 1.0;
}
