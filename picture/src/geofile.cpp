/*
 * Reads and writes the text companion files that hold a picture's geo-reference. A .dat file holds
 * a type, four lon,lat corners, a source line and, for types 1 and 3, twelve display values, plus
 * a quoted folder for type 1. The older .adr file holds a source line and two opposite corners.
 * LineSource walks the lines, converts each from code page 1252 and keeps only the first error, so
 * the decoders can read on after a failure. ReadGeoReference prefers .dat over .adr and keeps the
 * record only when the geo-reference part is intact.
 */
#include "picture/geofile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/vbnum.h"

namespace picture {

// Returns the path up to and including the extension's dot, for a three- or four-letter extension.
// "pic.jpg" gives "pic." and "pic.jpeg" also gives "pic.", so a caller appends "dat" or "adr".
// Paths shorter than 3 characters give an empty string.
std::string CompanionBase(std::string_view path) {
  if (path.size() < 3) return {};
  size_t cut = path.size() - 3;
  if (path.size() >= 4 && path[path.size() - 4] != '.') cut = path.size() - 4;
  return std::string(path.substr(0, cut));
}

namespace {

const char* const kCrLf = "\r\n";

std::string Num(float v) { return vb::GeneralForm(v, 7, '.', true); }

// Splits the text on '\n' and drops one trailing '\r' from each line. A final newline adds no
// empty last line, and empty input gives no lines.
std::vector<std::string> Lines(std::string_view bytes) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    std::string line(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

std::string TrimBlanks(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

// A whole item as a number ("." as the decimal mark); empty when it is none.
std::optional<double> Number(std::string_view item) {
  std::string t = TrimBlanks(item);
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // Rejects partly numeric items such as "12abc", because the whole trimmed item must be consumed.
  if (end != t.c_str() + t.size()) return std::nullopt;
  return v;
}

const char* const kCorner[4] = {"hoek 1", "hoek 2", "hoek 3", "hoek 4"};

// Reads the file line by line and records the first thing that went wrong.
class LineSource {
 public:
  explicit LineSource(std::string_view bytes) : lines_(Lines(bytes)) {}
  // On failure this returns nullopt and records why. Callers then fall back to defaults and keep
  // reading.
  std::optional<std::string> Next(const char* what) {
    if (at_ >= lines_.size()) {
      Fail(std::string("het bestand eindigt voor ") + what);
      return std::nullopt;
    }
    // An overlong line is skipped, not stopped at, so the lines after it keep their positions.
    // tooLong_ marks the geo-reference as damaged later.
    if (lines_[at_].size() > kGeoFileMaxLine) {
      Fail("regel " + std::to_string(at_ + 1) + " is te lang");
      ++at_;
      tooLong_ = true;
      return std::nullopt;
    }
    return cp::FromCp1252(lines_[at_++]);
  }
  float NumberLine(const char* what) {
    auto line = Next(what);
    // A missing line yields 0, and the error is already recorded.
    if (!line) return 0;
    return ToFloat(*line, what);
  }
  void Pair(float& lon, float& lat, const char* what) {
    auto line = Next(what);
    if (!line) return;
    size_t comma = line->find(',');
    // Without a comma the whole line is taken as the longitude, lat is left untouched and an error
    // is recorded.
    if (comma == std::string::npos) {
      lon = ToFloat(*line, what);
      Fail(std::string("breedtegraad ontbreekt in ") + what);
      return;
    }
    lon = ToFloat(line->substr(0, comma), what);
    lat = ToFloat(line->substr(comma + 1), what);
  }
  float ToFloat(std::string_view item, const char* what) {
    auto v = Number(item);
    // The number must also fit a single-precision float. Otherwise it counts as no number and
    // becomes 0.
    auto f = v ? vb::ToSingle(*v) : std::nullopt;
    if (!f) {
      Fail(std::string("geen getal in ") + what);
      return 0;
    }
    return *f;
  }
  void Fail(std::string message) {
    // Keeps the first message only. An empty message changes nothing, which lets callers pass a
    // check result unconditionally.
    if (error_.empty()) error_ = std::move(message);
  }
  const std::string& error() const { return error_; }
  bool tooLong() const { return tooLong_; }

 private:
  std::vector<std::string> lines_;
  size_t at_ = 0;
  std::string error_;
  bool tooLong_ = false;
};

// What makes corners unusable as a geo-reference: a latitude beyond a pole,
// or a longitude more than a turn from the meridian (a picture across the
// 180th meridian keeps its corners in one range, up to 190 or down to -190).
std::string CornerError(const PicGeo& g) {
  // The negated comparisons also reject NaN corners, because NaN compares false against the limit.
  for (int c = 0; c < 4; ++c) {
    if (!(std::fabs(g.lat[c]) <= kGeoMaxLatitude)) return std::string("breedtegraad buiten bereik in ") + kCorner[c];
    if (!(std::fabs(g.lon[c]) <= kGeoMaxLongitude)) return std::string("lengtegraad buiten bereik in ") + kCorner[c];
  }
  return {};
}

}  // namespace

// Writes the layout that DecodeGeoFile reads: type, four corners, source, then the type-dependent
// display values, all with CRLF endings and in code page 1252.
std::string EncodeGeoFile(const PicGeoRecord& r) {
  std::string s = std::to_string(r.geo.Pictype) + kCrLf;
  for (int c = 0; c < 4; ++c) s += Num(r.geo.lon[c]) + "," + Num(r.geo.lat[c]) + kCrLf;
  s += cp::ToCp1252(r.Source) + kCrLf;
  if (r.geo.Pictype == 1 || r.geo.Pictype == 3) {
    for (int i = 0; i < 12; ++i) {
      // Mapmode, c1, adjust and city are whole-number fields of a map picture.
      const bool whole = r.geo.Pictype == 1 && (i == 0 || i == 6 || i == 7 || i == 8);
      // CLng turns the whole-number fields into integers before they are written. All other values
      // use Num, which writes seven significant digits with "." as the decimal mark.
      s += (whole ? std::to_string(vb::CLng(r.values[i])) : Num(r.values[i])) + kCrLf;
    }
    if (r.geo.Pictype == 1) s += "\"" + cp::ToCp1252(r.ObjDrive) + "\"" + kCrLf;
  }
  return s;
}

GeoFileResult DecodeGeoFile(std::string_view bytes) {
  GeoFileResult out;
  LineSource in(bytes);
  // The type line must start with a digit after an optional sign. Val takes its leading number, so
  // "1 kaart" gives 1, and the value must fit int16 and lie in 0..kLastPictype.
  if (auto first = in.Next("het beeldtype")) {
    // The leading number of the line: a line without one has no type.
    const std::string line = TrimBlanks(*first);
    const size_t digit = !line.empty() && (line[0] == '-' || line[0] == '+') ? 1 : 0;
    const bool number = digit < line.size() && std::isdigit(static_cast<unsigned char>(line[digit]));
    auto t = vb::ToInt16(vb::Val(line));
    if (number && t && *t >= 0 && *t <= kLastPictype) out.record.geo.Pictype = *t;
    else in.Fail("ongeldig beeldtype");
  }
  // All four corners are attempted even after an earlier error. Fail keeps the first message.
  for (int c = 0; c < 4; ++c) in.Pair(out.record.geo.lon[c], out.record.geo.lat[c], kCorner[c]);
  // The corner ranges are checked only when the file has read cleanly so far. An empty result from
  // CornerError leaves the error empty.
  if (in.error().empty()) in.Fail(CornerError(out.record.geo));
  if (auto src = in.Next("de bron")) out.record.Source = *src;
  // Up to here the file is the geo-reference; the rest is the display record.
  out.geoDamaged = !in.error().empty();
  const int16_t t = out.record.geo.Pictype;
  if (t == 1 || t == 3) {
    // Reading stops at the first error. Later values keep their defaults.
    for (int i = 0; i < 12 && in.error().empty(); ++i) out.record.values[i] = in.NumberLine("de kaartwaarden");
    if (t == 1 && in.error().empty()) {
      if (auto drive = in.Next("de objectmap")) {
        std::string d = TrimBlanks(*drive);
        // An unquoted folder line is kept as written but reported as an error.
        if (d.size() >= 2 && d.front() == '"' && d.back() == '"') d = d.substr(1, d.size() - 2);
        else in.Fail("objectmap zonder aanhalingstekens");
        out.record.ObjDrive = d;
      }
    }
  }
  out.error = in.error();
  // An overlong line anywhere, even in the display part, marks the geo-reference as damaged.
  out.geoDamaged = out.geoDamaged || in.tooLong();
  return out;
}

// The .adr form gives only corners 1 and 3. The negated longitudes build an axis-aligned box:
// corner 0 is (lon1, lat1), 1 is (lon3, lat1), 2 is (lon3, lat3) and 3 is (lon1, lat3).
GeoFileResult DecodeAdrFile(std::string_view bytes) {
  GeoFileResult out;
  out.record.geo.Pictype = 2;
  LineSource in(bytes);
  if (auto src = in.Next("de bron")) out.record.Source = *src;
  float lon1 = 0, lat1 = 0, lon3 = 0, lat3 = 0;
  in.Pair(lon1, lat1, kCorner[0]);
  in.Pair(lon3, lat3, kCorner[2]);
  lon1 = -lon1;
  lon3 = -lon3;
  auto& g = out.record.geo;
  g.lon = {lon1, lon3, lon3, lon1};
  g.lat = {lat1, lat1, lat3, lat3};
  if (in.error().empty()) in.Fail(CornerError(g));
  out.error = in.error();
  out.geoDamaged = !out.error.empty();
  return out;
}

// When neither .dat nor .adr exists, file is empty and the status is left at its default.
GeoReferenceRead ReadGeoReference(const std::string& picturePath) {
  GeoReferenceRead r;
  const std::string base = CompanionBase(picturePath);
  const bool older = !paths::FileExists(base + "dat");
  r.file = base + (older ? "adr" : "dat");
  if (!paths::FileExists(r.file)) {
    r.file.clear();
    return r;
  }
  r.file = paths::ResolvePath(r.file);  // as the file is named on disk
  // Clears the record, so a damaged file never hands out partly read corners.
  auto damaged = [&](const std::string& what) {
    r.status = GeoReferenceStatus::Damaged;
    r.record = PicGeoRecord{};
    r.message = r.file + ": " + what;
    return r;
  };
  std::string bytes;
  const paths::ReadResult read = paths::ReadFileBytes(r.file, bytes, kGeoFileMaxBytes);
  if (read.TooLarge()) {
    damaged({});
    // For an oversized file the reader's refusal text replaces the file-prefixed message.
    r.message = read.refusal;
    return r;
  }
  if (!read) return damaged("kan niet gelezen worden");
  const GeoFileResult d = older ? DecodeAdrFile(bytes) : DecodeGeoFile(bytes);
  // Display-value errors in a file whose geo-reference is intact are not reported. The record is
  // returned with whatever was read.
  if (d.geoDamaged) return damaged(d.error);
  r.status = GeoReferenceStatus::Read;
  r.record = d.record;
  return r;
}

}  // namespace picture
