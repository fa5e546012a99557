// The picture's geo-reference file (base + "dat"), the older form
// (base + "adr", read only), and the base path rule that names every
// companion of a picture.
//
// Geo-reference file, lines ending in CR LF:
//   1      Pictype
//   2..5   lon,lat of corners 1..4 (top-left, top-right, bottom-right, bottom-left)
//   6      Source, the whole line
//   7..18  twelve numbers, one per line, for Pictype 1 (Mapmode, maxx, minx,
//          light, con, bri, c1, adjust, city, hmin, hmax, hmoy) and Pictype 3
//          (amplx, phi, theta, disto, aper, size, ofx, ofy, w3, h3, q3, hmoy)
//   19     Pictype 1 only: the object folder in double quotes
// Older form: Source; lon,lat of corner 1; lon,lat of corner 3, longitudes
// positive towards the west.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "picture/georef.h"

namespace picture {

// The companion base of a picture path: the path without its extension but
// with the final point. The extension is the last 3 characters, or 4 when the
// fourth-last character is not a point ("a.tiff" -> "a.", "a.bmp" -> "a.").
std::string CompanionBase(std::string_view path);

// What the geo-reference file carries of a picture window's record.
struct PicGeoRecord {
  PicGeo geo;
  std::string Source;
  // Pictype 1: Mapmode, maxx, minx, light, con, bri, c1, adjust, city, hmin,
  // hmax, hmoy. Pictype 3: amplx, phi, theta, disto, aper, size, ofx, ofy, w3,
  // h3, q3, hmoy.
  std::array<float, 12> values{};
  std::string ObjDrive;  // Pictype 1
};

// The file text. Numbers in the write form ("-73.5", "1E-05"); whole-number
// fields of type 1 (Mapmode, c1, adjust, city) are written rounded.
std::string EncodeGeoFile(const PicGeoRecord& record);

struct GeoFileResult {
  PicGeoRecord record;  // what was read; the rest keeps its default (0, "")
  std::string error;    // empty when the file was complete and well formed
};
// Reads a geo-reference file. A short file or an unreadable number stops
// nothing: what was read stays, and `error` says what was missing.
GeoFileResult DecodeGeoFile(std::string_view bytes);
// Reads the older form; the result has Pictype 2 and the derived corners 2 and 4.
GeoFileResult DecodeAdrFile(std::string_view bytes);

}  // namespace picture
