#include "live/nmea.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "core/text.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"

namespace live {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The two characters after position mark (0-based) as a hexadecimal number;
// a missing or non-hex character ends the number (as the numeric value of
// "&H" text does), an empty number is 0.
int CheckDigits(const std::string& text, int mark) {
  int v = 0;
  for (size_t i = static_cast<size_t>(mark); i < text.size() && i < static_cast<size_t>(mark) + 2; ++i) {
    const int d = HexDigit(text[i]);
    if (d < 0) break;
    v = v * 16 + d;
  }
  return v;
}

// A value of a field as a Single; a number beyond any coordinate, speed or
// course ("1E300") counts as 0, like a field that is no number.
float FieldSingle(double v) { return v > -1e9 && v < 1e9 ? static_cast<float>(v) : 0.0f; }

std::string Mid(std::string_view s, size_t start1, size_t n = std::string_view::npos) {
  if (start1 < 1 || start1 > s.size()) return {};
  return std::string(s.substr(start1 - 1, n));
}

// A number hhmmss written with the pattern "00:00:00": at least six digits,
// the colons before the last four and the last two.
std::string ClockDigits(double v) {
  const double r = std::nearbyint(v < 0 ? -v : v);
  std::string d = r < 1e15 ? std::to_string(static_cast<long long>(r)) : std::string("0");
  if (d.size() < 6) d.insert(0, 6 - d.size(), '0');
  d.insert(d.size() - 2, ":");
  d.insert(d.size() - 5, ":");
  return d;
}

}  // namespace

int NmeaAssembler::Feed(std::string_view bytes, bool useChecksum, const Handler& handler) {
  int handed = 0;
  const Handler count = [&](const std::string& sentence) {
    ++handed;
    if (handler) handler(sentence);
  };
  while (!bytes.empty()) bytes.remove_prefix(FeedSentence(bytes, useChecksum, count));
  return handed;
}

size_t NmeaAssembler::FeedSentence(std::string_view bytes, bool useChecksum, const Handler& handler) {
  size_t taken = 0;
  for (char ch : bytes) {
    ++taken;
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b == '$') {
      text_ = "$";
      sum_ = 0;
      mark_ = 0;
      afterMark_ = 0;
    } else if (b == 13 || b == 10) {
      // A line end ends the sentence, complete or not: what follows up to the
      // next "$" (an AIS line of a multiplexer, the rest of a cut sentence)
      // is never part of it.
      const bool complete = mark_ > 0 && afterMark_ >= 2;
      const bool accepted = complete && (!useChecksum || CheckDigits(text_, mark_) == sum_);
      mark_ = -1;
      if (accepted) {
        if (handler) handler(text_);
        break;
      }
    } else if (mark_ < 0) {
      // Between a line end and the next "$": no sentence.
    } else if (b == '*') {
      mark_ = static_cast<int>(text_.size());
      afterMark_ = 0;
    } else {
      if (text_.size() < kNmeaMaxText && b >= 32 && b <= 127) text_.push_back(static_cast<char>(b));
      if (mark_ == 0) {
        sum_ ^= b;
      } else if (afterMark_ < 2 && b >= 32 && b <= 127) {
        // A checksum character is one of the kind the text keeps: a high or
        // control byte after the "*" is none ("*\x806" has one).
        ++afterMark_;
      }
    }
  }
  return taken;
}

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// One coordinate: the field (degreeDigits whole degrees, two minute digits,
// then nothing or a point and digits) and its hemisphere letter, positive or
// negative in either case. Nothing when the field is no such coordinate or
// the letter none of the two, and for minutes of 60 or more.
std::optional<float> Coordinate(const std::string& field, size_t degreeDigits, const std::string& hemisphere,
                                char positive, char negative) {
  const size_t whole = degreeDigits + 2;
  if (field.size() < whole) return std::nullopt;
  for (size_t i = 0; i < field.size(); ++i) {
    const bool ok = i < whole ? Digit(field[i]) : (i == whole ? field[i] == '.' : Digit(field[i]));
    if (!ok) return std::nullopt;
  }
  const std::string letter = cp::Upper(hemisphere);
  if (letter.size() != 1 || (letter[0] != positive && letter[0] != negative)) return std::nullopt;
  const double minutes = vb::Val(field.substr(degreeDigits));
  if (!(minutes < 60)) return std::nullopt;
  const float angle = FieldSingle(vb::Val(field.substr(0, degreeDigits)) + minutes / 60);
  return letter[0] == negative ? -angle : angle;
}

// Reads an RMC, GGA or GLL sentence (the type given) without its "*" and
// what follows.
NmeaFix ReadFix(std::string_view s, std::string_view type) {
  NmeaFix fix;
  // The first position field, and the time's.
  const int base = type == "RMC" ? 3 : (type == "GGA" ? 2 : 1);
  const int timeField = type == "GLL" ? 5 : 1;
  std::array<std::string, 21> f;  // fields 1..20
  {
    size_t pos = s.find(',');
    int n = 0;
    while (pos != std::string_view::npos && n < 20) {
      ++n;
      const size_t next = s.find(',', pos + 1);
      f[n] = std::string(s.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1));
      pos = next;
    }
  }
  // A GLL of the oldest receivers ends before its status field: its fix is
  // taken as it stands.
  const NmeaFixState stated = StatedNmeaFix(s);
  if (type == "GLL" ? stated == NmeaFixState::kVoid : stated != NmeaFixState::kValid) return fix;
  const std::optional<float> lat = Coordinate(f[base], 2, f[base + 1], 'N', 'S');
  const std::optional<float> lon = Coordinate(f[base + 2], 3, f[base + 3], 'E', 'W');
  if (!lat || !lon) return fix;
  // Degrees off the globe ("9959.000" north) are no fix.
  if (!(*lat >= -90 && *lat <= 90 && *lon >= -180 && *lon <= 180)) return fix;
  const std::string& time = f[timeField];
  if (!time.empty()) fix.timeText = Mid(time, 1, 2) + ":" + Mid(time, 3, 2) + ":" + Mid(time, 5, 2);
  fix.lat = *lat;
  fix.lon = *lon;
  std::string tail;
  if (type == "RMC") {
    const float speed = FieldSingle(std::min(999.0, vb::Val(f[7]) * 1.852));
    const float course = static_cast<float>(std::clamp(vb::Val(f[8]), 0.0, 360.0));
    tail = " " + vb::FormatSingle(speed, "000.0") + "km/hr " + vb::FormatSingle(course, "000.0") + gDegText;
  }
  fix.status = ClockDigits(vb::Val(Mid(time, 1, 6))) + "UTC" + tail;
  fix.valid = true;
  return fix;
}

}  // namespace

NmeaFix ReadNmeaFix(std::string_view s, bool useGga) {
  s = NmeaSentenceOf(s);
  const std::string type = NmeaSentenceType(s);
  if (type != (useGga ? "GGA" : "RMC")) return {};
  return ReadFix(s, type);
}

std::optional<NmeaFix> ReadRawNmeaFix(std::string_view s) {
  s = NmeaSentenceOf(s.substr(0, s.find_first_of("\r\n")));
  const std::string type = NmeaSentenceType(s);
  if (type != "RMC" && type != "GGA" && type != "GLL") return std::nullopt;
  if (!NmeaChecksumSound(s)) return NmeaFix{};
  return ReadFix(s.substr(0, s.find('*')), type);
}

bool NmeaChecksumSound(std::string_view s) {
  s = NmeaSentenceOf(s);
  const size_t star = s.find('*');
  if (star == std::string_view::npos) return true;
  if (s.size() < star + 3) return false;
  const int high = HexDigit(s[star + 1]), low = HexDigit(s[star + 2]);
  if (high < 0 || low < 0) return false;
  uint8_t sum = 0;
  for (size_t i = 1; i < star; ++i) sum ^= static_cast<uint8_t>(s[i]);
  return sum == high * 16 + low;
}

NmeaFixState StatedNmeaFix(std::string_view s) {
  s = NmeaSentenceOf(s);
  s = s.substr(0, s.find_first_of("*\r\n"));
  const std::string type = NmeaSentenceType(s);
  if (type.empty()) return NmeaFixState::kNotStated;
  // Field n (1-based) after the identifier; nothing when the sentence ends
  // before it.
  const auto field = [&](int n) -> std::optional<std::string_view> {
    size_t pos = s.find(',');
    for (int k = 1; k < n && pos != std::string_view::npos; ++k) pos = s.find(',', pos + 1);
    if (pos == std::string_view::npos) return std::nullopt;
    const size_t next = s.find(',', pos + 1);
    return s.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1);
  };
  if (type == "RMC") return field(2) == "A" ? NmeaFixState::kValid : NmeaFixState::kVoid;
  if (type == "GGA") {
    const std::optional<std::string_view> quality = field(6);
    return quality && vb::Val(*quality) > 0 ? NmeaFixState::kValid : NmeaFixState::kVoid;
  }
  if (type == "GLL") {
    const std::optional<std::string_view> status = field(6);
    if (status) return status == "A" ? NmeaFixState::kValid : NmeaFixState::kVoid;
  }
  return NmeaFixState::kNotStated;
}

}  // namespace live
