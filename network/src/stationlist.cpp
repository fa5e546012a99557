// Station list files: export and the two readers.
#include "network/stationlist.h"

#include <algorithm>
#include <cstdio>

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
    // The list taken up again is one the import reads: at most
    // kMaxStationListEntries rows and a header of at most kMaxTextLineBytes
    // each (with their line ends).
    constexpr unsigned long long kListMaxBytes = (kMaxStationListEntries + 1) * (kMaxTextLineBytes + 2);
    if (!paths::LogRefusal("stations", paths::ReadFileBytes(native, old, kListMaxBytes)) || !FirstLine(old, first))
      return StationExportResult::Failed;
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

std::string TooManyStationsText(std::string_view file, size_t limit) {
  return Translate("Meer dan") + " " + std::to_string(limit) + " " + Translate("stations in") + " " +
         std::string(file) + Translate("; het bestand is niet verder gelezen");
}

std::string KmlElementTooLongText(std::string_view file, std::string_view element, size_t limit) {
  return Translate("Element") + " " + std::string(element) + " " + Translate("van") + " " + std::string(file) + " " +
         Translate("is langer dan") + " " + std::to_string(limit) + " " +
         Translate("bytes; het bestand is niet verder gelezen");
}

void LoadUnit(const std::string& path, StationImport& imp, const StationListLimits& limits) {
  if (!FileExists(path)) {
    SetLabel(path, imp, 0, Translate(" regels)"));
    return;
  }
  imp = StationImport{};
  int counter = -1;
  const bool label = LastThreeLower(path) == "dat";
  TextFile file;
  if (OpenForRead(file, path)) {
    file.SetLineLimit(limits.maxLineBytes);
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
  SetLabel(path, imp, counter, Translate(" regels)"));
}

namespace {

// True when the text at `at` begins with `word` (lower-case ASCII), letters
// compared without regard to case.
bool HasWordAt(std::string_view s, size_t at, std::string_view word) {
  if (at > s.size() || s.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    char c = s[at + k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[k]) return false;
  }
  return true;
}

// The name with its XML entities decoded in one pass over the text, entity
// names without regard to case. "&amp;" is decoded over and over where it
// stands ("&amp;amp;" and "&amp;lt;" give "&" and "<"), then the "&" it
// leaves may begin one of the other four; any other "&" stays as it is.
std::string DecodeKmlEntities(std::string_view s) {
  static constexpr struct {
    std::string_view name;
    char by;
  } kEntities[] = {{"lt;", '<'}, {"gt;", '>'}, {"apos;", '\''}, {"quot;", '"'}};
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      out += s[i++];
      continue;
    }
    size_t next = i + 1;
    while (HasWordAt(s, next, "amp;")) next += 4;
    char by = '&';
    for (const auto& e : kEntities) {
      if (HasWordAt(s, next, e.name)) {
        by = e.by;
        next += e.name.size();
        break;
      }
    }
    out += by;
    i = next;
  }
  return out;
}

}  // namespace

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The placemark scanner of LoadUnitKml fed piece by piece. It keeps a tag to
// its first kStationKmlMaxTextBytes bytes (the tags it acts on are short; a
// rolling window still finds "utf-8" in a longer one) and the text before a
// tag to the first limits.maxKmlTextBytes bytes: the text of an element the
// import does not read is passed over, a longer name ends the read, a longer
// coordinates text is read from its first bytes.
class KmlStationScanner {
 public:
  KmlStationScanner(const std::string& path, StationImport& imp, const StationListLimits& limits)
      : path_(path), imp_(imp), limits_(limits) {}

  // False once the read has ended with imp.error set.
  bool Feed(std::string_view bytes) {
    for (char ch : bytes) {
      if (head_.size() < kUtf8Mark.size()) {
        head_ += ch;
        if (head_ == kUtf8Mark) utf8_ = true;
      }
      if (ch == '<') {
        tag_.clear();
        tagOver_ = false;
        window_.clear();
        mode_ = 1;
      } else if (ch != '>') {
        if (mode_ == 1) {
          const char lower = (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
          if (tag_.size() < kStationKmlMaxTextBytes)
            tag_ += lower;
          else
            tagOver_ = true;
          if (window_.size() == 5) window_.erase(0, 1);
          window_ += lower;
          if (window_ == "utf-8") tagUtf8_ = true;
        } else if (mode_ == 2) {
          if (content_.size() < limits_.maxKmlTextBytes) {
            content_ += ch;
          } else if (!contentOver_) {
            contentOver_ = true;
            // The text after a name's start tag is its name text.
            if (inName_) return Fail(KmlElementTooLongText(path_, "name", limits_.maxKmlTextBytes));
          }
        }
      } else if (!EndOfTag()) {
        return false;
      }
    }
    return true;
  }

  int count() const { return count_; }

 private:
  std::string Decode(const std::string& bytes) const { return utf8_ ? FromUtf8(bytes) : cp::FromCp1252(bytes); }

  bool Fail(std::string message) {
    imp_.error = std::move(message);
    return false;
  }

  bool EndOfTag() {
    if (!utf8_ && tagUtf8_) utf8_ = true;
    tagUtf8_ = false;
    window_.clear();
    const std::string t = tagOver_ ? std::string() : Decode(tag_);
    mode_ = 2;
    const bool over = contentOver_;
    contentOver_ = false;
    inName_ = t == "name" || (t.size() > 4 && t.compare(0, 4, "name") == 0 && IsBlank(t[4]));
    if (t == "/name") {
      if (over) return Fail(KmlElementTooLongText(path_, "name", limits_.maxKmlTextBytes));
      name_ = Decode(content_);
    } else if (t == "/coordinates") {
      const std::string c = Decode(content_);
      size_t c1 = c.find(',');
      if (c1 != std::string::npos) {
        lonT_ = c.substr(0, c1);
        std::string rest = c.substr(c1 + 1);
        size_t c2 = rest.find(',');
        if (c2 != std::string::npos) {
          latT_ = rest.substr(0, c2);
          altT_ = rest.substr(c2 + 1);
        } else {
          latT_ = rest;
        }
      }
    } else if (t == "/placemark") {
      if (vb::Val(lonT_) != 0 || vb::Val(latT_) != 0) {
        if (static_cast<size_t>(count_) >= limits_.maxEntries)
          return Fail(TooManyStationsText(path_, limits_.maxEntries));
        AddStation();
      }
      name_.clear();
      lonT_.clear();
      latT_.clear();
      altT_.clear();
    }
    content_.clear();
    return true;
  }

  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  void AddStation() {
    ++count_;
    const std::string n = DecodeKmlEntities(str::LTrim(name_));
    UnitRecord u;
    u.name = FixedText(n, kUnitNameLen);
    u.flags = 1;
    u.lat = static_cast<float>(vb::Val(latT_));
    u.lon = static_cast<float>(vb::Val(lonT_));
    u.elev = altT_.empty() ? 0.0f : static_cast<float>(vb::Val(altT_));
    u.foreColor = 0xFFFFFF;
    imp_.units.push_back(u);
    imp_.icons.push_back(0);
    imp_.texts.push_back(std::string());
    imp_.rows.push_back(n);
  }

  const std::string& path_;
  StationImport& imp_;
  const StationListLimits& limits_;
  std::string head_;    // the first bytes, for the byte-order mark
  bool utf8_ = false;
  int mode_ = 0;        // 0 before the first "<", 1 inside a tag, 2 after one
  std::string tag_, content_, window_;
  bool tagOver_ = false, tagUtf8_ = false, contentOver_ = false, inName_ = false;
  std::string name_, lonT_, latT_, altT_;
  int count_ = 0;
};

}  // namespace

void LoadUnitKml(const std::string& path, StationImport& imp, const StationListLimits& limits) {
  if (!FileExists(path)) {
    SetLabel(path, imp, 0, " entries)");
    return;
  }
  imp = StationImport{};
  KmlStationScanner scanner(path, imp, limits);
  if (std::FILE* f = paths::OpenForReading(paths::ResolvePath(path))) {
    std::string chunk(std::max<size_t>(limits.kmlChunkBytes, 1), '\0');
    for (;;) {
      const size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
      if (got == 0 || !scanner.Feed(std::string_view(chunk.data(), got))) break;
    }
    std::fclose(f);
  }
  SetLabel(path, imp, scanner.count(), " entries)");
}
