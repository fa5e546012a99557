#include "live/aprs.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <unordered_map>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/postext.h"
#include "core/startup.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "live/datagram.h"
#include "live/gps.h"
#include "live/logfile.h"
#include "live/nmea.h"
#include "live/sockets.h"
#include "network/model.h"
#include "network/seams.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

namespace live {

int gAprsSocket = -1;
std::vector<AprsStation> gAprsStations;
int32_t gAprsNextUnit = 0;

namespace {

constexpr uint8_t kCr = 13, kLf = 10;
// Offsets in the line buffer of a monitor frame (its header starts at 1,
// after the terminator of the previous line).
constexpr int kAgwKind = 5, kAgwSource = 9, kAgwDestination = 19, kAgwLengthLow = 29, kAgwLengthHigh = 30,
              kAgwHeaderLast = 36, kAgwData = 37;

AprsLineAssembler gAssembler;
bool gConnecting = false;
// Bytes read from the socket and not yet assembled, from gPendingAt on (at
// most kAprsReadChunk).
std::string gPending;
size_t gPendingAt = 0;

void LampDo(int lamp, LampOp op) {
  if (const auto& l = CurrentLiveSeams().lamp) l(lamp, op);
}

std::tm LocalNow() {
  if (const auto& now = CurrentLiveSeams().localNow) return now();
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string TimeText(const std::tm& tm) {
  return str::Pad(tm.tm_hour, 2) + ":" + str::Pad(tm.tm_min, 2) + ":" + str::Pad(tm.tm_sec, 2);
}

std::string DateTimeText(const std::tm& tm) {
  return str::Pad(tm.tm_mday, 2) + "-" + str::Pad(tm.tm_mon + 1, 2) + "-" + str::Pad(tm.tm_year + 1900, 4) + " " +
         TimeText(tm);
}

bool ValidUnit(int32_t unit) { return unit >= 1 && unit <= gUnits.UBound(); }

std::string Key(std::string_view call) { return cp::Upper(str::Trim(call)); }

// Characters of a 1-based range of text, clipped to the text.
std::string Mid(std::string_view s, int start, int count) {
  if (count <= 0) return {};
  int end = start + count;  // exclusive, 1-based
  start = std::max(start, 1);
  end = std::min(end, static_cast<int>(s.size()) + 1);
  if (end <= start) return {};
  return std::string(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(end - start)));
}

char CharAt(std::string_view s, int pos) {
  return pos >= 1 && pos <= static_cast<int>(s.size()) ? s[static_cast<size_t>(pos - 1)] : '\0';
}

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One coordinate of the degrees-and-minutes scan: the degrees are the
// `degreeDigits` characters before the two minute digits in front of the
// point, the minutes run from there to the hemisphere letter (both 1-based
// positions in info); the letter `negative` makes the angle negative.
// Position ambiguity blanks minute digits from the right, and a blanked digit
// reads as 0 ("494 .  N" is 49 degrees 40 minutes). Nothing when the text is
// no coordinate: degrees that are not all digits (a blank or a sign inside
// them), a sign against them, minutes with any other character than digits,
// blanks and their one point (but for the "," that closes an NMEA field), a
// digit after a blank, or minutes of 60 or more.
std::optional<double> ScannedAngle(const std::string& info, int point, int letter, int degreeDigits, char negative) {
  const int degreeStart = point - 2 - degreeDigits;
  if (degreeStart < 1) return std::nullopt;
  const std::string degrees = Mid(info, degreeStart, degreeDigits);
  std::string minutes = Mid(info, point - 2, letter - (point - 2));
  const char before = CharAt(info, degreeStart - 1);
  if (before == '-' || before == '+') return std::nullopt;
  if (degrees.empty() || !std::all_of(degrees.begin(), degrees.end(), IsDigit)) return std::nullopt;
  if (!minutes.empty() && minutes.back() == ',') minutes.pop_back();
  bool blanked = false;
  for (size_t i = 0; i < minutes.size(); ++i) {
    char& c = minutes[i];
    if (i == 2) {
      if (c != '.') return std::nullopt;
    } else if (c == ' ') {
      blanked = true;
      c = '0';
    } else if (!IsDigit(c) || blanked) {
      return std::nullopt;
    }
  }
  const double minute = vb::Val(minutes);
  if (!(minute < 60)) return std::nullopt;
  const double angle = vb::Val(degrees) + minute / 60.0;
  return Upper(static_cast<uint8_t>(CharAt(info, letter))) == negative ? -angle : angle;
}

// A raw NMEA sentence ("$" first) whose checksum does not match: a garbled
// sentence gives no position, whatever the scan would find in it.
bool GarbledNmeaSentence(std::string_view info) {
  return !info.empty() && info[0] == '$' && !NmeaChecksumSound(info.substr(0, info.find_first_of("\r\n")));
}

}  // namespace

// --- Connection ---------------------------------------------------------------

std::string AprsOpeningBytes(std::string_view version, std::string_view filter) {
  std::string bytes(kAgwHeaderSize, '\0');
  bytes[4] = 'm';
  bytes += "\r\nuser nocall pass -1 vers ksv ";
  bytes += version;
  if (!filter.empty()) {
    bytes += " filter ";
    bytes += filter;
  }
  bytes += "\r\n";
  return bytes;
}

void AprsLineAssembler::Feed(std::string_view bytes,
                             const std::function<void(const uint8_t* buffer, int last)>& line) {
  while (!bytes.empty()) bytes.remove_prefix(FeedLine(bytes, line));
}

size_t AprsLineAssembler::FeedLine(std::string_view bytes,
                                   const std::function<void(const uint8_t* buffer, int last)>& line) {
  size_t taken = 0;
  for (const char ch : bytes) {
    ++taken;
    const uint8_t b = static_cast<uint8_t>(ch);
    bool completed = false;
    if ((b == kLf || b == 0) && previous_ == kCr) {
      const int last = length_ - 1;
      length_ = 0;
      if (last >= 0) {
        line(buffer_.data(), last);
        completed = true;
      }
    }
    if (length_ < kAprsLineMax) buffer_[static_cast<size_t>(length_++)] = b;
    previous_ = b;
    if (completed) break;
  }
  return taken;
}

void AprsLineAssembler::Reset() {
  buffer_.fill(0);
  length_ = 0;
  previous_ = 0;
}

bool AprsConnected() { return gAprsSocket >= 0; }

void ConnectAprs() {
  if (gConnecting) return;  // the connect lets events run: a second request waits for the first
  gConnecting = true;
  InitAprsNextUnit();
  CloseHandle(gAprsSocket);
  const bool on = (gAprsMode & kAprsOn) != 0;
  if (on) {
    if (gAprsLog > 0) {
      if (const auto& clear = CurrentNetworkSeams().clearMapOverlays) clear();
    }
    StartSockets();
    SetStatus(Translate("Poging tot verbinding ") + gAprsHost + "...");
    DoEvents();
    int fd = ConnectTcp(gAprsHost, gAprsPort, kAprsConnectTimeoutMs, CurrentLiveSeams().doEvents);
    if (fd >= 0) {
      const std::string opening = AprsOpeningBytes(kProgramVersion, gAprsServerFilter);
      if (send(fd, opening.data(), opening.size(), MSG_NOSIGNAL) > 0) {
        gAprsSocket = fd;
        SetStatus(Translate("Luistert naar packet node"));
      } else {
        CloseHandle(fd);
      }
    }
    if (gAprsSocket < 0) SetStatus(Translate("Onmogelijk te vebinden met Packet node"));
  }
  if (gAprsSocket >= 0 || (gGpsStatus & kGpsShareUdp)) {
    LampDo(kLampRx, LampOp::kShow);
    LampDo(kLampRx, LampOp::kLight);
  } else {
    LampDo(kLampRx, LampOp::kClose);
  }
  gConnecting = false;
}

bool ReceiveAprs() {
  if (gAprsSocket < 0) return false;
  bool decoded = false;
  const auto line = [&](const uint8_t* buffer, int last) {
    decoded = true;
    ksv::PassOver("APRS line", [&] { DecodeAprsLine(buffer, last); });
    LampDo(kLampRx, LampOp::kLight);
  };
  // First what an earlier call read.
  if (gPendingAt < gPending.size()) {
    gPendingAt += gAssembler.FeedLine(std::string_view(gPending).substr(gPendingAt), line);
    if (decoded) return true;
  }
  gPending.clear();
  gPendingAt = 0;
  const int n = PendingBytes(gAprsSocket);
  if (n < 0) {
    SetStatus(Translate("Packet verbindingsfout"));
    return false;
  }
  if (n == 0) return false;
  gPending = ReadPending(gAprsSocket, kAprsReadChunk);
  if (gPending.empty()) return false;
  gPendingAt = gAssembler.FeedLine(gPending, line);
  return true;
}

// --- Station table ------------------------------------------------------------

namespace {

// The keyed view of gAprsStations: the entry of each call, and the entries in
// the order last heard (oldest first). Rebuilt when the table was changed
// outside RecordAprsStation (cleared or filled), which shows in its size or
// storage.
struct StationIndex {
  std::unordered_map<std::string, int32_t> byCall;
  std::map<uint64_t, int32_t> byHeard;
  const AprsStation* data = nullptr;
  size_t size = 0;
  uint64_t counter = 0;
};
StationIndex gIndex;

void NoteIndexed() {
  gIndex.data = gAprsStations.data();
  gIndex.size = gAprsStations.size();
}

StationIndex& Indexed() {
  if (gIndex.data == gAprsStations.data() && gIndex.size == gAprsStations.size()) return gIndex;
  gIndex.byCall.clear();
  gIndex.byHeard.clear();
  for (const AprsStation& s : gAprsStations) gIndex.counter = std::max(gIndex.counter, s.heard);
  for (size_t i = 0; i < gAprsStations.size(); ++i) {
    AprsStation& s = gAprsStations[i];
    if (s.heard == 0 || gIndex.byHeard.count(s.heard)) s.heard = ++gIndex.counter;
    gIndex.byCall.emplace(s.call, static_cast<int32_t>(i));
    gIndex.byHeard.emplace(s.heard, static_cast<int32_t>(i));
  }
  NoteIndexed();
  return gIndex;
}

}  // namespace

int32_t AprsStationIndex(const std::string& call) {
  const StationIndex& index = Indexed();
  const auto it = index.byCall.find(call);
  return it == index.byCall.end() ? -1 : it->second;
}

int32_t RecordAprsStation(const std::string& call, float lat, float lon, int icon, const std::string& info) {
  StationIndex& index = Indexed();
  int32_t at = -1;
  if (gAprsStations.empty() || gAprsStations.front().call.empty()) {
    gAprsStations.assign(1, AprsStation{});
    index.byCall.clear();
    index.byHeard.clear();
    at = 0;
  } else if (const auto it = index.byCall.find(call); it != index.byCall.end()) {
    at = it->second;
  } else if (gAprsStations.size() < static_cast<size_t>(kAprsStationLimit)) {
    at = static_cast<int32_t>(gAprsStations.size());
    gAprsStations.emplace_back();
  } else {
    // Full: the station heard longest ago gives up its entry.
    at = index.byHeard.begin()->second;
    index.byHeard.erase(index.byHeard.begin());
    index.byCall.erase(gAprsStations[static_cast<size_t>(at)].call);
    gAprsStations[static_cast<size_t>(at)] = AprsStation{};
  }
  AprsStation& s = gAprsStations[static_cast<size_t>(at)];
  if (s.heard != 0) index.byHeard.erase(s.heard);
  s.call = call;
  s.lat = lat;
  s.lon = lon;
  s.info = info;
  if (icon != -1) s.icon = static_cast<uint8_t>(icon);
  s.heard = ++index.counter;
  index.byCall[call] = at;
  index.byHeard.emplace(s.heard, at);
  NoteIndexed();
  return at;
}

int32_t FindAprsStation(std::string_view call) {
  const std::string key = Key(call);
  for (int32_t u = 1; u <= gUnits.UBound(); ++u) {
    if (Key(gUnits(u).name) == key) return u;
  }
  return -1;
}

int32_t AprsUnitFor(const std::string& call) {
  const int32_t found = FindAprsStation(call);
  if (found >= 0) return found;
  const int32_t slot = std::max<int32_t>(gAprsNextUnit, gAprsMinUnit);
  gAprsNextUnit = slot + 1;
  if (gAprsNextUnit > gUnits.UBound()) gAprsNextUnit = gAprsMinUnit;
  return slot;
}

AprsPlacement PlaceAprsUnit(const std::string& call, float lon, float lat, std::optional<float> elevation, int icon) {
  AprsPlacement p{AprsUnitFor(call), lat, lon};
  if (!ValidUnit(p.slot)) {
    p.slot = 0;
    return p;
  }
  UnitRecord& u = gUnits(p.slot);
  if (u.locked != 0) {
    p.lat = u.lat;
    p.lon = u.lon;
    return p;
  }
  if (elevation) u.elev = *elevation;
  u.name = FixedText(call, kUnitNameLen);
  if (icon != -1 && gUnitIcon.InRange(p.slot)) gUnitIcon(p.slot) = static_cast<uint8_t>(icon);
  u.lon = lon;
  u.lat = lat;
  if (const auto& draw = CurrentLiveSeams().drawUnits) draw(p.slot, 2);
  return p;
}

void InitAprsNextUnit() {
  if (gAprsNextUnit != 0) return;
  const int32_t low = std::max<int32_t>(1, gAprsMinUnit);
  for (int32_t u = gUnits.UBound(); u >= low; --u) {
    if (gUnits(u).lat != 0 || gUnits(u).lon != 0) break;
    gAprsNextUnit = u;
  }
}

std::optional<std::string> AprsInfoForName(std::string_view name) {
  const std::string key = cp::Lower(str::Trim(name));
  for (const AprsStation& s : gAprsStations) {
    if (cp::Lower(str::Trim(s.call)) == key) return s.info;
  }
  return std::nullopt;
}

// --- Decoder ------------------------------------------------------------------

int AprsSsidIcon(std::string_view source) {
  const size_t dash = source.find('-');
  if (dash == std::string_view::npos) return 0;
  // The leading number of the SSID; 0 also when it is none.
  const double n = vb::Val(source.substr(dash + 1));
  static constexpr int kIcons[16] = {-1, 23, 32, 10, 33, 34, 35, 36, 3, 1, 37, 38, 9, 39, 12, 40};
  return n >= 0 && n < 16 && n == static_cast<int>(n) ? kIcons[static_cast<int>(n)] : 0;
}

int AprsSymbolIcon(char table, char code) {
  if (table == '\\' && code != '#') code = '/';
  if (code == '#') {
    switch (table) {
      case 'N': return 28;
      case 'T': return 30;
      case 'R': return 29;
      default: return 22;
    }
  }
  static const std::pair<char, int> kTable[] = {
      {'!', 13}, {'$', 14}, {'%', 42}, {'&', 43}, {'\'', 36}, {'(', 44}, {'*', 45}, {'+', 23}, {',', 46},
      {'-', 24}, {'.', 25}, {'/', 26}, {':', 10}, {';', 47}, {'<', 37}, {'=', 41}, {'>', 1},  {'?', 48},
      {'@', 49}, {'A', 50}, {'B', 51}, {'C', 52}, {'E', 53}, {'G', 54}, {'H', 55}, {'I', 56}, {'K', 57},
      {'M', 58}, {'N', 59}, {'O', 38}, {'P', 13}, {'R', 39}, {'S', 60}, {'T', 61}, {'U', 32}, {'V', 62},
      {'W', 63}, {'X', 35}, {'Y', 64}, {'Z', 65}, {'[', 66}, {'\\', 67}, {']', 68}, {'^', 69}, {'_', 27},
      {'`', 70}, {'a', 71}, {'b', 33}, {'c', 72}, {'d', 73}, {'e', 74}, {'f', 10}, {'g', 75}, {'h', 76},
      {'i', 77}, {'j', 9},  {'k', 12}, {'m', 78}, {'n', 79}, {'o', 80}, {'p', 81}, {'q', 82}, {'r', 0},
      {'s', 3},  {'t', 83}, {'u', 40}, {'v', 11}, {'w', 84}, {'x', 85}, {'y', 31}, {'{', 86}, {'|', 87},
      {'}', 56}, {'~', 88},
  };
  for (const auto& [c, icon] : kTable) {
    if (c == code) return icon;
  }
  return 0;
}

bool DecodeMicE(std::string_view destination, std::string_view info, float& lat, float& lon) {
  if (info.empty() || (info[0] != '`' && info[0] != '\'') || destination.size() <= 5 || info.size() <= 3)
    return false;
  bool north = false, offset = false, west = false;
  std::string digits;
  for (int i = 0; i < 6; ++i) {
    int c = static_cast<uint8_t>(destination[static_cast<size_t>(i)]);
    // The Mic-E set: digits, A..L and P..Z (K, L and Z a digit blanked by
    // position ambiguity); a field with any other character is malformed.
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'L') || (c >= 'P' && c <= 'Z'))) return false;
    if (c >= 80 && c <= 90) {
      if (i == 3) north = true;
      if (i == 4) offset = true;
      if (i == 5) west = true;
    }
    if (c >= 80 && c <= 89) {
      c -= 32;
    } else if (c >= 65 && c <= 74) {
      c -= 17;
    } else if (c < '0' || c > '9') {
      c = ' ';
    }
    digits.push_back(static_cast<char>(c));
  }
  // Position ambiguity blanks digits from the right and never a degree
  // digit; a blanked digit reads as 0. Minutes of 60 or more are malformed.
  bool blanked = false;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (digits[i] == ' ') {
      if (i < 2) return false;
      blanked = true;
      digits[i] = '0';
    } else if (blanked) {
      return false;
    }
  }
  const auto pair = [&](size_t i) { return (digits[i] - '0') * 10 + (digits[i + 1] - '0'); };
  if (pair(2) >= 60) return false;
  double la = pair(0) + pair(2) / 60.0 + pair(4) / 6000.0;
  if (!north) la = -la;
  // The longitude bytes of the information field, each within its range:
  // degrees d + 28 (28..127), minutes m + 28 (38..97, 60..69 standing for
  // 0..9), hundredths h + 28 (28..127).
  const int degreeByte = static_cast<uint8_t>(info[1]), minuteByte = static_cast<uint8_t>(info[2]),
            hundredthByte = static_cast<uint8_t>(info[3]);
  if (degreeByte < 28 || degreeByte > 127 || minuteByte < 38 || minuteByte > 97 || hundredthByte < 28 ||
      hundredthByte > 127)
    return false;
  int d = degreeByte - 28;
  if (offset) d += 100;
  if (d >= 180 && d <= 189) {
    d -= 80;
  } else if (d >= 190 && d <= 199) {
    d -= 190;
  }
  int m = minuteByte - 28;
  if (m > 59) m -= 60;
  const int h = hundredthByte - 28;
  double lo = d + m / 60.0 + h / 6000.0;
  if (west) lo = -lo;
  lat = static_cast<float>(la);
  lon = static_cast<float>(lo);
  return true;
}

namespace {

// The symbol table character that opens a compressed block: "/" or "\\", an
// overlay letter A..Z, or a..j standing for an overlay digit. A digit there
// starts an uncompressed position instead.
bool CompressedTable(char c) { return c == '/' || c == '\\' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'j'); }

// The characters of a base-91 value ("!" is 0, "{" is 90).
bool Base91(char c) { return c >= '!' && c <= '{'; }

// Where the position of an information field begins: after the type
// character of a report without a time ("!" "="), after the 7-character time
// of a report that carries one ("/" "@", the time ending in "z", "/" or "h");
// 0 for every other field.
size_t PositionStart(std::string_view info) {
  if (info.empty()) return 0;
  if (info[0] == '!' || info[0] == '=') return 1;
  if ((info[0] == '/' || info[0] == '@') && info.size() > 8) {
    const char end = info[7];
    if (end == 'z' || end == 'Z' || end == 'h' || end == '/') return 8;
  }
  return 0;
}

}  // namespace

std::string DecodeAprsCompressed(std::string_view info, float& lat, float& lon) {
  const size_t start = PositionStart(info);
  if (start == 0 || info.size() < start + 12) return {};
  const std::string_view block = info.substr(start, 12);
  if (!CompressedTable(block[0])) return {};
  for (size_t i = 1; i <= 8; ++i) {
    if (!Base91(block[i])) return {};
  }
  const auto base91 = [&](size_t from) {
    double v = 0;
    for (size_t i = from; i < from + 4; ++i) v = v * 91 + (static_cast<uint8_t>(block[i]) - 33);
    return v;
  };
  const double la = 90 - base91(1) / 380926.0;
  const double lo = base91(5) / 190463.0 - 180;
  if (!(la >= -90 && la <= 90 && lo >= -180 && lo <= 180)) return {};
  lat = static_cast<float>(la);
  lon = static_cast<float>(lo);
  return std::string(block);
}

AprsReport ParseAprsLine(const uint8_t* buffer, int last) {
  AprsReport r;
  if (buffer == nullptr || last < 0) return r;
  last = std::min(last, kAprsLineMax - 1);
  const auto at = [&](int i) -> uint8_t { return i >= 0 && i <= last ? buffer[i] : 0; };

  // A: a monitor frame when the header's data length fits the line.
  const int length = at(kAgwLengthLow) + 256 * at(kAgwLengthHigh);
  const int spare = last - (length + kAgwHeaderSize - 1);
  r.monitorFrame = (at(kAgwKind) == 'U' || at(kAgwKind) == 'T') && spare >= 0 && spare < 4;

  int start = 0;          // where the information scan begins
  bool skip = false;      // passing over a header up to the next ":"
  std::string source, destination, header;
  if (r.monitorFrame) {
    for (int i = kAgwSource; i <= kAgwHeaderLast && at(i) != 0; ++i) source.push_back(static_cast<char>(at(i)));
    source = cp::Upper(str::Trim(source));
    for (int i = kAgwDestination; i <= kAgwHeaderLast && at(i) != 0; ++i)
      destination.push_back(static_cast<char>(at(i)));
    int i = kAgwData;
    while (i <= last && at(i) != kCr) header.push_back(static_cast<char>(at(i++)));
    start = i + 1;
  } else {
    int separators = 0;
    int i = 0;
    bool identified = false;
    for (; i <= last; ++i) {
      const uint8_t c = at(i);
      if (separators < 2) {
        if (c == '>' || c == ',') {
          if (++separators == 2)
            header = "KS:" + source + Translate(" aan ") + destination + Translate(" via ");
          continue;
        }
        if (c > ' ') (separators == 0 ? source : destination).push_back(static_cast<char>(c));
        continue;
      }
      const bool type = c == ':' || c == '`' || c == '\'' || c == '$' || c == '!' || c == '=' || c == '@' ||
                        c == '/' || c == '}' || (c == '*' && at(i - 1) == ',');
      if (type) {
        identified = true;
        skip = c == ':';  // the scan passes over the ":" itself
        break;
      }
      header.push_back(static_cast<char>(c));
    }
    start = identified ? i : std::min(separators, 2);
  }
  r.destination = destination;

  // D: source checks and the gateway rule.
  if (source.empty() || source.size() > 9) return r;
  const size_t dash = source.find('-');
  if (dash != std::string::npos && source.substr(dash + 1) == "S") {
    source[dash + 1] = 'D';
    r.gateway = true;
  }
  r.accepted = true;
  r.source = source;
  r.header = header;

  // E: the information scan.
  std::string info;
  int typePos = 0, point1 = 0, ns = 0, point2 = 0, ew = 0;
  for (int i = start; i <= last; ++i) {
    const uint8_t c = at(i);
    if (c == 0) break;
    if (point1 == 0) {
      if (skip) {
        if (c == ':') {
          skip = false;
          info.clear();
        }
        continue;
      }
      if (c == '`' || c == '\'') {
        point1 = -1;
      } else if (c == '$' || c == '!' || c == '=' || c == '@' || c == '*' || c == '/') {
        typePos = static_cast<int>(info.size()) + 1;
      } else if (c == '}') {
        skip = true;
        continue;
      }
    }
    const int pos = static_cast<int>(info.size()) + 1;
    if (typePos > 0) {
      const uint8_t u = Upper(c);
      if (u == '.') {
        if (point1 == 0 || point1 == -1) {
          point1 = pos;
        } else if (point2 == 0) {
          point2 = pos;
        }
      } else if ((u == 'N' || u == 'S') && point1 > 0 && ns == 0) {
        ns = pos;
      } else if ((u == 'E' || u == 'W') && point2 > 0 && ew == 0) {
        ew = pos;
      }
    }
    info.push_back(static_cast<char>(c));
  }

  // F: the position. A raw NMEA RMC, GGA or GLL sentence is read by its
  // fields, as the local GPS reads it, and by nothing else: the point of a
  // time with fractional seconds is no latitude's, and a fix the sentence
  // calls void, or a checksum that does not match, gives no position. Then a
  // compressed block where the report's fields say so (its free text may
  // hold letters the scan would take); the scan's position only when its
  // points and letters stand in order and its degrees and minutes read as
  // coordinates (a position that cannot be read is never applied).
  const std::optional<NmeaFix> nmea =
      !info.empty() && info[0] == '$' ? ReadRawNmeaFix(info) : std::optional<NmeaFix>();
  std::string shown;
  if (nmea) {
    r.hasPosition = nmea->valid;
    r.lat = nmea->lat;
    r.lon = nmea->lon;
    shown = info;
  } else if (const std::string block = DecodeAprsCompressed(info, r.lat, r.lon); !block.empty()) {
    r.hasPosition = true;
    r.table = block[0];
    r.code = block[9];
    shown = info;
  } else if (ew > 0 && point1 < ns && ns < point2 && point2 < ew && !GarbledNmeaSentence(info)) {
    const std::optional<double> la = ScannedAngle(info, point1, ns, 2, 'S');
    const std::optional<double> lo = ScannedAngle(info, point2, ew, 3, 'W');
    r.hasPosition = la && lo;
    r.lat = static_cast<float>(la.value_or(0));
    r.lon = static_cast<float>(lo.value_or(0));
    r.code = CharAt(info, ew + 1);
    r.table = CharAt(info, ns + 1);
    shown = Mid(info, ew + 2, static_cast<int>(info.size()));
  } else if (DecodeMicE(destination, info, r.lat, r.lon)) {
    r.hasPosition = true;
    r.code = CharAt(info, 8);
    r.table = CharAt(info, 9);
    shown = info;
  }
  // Degrees off the globe ("9912.34N", a Mic-E destination of nines) are no
  // position either.
  if (r.hasPosition && !(r.lat >= -90 && r.lat <= 90 && r.lon >= -180 && r.lon <= 180)) r.hasPosition = false;
  if (!r.hasPosition) r.lat = r.lon = 0;
  r.info = info;
  const std::string tag = "[" + cp::FromCp1252(source) + "] ";
  if (!r.hasPosition) {
    r.status = tag + "??lat/lon?? " + cp::FromCp1252(info);
    return r;
  }

  // G: the icon and the status line.
  if (!info.empty() && info[0] == '$') {
    r.status = tag + cp::FromCp1252(info);
    r.icon = AprsSsidIcon(source);
  } else {
    r.status = tag + cp::FromCp1252(shown);
    r.icon = AprsSymbolIcon(r.table, r.code);
  }
  if (r.gateway) r.icon = 22;
  return r;
}

std::string AprsLogPath() { return appdirs::ProgramFolder() + "/APRS_log.txt"; }

int64_t gAprsLogLimit = kAprsLogLimit;

namespace {
CappedLog gAprsLogFile(gAprsLogLimit);
}  // namespace

std::string AprsLogLine(const std::string& source, const std::string& time, float lat, float lon, int icon) {
  // The call sign as received (a packet engine's header may hold any byte)
  // is escaped, so it never splits the line nor moves the fields after it.
  return EscapeLogText(source, true) + "\t" + time + "\t" + vb::StrSingle(lat) + "\t" + vb::StrSingle(lon) + "\t" +
         vb::StrSingle(static_cast<float>(icon)) + "\r\n";
}

void DecodeAprsLine(const uint8_t* buffer, int last) {
  const AprsReport r = ParseAprsLine(buffer, last);
  if (!r.accepted) return;
  SetStatus(r.status);
  if (!r.hasPosition) return;
  // H: recording.
  float elevation = 0;
  const bool inside = ElevationAt(r.lon, r.lat, elevation);
  if (!inside && gAprsServerFilter.empty()) return;
  const std::tm now = LocalNow();
  const std::string source = cp::FromCp1252(r.source);
  const std::string header = cp::FromCp1252(r.header);
  const std::string info = FormatLatDms(r.lat) + "/" + FormatLonDms(r.lon) + "\r\n" + header + "\r\n" +
                           cp::FromCp1252(r.info) + DateTimeText(now);
  const int32_t index = RecordAprsStation(source, r.lat, r.lon, r.icon, info);
  const bool qualifies = gAprsLog == 0 && header.find("Via ") != std::string::npos;
  const auto& path = CurrentLiveSeams().aprsPath;
  if (gBusy != 0) {
    if (index > 0 && qualifies && path) path(ReadAprsPath(header, 0, 0, 0));
    return;
  }
  if (gAprsLog > 0) gAprsLogFile.Append(AprsLogPath(), AprsLogLine(source, TimeText(now), r.lat, r.lon, r.icon));
  const AprsPlacement p =
      PlaceAprsUnit(source, r.lon, r.lat, inside ? std::optional<float>(elevation) : std::nullopt, r.icon);
  if (p.slot > 0 && qualifies && path) path(ReadAprsPath(header, p.lat, p.lon, p.slot));
}

// --- Digipeater path --------------------------------------------------------------

AprsPath ReadAprsPath(const std::string& header, float heardLat, float heardLon, int32_t heardSlot) {
  AprsPath path{};
  path[0].lat = heardLat;
  path[0].lon = heardLon;
  path[0].slot = heardSlot;
  path[0].heard = true;
  const size_t via = header.find("Via ");
  if (via == std::string::npos) return path;
  const auto fill = [&](size_t k, const std::string& name) {
    if (name.empty()) return;  // an empty name carries no station
    AprsPathPoint& p = path[k];
    const int32_t unit = FindAprsStation(name);
    if (unit > 0) {
      p.lat = gUnits(unit).lat;
      p.lon = gUnits(unit).lon;
      p.slot = unit;
      return;
    }
    if (const int32_t i = AprsStationIndex(name); i >= 0) {
      const AprsStation& s = gAprsStations[static_cast<size_t>(i)];
      p.lat = s.lat;
      p.lon = s.lon;
      p.slot = 0;
      p.label = name;
    }
  };
  size_t point = 1;
  std::string name;
  for (size_t i = via + 3; i < header.size(); ++i) {
    const char c = header[i];
    if (c == '<') break;
    if (c == ' ') continue;
    if (c == '*') {
      if (point < path.size()) path[point].heard = true;
      path[0].heard = false;
    } else if (c == ',') {
      if (point < 7) fill(point, name);
      name.clear();
      ++point;
    } else {
      name.push_back(c);
    }
  }
  if (point <= 8) fill(point, name);
  return path;
}

}  // namespace live
