// Unit clipboard text: copy and paste of a position.
#include "network/clipboard.h"

#include <cmath>
#include <optional>

#include "bridge.h"
#include "network/model.h"
#include "network/queries.h"
#include "network/seams.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

namespace {

// 1-based position of what in text (0 when absent), as the program searches.
size_t InStr(const std::string& text, const std::string& what) {
  size_t p = text.find(what);
  return p == std::string::npos ? 0 : p + 1;
}

// Mid(text, start, length) with 1-based start; empty for a non-positive length.
std::string Mid(const std::string& text, long long start, long long length) {
  if (start < 1 || length <= 0 || static_cast<size_t>(start) > text.size()) return {};
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

}  // namespace

std::string UnitClipboardText(float lat, float lon, float elev) {
  return vb::CStrSingle(lat) + "\t" + vb::CStrSingle(lon) + "\t" + vb::CStrSingle(elev) + "\r\n";
}

UnitPaste ParseUnitPaste(const std::string& text) {
  UnitPaste p;
  if (text.empty()) return p;
  std::string lower = cp::Lower(text);
  if (lower.find("<placemark") != std::string::npos) {
    p.form = PasteForm::Placemark;
    p.count = 1;
    size_t i = InStr(lower, "<placemark"), j = InStr(lower, "/placemark");
    std::string mark = text, markLower = lower;
    if (j > 0) {
      mark = Mid(text, static_cast<long long>(i), static_cast<long long>(j) - i);
      markLower = Mid(lower, static_cast<long long>(i), static_cast<long long>(j) - i);
    }
    i = InStr(markLower, "<name");
    j = InStr(markLower, "/name");
    if (i > 0 && j > 0) p.name = Mid(mark, static_cast<long long>(i) + 6, static_cast<long long>(j) - i - 7);
    i = InStr(markLower, "<coordinates");
    j = InStr(markLower, "/coordinates");
    if (i > 0 && j > 0) {
      std::string coords = Mid(mark, static_cast<long long>(i) + 13, static_cast<long long>(j) - i - 14);
      size_t c1 = coords.find(',');
      if (c1 != std::string::npos) {
        std::string lonText = coords.substr(0, c1), rest = coords.substr(c1 + 1), latText, altText;
        size_t c2 = rest.find(',');
        if (c2 != std::string::npos) {
          latText = rest.substr(0, c2);
          altText = rest.substr(c2 + 1);
        } else {
          latText = rest;  // a point of longitude and latitude only
        }
        p.lon = vb::CStrDouble(vb::RoundHalfEven(vb::Val(lonText), 12));
        p.lat = vb::CStrDouble(vb::RoundHalfEven(vb::Val(latText), 12));
        p.elev = vb::CStrDouble(vb::RoundHalfEven(vb::Val(altText), 1));
      }
    }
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
  std::string elevText;
  if (!p.name.empty()) {
    u.name = FixedText(str::Trim(p.name), kUnitNameLen);
    if (u.elev == 0) elevText = str::Trim(p.elev);
    else return true;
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
