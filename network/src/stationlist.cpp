// Station list files: export and the two readers.
#include "network/stationlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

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

std::string StationExportMessage(StationExportResult result, std::string_view path) {
  switch (result) {
    case StationExportResult::Refused: return Translate("Ongeldig stationsbestand");
    case StationExportResult::Failed: return Translate("Exporteren mislukt") + ": " + std::string(path);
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
  if (form == "kml") {
    return paths::WriteFileAtomic(native, StationKmlDocument(units)) ? StationExportResult::Written
                                                                     : StationExportResult::Failed;
  }
  const bool text = form == "txt";
  // The rows are made only once the file is taken (a text row asks each
  // unit's icon, which may settle its flags).
  const auto rows = [&] {
    std::string out;
    for (int16_t k : units) out += cp::ToCp1252((text ? StationTextRow(k) : StationLabelRow(k)) + "\r\n");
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
    if (!ReadTextLine(list, first) && !list.LineTooLong()) return StationExportResult::Failed;
    tooLong = list.LineTooLong();
    first = list.Decode(first);
  }
  const bool refused =
      ((text || form == "dat") && tooLong) ||
      (text && cp::Lower(first.substr(0, std::min<size_t>(first.size(), 4))) != "unit") ||
      (form == "dat" && cp::Lower(str::Trim(first)) != cp::Lower(kLabelFileHeader));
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
  // end: the first new row begins on a line of its own all the same.
  const std::string_view lineEnd = last == '\n' ? "" : last == '\r' ? "\n" : "\r\n";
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

void LoadUnit(const std::string& path, StationImport& imp, const StationListLimits& limits) {
  if (!FileExists(path)) {
    SetLabel(path, imp, 0, Translate(" regels)"));
    return;
  }
  imp = StationImport{};
  int counter = -1;
  bool refused = false;  // the first line is no header of the form
  // The label form by its extension, or by its header line whatever the
  // extension (the export writes it under any name but "txt" and "kml"; a
  // text list never begins with that header).
  bool label = LastThreeLower(path) == "dat";
  const auto labelHeader = [](const std::string& field) {
    return cp::Lower(str::Trim(field)) == cp::Lower(kLabelFileHeader);
  };
  TextFile file;
  if (OpenForRead(file, path)) {
    file.SetLineLimit(limits.maxLineBytes);
    std::vector<std::string> f(10);
    while (!file.AtEnd()) {
      const int16_t n = ReadFields(file, f, label ? 0 : 1);
      if (counter == -1) {
        counter = 0;
        if (n == 0) continue;
        if (!label && labelHeader(f[0])) label = true;
        const bool ok = label ? labelHeader(f[0])
                              : cp::Lower(f[0].substr(0, std::min<size_t>(f[0].size(), 4))) == "unit";
        if (!ok) {
          refused = true;
          break;
        }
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

// The character a numeric character reference stands for when `s` holds one
// at `at` ("#233;" or "#xE9;" after its "&"), as XML reads it: a character
// XML allows, given in decimal or hexadecimal digits. Sets `end` past the
// ";".
std::optional<char32_t> CharacterReference(std::string_view s, size_t at, size_t& end) {
  if (at >= s.size() || s[at] != '#') return std::nullopt;
  size_t i = at + 1;
  const bool hex = i < s.size() && s[i] == 'x';
  if (hex) ++i;
  const size_t first = i;
  uint32_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) break;
    v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
    if (v > 0x10FFFF) return std::nullopt;  // beyond Unicode (and no overflow)
  }
  if (i == first || i >= s.size() || s[i] != ';') return std::nullopt;
  const bool allowed = v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) ||
                       (v >= 0xE000 && v <= 0xFFFD) || v >= 0x10000;
  if (!allowed) return std::nullopt;
  end = i + 1;
  return static_cast<char32_t>(v);
}

// The name (program text) with its XML entities decoded in one pass over the
// text, entity names without regard to case. "&amp;" is decoded over and over
// where it stands ("&amp;amp;" and "&amp;lt;" give "&" and "<"), then the "&"
// it leaves may begin one of the other four; a numeric character reference
// ("&#233;", "&#xE9;") gives its character, as XML reads it (so "&amp;#233;"
// is the text "&#233;"); any other "&" stays as it is.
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
    if (const std::optional<char32_t> c = CharacterReference(s, next, next)) {
      cp::AppendUtf8(out, *c);
      i = next;
      continue;
    }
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
// An element name is compared only while it is this short: every element the
// import acts on has a shorter one.
constexpr size_t kKmlElementNameBytes = 64;
// The elements open inside a placemark that are known by name; deeper ones
// are only counted. Real placemarks nest a handful.
constexpr size_t kKmlOpenElementsKept = 256;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a byte stream is well-formed UTF-8, fed piece by piece: the bytes
// of a character cut by the end of a piece wait for the next piece.
class Utf8Check {
 public:
  void Feed(std::string_view bytes) {
    if (!ok_) return;
    // Plain ASCII, the bulk of a KML text, needs no closer look.
    if (carry_.empty()) {
      size_t ascii = 0;
      while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
      bytes.remove_prefix(ascii);
      if (bytes.empty()) return;
    }
    std::string s = std::move(carry_);
    s.append(bytes);
    size_t cut = s.size();
    for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
      const auto c = static_cast<unsigned char>(s[s.size() - back]);
      if ((c & 0xC0) == 0x80) continue;
      const size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (back < need) cut = s.size() - back;
      break;
    }
    ok_ = cp::IsUtf8(std::string_view(s).substr(0, cut));
    carry_ = s.substr(cut);
  }
  bool Valid() const { return ok_ && carry_.empty(); }

 private:
  std::string carry_;
  bool ok_ = true;
};

// True when the whole file is well-formed UTF-8, read in pieces.
bool FileIsUtf8(std::FILE* f, size_t chunkBytes) {
  Utf8Check check;
  std::string chunk(std::max<size_t>(chunkBytes, 1), '\0');
  for (;;) {
    const size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
    if (got == 0) break;
    check.Feed(std::string_view(chunk.data(), got));
  }
  return check.Valid();
}

// The encoding an XML declaration names ("windows-1252"), lower-cased; empty
// when it names none. `decl` is the declaration's text after "<?".
std::string DeclaredEncoding(std::string_view decl) {
  const size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return {};
  size_t i = at + 8;
  while (i < decl.size() && IsXmlSpace(decl[i])) ++i;
  if (i >= decl.size() || decl[i] != '=') return {};
  ++i;
  while (i < decl.size() && IsXmlSpace(decl[i])) ++i;
  if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\'')) return {};
  const size_t end = decl.find(decl[i], i + 1);
  if (end == std::string_view::npos) return {};
  return std::string(decl.substr(i + 1, end - i - 1));
}

// The placemark scanner of LoadUnitKml fed piece by piece. It reads the
// markup as XML has it (start and end tags with their attributes, comments,
// CDATA sections, processing instructions and declarations), takes a tag by
// its local name (kml:Placemark is a Placemark), and keeps only what it uses:
// the Placemark's own name (a direct child: a Folder's or Document's name is
// not a placemark's) and the first tuple of its coordinates (a Point's before
// those of other geometries). The text of a
// name is kept to limits.maxKmlTextBytes bytes (a longer one ends the read),
// a coordinates text to its first limits.maxKmlTextBytes bytes, the
// declaration and element names to a few bytes: what it holds is bounded
// whatever the file holds.
//
// The text is UTF-8 (with or without byte-order mark), unless the XML
// declaration names another encoding: that is read as Windows-1252, as is a
// file whose bytes are no well-formed UTF-8 (utf8Valid false).
class KmlStationScanner {
 public:
  KmlStationScanner(const std::string& path, StationImport& imp, const StationListLimits& limits, bool utf8Valid)
      : path_(path), imp_(imp), limits_(limits), utf8_(utf8Valid), utf8Valid_(utf8Valid) {}

  // False once the read has ended with imp.error set.
  bool Feed(std::string_view bytes) {
    for (size_t k = 0; k < bytes.size() && head_.size() < kZipMark.size(); ++k) {
      head_ += bytes[k];
      if (head_ == kUtf8Mark) bom_ = true;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (state_ == State::Text && PassingTextOver()) {
        // Text that is not kept (most of a large file) up to the next tag.
        const size_t lt = bytes.find('<', i);
        if (lt == std::string_view::npos) break;
        i = lt;
      }
      if (!Byte(bytes[i])) return false;
    }
    return true;
  }

  // The end of the file: says when it ended inside markup or inside a
  // placemark, when placemarks lay off the globe, and when nothing was found.
  void Finish() {
    if (!imp_.error.empty() || head_.empty()) return;
    std::vector<std::string> notes;
    if (count_ == 0 && head_ == kZipMark) {
      notes.push_back(ZippedStationListText(path_));
    } else {
      if (state_ != State::Text || inPlacemark_) notes.push_back(KmlCutShortText(path_));
      if (offGlobe_ > 0) notes.push_back(KmlOffGlobeText(path_, offGlobe_));
      if (count_ == 0 && notes.empty()) notes.push_back(NoStationsFoundText(path_));
    }
    for (const std::string& n : notes) {
      if (!imp_.error.empty()) imp_.error += "\r\n";
      imp_.error += n;
    }
  }

  int count() const { return count_; }

 private:
  enum class State { Text, Open, Tag, Bang, Comment, Cdata, Pi, Decl };
  enum class Capture { None, Name, Coordinates };

  bool Fail(std::string message) {
    imp_.error = std::move(message);
    return false;
  }

  // True while text bytes are not kept: outside a name and a coordinates
  // text, and past the bytes kept of a coordinates text.
  bool PassingTextOver() const {
    return capture_ == Capture::None ||
           (capture_ == Capture::Coordinates && captured_ >= limits_.maxKmlTextBytes);
  }

  bool Byte(char ch) {
    switch (state_) {
      case State::Text:
        if (ch == '<') {
          state_ = State::Open;
          return true;
        }
        return Text(ch, false);
      case State::Open:
        element_.clear();
        attributes_ = false;
        quote_ = 0;
        last_ = 0;
        if (ch == '/') {
          endTag_ = true;
          state_ = State::Tag;
        } else if (ch == '?') {
          decl_.clear();
          last_ = 0;
          state_ = State::Pi;
        } else if (ch == '!') {
          bang_.clear();
          state_ = State::Bang;
        } else {
          endTag_ = false;
          state_ = State::Tag;
          return TagByte(ch);
        }
        return true;
      case State::Tag:
        return TagByte(ch);
      case State::Bang: {
        bang_ += ch;
        constexpr std::string_view kComment = "--", kCdata = "[CDATA[";
        if (bang_ == kComment) {
          dashes_ = 0;
          state_ = State::Comment;
        } else if (bang_ == kCdata) {
          brackets_ = 0;
          state_ = State::Cdata;
        } else if (!kComment.starts_with(bang_) && !kCdata.starts_with(bang_)) {
          depth_ = 0;
          state_ = State::Decl;
          return DeclByte(ch);
        }
        return true;
      }
      case State::Comment:
        if (ch == '>' && dashes_ >= 2) state_ = State::Text;
        dashes_ = ch == '-' ? dashes_ + 1 : 0;
        return true;
      case State::Cdata:
        if (ch == ']') {
          ++brackets_;
          return true;
        }
        if (ch == '>' && brackets_ >= 2) {
          for (; brackets_ > 2; --brackets_)
            if (!Text(']', true)) return false;
          brackets_ = 0;
          state_ = State::Text;
          return true;
        }
        for (; brackets_ > 0; --brackets_)
          if (!Text(']', true)) return false;
        return Text(ch, true);
      case State::Pi:
        if (ch == '>' && last_ == '?') {
          EndDeclaration();
          state_ = State::Text;
        } else if (decl_.size() < kStationKmlMaxTextBytes) {
          decl_ += LowerAscii(ch);
        }
        last_ = ch;
        return true;
      case State::Decl:
        return DeclByte(ch);
    }
    return true;
  }

  // A byte of a <!...> declaration (a DOCTYPE): it ends at the ">" outside
  // its brackets.
  bool DeclByte(char ch) {
    if (ch == '[') ++depth_;
    else if (ch == ']' && depth_ > 0) --depth_;
    else if (ch == '>' && depth_ == 0) state_ = State::Text;
    markupSeen_ = true;
    return true;
  }

  bool TagByte(char ch) {
    if (quote_ != 0) {
      if (ch == quote_) quote_ = 0;
      return true;
    }
    if (ch == '>') {
      state_ = State::Text;
      markupSeen_ = true;
      return EndOfTag(last_ == '/');
    }
    if (ch == '<') {
      // A "<" left bare in text ("x < y") began no tag: the tag starts here.
      state_ = State::Open;
      return true;
    }
    if (!IsXmlSpace(ch)) last_ = ch;
    if (!attributes_) {
      // The element name ends at a blank or at the "/" of "<name/>".
      if (IsXmlSpace(ch) || ch == '/') {
        if (!element_.empty()) attributes_ = true;
      } else if (ch == ':') {
        element_.clear();  // a namespace prefix: the local name follows
      } else if (element_.size() <= kKmlElementNameBytes) {
        element_ += LowerAscii(ch);
      }
    } else if (ch == '"' || ch == '\'') {
      quote_ = ch;
    }
    return true;
  }

  // The end of the processing instruction held in decl_: the first one, when
  // it is the XML declaration, may name the encoding.
  void EndDeclaration() {
    const bool first = !markupSeen_;
    markupSeen_ = true;
    if (!first || decl_.size() < 4 || decl_.compare(0, 3, "xml") != 0 || !IsXmlSpace(decl_[3])) return;
    const std::string encoding = DeclaredEncoding(decl_);
    if (!bom_ && utf8Valid_ && !encoding.empty() && encoding != "utf-8" && encoding != "utf8") utf8_ = false;
  }

  // A byte of text: of the name or coordinates being read (a CDATA section's
  // bytes as they stand), or passed over.
  bool Text(char ch, bool cdata) {
    if (capture_ == Capture::None) return true;
    if (captured_ >= limits_.maxKmlTextBytes) {
      if (capture_ == Capture::Name) return Fail(KmlElementTooLongText(path_, "name", limits_.maxKmlTextBytes));
      return true;  // coordinates: the first tuple lies in the bytes kept
    }
    ++captured_;
    if (capture_ == Capture::Coordinates) {
      coordinates_ += ch;
    } else {
      if (cdata != segmentCdata_) FlushNameText();
      segmentCdata_ = cdata;
      segment_ += ch;
    }
    return true;
  }

  // The name's bytes since the last change between plain text and CDATA, as
  // program text: the plain text with its entities and character references
  // decoded, a CDATA section as it stands. The pieces split only at markup,
  // so no character of the file's encoding is cut.
  void FlushNameText() {
    if (segment_.empty()) return;
    nameText_ += segmentCdata_ ? Decode(segment_) : DecodeKmlEntities(Decode(segment_));
    segment_.clear();
  }

  std::string Decode(const std::string& bytes) const { return utf8_ ? FromUtf8(bytes) : cp::FromCp1252(bytes); }

  bool EndOfTag(bool selfClosing) {
    const std::string& e = element_;
    if (e.empty()) return true;  // "<>", "</>": no element
    if (endTag_) return EndElement(e);
    if (e == "placemark") {
      BeginPlacemark();
      if (selfClosing) return EndPlacemark();
      return true;
    }
    if (!inPlacemark_) return true;
    if (e == "name" && open_.empty() && openBeyond_ == 0) {
      StartCapture(Capture::Name);
    } else if (e == "coordinates") {
      StartCapture(Capture::Coordinates);
      coordinatesOfPoint_ = openBeyond_ == 0 && !open_.empty() && open_.back() == "point";
    }
    if (selfClosing)
      EndCapture(e);
    else
      Open(e);
    return true;
  }

  void StartCapture(Capture c) {
    capture_ = c;
    captured_ = 0;
    segment_.clear();
    segmentCdata_ = false;
    nameText_.clear();
    coordinates_.clear();
  }

  bool EndElement(const std::string& e) {
    if (e == "placemark") return inPlacemark_ ? EndPlacemark() : true;
    if (!inPlacemark_) return true;
    EndCapture(e);
    Close(e);
    return true;
  }

  // The elements open inside the placemark, innermost last; past
  // kKmlOpenElementsKept only counted.
  void Open(const std::string& e) {
    if (open_.size() < kKmlOpenElementsKept)
      open_.push_back(e);
    else
      ++openBeyond_;
  }

  // An end tag closes its element and whatever was left open inside it (a
  // "<br>" of a description, the "<b c>" of a bare "a<b c>d"), so that the
  // placemark's own name after it is still its direct child. An end tag of
  // no open element (a misspelt one) closes the innermost.
  void Close(const std::string& e) {
    if (openBeyond_ > 0) {
      --openBeyond_;
      return;
    }
    for (size_t k = open_.size(); k > 0; --k) {
      if (open_[k - 1] == e) {
        open_.resize(k - 1);
        return;
      }
    }
    if (!open_.empty()) open_.pop_back();
  }

  // The end of element e ends the name or coordinates read from its text.
  void EndCapture(const std::string& e) {
    if (capture_ == Capture::Name && e == "name") {
      FlushNameText();
      name_ = OneLineName(str::TrimAny(nameText_, " \t\r\n"));
      capture_ = Capture::None;
    } else if (capture_ == Capture::Coordinates && e == "coordinates") {
      TakeFirstTuple();
      capture_ = Capture::None;
    }
  }

  // The first tuple of the coordinates text: longitude, latitude and an
  // optional altitude, separated by ","; blanks and TABs beside a comma
  // belong to the tuple ("5.1, 52.1"), other white space ends it. A text
  // without two values sets nothing. A Point's position stands: the
  // coordinates of other geometries (the rings of an area beside it) do not
  // replace it.
  void TakeFirstTuple() {
    if (havePoint_ && !coordinatesOfPoint_) return;
    const std::string& c = coordinates_;
    const auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    size_t i = 0;
    while (i < c.size() && IsXmlSpace(c[i])) ++i;
    std::vector<std::string> v(1);
    for (; i < c.size(); ++i) {
      const char ch = c[i];
      if (ch == ',') {
        v.emplace_back();
        while (i + 1 < c.size() && blank(c[i + 1])) ++i;
      } else if (IsXmlSpace(ch)) {
        size_t j = i;
        while (j < c.size() && blank(c[j])) ++j;
        if (j > i && j < c.size() && c[j] == ',') {
          i = j - 1;  // blanks before a comma
          continue;
        }
        break;
      } else {
        v.back() += ch;
      }
    }
    if (v.size() < 2 || v[0].empty() || v[1].empty()) return;
    lonT_ = v[0];
    latT_ = v[1];
    altT_ = v.size() >= 3 ? v[2] : std::string();
    if (coordinatesOfPoint_) havePoint_ = true;
  }

  void BeginPlacemark() {
    inPlacemark_ = true;
    open_.clear();
    openBeyond_ = 0;
    capture_ = Capture::None;
    havePoint_ = false;
    name_.clear();
    lonT_.clear();
    latT_.clear();
    altT_.clear();
  }

  bool EndPlacemark() {
    inPlacemark_ = false;
    capture_ = Capture::None;
    const double lon = vb::Val(lonT_), lat = vb::Val(latT_);
    if (lon == 0 && lat == 0) return true;
    if (!(std::fabs(lat) <= 90 && std::fabs(lon) <= 180)) {
      ++offGlobe_;
      return true;
    }
    if (static_cast<size_t>(count_) >= limits_.maxEntries) return Fail(TooManyStationsText(path_, limits_.maxEntries));
    AddStation(lon, lat);
    return true;
  }

  void AddStation(double lon, double lat) {
    ++count_;
    UnitRecord u;
    u.name = FixedText(name_, kUnitNameLen);
    u.flags = 1;
    u.lat = static_cast<float>(lat);
    u.lon = static_cast<float>(lon);
    u.elev = altT_.empty() ? 0.0f : static_cast<float>(vb::Val(altT_));
    u.foreColor = 0xFFFFFF;
    imp_.units.push_back(u);
    imp_.icons.push_back(0);
    imp_.texts.push_back(std::string());
    imp_.rows.push_back(name_);
  }

  const std::string& path_;
  StationImport& imp_;
  const StationListLimits& limits_;
  std::string head_;  // the first bytes: a byte-order mark, a zip archive
  bool bom_ = false;
  bool utf8_;           // the text is read as UTF-8 (else Windows-1252)
  const bool utf8Valid_;
  State state_ = State::Text;
  // The tag being read: its local name (lower-cased), whether it is an end
  // tag, whether its attributes have begun, the quote of an attribute value
  // being read, and its last byte that is no blank ("/" of "<name/>").
  std::string element_;
  bool endTag_ = false, attributes_ = false;
  char quote_ = 0, last_ = 0;
  std::string bang_, decl_;     // after "<!"; a processing instruction
  int dashes_ = 0, brackets_ = 0, depth_ = 0;
  bool markupSeen_ = false;     // a tag or declaration came before
  bool inPlacemark_ = false;
  std::vector<std::string> open_;  // elements open inside the placemark
  size_t openBeyond_ = 0;          // and those open beyond the ones kept
  Capture capture_ = Capture::None;
  size_t captured_ = 0;
  std::string segment_;         // the name's bytes not yet decoded
  bool segmentCdata_ = false;   // ... from a CDATA section
  std::string nameText_;        // the name decoded so far
  std::string coordinates_;
  bool coordinatesOfPoint_ = false;  // the coordinates being read are a Point's
  bool havePoint_ = false;           // the placemark's position is a Point's
  std::string name_, lonT_, latT_, altT_;
  int count_ = 0;
  size_t offGlobe_ = 0;
};

}  // namespace

void LoadUnitKml(const std::string& path, StationImport& imp, const StationListLimits& limits) {
  if (!FileExists(path)) {
    SetLabel(path, imp, 0, " entries)");
    return;
  }
  imp = StationImport{};
  int count = 0;
  if (std::FILE* f = paths::OpenForReading(paths::ResolvePath(path))) {
    const bool utf8 = FileIsUtf8(f, limits.kmlChunkBytes);
    std::rewind(f);
    KmlStationScanner scanner(path, imp, limits, utf8);
    std::string chunk(std::max<size_t>(limits.kmlChunkBytes, 1), '\0');
    bool ended = false;
    for (;;) {
      const size_t got = std::fread(chunk.data(), 1, chunk.size(), f);
      if (got == 0) break;
      if (!scanner.Feed(std::string_view(chunk.data(), got))) {
        ended = true;
        break;
      }
    }
    std::fclose(f);
    if (!ended) scanner.Finish();
    count = scanner.count();
  }
  SetLabel(path, imp, count, " entries)");
}
