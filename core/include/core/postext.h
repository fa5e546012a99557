// Position texts: the QRA locator (or the grid reference of the chosen grid
// system) and degrees-minutes-seconds with the hemisphere letters gHemNorth,
// gHemSouth, gHemEast and gHemWest. Angles are decimal degrees, east and
// north positive, passed as Singles; the locator computes in Single as the
// program always has (so (-74, 40.7) reads FN30AQ).
#pragma once
#include <string>
#include <string_view>

// The last latitude and longitude texts with tenths of seconds, left by
// FormatLatDms and FormatLonDms.
extern std::string gLatText;
extern std::string gLonText;

// The 6-character QRA locator, or FormatUtmRef when gGridSystem is not "QRA".
std::string FormatLocator(float lon, float lat);
// "52°22'12\"N": the latitude (clamped to -90..90) with whole seconds; also
// sets gLatText to the same with tenths ("52°22'12.0\"N", the user's decimal
// separator). The two texts round independently.
std::string FormatLatDms(float lat);
// "004°54'00\"O": the longitude (wrapped once into -180..180) with whole
// seconds; also sets gLonText.
std::string FormatLonDms(float lon);

// A typed locator read back as the centre of its sub-square: the text is
// trimmed and upper-cased, each of the six characters clamped to its range
// (fields A..R, digits 0..9, sub-squares A..X), a missing character counts
// as 0. "JO22" gives the centre of its first sub-square, JO22AA.
void DecodeLocator(std::string_view text, float& lon, float& lat);

namespace postext {
// The tenths forms of FormatLonDms and FormatLatDms with the given hemisphere
// letters, "°" and "." as the decimal mark, whatever the interface language and
// the locale: for texts that other programs read back.
std::string LonDmsTenthsFixed(float lon, const std::string& east, const std::string& west);
std::string LatDmsTenthsFixed(float lat, const std::string& north, const std::string& south);
// The characters count..count+n-1 (1-based, as Mid counts) of a UTF-8 text,
// counted in characters rather than bytes; for the dialogs that cut the
// degree texts into their fields.
std::string MidChars(std::string_view text, size_t start, size_t n);
// The number of characters of a UTF-8 text.
size_t CharCount(std::string_view text);
}  // namespace postext
