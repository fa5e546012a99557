/*
 * Writes the companion files of a saved picture, each as its own whole file, and collects the
 * paths written and the errors met in a CompanionResult. WriteCompanions sets the order: the
 * signal grid when one is given, the geo record always, for picture type 1 an inf text and a
 * tie-point file, and for a north-up picture a KML ground overlay. A north-up picture saved under
 * a TIFF name also gets a GeoTIFF copy, which the external geotifcp tool makes from a tag file
 * written first. How the tool is found and run comes from the module's one PictureSeams value,
 * which SetPictureSeams swaps and CurrentPictureSeams reads.
 */
#include "picture/companions.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "core/helpers.h"
#include "core/longitude.h"
#include "core/text.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/vbnum.h"

namespace picture {

namespace {

// Starts empty, so the tool is looked up by DefaultGeotifcp and run through
// proc::RunQuietlyAndWait until SetPictureSeams puts in functions of its own.
PictureSeams gSeams;
const char* const kCrLf = "\r\n";

// A geotifcp beside the executable wins; then each non-empty PATH entry, split at ":", is tried in
// order. Empty when none exists, which makes WriteCompanions skip the GeoTIFF copy.
std::string DefaultGeotifcp() {
  const std::string beside = appdirs::ExeFolder() + "/geotifcp";
  if (paths::FileExists(beside)) return beside;
  const char* path = std::getenv("PATH");
  for (const std::string& dir : SplitText(path ? path : "", ":")) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/geotifcp";
    if (paths::FileExists(candidate)) return candidate;
  }
  return {};
}

std::string NumText(float v) { return vb::StrSingle(v); }
// Edges and cell sizes: the number-text form with the 15 digits of a Double,
// so that a GIS finds the pixel centres where the corners put them.
std::string EdgeText(double v) { return vb::StrDouble(v); }

// Degrees.minutes.hundredths-of-a-minute of a magnitude, to the tenth of a second.
std::string DmcText(double magnitude, int degreeDigits) {
  // Works in whole tenths of a second, rounded half to even. Example: 52.5125 gives 1890450
  // tenths, so 52 degrees, 30 minutes and 45.0 seconds; 45 / 0.6 floors to 75 hundredths of a
  // minute, giving "52.30.75".
  const double tenths = vb::RoundHalfEven(magnitude * 36000.0);
  const long long t = static_cast<long long>(tenths);
  const long long deg = t / 36000, min = (t % 36000) / 600;
  const double seconds = static_cast<double>(t % 600) / 10.0;
  const long long cc = static_cast<long long>(vb::Int(seconds / 0.6));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%0*lld.%02lld.%02lld", degreeDigits, deg, min, cc);
  return buf;
}

// The path goes into `written` only after the atomic write succeeds; otherwise an error carrying
// the write reason is added and nothing is listed.
void Keep(CompanionResult& r, const std::string& path, std::string_view bytes) {
  if (paths::WriteFileAtomic(path, bytes)) r.written.push_back(path);
  else r.errors.push_back(WithWriteReason(path + ": kan niet geschreven worden", paths::LastWriteError()));
}

// Runs the GeoTIFF tool into a temporary beside `out` and puts the copy in
// place only when the tool ended well and the copy is a whole TIFF; "" then,
// else the reason (the old copy stays and the temporary is gone).
std::string MakeGeoTiffCopy(const std::string& tool, const std::string& tag, const std::string& picture,
                            const std::string& out, bool& started) {
  // The tool writes into a temporary beside `out`, so an existing copy is replaced only by one
  // that passed every check below.
  const paths::TemporaryBeside temp = paths::MakeTemporaryBeside(out);
  if (!temp) return paths::WriteErrorReason(paths::LastWriteError());
  const std::vector<std::string> args = {"-g", paths::ResolvePath(tag), paths::ResolvePath(picture), temp.path};
  const PictureSeams& seams = CurrentPictureSeams();
  // The window's thread keeps passing its events while the tool runs.
  const int code =
      seams.runProgram ? seams.runProgram(tool, args) : proc::RunQuietlyAndWait(tool, args, [] { DoEvents(); });
  // True when the tool could be launched at all, even if it then failed.
  started = code >= 0;
  std::string why;
  if (code < 0) {
    why = tool + " kan niet gestart worden";
  } else if (code != 0) {
    why = tool + " eindigde met code " + std::to_string(code);
  } else if (!IsWholeTiffFile(temp.path)) {
    why = "geen volledig TIFF-bestand";
  } else if (!paths::PutInPlace(temp)) {
    return paths::WriteErrorReason(paths::LastWriteError());
  } else {
    return {};
  }
  paths::Discard(temp);
  return why;
}

// The TIFF check over a file of `size` bytes whose bytes `read(at, n)` gives
// (fewer when they cannot be read).
bool WholeTiff(unsigned long long size, const std::function<std::string(unsigned long long, size_t)>& read) {
  // Sixteen bytes cover the BigTIFF header; a classic header needs only eight.
  const std::string head = read(0, 16);
  if (size < 8 || head.size() < 8) return false;
  const bool little = head[0] == 'I' && head[1] == 'I';
  if (!little && !(head[0] == 'M' && head[1] == 'M')) return false;
  // Reads an unsigned number of `bytes` bytes at `at`, taking the last byte as the most
  // significant in "II" (little-endian) files.
  auto number = [little](std::string_view b, size_t at, int bytes) {
    unsigned long long v = 0;
    for (int i = 0; i < bytes; ++i)
      v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(little ? bytes - 1 - i : i)]);
    return v;
  };
  const unsigned long long version = number(head, 2, 2);
  if (version != 42 && version != 43) return false;
  const bool big = version == 43;  // BigTIFF: 8-byte offsets and counts, 20-byte entries
  if (big && head.size() < 16) return false;
  const int wide = big ? 8 : 4, countBytes = big ? 8 : 2;
  const unsigned long long entryBytes = big ? 20 : 12;
  const unsigned long long first = number(head, big ? 8 : 4, wide);
  // The first directory must lie past the header and leave room for its entry count; the order of
  // the tests keeps size - first from wrapping.
  if (first < (big ? 16u : 8u) || first > size || size - first < static_cast<unsigned long long>(countBytes)) return false;
  const std::string count = read(first, static_cast<size_t>(countBytes));
  if (count.size() != static_cast<size_t>(countBytes)) return false;
  const unsigned long long entries = number(count, 0, countBytes);
  const unsigned long long room = size - first - static_cast<unsigned long long>(countBytes);
  // The entries and the next-directory offset must fit in the file. Example (classic, 100 bytes,
  // directory at 8): room is 90, so at most 7 entries of 12 bytes fit, leaving 6 bytes, enough for
  // the 4-byte offset.
  return entries > 0 && entries <= room / entryBytes && room - entries * entryBytes >= static_cast<unsigned long long>(wide);
}
}  // namespace

bool IsWholeTiffFile(std::string_view path) {
  // The size comes from fstat on the open file; the reader returns an empty string when the seek
  // fails and fewer bytes on a short read, and WholeTiff then refuses the file.
  std::FILE* f = paths::OpenForReading(paths::ResolvePath(path));
  if (!f) return false;
  struct stat st {};
  const bool ok = ::fstat(::fileno(f), &st) == 0 &&
                  WholeTiff(static_cast<unsigned long long>(st.st_size), [f](unsigned long long at, size_t n) {
                    std::string out(n, '\0');
                    if (::fseeko(f, static_cast<off_t>(at), SEEK_SET) != 0) return std::string();
                    out.resize(std::fread(out.data(), 1, n, f));
                    return out;
                  });
  std::fclose(f);
  return ok;
}

std::string GeoTiffNotMadeText(std::string_view path, std::string_view reason) {
  return "GeoTIFF-kopie niet gemaakt: " + std::string(path) + " (" + std::string(reason) + ")";
}

// Returns the seams that were in use, so a caller can put them back afterwards.
PictureSeams SetPictureSeams(PictureSeams seams) {
  PictureSeams old = std::move(gSeams);
  gSeams = std::move(seams);
  return old;
}
const PictureSeams& CurrentPictureSeams() { return gSeams; }

bool IsNorthUp(const PicGeo& g) {
  // North-up: corners 0 and 1 share a latitude, 2 and 3 share one, 0 and 3 share a longitude, and
  // 1 and 2 share one, each within 0.0001 degrees.
  const float e = 0.0001f;
  return std::fabs(g.lat[1] - g.lat[0]) < e && std::fabs(g.lat[3] - g.lat[2]) < e &&
         std::fabs(g.lon[3] - g.lon[0]) < e && std::fabs(g.lon[2] - g.lon[1]) < e;
}

std::string InfCornerText(float lat, float lon) {
  // Latitude is clamped to -90..90 and longitude brought within -180..180; the sign becomes N/S or
  // E/W, the magnitude goes to DmcText with 2 degree digits for latitude and 3 for longitude.
  double la = std::max(-90.0, std::min(90.0, static_cast<double>(lat)));
  const double lo = lonrule::LongitudeWithin180(lon);
  return DmcText(std::fabs(la), 2) + (la >= 0 ? "N" : "S") + ", " + DmcText(std::fabs(lo), 3) +
         (lo >= 0 ? "E" : "W");
}

std::string InfText(const PicGeo& g, std::string_view title, std::string_view fileName) {
  std::string line = std::string(title) + " - " + std::string(fileName);
  // The last four characters are dropped and at most 30 are kept. Example: "Kaart - a.png" (13
  // characters) becomes "Kaart - a".
  const size_t keep = std::min<size_t>(30, line.size() >= 4 ? line.size() - 4 : 0);
  line = line.substr(0, keep);
  return InfCornerText(g.lat[0], g.lon[0]) + kCrLf + InfCornerText(g.lat[2], g.lon[2]) + kCrLf +
         cp::ToCp1252(line) + kCrLf;
}

// Ties pixel (0, 0) to corner 0 and pixel (W - 1, H - 1) to corner 2, with CRLF line ends and the
// name in code page 1252.
std::string GeoTiepointText(const PicGeo& g, std::string_view fileName, int32_t W, int32_t H) {
  const std::string name = cp::ToCp1252(fileName);
  return "#FILENAME\t" + name + kCrLf + "URL\t" + name + kCrLf + "TIEPOINT\t0\t0\t" + NumText(g.lon[0]) +
         "\t" + NumText(g.lat[0]) + kCrLf + "TIEPOINT\t" + std::to_string(W - 1) + "\t" +
         std::to_string(H - 1) + "\t" + NumText(g.lon[2]) + "\t" + NumText(g.lat[2]) + kCrLf;
}

PictureEdges OuterEdges(const PicGeo& g, int32_t W, int32_t H) {
  // W pixels from centre to centre span W - 1 cells.
  auto cell = [](double span, int32_t n) { return n > 1 ? span / (n - 1) : 0.0; };
  PictureEdges e;
  // Example: W = 101 over one degree of longitude gives cellLon 0.01, so west lies 0.005 before
  // corner 0. A side of one pixel or fewer gives a cell of 0, and the edges then fall on the
  // corners.
  e.cellLon = cell(static_cast<double>(g.lon[1]) - g.lon[0], W);
  e.cellLat = cell(static_cast<double>(g.lat[0]) - g.lat[2], H);
  e.north = g.lat[0] + e.cellLat / 2;
  e.south = g.lat[2] - e.cellLat / 2;
  e.east = g.lon[2] + e.cellLon / 2;
  e.west = g.lon[0] - e.cellLon / 2;
  return e;
}

std::string KmlText(const PicGeo& g, std::string_view fileName, int32_t W, int32_t H) {
  const PictureEdges e = OuterEdges(g, W, H);
  // The name is converted to UTF-8 and escaped, since it serves both as the overlay's name and as
  // the image link beside the KML file.
  const std::string name = XmlEscape(ToUtf8(fileName));
  std::string s = XmlUtf8Header() + kCrLf;
  s += std::string("<kml xmlns=\"http://www.opengis.net/kml/2.2\">") + kCrLf;
  // In KML's aabbggrr order, 88ffffff is white at about half opacity, so the map under the overlay
  // shows through.
  s += "<GroundOverlay><name>" + name + "</name><color>88ffffff</color><Icon>" + kCrLf;
  s += "<href>" + name + "</href>" + kCrLf;
  s += std::string("<viewBoundScale>0.75</viewBoundScale></Icon><LatLonBox>") + kCrLf;
  s += "<north>" + EdgeText(e.north) + "</north>" + kCrLf;
  s += "<south>" + EdgeText(e.south) + "</south>" + kCrLf;
  s += "<east>" + EdgeText(e.east) + "</east>" + kCrLf;
  s += "<west>" + EdgeText(e.west) + "</west>" + kCrLf;
  s += std::string("</LatLonBox></GroundOverlay></kml>") + kCrLf;
  return s;
}

std::string GeoTiffTagText(const PicGeo& g, int32_t W, int32_t H) {
  // Lines end in LF alone: geotifcp on this platform takes a CR into the value.
  const char* const lf = "\n";
  const std::string sp = "    ";
  // Pixels are areas: the tie point is the outer corner of pixel (0, 0), half
  // a cell beyond corner 1, which is that pixel's centre.
  const PictureEdges e = OuterEdges(g, W, H);
  std::string s;
  for (const char* line : {"Geotiff_Information:", "Version: 1", "Key_Revision: 1.0", "Tagged_Information:",
                           "ModelTiepointTag (2,3):"})
    s += std::string(line) + lf;
  // Raster point (0, 0, 0) maps to the outer north-west corner, with a height of 0.
  s += "0" + sp + "0" + sp + " 0" + lf;
  s += EdgeText(e.west) + sp + EdgeText(e.north) + sp + " 0" + lf;
  s += std::string("ModelPixelScaleTag (1,3):") + lf;
  s += EdgeText(e.cellLon) + sp + EdgeText(e.cellLat) + sp + " 0" + lf;
  for (const char* line : {"End_Of_Tags.", "Keyed_Information:", "GTModelTypeGeoKey (Short,1): ModelTypeGeographic",
                           "GTRasterTypeGeoKey (Short,1): RasterPixelIsArea",
                           "GeographicTypeGeoKey (Short,1): GCS_WGS_84",
                           "GeogAngularUnitsGeoKey (Short,1): Angular_Degree", "End_Of_Keys.", "End_Of_Geotiff."})
    s += std::string(line) + lf;
  return s;
}

std::string GeoTiffOutputPath(std::string_view tagPath) {
  // Example: "dir/pic.tag" gives "dir/pic_geo.tif"; a path shorter than four characters keeps its
  // whole text.
  if (tagPath.size() < 4) return std::string(tagPath) + "_geo.tif";
  return std::string(tagPath.substr(0, tagPath.size() - 4)) + "_geo.tif";
}

bool IsTiffName(std::string_view fileName) {
  // Only the last four characters are checked, case-folded, so ".tif", ".TIF" and "tiff" all
  // count.
  std::string tail(fileName.size() > 4 ? fileName.substr(fileName.size() - 4) : fileName);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail.find("tif") != std::string::npos;
}

CompanionResult WriteCompanions(CompanionSave& save) {
  CompanionResult r;
  const std::string base = CompanionBase(save.picturePath);
  const PicGeo& geo = save.record.geo;
  // A signal header whose CellSize makes it unwritable removes any old file rather than writing
  // one, so the path is listed only when the header is writable.
  if (save.sigHeader != nullptr && save.sigGrid != nullptr) {
    const std::string sig = base + "sig";
    std::string err = SaveSigFile(sig, *save.sigHeader, *save.sigGrid);
    if (!err.empty()) r.errors.push_back(err);
    else if (SigHeaderWritable(*save.sigHeader)) r.written.push_back(sig);
  }
  Keep(r, base + "dat", EncodeGeoFile(save.record));
  if (geo.Pictype == 1) {
    Keep(r, base + "inf", InfText(geo, save.title, save.fileName));
    Keep(r, base + "geo", GeoTiepointText(geo, save.fileName, save.width, save.height));
  }
  // The KML and GeoTIFF companions both need edges along the parallels and meridians, so a turned
  // picture stops here.
  if (!IsNorthUp(geo)) return r;
  Keep(r, base + "kml", KmlText(geo, save.fileName, save.width, save.height));
  if (!IsTiffName(save.fileName)) return r;
  const PictureSeams& seams = CurrentPictureSeams();
  const std::string tool = seams.findGeotifcp ? seams.findGeotifcp() : DefaultGeotifcp();
  if (tool.empty()) return r;
  const std::string tag = base + "tag";
  const size_t before = r.errors.size();
  Keep(r, tag, GeoTiffTagText(geo, save.width, save.height));
  // Without its tag file the tool has nothing to read, so a failed tag write ends the run with
  // that write error alone.
  if (r.errors.size() != before) return r;
  const std::string out = GeoTiffOutputPath(tag);
  // The tool tells its open mode ("mode=w") on standard output at every
  // copy: that is no news for the user; its errors still show.
  const std::string why = MakeGeoTiffCopy(tool, tag, save.picturePath, out, r.geotiffStarted);
  if (why.empty()) r.written.push_back(out);
  else r.errors.push_back(GeoTiffNotMadeText(out, why));
  return r;
}

}  // namespace picture
