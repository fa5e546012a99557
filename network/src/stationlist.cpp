// Station list files: export and the two readers.
#include "network/stationlist.h"

#include <algorithm>

#include "bridge.h"
#include "network/csvset.h"
#include "network/queries.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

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

// The first line of a file image (up to LF, CR dropped); false for an empty file.
bool FirstLine(const std::string& bytes, std::string& line) {
  if (bytes.empty()) return false;
  size_t e = bytes.find('\n');
  line = bytes.substr(0, e);
  line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
  line = cp::FromCp1252(line);
  return true;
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

}  // namespace

std::string StationTextHeader() {
  const std::string deg = "(" + gDegText + ")";
  return "Unit name\tEnabled\tLatitude" + deg + "\tLongitude" + deg +
         "\tElevation(m)\tIcon\tForecolor\tStyle\tBackcolor\tText";
}

std::string StationTextRow(int16_t unit) {
  const UnitRecord& u = gUnits(unit);
  const int16_t icon = GetUnitIcon(unit);
  return str::Trim(u.name) + "\t" + ((u.flags & kUnitEnabled) ? "1" : "0") + "\t" + vb::CStrSingle(u.lat) + "\t" +
         vb::CStrSingle(u.lon) + "\t" + vb::CStrSingle(u.elev) + "\t" + std::to_string(icon) +
         "\t" + Hex(u.foreColor) + "\t" + std::to_string(u.labelStyle) + "\t" + Hex(u.backColor) +
         "\t" + UnitText(unit, 1);
}

std::string LabelNumber(float v) { return str::Trim(vb::StrSingle(v)); }

std::string StationLabelRow(int16_t unit) {
  const UnitRecord& u = gUnits(unit);
  std::string name = str::Trim(u.name);
  std::replace(name.begin(), name.end(), ',', '.');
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
    line("<name>" + ToUtf8(XmlEscape(str::Trim(u.name))) + "</name>");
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

std::string StationExportMessage(StationExportResult result) {
  return result == StationExportResult::Refused ? Translate("Ongeldig stationsbestand") : std::string();
}

StationExportResult ExportStations(const std::string& path, const std::vector<bool>& selected) {
  SaveSettingValue("UnitFile", path);
  const std::string form = LastThreeLower(path);
  std::vector<int16_t> units;
  for (int32_t k = 1; k <= gUnits.UBound(); ++k) {
    if (static_cast<size_t>(k) > selected.size() || !selected[static_cast<size_t>(k - 1)]) continue;
    if (gUnits(k).lat == 0 && gUnits(k).lon == 0) continue;
    units.push_back(static_cast<int16_t>(k));
  }
  const std::string native = paths::ResolvePath(path);
  if (form == "kml") {
    return paths::WriteFileAtomic(native, StationKmlDocument(units)) ? StationExportResult::Written
                                                                     : StationExportResult::Failed;
  }
  const bool text = form == "txt";
  std::string out;
  if (paths::FileExists(path)) {
    std::string old, first;
    if (!paths::ReadFileBytes(native, old) || !FirstLine(old, first)) return StationExportResult::Failed;
    const bool refused =
        (text && cp::Lower(first.substr(0, std::min<size_t>(first.size(), 4))) != "unit") ||
        (form == "dat" && cp::Lower(str::Trim(first)) != cp::Lower(kLabelFileHeader));
    if (refused) return StationExportResult::Refused;
    out = std::move(old);
  } else {
    out = cp::ToCp1252((text ? StationTextHeader() : std::string(kLabelFileHeader)) + "\r\n");
  }
  for (int16_t k : units)
    out += cp::ToCp1252((text ? StationTextRow(k) : StationLabelRow(k)) + "\r\n");
  return paths::WriteFileAtomic(native, out) ? StationExportResult::Written
                                             : StationExportResult::Failed;
}

// ---------------------------------------------------------------------------
// Readers

void LoadUnit(const std::string& path, StationImport& imp) {
  if (!FileExists(path)) {
    SetLabel(path, imp, 0, Translate(" regels)"));
    return;
  }
  imp = StationImport{};
  int counter = -1;
  const bool label = LastThreeLower(path) == "dat";
  TextFile file;
  if (OpenForRead(file, path)) {
    file.SetLineLimit(kMaxNetworkLineBytes);
    std::vector<std::string> f(10);
    while (!file.AtEnd()) {
      const int16_t n = ReadFields(file, f, label ? 0 : 1);
      if (counter == -1) {
        counter = 0;
        if (n == 0) continue;
        const bool ok = label ? cp::Lower(str::Trim(f[0])) == cp::Lower(kLabelFileHeader)
                              : cp::Lower(f[0].substr(0, std::min<size_t>(f[0].size(), 4))) == "unit";
        if (!ok) break;
        continue;
      }
      // The ten text-form fields of the row.
      std::string name, enabled, lat, lon, elev, icon, fore, style, back, desc;
      if (label) {
        if (n < 4) continue;
        name = f[3];
        enabled = "1";
        lat = f[1];
        lon = f[2];
        fore = f[0];
        back = Hex(~HexToInt(f[0]) & 0xFFFFFF);
        if (vb::Val(f[4]) != 0) {
          style = "1";
        } else {
          style = "0";
          if (!f[5].empty()) back = f[5];
        }
        elev = "0";
        icon = "1";
      } else {
        if (n < 9) continue;
        name = f[0];
        enabled = f[1];
        lat = f[2];
        lon = f[3];
        elev = f[4];
        icon = f[5];
        fore = f[6];
        style = f[7];
        back = f[8];
        desc = f[9];
        CommaToPoint(lat);
        CommaToPoint(lon);
        CommaToPoint(elev);
      }
      const double latV = vb::Val(lat), lonV = vb::Val(lon);
      if (latV == 0 && lonV == 0) continue;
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
  imp.error = file.LineError();
  SetLabel(path, imp, counter, Translate(" regels)"));
}

namespace {

// Replaces an entity, found without regard to case, one at a time until none
// is left.
void ReplaceEntity(std::string& s, std::string_view entity, std::string_view by) {
  for (;;) {
    std::string lower = cp::Lower(s);
    size_t p = lower.find(entity);
    if (p == std::string::npos) return;
    s.replace(p, entity.size(), by);
  }
}

}  // namespace

void LoadUnitKml(const std::string& path, StationImport& imp) {
  if (!FileExists(path)) {
    SetLabel(path, imp, 0, " entries)");
    return;
  }
  imp = StationImport{};
  int count = 0;
  std::string data;
  if (paths::ReadFileBytes(paths::ResolvePath(path), data) && !data.empty()) {
    bool utf8 = data.compare(0, 3, "\xEF\xBB\xBF") == 0;
    int mode = 0;
    std::string tag, content, name, lonT, latT, altT;
    auto decode = [&](const std::string& bytes) { return utf8 ? FromUtf8(bytes) : cp::FromCp1252(bytes); };
    for (char ch : data) {
      if (ch == '<') {
        tag.clear();
        mode = 1;
      } else if (ch != '>') {
        if (mode == 1)
          tag += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
        else if (mode == 2)
          content += ch;
      } else {
        if (!utf8 && tag.find("utf-8") != std::string::npos) utf8 = true;
        const std::string t = decode(tag);
        const std::string c = decode(content);
        mode = 2;
        if (t == "/name") {
          name = c;
        } else if (t == "/coordinates") {
          size_t c1 = c.find(',');
          if (c1 != std::string::npos) {
            lonT = c.substr(0, c1);
            std::string rest = c.substr(c1 + 1);
            size_t c2 = rest.find(',');
            if (c2 != std::string::npos) {
              latT = rest.substr(0, c2);
              altT = rest.substr(c2 + 1);
            } else {
              latT = rest;
            }
          }
        } else if (t == "/placemark") {
          if (vb::Val(lonT) != 0 || vb::Val(latT) != 0) {
            ++count;
            std::string n = str::LTrim(name);
            ReplaceEntity(n, "&amp;", "&");
            ReplaceEntity(n, "&lt;", "<");
            ReplaceEntity(n, "&gt;", ">");
            ReplaceEntity(n, "&apos;", "'");
            ReplaceEntity(n, "&quot;", "\"");
            UnitRecord u;
            u.name = FixedText(n, kUnitNameLen);
            u.flags = 1;
            u.lat = static_cast<float>(vb::Val(latT));
            u.lon = static_cast<float>(vb::Val(lonT));
            u.elev = altT.empty() ? 0.0f : static_cast<float>(vb::Val(altT));
            u.foreColor = 0xFFFFFF;
            imp.units.push_back(u);
            imp.icons.push_back(0);
            imp.texts.push_back(std::string());
            imp.rows.push_back(n);
          }
          name.clear();
          lonT.clear();
          latT.clear();
          altT.clear();
        }
        content.clear();
      }
    }
  }
  SetLabel(path, imp, count, " entries)");
}
