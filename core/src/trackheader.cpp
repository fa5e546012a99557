/*
 * Reads track file header fields: whether the file is a track file, whether altitudes are in feet,
 * and how to turn an altitude field into a scaled value or no value.
 */
#include "core/trackheader.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/decimalnumber.h"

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
  const std::optional<double> value = ReadNumberField(field);
  // A blank or unreadable field, the no-altitude marker, or a value beyond float range gives no
  // value.
  if (!value || *value == kTrackNoAltitude || std::fabs(*value) > std::numeric_limits<float>::max())
    return std::nullopt;
  return *value * heightFactor;
}

double TrackHeightFactor(std::string_view unitField) {
  return TrackAltitudeInFeet(unitField) ? kTrackFeetToMetres : 1.0;
}
