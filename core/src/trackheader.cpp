#include "core/trackheader.h"

#include <string>

#include "platform/codepage.h"
#include "platform/strings.h"

bool TrackAltitudeInFeet(std::string_view unitField) {
  return cp::Lower(str::Trim(unitField)).ends_with("feet");
}

double TrackHeightFactor(std::string_view unitField) {
  return TrackAltitudeInFeet(unitField) ? kTrackFeetToMetres : 1.0;
}
