// The path-profile text file of the current link, the file the path viewer
// reads: the two ends' names and antenna heights, the frequency and the k
// factor, then one line per profile point (distance, height, land-cover
// class, clutter height, path loss), or with gProfileLimit set that many
// equal steps along the great circle in the extended form.
#pragma once
#include <cstdint>
#include <string>

// The file's text (UTF-8, CR LF lines) for the profile in gProfile between
// unitA (left end) and unitB (right end); net below 1 when they share none.
// First puts the units' ground elevations at both ends of gProfile. Empty
// when the profile has fewer than 3 intervals (gProfile is then untouched).
std::string ComposeProfileText(int16_t unitA, int16_t unitB, int16_t net);
// Writes that text in the 8-bit code page to path, beside it first and then
// renamed over it. False (and no file) when the profile has fewer than 3
// intervals or the file cannot be written.
bool ExportProfileText(const std::string& path, int16_t unitA, int16_t unitB, int16_t net);

// The picture of the units' placemarks in the KML document: a file shipped
// in data/ and so seeded into the program folder, where the document finds it.
inline constexpr const char* kLinkKmlIconFile = "antenna.png";

// The KML document of the current link for a globe viewer (UTF-8 with its
// header, CR LF lines): the two units as placemarks with their masts and the
// icon kLinkKmlIconFile of the program folder, the
// radio ray, with a common net the Fresnel zones, and with land cover on the
// clutter along the path. Built from gProfileGeo as it stands (index 0 at A,
// its last index N at B); windowCaption names the folder of the ray.
std::string LinkKmlText(int16_t unitA, int16_t unitB, int16_t net, const std::string& windowCaption);
// The same after the common start of an export: empty when the profile has
// fewer than 3 intervals (gProfile untouched); else the units' ground
// elevations are put at both ends of gProfile and gProfileGeo is sampled along
// the great circle (gProfileLimit points, or the profile's own n when 0).
std::string ComposeLinkKml(int16_t unitA, int16_t unitB, int16_t net, const std::string& windowCaption);
// True when the path's last three characters are "kml" in any case.
bool IsKmlPath(const std::string& path);
// Writes the link to path, beside it first and then renamed over it: the KML
// document when IsKmlPath, else the path-profile text file. False (and no
// file) when the profile has fewer than 3 intervals, a unit is outside the
// table or the file cannot be written.
bool ExportLink(const std::string& path, int16_t unitA, int16_t unitB, int16_t net,
                const std::string& windowCaption);
