// The APRS client: one TCP connection to a packet engine (AGW monitor frames)
// or an APRS-IS server (text lines), the line assembly, the decoder of
// positions (plain, compressed, Mic-E and a degrees-and-minutes scan), the
// table of heard stations with the unit slots they borrow, the APRS log and
// the digipeater path of a monitor frame. Polled from the main window's
// timer; the window side (lamps, drawing) is reached through LiveSeams.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace live {

// --- Connection and line assembly -------------------------------------------

// The socket of the APRS connection, -1 when none is open.
extern int gAprsSocket;
// How long the connect may take before it counts as failed; events run while
// it waits.
inline constexpr int kAprsConnectTimeoutMs = 3000;
// Size of the packet engine's frame header, and of the line buffer.
inline constexpr int kAgwHeaderSize = 36;
inline constexpr int kAprsLineMax = 512;

// The opening sent to either peer in one transmission: the 36-byte frame
// header asking the packet engine for monitor frames (all zero but the data
// kind "m"), then CR LF, the receive-only APRS-IS login with this program's
// version and, when filter is not empty, " filter " and the filter, CR LF.
std::string AprsOpeningBytes(std::string_view version, std::string_view filter);

// Gathers received bytes into lines. A line ends with CR LF or CR NUL; the
// byte that ended a line is kept at index 0 of the next one; a line longer
// than 512 bytes keeps its first 512. The buffer and its state live for the
// whole run (a new connection does not reset them).
class AprsLineAssembler {
 public:
  // Calls line(buffer, last) for each line completed by bytes, last being
  // the index of the line's final CR (511 for a cut line).
  void Feed(std::string_view bytes, const std::function<void(const uint8_t* buffer, int last)>& line);
  // Takes bytes up to and including the first one that completes a line,
  // calling line for that line; returns how many bytes it took (all of them
  // when none completes a line).
  size_t FeedLine(std::string_view bytes, const std::function<void(const uint8_t* buffer, int last)>& line);
  void Reset();

 private:
  std::array<uint8_t, kAprsLineMax> buffer_{};
  int length_ = 0;
  uint8_t previous_ = 0;
};

// Closes any open connection and, when APRS is switched on, opens a new one
// (never waiting longer than kAprsConnectTimeoutMs) and sends the opening.
void ConnectAprs();
// The most bytes one ReceiveAprs call reads from the socket.
inline constexpr size_t kAprsReadChunk = 4096;
// One step of the receiver: decodes the next complete line of what was read
// before, else reads at most kAprsReadChunk bytes that are waiting (and
// decodes the first line they complete). What is left waits in the socket or
// in the receiver for the next call, so the poll timer bounds the work of a
// tick by the number of calls. False when nothing was read or decoded, or no
// connection is open.
bool ReceiveAprs();
// An APRS connection is open.
bool AprsConnected();

// --- Station table -------------------------------------------------------------

struct AprsStation {
  std::string call;  // as decoded, 1 to 9 characters
  std::string info;  // position, header, information field and time
  float lon = 0;
  float lat = 0;
  uint8_t icon = 0;  // the value for the unit icon byte
  uint64_t heard = 0;  // order of the last report (higher: heard later)
};
// Every station heard in this run, in the order first heard; at most
// kAprsStationLimit entries, the station heard longest ago making room for a
// new one when the table is full.
extern std::vector<AprsStation> gAprsStations;
inline constexpr int32_t kAprsStationLimit = 32767;
// The unit slot the next newly heard station receives; 0: not computed yet.
extern int32_t gAprsNextUnit;

// Appends or updates the entry of call (a keyed lookup); an icon of -1 keeps
// the stored one. A new call in a full table takes the entry of the station
// heard longest ago. Returns the entry's index.
int32_t RecordAprsStation(const std::string& call, float lat, float lon, int icon, const std::string& info);
// The entry whose call equals call exactly, or -1.
int32_t AprsStationIndex(const std::string& call);
// The unit whose trimmed name equals call (trimmed, letter case ignored), or -1.
int32_t FindAprsStation(std::string_view call);
// The unit carrying call, else the next slot lent from gAprsMinUnit upward.
int32_t AprsUnitFor(const std::string& call);
// Moves the station's unit (a locked unit stays); the slot (0 when it does not
// exist) and the position to show for the heard station. Without an elevation
// (a position off the map, or no map held) the unit keeps the one it has.
struct AprsPlacement {
  int32_t slot = 0;
  float lat = 0;
  float lon = 0;
};
AprsPlacement PlaceAprsUnit(const std::string& call, float lon, float lat, std::optional<float> elevation, int icon);
// Points gAprsNextUnit at the run of unpositioned slots at the end of the unit
// table (only while it is 0).
void InitAprsNextUnit();
// The information text of the first station whose trimmed call sign equals
// name (trimmed), letter case ignored.
std::optional<std::string> AprsInfoForName(std::string_view name);

// --- Decoder --------------------------------------------------------------------

// What one line says.
struct AprsReport {
  bool monitorFrame = false;  // a packet engine's monitor frame, else a text line
  bool accepted = false;      // the source passed its checks
  bool hasPosition = false;   // a position format was recognised
  std::string source, destination, header, info;
  float lat = 0, lon = 0;
  char table = 0, code = 0;   // symbol table and symbol code (0: none)
  int icon = 0;               // 0..88, or -1 to keep the unit's icon
  bool gateway = false;
  std::string status;         // the status line text
};
// Reads line buffer[0..last] (index 0 holds the terminator of the previous
// line) without recording anything.
AprsReport ParseAprsLine(const uint8_t* buffer, int last);
// The Mic-E position from the destination and the information field (a digit
// blanked by position ambiguity reads as 0); false also for a malformed
// report: a destination with a character outside the Mic-E set, a blanked
// degree digit, a digit after a blanked one or minutes of 60 or more, or an
// information field whose longitude bytes leave their ranges (degrees and
// hundredths 28..127, minutes 38..97).
bool DecodeMicE(std::string_view destination, std::string_view info, float& lat, float& lon);
// The compressed position: the 12-character block from the symbol table
// character on, or "".
std::string DecodeAprsCompressed(std::string_view info, float& lat, float& lon);
// The icon of a symbol (table character, code); the icon of a raw GPS report
// by the source's SSID.
int AprsSymbolIcon(char table, char code);
int AprsSsidIcon(std::string_view source);

// Decodes one line and records what it reports: status line, station table,
// APRS log, the station's unit and the digipeater path.
void DecodeAprsLine(const uint8_t* buffer, int last);

// The APRS log (APRS_log.txt in the data folder) and one line of it (the call
// sign written with EscapeLogText, TAB included). A line that would take the
// file beyond gAprsLogLimit bytes is not written, and the first such line
// shows "log vol" on the status line.
std::string AprsLogPath();
std::string AprsLogLine(const std::string& source, const std::string& time, float lat, float lon, int icon);
inline constexpr int64_t kAprsLogLimit = int64_t{128} << 20;
extern int64_t gAprsLogLimit;

// --- Digipeater path ----------------------------------------------------------------

struct AprsPathPoint {
  float lat = 0, lon = 0;  // 0, 0: no position found
  int32_t slot = 0;        // the unit carrying the station, 0 none
  std::string label;       // the name when the position came from the table
  bool heard = false;
};
using AprsPath = std::array<AprsPathPoint, 9>;
// The path of a monitor header ("... Via A*,B <...") with the heard station
// as point 0.
AprsPath ReadAprsPath(const std::string& header, float heardLat, float heardLon, int32_t heardSlot);

}  // namespace live
