#include "live/datagram.h"

#include "core/postext.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

namespace live {

namespace {

// A number read from the wire as a Single; text that reads beyond any
// coordinate ("9E99") counts as 0, like text that is no number.
float WireSingle(double v) { return v > -1e6 && v < 1e6 ? static_cast<float>(v) : 0.0f; }

// The bytes of the code page that stand for control characters: C0, DEL and
// the five bytes it leaves unassigned (read as the C1 controls of their number).
bool IsControlByte(unsigned char b) {
  return b < 32 || b == 127 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

std::string Letter(char c) { return std::string(1, c); }

std::string Mid(std::string_view s, size_t start1, size_t n) {
  if (start1 < 1 || start1 > s.size()) return {};
  return std::string(s.substr(start1 - 1, n));
}

}  // namespace

std::string WireLongitude(float lon) {
  return postext::LonDmsTenthsFixed(lon, Letter(kWireEast), Letter(kWireWest));
}

std::string WireLatitude(float lat) {
  return postext::LatDmsTenthsFixed(lat, Letter(kWireNorth), Letter(kWireSouth));
}

std::string EncodePositionDatagram(int unit, float lon, float lat, std::string_view name,
                                   std::string_view timeText) {
  std::string t = str::Pad(unit, 4) + "\t" + WireLongitude(lon) + "\t" + WireLatitude(lat) + "\t";
  std::string bytes = cp::ToCp1252(t) + cp::ToFixedField(name, 20) + "\t" +
                      cp::ToCp1252(timeText.empty() ? std::string_view("00:00:00") : timeText) + "\t";
  if (bytes.size() > 100) bytes.resize(100);
  return bytes;
}

float WireAngle(std::string_view text, bool longitude) {
  // Degrees, "°", minutes, "'", seconds with their tenths, '"', the letter.
  const size_t d = longitude ? 3 : 2;
  const float angle = WireSingle(vb::Val(Mid(text, 1, d)) + vb::Val(Mid(text, d + 2, 2)) / 60 +
                                 vb::Val(Mid(text, d + 5, 4)) / 3600);
  const std::string_view letter = text.empty() ? std::string_view() : text.substr(text.size() - 1);
  const bool positive = longitude ? letter == "O" || letter == "o" || letter == "E" || letter == "e"
                                  : letter == "N" || letter == "n";
  return positive ? angle : -angle;
}

std::optional<WirePosition> DecodePositionLine(std::string_view utf8) {
  if (utf8.empty() || utf8[0] == '$') return std::nullopt;
  // Character positions count code-page characters: back to bytes.
  const std::string line = cp::ToCp1252(utf8);
  WirePosition p;
  const double unit = vb::Val(Mid(line, 1, 4));  // "3E70" reads, but names no unit
  p.unit = unit >= 0 && unit <= 9999 ? static_cast<int>(unit) : 0;
  auto letter = [&](size_t at) {
    const std::string c = Mid(line, at, 1);
    return c.size() == 1 && ((c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z'));
  };
  p.lettersFound = letter(18) && letter(31);
  // The longitude's 13 characters from the 6th, the latitude's 12 from the
  // 20th.
  p.lon = WireAngle(Mid(line, 6, 13), true);
  p.lat = WireAngle(Mid(line, 20, 12), false);
  // A control byte in the name field (a peer's NUL padding, a CR, a TAB)
  // would go with the unit's name onto the map, the lists and the saved
  // network: each one becomes a blank, so the position still counts and the
  // field keeps its 20 characters.
  std::string name = Mid(line, 33, 20);
  for (char& c : name) {
    if (IsControlByte(static_cast<unsigned char>(c))) c = ' ';
  }
  p.name = cp::FromCp1252(name);
  return p;
}

std::string ReceivedPositionLine(std::string_view datagram, std::string_view gpsTimeText, uint32_t sender,
                                 std::string_view localTime) {
  std::string t = cp::FromCp1252(datagram);
  size_t chars = 0;
  for (unsigned char c : t) chars += (c & 0xC0) != 0x80;
  for (; chars < kDatagramLineWidth; ++chars) t += '-';
  t += "\t";
  t += gpsTimeText.empty() ? std::string_view("00:00:00") : gpsTimeText;
  t += "\t[" + str::Pad((sender >> 24) & 255, 3) + "." + str::Pad((sender >> 16) & 255, 3) + "." +
       str::Pad((sender >> 8) & 255, 3) + "." + str::Pad(sender & 255, 3) + "]\t";
  t += localTime;
  return t;
}

bool PositionInRange(float lon, float lat) { return lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180; }

std::string EscapeLogText(std::string_view text, bool escapeTab) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    if ((b < 32 && (c != '\t' || escapeTab)) || b == 127 || c == '\\') {
      out += '\\';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeLogText(std::string_view text) {
  const auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string MulticastLogName(std::string_view unitName, int year, int month, int day) {
  std::string name = str::Trim(unitName);
  std::string safe;
  for (char c : name) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|') {
      safe += '_';
    } else {
      safe += c;
    }
  }
  // No ".." anywhere, no leading or trailing dots or blanks.
  for (size_t p; (p = safe.find("..")) != std::string::npos;) safe.replace(p, 2, "_");
  if (name.empty()) safe = "Multicast";
  std::string text = "Log_" + safe + "_" + str::Pad(month, 2) + "-" + str::Pad(day, 2) + "-" + str::Pad(year, 4) + ".txt";
  for (char& c : text) {
    if (c == '-') c = '_';
  }
  return text;
}

}  // namespace live
