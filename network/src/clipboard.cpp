// Unit clipboard text: copy and paste of a position.
#include "network/clipboard.h"

#include <cmath>
#include <optional>

#include "bridge.h"
#include "network/kmlscan.h"
#include "network/model.h"
#include "network/queries.h"
#include "network/seams.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

std::string UnitClipboardText(float lat, float lon, float elev) {
  return vb::CStrSingle(lat) + "\t" + vb::CStrSingle(lon) + "\t" + vb::CStrSingle(elev) + "\r\n";
}

UnitPaste ParseUnitPaste(const std::string& text) {
  UnitPaste p;
  if (text.empty()) return p;
  // A KML placemark (with or without a namespace prefix), read by the
  // program's one KML scanner as the station import reads it: its own name,
  // and the first tuple of its Point (else of its last geometry).
  if (const kml::FirstPlacemark mark = kml::FindPlacemark(text); mark.found) {
    p.form = PasteForm::Placemark;
    const kml::Placemark& m = mark.placemark;
    p.name = m.name;
    // A position off the globe is none, as the station import has it.
    const double lon = vb::Val(m.position.lon), lat = vb::Val(m.position.lat);
    const bool placed = m.hasPosition && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
    if (placed) {
      p.lon = vb::CStrDouble(vb::RoundHalfEven(lon, 12));
      p.lat = vb::CStrDouble(vb::RoundHalfEven(lat, 12));
      p.elev = vb::CStrDouble(vb::RoundHalfEven(vb::Val(m.position.alt), 1));
    }
    // Nothing to take: neither a name nor a position.
    p.count = placed || !p.name.empty() ? 1 : 0;
    return p;
  }
  if (text.find(',') != std::string::npos && text.find('.') != std::string::npos) {
    p.form = PasteForm::Comma;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
      size_t c = text.find(',', start);
      parts.push_back(text.substr(start, c == std::string::npos ? std::string::npos : c - start));
      if (c == std::string::npos) break;
      start = c + 1;
    }
    if (parts.size() == 2 || parts.size() == 3) {
      p.lat = parts[0];
      p.lon = parts[1];
      p.elev = parts.size() == 3 ? parts[2] : "0";
      p.count = 2;
    }
    return p;
  }
  p.form = PasteForm::Tab;
  std::string* fields[3] = {&p.lat, &p.lon, &p.elev};
  int field = 0;
  for (char c : text) {
    if (c == '\t') {
      ++field;
      ++p.count;
    } else if (c != '\r' && c != '\n' && field < 3) {
      *fields[field] += c;
    }
  }
  return p;
}

void CopyUnitToClipboard() {
  float elev = gUnits.InRange(gCurUnit) ? gUnits(gCurUnit).elev : 0;
  if (CurrentNetworkSeams().setClipboardText)
    CurrentNetworkSeams().setClipboardText(UnitClipboardText(gMapEdit.lat, gMapEdit.lon, elev));
}

bool ApplyUnitPaste(const UnitPaste& p) {
  if (p.count <= 0 || !gUnits.InRange(gCurUnit)) return false;
  // The TAB text is in the user's number format; the comma text and the
  // placemark numbers use decimal points (placemark numbers were made with
  // the user's separator above, so they read back the same way).
  auto number = [&](const std::string& t) -> std::optional<double> {
    if (p.form == PasteForm::Comma) {
      std::string s = t;
      for (char& ch : s)
        if (ch == '.') ch = vb::DecimalSeparator();
      return vb::ParseLocaleNumber(s);
    }
    return vb::ParseLocaleNumber(t);
  };
  std::optional<double> lat = number(p.lat), lon = number(p.lon);
  if (lat && lon) SetUnitPosition(static_cast<float>(*lon), static_cast<float>(*lat));
  UnitRecord& u = gUnits(gCurUnit);
  // A placemark without a position keeps the unit's elevation (its name is
  // still taken over).
  const bool placed = p.form != PasteForm::Placemark || !p.lat.empty();
  std::string elevText;
  if (!p.name.empty()) {
    u.name = FixedText(str::Trim(p.name), kUnitNameLen);
    if (u.elev == 0 && placed) elevText = str::Trim(p.elev);
    else return true;
  } else if (!placed) {
    return true;
  } else {
    elevText = str::Trim(p.elev);
  }
  // The elevation box: a number in the user's format, 0 when none, clamped.
  std::string boxText = elevText;
  if (p.form == PasteForm::Comma)
    for (char& ch : boxText)
      if (ch == '.') ch = vb::DecimalSeparator();
  double e = vb::ParseLocaleNumber(boxText).value_or(0.0);
  u.elev = static_cast<float>(std::max(-999.0, std::min(9999.0, e)));
  return true;
}

bool PasteUnitFromClipboard() {
  if (!CurrentNetworkSeams().getClipboardText) return false;
  // A locked unit keeps its position.
  if (gUnits.InRange(gCurUnit) && gUnits(gCurUnit).locked != 0) return false;
  return ApplyUnitPaste(ParseUnitPaste(CurrentNetworkSeams().getClipboardText()));
}
