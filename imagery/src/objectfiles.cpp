#include "imagery/objectfiles.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/helpers.h"
#include "core/labelfile.h"
#include "core/pixels.h"
#include "core/text.h"
#include "core/trackfile.h"
#include "core/trackheader.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/objects.h"
#include "terrain/pointreaders.h"

namespace imagery {

namespace {

// Fields ReadFields takes of a line (further fields are dropped), and the
// fields a track or a label row keeps.
constexpr size_t kReadFields = 10;
constexpr int kTrackKeptFields = 4;
constexpr int kLabelKeptFields = 6;
constexpr const char* kLineEnd = "\r\n";
// Decimals of a terrain height put in for a KML altitude of 0.
constexpr int kKmlHeightDecimals = 2;

void AddLine(std::string& out, const std::string& text) {
  out += cp::ToCp1252(str::Trim(text));
  out += kLineEnd;
}

// The first bytes of a zip archive (a KMZ file among them).
constexpr std::string_view kZipMark = "PK\x03\x04";
// The largest latitude and longitude of a point on the globe.
constexpr double kMaxLatitude = 90;
constexpr double kMaxLongitude = 180;

// A number of the KML text read as the program reads numbers from its files:
// the leading number with "." as the decimal point, 0 when there is none.
double ReadValue(const std::string& text) { return vb::Val(text); }

}  // namespace

int FirstDataRow(ObjectKind kind) { return kind == ObjectKind::Track ? kTrackFirstDataRow : kLabelFirstDataRow; }

std::string CoordinateText(double x) {
  std::string s = str::Trim(FormatSigned(x, "0.00000"));
  CommaToPoint(s);
  return s;
}

std::string FixNbr(float x) { return CoordinateText(static_cast<double>(x)); }

std::string GetField(std::string_view row, int n) {
  if (n < 1) return {};
  std::string plain;
  plain.reserve(row.size());
  for (char c : row)
    if (c != '"') plain += c;
  const std::vector<std::string> parts = SplitText(plain, ",");
  return static_cast<size_t>(n) <= parts.size() ? parts[static_cast<size_t>(n - 1)] : std::string();
}

std::vector<std::string> NewTrackRows(const std::string& description) {
  std::vector<std::string> rows(std::begin(kTrackHeaderLines), std::end(kTrackHeaderLines));
  rows.push_back("0,1,0," + description);
  rows.push_back("0");
  return rows;
}

std::vector<std::string> NewLabelRows() { return {render::kLabelHeader}; }

// --- Writing ---------------------------------------------------------------------

std::string EncodeObjectFile(const std::vector<std::string>& rows, ObjectKind kind) {
  std::string out;
  if (kind == ObjectKind::Labels) {
    for (const std::string& row : rows) AddLine(out, row);
    return out;
  }
  const size_t header = std::min<size_t>(rows.size(), kTrackCountRow);
  for (size_t i = 0; i < header; ++i) AddLine(out, rows[i]);
  const size_t points = rows.size() > static_cast<size_t>(kTrackFirstDataRow)
                            ? rows.size() - static_cast<size_t>(kTrackFirstDataRow)
                            : 0;
  AddLine(out, std::to_string(points));
  for (size_t i = kTrackFirstDataRow; i < rows.size(); ++i) AddLine(out, rows[i]);
  return out;
}

ObjectSaveResult SaveObjectFile(const std::string& path, const std::vector<std::string>& rows, ObjectKind kind) {
  ObjectSaveResult result;
  if (str::Trim(path).empty() || !paths::WriteFileAtomic(path, EncodeObjectFile(rows, kind))) {
    result.error = WithWriteReason(Translate("Schrijven mislukt") + ": " + path,
                                   str::Trim(path).empty() ? ENOENT : paths::LastWriteError());
    return result;
  }
  result.ok = true;
  return result;
}

// --- Reading ---------------------------------------------------------------------

namespace {

// A line's fields as the editor's row: at most `kept` fields, each trimmed,
// a comma left in a quoted field turned into a point so the row keeps its
// fields.
std::string RowOf(const std::vector<std::string>& fields, int16_t n, int kept) {
  const int count = std::min<int>(n, kept);
  std::string row;
  for (int i = 0; i < count; ++i) {
    std::string field = str::Trim(fields[static_cast<size_t>(i)]);
    CommaToPoint(field);
    if (i > 0) row += ',';
    row += field;
  }
  return row;
}

// A track through the one track reader: a row for each header line the file
// has and for every data line it holds (empty lines passed over), up to the
// editor's bound.
ObjectFileContent DecodeTrack(trackfile::Reader& track) {
  ObjectFileContent out;
  out.opened = true;
  out.firstDataRow = kTrackFirstDataRow;
  out.metric = !track.Feet();
  for (int i = 1; i <= track.HeaderLinesRead(); ++i) {
    const trackfile::Line& h = track.Header(i);
    out.rows.push_back(RowOf(h.fields, h.fieldCount, kTrackKeptFields));
  }
  trackfile::Line line;
  for (trackfile::Step step; (step = track.Next(line)) != trackfile::Step::End;)
    if (step == trackfile::Step::Line) out.rows.push_back(RowOf(line.fields, line.fieldCount, kTrackKeptFields));
  out.truncated = track.passed().cutAfter > 0;
  out.error = track.passed().error;
  return out;
}

// The lines of an opened label file as the editor's rows.
ObjectFileContent DecodeLabelLines(TextFile& f) {
  ObjectFileContent out;
  // The line ends of every track and label reader: a CR never joins two
  // records.
  f.SetRecordLineEnds(true);
  out.opened = true;
  std::vector<std::string> fields(kReadFields);
  labelfile::HeaderRule header;
  int32_t line = 0;
  for (; line < kObjectFileMaxLines && !f.AtEnd(); ++line) {
    const int16_t n = ReadFields(f, fields, 0);
    // A label file's first non-blank line is its header (core/labelfile.h);
    // a file without it, or whose first line is too long to read, is
    // refused. Blank lines before the header give no rows.
    using Part = labelfile::HeaderRule::Line;
    const Part part = header.Take(fields, n);
    if ((part == Part::Record && !header.HasHeader()) || (!header.Decided() && f.LineTooLong())) {
      out.refused = true;
      out.rows.clear();
      out.error = f.LineError();
      return out;
    }
    if (part == Part::Blank) continue;
    if (part == Part::Record && n > 1 && out.firstDataRow < 0) out.firstDataRow = static_cast<int>(out.rows.size());
    const int count = std::min<int>(n, kLabelKeptFields);
    std::string row = RowOf(fields, n, kLabelKeptFields);
    if (count >= 3 && count <= 5) {
      for (int i = count; i < kLabelKeptFields - 1; ++i) row += " ,0";
      row += " ,-1";
    }
    if (!str::Trim(row).empty()) out.rows.push_back(std::move(row));
  }
  out.truncated = line >= kObjectFileMaxLines;
  out.error = f.LineError();
  return out;
}

// The data lines the editor takes: its line bound less the header lines.
constexpr int32_t kTrackMaxDataLines = kObjectFileMaxLines - trackfile::kHeaderLines;

}  // namespace

ObjectFileContent DecodeObjectFile(std::string_view bytes, ObjectKind kind, std::string name) {
  if (kind == ObjectKind::Track) {
    trackfile::Reader track;
    track.OpenBuffer(std::string(bytes), std::move(name), kTrackMaxDataLines);
    return DecodeTrack(track);
  }
  TextFile f;
  f.OpenBuffer(std::string(bytes), TextFile::Decoding::Cp1252, std::move(name));
  return DecodeLabelLines(f);
}

ObjectFileContent ReadObjectFile(const std::string& path, ObjectKind kind) {
  ObjectFileContent none;
  none.firstDataRow = kind == ObjectKind::Track ? kTrackFirstDataRow : -1;
  if (kind == ObjectKind::Track) {
    trackfile::Reader track;
    return track.Open(path, kTrackMaxDataLines) ? DecodeTrack(track) : none;
  }
  TextFile f;
  if (!paths::IsOrdinaryFile(paths::ResolvePath(path)) || !OpenForRead(f, path)) return none;
  return DecodeLabelLines(f);
}

std::string TooManyLinesText(const std::string& path) { return FileCutText(path, kObjectFileMaxLines); }

// --- KML import ------------------------------------------------------------------

ElevationAt SourceElevation() {
  return [](double lat, double lon) -> std::optional<float> {
    float height = 0;
    if (SourceElevationAt(lat, lon, height) < 0) return std::nullopt;
    return height;
  };
}

// The rows of the tuples the scanner finds: the first point taken of a
// coordinates element has code 1.
struct KmlCoordinateReader::Points : kml::ScanSink {
  Points(ElevationAt elevation, size_t maxPoints) : elevation(std::move(elevation)), maxPoints(maxPoints) {}

  bool OnCoordinates() override {
    code = "1";
    return true;
  }

  bool OnTuple(const kml::Tuple& t) override {
    const double lonV = ReadValue(t.lon), latV = ReadValue(t.lat);
    // A tuple at 0,0 or off the globe is no point of a track.
    if ((lonV == 0 && latV == 0) || std::fabs(latV) > kMaxLatitude || std::fabs(lonV) > kMaxLongitude) return true;
    if (rows.size() >= maxPoints) {
      truncated = true;
      return false;
    }
    std::string alt = t.alt.empty() ? std::string("0") : t.alt;
    if (ReadValue(alt) == 0 && elevation) {
      if (const std::optional<float> h = elevation(latV, lonV))
        alt = vb::GeneralForm(vb::RoundHalfEven(*h, kKmlHeightDecimals), 15, '.', true);
    }
    rows.push_back(t.lat + "," + t.lon + "," + code + "," + alt);
    code = "0";
    return true;
  }

  ElevationAt elevation;
  size_t maxPoints;
  std::vector<std::string> rows;
  std::string code = "0";
  bool truncated = false;
};

KmlCoordinateReader::KmlCoordinateReader(ElevationAt elevation, size_t maxPoints)
    : points_(std::make_unique<Points>(std::move(elevation), maxPoints)) {
  kml::ScanOptions options;
  options.placemarks = false;
  options.everyTuple = true;
  scanner_ = std::make_unique<kml::Scanner>(*points_, options);
}

KmlCoordinateReader::~KmlCoordinateReader() = default;

bool KmlCoordinateReader::Feed(std::string_view bytes) {
  if (truncated_) return false;
  scanner_->Feed(bytes);
  truncated_ = points_->truncated;
  return !truncated_;
}

bool KmlCoordinateReader::EndedInTag() const { return scanner_->EndedInMarkup(); }

std::vector<std::string> KmlCoordinateReader::Finish() {
  if (!truncated_) scanner_->Finish();
  truncated_ = points_->truncated;
  // The coordinate texts as they stand, lower-cased, in program text.
  for (std::string& row : points_->rows) row = cp::Lower(cp::FromCp1252(row));
  return std::move(points_->rows);
}

std::vector<std::string> DecodeKmlCoordinates(std::string_view bytes, const ElevationAt& elevation) {
  KmlCoordinateReader reader(elevation);
  reader.Feed(bytes);
  return reader.Finish();
}

KmlImport ReadKmlCoordinates(const std::string& path, const ElevationAt& elevation, size_t maxPoints,
                             size_t chunkBytes) {
  KmlImport out;
  const std::string native = paths::ResolvePath(path);
  if (!paths::IsOrdinaryFile(native)) return out;
  std::FILE* f = paths::OpenForReading(native);
  if (!f) return out;
  out.opened = true;
  KmlCoordinateReader reader(elevation, maxPoints);
  std::string chunk(std::max<size_t>(chunkBytes, 1), '\0');
  std::string head;  // the first bytes: a zip archive is said as such
  for (;;) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
    if (got == 0) break;
    if (head.size() < kZipMark.size()) head.append(chunk.data(), std::min(got, kZipMark.size() - head.size()));
    out.bytesRead += got;
    if (!reader.Feed(std::string_view(chunk.data(), got))) break;
  }
  std::fclose(f);
  // Finish ends the last tuple, which may be the one past the cap.
  const bool endedInTag = reader.EndedInTag();
  out.rows = reader.Finish();
  out.truncated = reader.Truncated();
  if (out.truncated || out.bytesRead == 0) return out;
  if (out.rows.empty() && head == kZipMark)
    out.error = KmlZippedText(path);
  else if (endedInTag)
    out.error = KmlCutShortText(path);
  else if (out.rows.empty())
    out.error = KmlNoPointsText(path);
  return out;
}

std::string KmlZippedText(const std::string& path) {
  return path + " " +
         Translate("is een gecomprimeerd bestand (zip, zoals KMZ); pak het uit en lees het KML-bestand daarin");
}

std::string KmlCutShortText(const std::string& path) {
  return Translate("Het bestand") + " " + path + " " + Translate("eindigt binnen een tag; het laatste deel is niet gelezen");
}

std::string KmlNoPointsText(const std::string& path) { return Translate("Geen punten gevonden in") + " " + path; }

std::string KmlTooManyPointsText(const std::string& path) {
  return Translate("Bestand te lang: alleen de eerste") + " " + std::to_string(kKmlMaxPoints) + " " +
         Translate("punten zijn gelezen") + ": " + path;
}

std::string KmlTrackPath(const std::string& kmlPath) {
  if (kmlPath.size() < 3) return "plt";
  return kmlPath.substr(0, kmlPath.size() - 3) + "plt";
}

}  // namespace imagery
