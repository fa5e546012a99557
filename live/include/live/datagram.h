// The position datagram that copies of the program share over UDP, the line
// a received datagram becomes (monitor, multicast log, replay) and the
// multicast log's name. One codec for the format.
//
// A datagram is 62 bytes of Windows-1252 (degree sign 0xB0), TAB-separated:
// the unit index (4 digits), the longitude (ddd°mm'ss.s"H), the latitude
// (dd°mm'ss.s"H), the 20-character name field, the sender's last GPS time
// (hh:mm:ss) and a closing TAB. The hemisphere letters on the wire are always
// O/W and N/Z, and the decimal mark always ".", whatever the interface
// language and locale of either side.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace live {

inline constexpr size_t kDatagramSize = 62;
inline constexpr size_t kDatagramLineWidth = 68;  // received bytes padded with "-"

// The letters of the wire format.
inline constexpr char kWireEast = 'O';
inline constexpr char kWireWest = 'W';
inline constexpr char kWireNorth = 'N';
inline constexpr char kWireSouth = 'Z';

// The datagram bytes of one unit. name is the unit's UTF-8 name (cut or
// padded to the 20-byte field); timeText "" sends "00:00:00".
std::string EncodePositionDatagram(int unit, float lon, float lat, std::string_view name,
                                   std::string_view timeText);

// The longitude and latitude texts of the datagram (UTF-8, "°"), for
// EncodePositionDatagram and the tests.
std::string WireLongitude(float lon);
std::string WireLatitude(float lat);

// One angle of the position text as the code page's characters: the
// longitude's "ddd°mm'ss.s"H" (longitude true) or the latitude's
// "dd°mm'ss.s"H", the seconds with their tenths. East (O, o, E or e: the
// wire's letter and the one peers of other languages write) and north (N
// or n) are positive, any other last character negative. Unreadable numbers
// read as 0. The one reader of the text for the received datagram and the
// multicast log replay.
float WireAngle(std::string_view text, bool longitude);

// A received position read back from a line (the datagram's characters,
// UTF-8, as ReceivedPositionLine gives them). Unreadable numbers read as 0.
struct WirePosition {
  int unit = 0;
  float lon = 0;
  float lat = 0;
  std::string name;  // the 20-character field (UTF-8), blanks kept, each control byte made a blank
  // A letter stands at both places of the hemisphere letters: the datagram
  // is long enough to hold a position (the padding of a short one is "-").
  bool lettersFound = false;
};
// The line begins with "$" or is shorter than a unit index: nothing.
std::optional<WirePosition> DecodePositionLine(std::string_view line);

// The text of one received datagram without its result character: the bytes
// as UTF-8 padded with "-" to 68 characters, TAB, the receiver's GPS time
// (or "00:00:00"), TAB, the sender "[192.168.001.010]", TAB, the local time.
std::string ReceivedPositionLine(std::string_view datagram, std::string_view gpsTimeText, uint32_t senderHostOrder,
                                 std::string_view localTime);

// A position within -90..90 latitude and -180..180 longitude.
bool PositionInRange(float lon, float lat);

// The text of a log line (the multicast log, a field of the APRS log): every
// control byte but TAB (and TAB too when escapeTab is true), DEL and "\",
// written as "\" and two hex digits (CR as "\0D"), so a received CR or LF
// never splits a line nor a received TAB a field; UnescapeLogText reads such
// a text back to what was received.
std::string EscapeLogText(std::string_view text, bool escapeTab = false);
std::string UnescapeLogText(std::string_view text);

// "Log_<name>_<mm_dd_yyyy>.txt": name "Multicast" when unitName is empty,
// else the unit's name without surrounding blanks, cleaned to a safe file
// name (no separators, no "..", no control bytes, no characters that file
// systems refuse); every "-" becomes "_".
std::string MulticastLogName(std::string_view unitName, int year, int month, int day);

}  // namespace live
