/*
 * Converts a picture's georeference to and from tab-separated clipboard text, and prepares the
 * file-type choices and the default name for saving a picture. EncodeGeoClipboardText writes ten
 * tab-terminated fields: four longitude/latitude pairs, the picture kind and the source.
 * DecodeGeoClipboardText reads them back in the same order. ProposeSavePic and SavedPictureType
 * both take the type from the first dot within a name's last five characters, so they agree on
 * what counts as an extension.
 */
#include "mainwin/picturecmds.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/helpers.h"
#include "core/pixels.h"
#include "core/text.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

namespace mainwin {

namespace {
// A coordinate in the clipboard's form: "-" and five decimals after ".".
std::string Coordinate(float v) {
  std::string s = FormatSigned(v, "0.00000");
  std::replace(s.begin(), s.end(), vb::DecimalSeparator(), '.');
  return s;
}

// The whole field as a number with "." or "," as the decimal point.
bool ReadCoordinate(std::string field, float& out) {
  field = str::Trim(field);
  if (field.empty()) return false;
  std::replace(field.begin(), field.end(), ',', '.');
  // Only signs, digits, points and exponent letters pass, and strtod must use the whole field. So
  // " 5,25 " reads as 5.25 while "5.25m" fails, and on any failure out keeps its earlier value.
  if (field.find_first_not_of("+-.0123456789eE") != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(field.c_str(), &end);
  if (errno != 0 || end != field.c_str() + field.size() || !std::isfinite(v)) return false;
  const auto f = vb::ToSingle(v);
  if (!f) return false;
  out = *f;
  return true;
}

std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// The type after the first "." among the last five characters of a name.
std::string TypeOfLastFive(const std::string& name, size_t& dotPos) {
  // The search starts five characters before the end: "map.jpeg" starts at 3 and gives "jpeg",
  // while "photo.x.gz" starts at 5 and gives "x.gz", which SavedPictureType trims to "gz".
  const size_t start = name.size() > 5 ? name.size() - 5 : 0;
  const size_t dot = name.find('.', start);
  dotPos = dot;
  if (dot == std::string::npos) return {};
  return cp::Lower(name.substr(dot + 1));
}
}  // namespace

std::string EncodeGeoClipboardText(const GeoClipboard& g) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += Coordinate(g.lon[i]) + '\t' + Coordinate(g.lat[i]) + '\t';
  out += FormatSigned(g.Pictype, "0") + '\t';
  std::string source = g.Source;
  // Tabs in the source become spaces so that decoding still finds exactly ten fields.
  std::replace(source.begin(), source.end(), '\t', ' ');
  out += source + '\t';
  return out;
}

void DecodeGeoClipboardText(std::string_view text, GeoClipboard& g) {
  std::array<std::string, 10> fields;
  size_t pos = 0;
  for (auto& field : fields) {
    const size_t tab = text.find('\t', pos);
    if (tab == std::string_view::npos) {
      pos = 0;
      continue;
    }
    field = std::string(text.substr(pos, tab - pos));
    pos = tab + 1;
  }
  for (int i = 0; i < 4; ++i) {
    ReadCoordinate(fields[2 * i], g.lon[i]);
    ReadCoordinate(fields[2 * i + 1], g.lat[i]);
  }
  // The kind is clamped to 0..20 before conversion, so "25" gives 20 and "-3" gives 0.
  const double kind = std::max(0.0, std::min(20.0, vb::Val(fields[8])));
  g.Pictype = vb::CInt(kind);
  g.Source = fields[9];
}

SavePicProposal ProposeSavePic(const std::string& name, const std::string& lastFolder) {
  SavePicProposal p;
  const std::string file = FileNameOf(name);
  size_t dot = std::string::npos;
  std::string type = TypeOfLastFive(file, dot);
  std::string base = name;
  if (dot == std::string::npos) {
    type = "bmp";
  } else {
    // Cuts from the dot to the end of the name, so a name ending in "area.png" loses its last four
    // characters ".png".
    base = name.substr(0, name.size() - (file.size() - dot));
  }
  const bool known = std::find_if(kPictureTypes.begin(), kPictureTypes.end(),
                                  [&](const char* t) { return type == t; }) != kPictureTypes.end();
  auto entry = [](const std::string& t) { return Translate("Afbeeldingbestand (") + Upper(t) + ")"; };
  std::string further;
  auto add = [&](const std::string& description, const std::string& pattern) {
    if (p.firstDescription.empty()) {
      p.firstDescription = description;
      p.filterPattern = pattern;
    } else {
      // The first entry is kept apart, and later ones are joined with NUL characters and appended
      // after the first pattern.
      further += std::string(1, '\0') + description + '\0' + pattern;
    }
  };
  if (known) {
    add(entry(type), "*." + type);
    for (const char* t : kPictureTypes)
      if (type != t) add(entry(t), std::string("*.") + t);
  } else {
    add(Translate("Afbeelding (") + type + ")", "*." + type);
    for (const char* t : kPictureTypes) add(entry(t), std::string("*.") + t);
    // An unknown type stays part of the proposed name.
    base = name;
  }
  p.filterPattern += further;
  p.type = cp::Lower(type);
  // The folder is prefixed directly, with no separator added here.
  if (PathOf(base).empty()) base = lastFolder + base;
  p.proposedName = base;
  return p;
}

std::string SavedPictureType(const std::string& path) {
  size_t dot = std::string::npos;
  std::string type = TypeOfLastFive(path, dot);
  if (dot == std::string::npos) return {};
  if (const size_t second = type.find('.'); second != std::string::npos) type = type.substr(second + 1);
  return type;
}

}  // namespace mainwin
