// Station list files: export and the two readers.
#include "network/stationlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "bridge.h"
#include "core/labelfile.h"
#include "core/trackfile.h"
#include "network/csvset.h"
#include "network/kmlscan.h"
#include "network/queries.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "core/helpers.h"

namespace {

std::string Hex(int32_t v) { return helpers::HexText(static_cast<uint32_t>(v)); }

std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  size_t p = 0;
  while ((p = s.find(from, p)) != std::string::npos) {
    s.replace(p, from.size(), to);
    p += to.size();
  }
  return s;
}

std::string LastThreeLower(const std::string& path) {
  return cp::Lower(path.size() >= 3 ? path.substr(path.size() - 3) : path);
}

// A Single as the decimal number it shows (52.1f gives 52.1, not
// 52.0999984...), so that rounding to six decimals keeps what the user sees.
double SingleAsDouble(float v) { return vb::Val(vb::StrSingle(v)); }

void SetLabel(const std::string& path, StationImport& imp, int count, const std::string& tail) {
  imp.label = FileNameOf(path) + " ( " + std::to_string(std::max(count, 0)) + tail;
}

// The first bytes of a zip archive (a KMZ file among them).
constexpr std::string_view kZipMark = "PK\x03\x04";

// The first bytes of a file (fewer when it is shorter; none when it cannot
// be read).
std::string FileStart(const std::string& path, size_t n) {
  std::string head(n, '\0');
  std::FILE* f = paths::OpenForReading(paths::ResolvePath(path));
  if (!f) return {};
  head.resize(std::fread(head.data(), 1, n, f));
  std::fclose(f);
  return head;
}

}  // namespace

std::string OneLineName(std::string_view name) {
  const auto white = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    if (!white(name[i])) {
      out += name[i++];
      continue;
    }
    size_t end = i;
    bool breaks = false;
    for (; end < name.size() && white(name[end]); ++end)
      if (name[end] != ' ') breaks = true;
    if (breaks)
      out += ' ';
    else
      out.append(name.substr(i, end - i));
    i = end;
  }
  return out;
}

std::string StationTextHeader() {
  const std::string deg = "(" + gDegText + ")";
  return "Unit name\tEnabled\tLatitude" + deg + "\tLongitude" + deg +
         "\tElevation(m)\tIcon\tForecolor\tStyle\tBackcolor\tText";
}

std::string StationTextRow(int16_t unit) {
  const UnitRecord& u = gUnits(unit);
  const int16_t icon = GetUnitIcon(unit);
  return OneLineName(str::Trim(u.name)) + "\t" + ((u.flags & kUnitEnabled) ? "1" : "0") + "\t" + vb::CStrSingle(u.lat) + "\t" +
         vb::CStrSingle(u.lon) + "\t" + vb::CStrSingle(u.elev) + "\t" + std::to_string(icon) +
         "\t" + Hex(u.foreColor) + "\t" + std::to_string(u.labelStyle) + "\t" + Hex(u.backColor) +
         "\t" + UnitText(unit, 1);
}

std::string LabelNumber(float v) { return str::Trim(vb::StrSingle(v)); }

std::string StationLabelRow(int16_t unit) {
  const UnitRecord& u = gUnits(unit);
  std::string name = OneLineName(str::Trim(u.name));
  std::replace(name.begin(), name.end(), ',', '.');
  // A name holding a double quote is written quoted, its quotes doubled, so
  // that the list reader (quotes group a field) reads it back whole; other
  // names as they stand.
  if (name.find('"') != std::string::npos) name = "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
  return Hex(u.foreColor) + "," + LabelNumber(u.lat) + "," + LabelNumber(u.lon) + "," + name +
         ",0," + (u.labelStyle != 0 ? std::string("-1") : Hex(u.backColor));
}

std::string StationKmlDocument(const std::vector<int16_t>& units) {
  std::string s;
  auto line = [&](const std::string& t) { s += t + "\r\n"; };
  line(XmlUtf8Header() + "<kml xmlns=\"http://www.opengis.net/kml/2.2\">");
  line("<Document>");
  line("<Folder>");
  line("<name>Units</name>");
  for (int16_t k : units) {
    const UnitRecord& u = gUnits(k);
    line("<Placemark>");
    line("<name>" + ToUtf8(XmlEscape(OneLineName(str::Trim(u.name)))) + "</name>");
    if (!gUnitText(k).empty())
      line("<description>" + ToUtf8(XmlEscape(UnitText(k, 2))) + "</description>");
    line(std::string("<visibility>") + ((u.flags & kUnitEnabled) ? "1" : "0") + "</visibility>");
    line("<Point>");
    line("<extrude>1</extrude>");
    line("<altitudeMode>absolute</altitudeMode>");
    line("<coordinates>" + KmlCoord(SingleAsDouble(u.lon), SingleAsDouble(u.lat), SingleAsDouble(u.elev)) + "</coordinates>");
    line("</Point>");
    line("</Placemark>");
  }
  line("</Folder>");
  line("</Document>");
  line("</kml>");
  return s;
}

bool IsKmlStationList(std::string_view path) { return LastThreeLower(std::string(path)) == "kml"; }

StationExportOffer StationExportStart() { return OfferStationList(GetSettingValue("UnitFile", Translate("Stations"))); }

StationListOffer OfferStationList(std::string remembered) {
  StationListOffer o;
  if (remembered.find('.') == std::string::npos) remembered += ".kml";
  size_t dot = remembered.find('.');
  o.fileName = remembered.substr(0, dot);
  o.extension = cp::Lower(remembered.substr(dot + 1));
  if (o.extension == "kml")
    o.filterOrder = {0, 1, 2};
  else if (o.extension == "dat")
    o.filterOrder = {2, 0, 1};
  else
    o.filterOrder = {1, 0, 2};
  return o;
}

std::string StationExportMessage(StationExportResult result, std::string_view path, int error) {
  switch (result) {
    case StationExportResult::Refused: return Translate("Ongeldig stationsbestand");
    case StationExportResult::Failed: return WithWriteReason(Translate("Exporteren mislukt") + ": " + std::string(path), error);
    case StationExportResult::Written: break;
  }
  return {};
}

StationExportResult ExportStations(const std::string& path, const std::vector<bool>& selected) {
  return ExportStations(path, selected, StationListLimits{});
}

StationExportResult ExportStations(const std::string& path, const std::vector<bool>& selected,
                                   const StationListLimits& limits) {
  SaveSettingValue("UnitFile", path);
  const std::string form = LastThreeLower(path);
  std::vector<int16_t> units;
  for (int32_t k = 1; k <= gUnits.UBound(); ++k) {
    if (static_cast<size_t>(k) > selected.size() || !selected[static_cast<size_t>(k - 1)]) continue;
    if (gUnits(k).lat == 0 && gUnits(k).lon == 0) continue;
    units.push_back(static_cast<int16_t>(k));
  }
  const std::string native = paths::ResolvePath(path);
  if (IsKmlStationList(path)) {
    return paths::WriteFileAtomic(native, StationKmlDocument(units)) ? StationExportResult::Written
                                                                     : StationExportResult::Failed;
  }
  const bool text = form == "txt";
  // The rows are made only once the file is taken (a text row asks each
  // unit's icon, which may settle its flags).
  // A list whose line ends are CR alone gets its rows with the same line end.
  bool loneCr = false;
  const auto rows = [&] {
    std::string out;
    for (int16_t k : units)
      out += cp::ToCp1252((text ? StationTextRow(k) : StationLabelRow(k)) + (loneCr ? "\r" : "\r\n"));
    return out;
  };
  if (!paths::FileExists(path)) {
    const std::string header = cp::ToCp1252((text ? StationTextHeader() : std::string(kLabelFileHeader)) + "\r\n");
    return paths::WriteFileAtomic(native, header + rows()) ? StationExportResult::Written
                                                           : StationExportResult::Failed;
  }
  // An existing list: its first line checked, then the list copied piece by
  // piece with the new rows after it, so a list of any length the import
  // reads is added to, and a failure leaves it as it was.
  // The first line is read as the import reads it, within the same bound.
  std::string first;
  bool tooLong = false;
  {
    TextFile list;
    if (!OpenForRead(list, path)) return StationExportResult::Failed;
    list.SetLineLimit(limits.maxLineBytes);
    loneCr = list.ChooseLineEnds();
    if (!ReadTextLine(list, first) && !list.LineTooLong()) return StationExportResult::Failed;
    // A label list's header may follow blank lines, as the import reads it.
    while (form == "dat" && !list.LineTooLong() && str::TrimAny(first, " \t").empty() && ReadTextLine(list, first)) {
    }
    tooLong = list.LineTooLong();
    first = list.Decode(first);
  }
  const bool refused =
      ((text || form == "dat") && tooLong) ||
      (text && cp::Lower(first.substr(0, std::min<size_t>(first.size(), 4))) != "unit") ||
      (form == "dat" && !labelfile::IsHeader(first));
  if (refused) return StationExportResult::Refused;
  std::FILE* f = paths::OpenForReading(native);
  if (!f) return StationExportResult::Failed;
  paths::AtomicFile out(native);
  bool ok = out.ok();
  std::rewind(f);
  std::string chunk(std::max<size_t>(limits.exportChunkBytes, 1), '\0');
  char last = 0;  // the list's last byte
  while (ok) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
    if (got == 0) break;
    last = chunk[got - 1];
    ok = out.Write(std::string_view(chunk.data(), got));
  }
  ok = ok && !std::ferror(f);
  std::fclose(f);
  // A list edited by hand or written by another tool may end without a line
  // end: the first new row begins on a line of its own all the same (a lone
  // CR completed to CR LF, unless CR alone ends the list's lines).
  const std::string_view lineEnd = loneCr ? (last == '\r' ? "" : "\r")
                                   : last == '\n' ? ""
                                   : last == '\r' ? "\n"
                                                   : "\r\n";
  return ok && out.Write(lineEnd) && out.Write(rows()) && out.Commit() ? StationExportResult::Written
                                                                         : StationExportResult::Failed;
}

// ---------------------------------------------------------------------------
// Readers

std::string TooManyStationsText(std::string_view file, size_t limit) {
  return Translate("Meer dan") + " " + std::to_string(limit) + " " + Translate("stations in") + " " +
         std::string(file) + Translate("; het bestand is niet verder gelezen");
}

std::string KmlElementTooLongText(std::string_view file, std::string_view element, size_t limit) {
  return Translate("Element") + " " + std::string(element) + " " + Translate("van") + " " + std::string(file) + " " +
         Translate("is langer dan") + " " + std::to_string(limit) + " " +
         Translate("bytes; het bestand is niet verder gelezen");
}

std::string KmlCutShortText(std::string_view file) {
  return Translate("Het bestand") + " " + std::string(file) + " " +
         Translate("eindigt binnen een tag of plaatsmarkering; het laatste deel is niet gelezen");
}

std::string KmlOffGlobeText(std::string_view file, size_t count) {
  return std::to_string(count) + " " + Translate("plaatsmarkeringen van") + " " + std::string(file) + " " +
         Translate("liggen buiten de aarde (breedte boven 90 of lengte boven 180 graden) en zijn niet gelezen");
}

std::string StationListRefusedText(std::string_view file) {
  return Translate("Ongeldig stationsbestand") + ": " + std::string(file);
}

std::string NoStationsFoundText(std::string_view file) {
  return Translate("Geen stations gevonden in") + " " + std::string(file);
}

std::string ZippedStationListText(std::string_view file) {
  return std::string(file) + " " +
         Translate("is een gecomprimeerd bestand (zip, zoals KMZ); pak het uit en lees het KML-bestand daarin");
}

int16_t StationListRowFields(bool label) { return label ? 4 : 9; }

std::optional<StationListRow> ReadStationListRow(const std::vector<std::string>& f, bool label) {
  if (f.size() < kStationListFields) return std::nullopt;
  StationListRow r;
  if (label) {
    r.name = f[3];
    r.enabled = "1";
    r.lat = f[1];
    r.lon = f[2];
    r.fore = f[0];
    r.back = Hex(~HexToInt(f[0]) & 0xFFFFFF);
    if (vb::Val(f[4]) != 0) {
      r.style = "1";
    } else {
      r.style = "0";
      if (!f[5].empty()) r.back = f[5];
    }
    r.elev = "0";
    r.icon = "1";
  } else {
    r.name = f[0];
    r.enabled = f[1];
    r.lat = f[2];
    r.lon = f[3];
    r.elev = f[4];
    r.icon = f[5];
    r.fore = f[6];
    r.style = f[7];
    r.back = f[8];
    r.desc = f[9];
    CommaToPoint(r.lat);
    CommaToPoint(r.lon);
    CommaToPoint(r.elev);
  }
  r.latV = vb::Val(r.lat);
  r.lonV = vb::Val(r.lon);
  if (r.latV == 0 && r.lonV == 0) return std::nullopt;
  return r;
}

void LoadUnit(const std::string& path, StationImport& imp, const StationListLimits& limits) {
  if (!FileExists(path)) {
    SetLabel(path, imp, 0, Translate(" regels)"));
    return;
  }
  imp = StationImport{};
  int counter = -1;
  bool refused = false;  // the first line is no header of the form
  int64_t offGlobeLine = 0;  // the first row of a label list off the globe
  // The label form by its extension, or by its header line whatever the
  // extension (the export writes it under any name but "txt" and "kml"; a
  // text list never begins with that header).
  bool label = LastThreeLower(path) == "dat";
  TextFile file;
  if (OpenForRead(file, path)) {
    file.SetLineLimit(limits.maxLineBytes);
    if (!label) {
      // The first line, read with the line ends of label lists, tells the
      // form, so that a label list is read alike whatever its name.
      file.SetRecordLineEnds(true);
      std::vector<std::string> first(kStationListFields);
      ReadFields(file, first, 1);
      label = labelfile::IsHeader(first[0]);
      file.SetRecordLineEnds(false);
      file.Seek(0);
    }
    // A label list ends its lines as every track and label reader does (a
    // CR never joins two records); a text list by its first bytes.
    if (label)
      file.SetRecordLineEnds(true);
    else
      file.ChooseLineEnds();
    std::vector<std::string> f(kStationListFields);
    // The label form passes over blank lines before its header; a text list
    // whose first line is empty is read as data from its second line on.
    labelfile::HeaderRule header;
    while (!file.AtEnd()) {
      const int16_t n = ReadFields(file, f, label ? 0 : 1);
      if (counter == -1) {
        if (label && header.Take(f, n) == labelfile::HeaderRule::Line::Blank) continue;
        counter = 0;
        if (n == 0) continue;
        if (!label && labelfile::IsHeader(f[0])) label = true;
        const bool ok = label ? labelfile::IsHeader(f[0])
                              : cp::Lower(f[0].substr(0, std::min<size_t>(f[0].size(), 4))) == "unit";
        if (!ok) {
          refused = true;
          break;
        }
        continue;
      }
      if (n < StationListRowFields(label)) continue;
      const std::optional<StationListRow> row = ReadStationListRow(f, label);
      if (!row) continue;
      const auto& [name, enabled, lat, lon, elev, icon, fore, style, back, desc, latV, lonV] = *row;
      // A label beyond 90 latitude or 360 longitude is no position, as every
      // reader of label and track files has it: its line is passed over and
      // said.
      if (label && !trackfile::OnTheGlobe(latV, lonV)) {
        if (offGlobeLine == 0) offGlobeLine = file.LineNumber();
        continue;
      }
      if (static_cast<size_t>(counter) >= limits.maxEntries) {
        imp.error = TooManyStationsText(path, limits.maxEntries);
        break;
      }
      ++counter;
      UnitRecord u;
      uint8_t iconByte = 0;
      std::string text;
      u.name = FixedText(name, kUnitNameLen);
      // A number beyond its field cannot be converted: that field keeps the
      // value of a new station and the rest of the line is still read.
      if (auto v = vb::ToInt16(vb::Val(enabled))) u.flags = *v;
      if (auto v = vb::ToSingle(latV)) u.lat = *v;
      if (auto v = vb::ToSingle(lonV)) u.lon = *v;
      if (!elev.empty())
        if (auto v = vb::ToSingle(vb::Val(elev))) u.elev = *v;
      if (!icon.empty())
        if (auto v = vb::ToInt16(vb::Val(icon))) EncodeUnitIcon(*v, u.flags, iconByte);
      if (!fore.empty()) u.foreColor = HexToInt(fore);
      if (!style.empty())
        if (auto v = vb::ToInt32(vb::Val(style))) u.labelStyle = static_cast<uint8_t>(*v & 0xFF);
      if (!back.empty()) u.backColor = HexToInt(back == "-1" ? "FFFFFF" : back);
      if (!desc.empty()) text = ReplaceAll(desc, "\\n", "\r\n");
      imp.units.push_back(u);
      imp.icons.push_back(iconByte);
      imp.texts.push_back(text);
      imp.rows.push_back(name);
    }
  }
  if (imp.error.empty()) imp.error = file.LineError();
  if (offGlobeLine > 0) imp.error += (imp.error.empty() ? "" : "\r\n") + SkippedLineText(path, offGlobeLine);
  // A list that gave no station says why, unless it is empty.
  if (imp.error.empty() && counter <= 0) {
    const std::string head = FileStart(path, kZipMark.size());
    if (head == kZipMark)
      imp.error = ZippedStationListText(path);
    else if (refused)
      imp.error = StationListRefusedText(path);
    else if (!head.empty())
      imp.error = NoStationsFoundText(path);
  }
  SetLabel(path, imp, counter, Translate(" regels)"));
}

namespace {

// The stations of a KML text: each placemark with a position on the globe,
// up to limits.maxEntries; placemarks off the globe are counted.
class StationSink : public kml::ScanSink {
 public:
  StationSink(const std::string& path, StationImport& imp, const StationListLimits& limits)
      : path_(path), imp_(imp), limits_(limits) {}

  bool OnPlacemark(const kml::Placemark& p) override {
    const double lon = vb::Val(p.position.lon), lat = vb::Val(p.position.lat);
    if (!p.hasPosition || (lon == 0 && lat == 0)) return true;
    if (!(std::fabs(lat) <= 90 && std::fabs(lon) <= 180)) {
      ++offGlobe_;
      return true;
    }
    if (static_cast<size_t>(count_) >= limits_.maxEntries) {
      imp_.error = TooManyStationsText(path_, limits_.maxEntries);
      return false;
    }
    ++count_;
    UnitRecord u;
    u.name = FixedText(p.name, kUnitNameLen);
    u.flags = 1;
    u.lat = static_cast<float>(lat);
    u.lon = static_cast<float>(lon);
    u.elev = p.position.alt.empty() ? 0.0f : static_cast<float>(vb::Val(p.position.alt));
    u.foreColor = 0xFFFFFF;
    imp_.units.push_back(u);
    imp_.icons.push_back(0);
    imp_.texts.push_back(std::string());
    imp_.rows.push_back(p.name);
    return true;
  }

  int count() const { return count_; }
  size_t offGlobe() const { return offGlobe_; }

 private:
  const std::string& path_;
  StationImport& imp_;
  const StationListLimits& limits_;
  int count_ = 0;
  size_t offGlobe_ = 0;
};

// True when the whole file is well-formed UTF-8, read in pieces.
bool FileIsUtf8(std::FILE* f, size_t chunkBytes) {
  kml::Utf8Check check;
  std::string chunk(std::max<size_t>(chunkBytes, 1), '\0');
  for (;;) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
    if (got == 0) break;
    check.Feed(std::string_view(chunk.data(), got));
  }
  return check.Valid();
}

}  // namespace

void LoadUnitKml(const std::string& path, StationImport& imp, const StationListLimits& limits) {
  if (!FileExists(path)) {
    SetLabel(path, imp, 0, " entries)");
    return;
  }
  imp = StationImport{};
  int count = 0;
  if (std::FILE* f = paths::OpenForReading(paths::ResolvePath(path))) {
    kml::ScanOptions options;
    options.maxNameBytes = limits.maxKmlTextBytes;
    options.maxCoordinateBytes = limits.maxKmlTextBytes;
    options.utf8Valid = FileIsUtf8(f, limits.kmlChunkBytes);
    std::rewind(f);
    StationSink stations(path, imp, limits);
    kml::Scanner scanner(stations, options);
    std::string chunk(std::max<size_t>(limits.kmlChunkBytes, 1), '\0');
    std::string head;  // the first bytes: a zip archive is said as such
    bool ended = false;
    for (;;) {
      const size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
      if (got == 0) break;
      if (head.size() < kZipMark.size()) head.append(chunk.data(), std::min(got, kZipMark.size() - head.size()));
      if (!scanner.Feed(std::string_view(chunk.data(), got))) {
        ended = true;
        break;
      }
    }
    std::fclose(f);
    count = stations.count();
    if (scanner.NameTooLong()) {
      imp.error = KmlElementTooLongText(path, "name", limits.maxKmlTextBytes);
    } else if (!ended && !head.empty()) {
      // The end of the file: said when it ended inside markup or inside a
      // placemark, when placemarks lay off the globe, and when nothing was
      // found.
      std::vector<std::string> notes;
      if (count == 0 && head == kZipMark) {
        notes.push_back(ZippedStationListText(path));
      } else {
        if (scanner.EndedInMarkup() || scanner.InPlacemark()) notes.push_back(KmlCutShortText(path));
        if (stations.offGlobe() > 0) notes.push_back(KmlOffGlobeText(path, stations.offGlobe()));
        if (count == 0 && notes.empty()) notes.push_back(NoStationsFoundText(path));
      }
      for (const std::string& n : notes) {
        if (!imp.error.empty()) imp.error += "\r\n";
        imp.error += n;
      }
    }
  }
  SetLabel(path, imp, count, " entries)");
}
