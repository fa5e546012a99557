#include "picture/companions.h"

#include <cmath>
#include <cstdio>

#include "core/helpers.h"
#include "core/text.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/vbnum.h"

namespace picture {

namespace {

PictureSeams gSeams;
const char* const kCrLf = "\r\n";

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
  const double tenths = vb::RoundHalfEven(magnitude * 36000.0);
  const long long t = static_cast<long long>(tenths);
  const long long deg = t / 36000, min = (t % 36000) / 600;
  const double seconds = static_cast<double>(t % 600) / 10.0;
  const long long cc = static_cast<long long>(vb::Int(seconds / 0.6));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%0*lld.%02lld.%02lld", degreeDigits, deg, min, cc);
  return buf;
}

void Keep(CompanionResult& r, const std::string& path, std::string_view bytes) {
  if (paths::WriteFileAtomic(path, bytes)) r.written.push_back(path);
  else r.errors.push_back(path + ": kan niet geschreven worden");
}

}  // namespace

PictureSeams SetPictureSeams(PictureSeams seams) {
  PictureSeams old = std::move(gSeams);
  gSeams = std::move(seams);
  return old;
}
const PictureSeams& CurrentPictureSeams() { return gSeams; }

bool IsNorthUp(const PicGeo& g) {
  const float e = 0.0001f;
  return std::fabs(g.lat[1] - g.lat[0]) < e && std::fabs(g.lat[3] - g.lat[2]) < e &&
         std::fabs(g.lon[3] - g.lon[0]) < e && std::fabs(g.lon[2] - g.lon[1]) < e;
}

std::string InfCornerText(float lat, float lon) {
  double la = std::max(-90.0, std::min(90.0, static_cast<double>(lat)));
  double lo = lon;
  if (lo > 180) lo -= 360;
  else if (lo < -180) lo += 360;
  return DmcText(std::fabs(la), 2) + (la >= 0 ? "N" : "S") + ", " + DmcText(std::fabs(lo), 3) +
         (lo >= 0 ? "E" : "W");
}

std::string InfText(const PicGeo& g, std::string_view title, std::string_view fileName) {
  std::string line = std::string(title) + " - " + std::string(fileName);
  const size_t keep = std::min<size_t>(30, line.size() >= 4 ? line.size() - 4 : 0);
  line = line.substr(0, keep);
  return InfCornerText(g.lat[0], g.lon[0]) + kCrLf + InfCornerText(g.lat[2], g.lon[2]) + kCrLf +
         cp::ToCp1252(line) + kCrLf;
}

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
  const std::string name = XmlEscape(ToUtf8(fileName));
  std::string s = XmlUtf8Header() + kCrLf;
  s += std::string("<kml xmlns=\"http://www.opengis.net/kml/2.2\">") + kCrLf;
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
  if (tagPath.size() < 4) return std::string(tagPath) + "_geo.tif";
  return std::string(tagPath.substr(0, tagPath.size() - 4)) + "_geo.tif";
}

bool IsTiffName(std::string_view fileName) {
  std::string tail(fileName.size() > 4 ? fileName.substr(fileName.size() - 4) : fileName);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail.find("tif") != std::string::npos;
}

CompanionResult WriteCompanions(CompanionSave& save) {
  CompanionResult r;
  const std::string base = CompanionBase(save.picturePath);
  const PicGeo& geo = save.record.geo;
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
  if (!IsNorthUp(geo)) return r;
  Keep(r, base + "kml", KmlText(geo, save.fileName, save.width, save.height));
  if (!IsTiffName(save.fileName)) return r;
  const PictureSeams& seams = CurrentPictureSeams();
  const std::string tool = seams.findGeotifcp ? seams.findGeotifcp() : DefaultGeotifcp();
  if (tool.empty()) return r;
  const std::string tag = base + "tag";
  const size_t before = r.errors.size();
  Keep(r, tag, GeoTiffTagText(geo, save.width, save.height));
  if (r.errors.size() != before) return r;
  const std::string out = GeoTiffOutputPath(tag);
  if (paths::FileExists(out)) paths::RemoveFile(out);
  const std::vector<std::string> args = {"-g", paths::ResolvePath(tag), paths::ResolvePath(save.picturePath),
                                         paths::ResolvePath(out)};
  // The tool tells its open mode ("mode=w") on standard output at every
  // copy: that is no news for the user; its errors still show.
  r.geotiffStarted = seams.startProgram ? seams.startProgram(tool, args) : proc::StartQuietly(tool, args);
  if (r.geotiffStarted) r.written.push_back(out);
  else r.errors.push_back(tool + ": kan niet gestart worden");
  return r;
}

}  // namespace picture
