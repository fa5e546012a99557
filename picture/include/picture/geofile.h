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
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "picture/georef.h"

namespace picture {

// The companion base of a picture path: the path without its extension but
// with the final point. The extension is the last 3 characters, or 4 when the
// fourth-last character is not a point ("a.tiff" -> "a.", "a.bmp" -> "a.").
std::string CompanionBase(std::string_view path);

// The largest geo-reference file and line that are read (a path in the
// source line or the object folder stays far below): anything longer is no
// file the program wrote.
inline constexpr size_t kGeoFileMaxBytes = 64 * 1024;
inline constexpr size_t kGeoFileMaxLine = 8 * 1024;
// Corners that can be a geo-reference: latitudes up to the poles, longitudes
// within a turn of the meridian (a picture across the 180th meridian keeps
// its corners in one range beyond 180).
inline constexpr float kGeoMaxLatitude = 90;
inline constexpr float kGeoMaxLongitude = 360;
// The picture types: 0 plain image .. 4 view without positions.
inline constexpr int16_t kLastPictype = 4;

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
  // The geo-reference itself (type, four corners, up to the source line) is
  // missing, unreadable or impossible, or a line is far too long: the
  // corners read must not be used.
  bool geoDamaged = false;
};
// Reads a geo-reference file. A short file or an unreadable number stops
// nothing: what was read stays, and `error` says what was missing. A type
// outside 0..4, a corner beyond the pole or more than a turn from the
// meridian, NaN or infinite, also counts as unreadable.
GeoFileResult DecodeGeoFile(std::string_view bytes);
// Reads the older form; the result has Pictype 2 and the derived corners 2 and 4.
GeoFileResult DecodeAdrFile(std::string_view bytes);

// The geo-reference companion of a picture: base + "dat", else base + "adr".
enum class GeoReferenceStatus { None, Read, Damaged };
struct GeoReferenceRead {
  GeoReferenceStatus status = GeoReferenceStatus::None;
  PicGeoRecord record;  // Read: what the file gave; otherwise empty (Pictype 0)
  std::string file;     // the companion found, as named on disk; "" for None
  std::string message;  // Damaged: the file and what is wrong with it
};
// Finds and reads the companion. A file too large, unreadable, or whose
// geo-reference is damaged gives Damaged with an empty record: the picture
// then has no geo-reference rather than a plausible wrong one. Damage after
// the source line (the display values, a missing object folder) is passed
// over as the reader does.
GeoReferenceRead ReadGeoReference(const std::string& picturePath);

}  // namespace picture
