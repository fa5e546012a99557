// The companion files written beside a saved picture, and the start of the
// GeoTIFF tool:
//   base + "dat"  geo-reference (geofile.h), every save
//   base + "sig"  signal grid (sigfile.h), every save
//   base + "inf"  corner text, elevation maps (Pictype 1)
//   base + "geo"  tie points, elevation maps
//   base + "kml"  KML 2.2 ground overlay, north-up pictures
//   base + "tag"  GeoTIFF metadata, north-up TIFF pictures with the tool
//   base without its point + "_geo.tif": the GeoTIFF copy made by geotifcp,
//     written beside it and put in its place only when the tool ended well
//     and the copy is a whole TIFF, so a failed copy leaves the old one
// Lines end in CR LF (the tag file: LF); numbers in the number-text form (one blank before a
// value of 0 or more, "-" before a negative one).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "picture/geofile.h"
#include "picture/sigfile.h"

namespace picture {

// What saving pictures calls outside itself. Empty members take the default
// written beside them.
struct PictureSeams {
  // The GeoTIFF tool to start, "" when there is none (default: "geotifcp" in
  // the program's executable folder, else on the PATH).
  std::function<std::string()> findGeotifcp;
  // Runs a program with an argument list and waits for it (default:
  // proc::RunQuietlyAndWait, the tool's chatter on standard output dropped).
  // Its exit code; -1 when it did not start.
  std::function<int(const std::string& program, const std::vector<std::string>& args)> runProgram;
  // The S-unit of a level (dBm), the level relative to the reference and the
  // frequency (MHz): 0..9, or 10..60 for S9 plus that many dB. Start-up
  // installs the radio link's S-meter; without one a signal raster in S-units
  // shows no read-out.
  std::function<int16_t(float levelDbm, float relativeLevel, float freqMHz)> levelToSUnits;
};
PictureSeams SetPictureSeams(PictureSeams seams);
const PictureSeams& CurrentPictureSeams();

// |lat2-lat1|, |lat4-lat3|, |lon4-lon1| and |lon3-lon2| all below 0.0001.
bool IsNorthUp(const PicGeo& geo);

// "45.30.50N, 073.30.00W": degrees, minutes and hundredths of a minute of a
// latitude (clamped to +-90) and a longitude (brought into -180..180).
std::string InfCornerText(float lat, float lon);
// The three lines of base + "inf": corners 1 and 3, then title + " - " + the
// picture's file name, cut to min(30, length - 4) characters.
std::string InfText(const PicGeo& geo, std::string_view title, std::string_view fileName);
// The four TAB-separated lines of base + "geo" for a picture of W x H pixels.
std::string GeoTiepointText(const PicGeo& geo, std::string_view fileName, int32_t W, int32_t H);
// The outer edges of a north-up picture of W x H pixels. Its corners are the
// centres of its corner pixels (as the geo-reference and the ".geo" tie
// points take them), so a cell is (lon2 - lon1) / (W - 1) by
// (lat1 - lat3) / (H - 1) degrees and the edges lie half a cell beyond the
// corners. A picture one pixel wide or high has cells of 0 in that direction.
struct PictureEdges {
  double north = 0, south = 0, east = 0, west = 0;
  double cellLon = 0, cellLat = 0;
};
PictureEdges OuterEdges(const PicGeo& geo, int32_t W, int32_t H);
// The KML 2.2 ground overlay (UTF-8 with its byte-order mark) that lays the
// picture named fileName, W x H pixels, over its outer edges (OuterEdges).
std::string KmlText(const PicGeo& geo, std::string_view fileName, int32_t W, int32_t H);
// The metadata text that geotifcp reads: pixels as areas, the tie point at
// the outer corner of pixel (0, 0) (west and north edges), the pixel scale one
// cell (OuterEdges), geographic WGS 84 degrees. Its lines end in LF alone
// (the tool's parser takes a CR into the value).
std::string GeoTiffTagText(const PicGeo& geo, int32_t W, int32_t H);
// base + "tag" -> base without the point + "_geo.tif".
std::string GeoTiffOutputPath(std::string_view tagPath);
// True when the last four characters of the name, in lower case, hold "tif".
bool IsTiffName(std::string_view fileName);
// True when the file begins a whole TIFF as far as its first directory: the
// byte-order mark and 42 (or 43, BigTIFF), and a first directory that lies
// inside the file with all its entries. A copy cut short (a full disk) ends
// before its directory, which the tool writes last. Only the header and the
// first directory are read.
bool IsWholeTiffFile(std::string_view path);
// The text of a GeoTIFF copy that was not made: "GeoTIFF-kopie niet gemaakt:
// <path> (<reason>)".
std::string GeoTiffNotMadeText(std::string_view path, std::string_view reason);

// One save's companions.
struct CompanionSave {
  std::string picturePath;   // the path saved to (its base names the companions)
  std::string fileName;      // the picture's file name written into inf, geo, kml
  std::string title;         // program title for the inf
  PicGeoRecord record;
  int32_t width = 0, height = 0;  // pixels of the picture
  SigHeader* sigHeader = nullptr; // the window's signal raster (Magic is set)
  const SigGrid* sigGrid = nullptr;
};
struct CompanionResult {
  std::vector<std::string> written;  // paths written (the GeoTIFF copy once in place)
  std::vector<std::string> errors;   // one text per file that failed
  bool geotiffStarted = false;       // the tool was started
};
// Writes the whole set (each file beside, then renamed over the old one):
// sig, dat, inf and geo for Pictype 1, kml when north-up, and for a north-up
// TIFF the tag file and a run of geotifcp on it, waited for. A failing file
// does not stop the others. A GeoTIFF copy that the tool did not make whole
// (it failed, did not start, or its copy is cut short) leaves the old copy
// as it was and no file of its own, and is one of the errors
// (GeoTiffNotMadeText); so is an old copy that is read-only.
CompanionResult WriteCompanions(CompanionSave& save);

}  // namespace picture
