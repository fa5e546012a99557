// NMEA 0183 input: the byte-wise sentence assembly of the local GPS's
// source, the reading of RMC and GGA fixes of any talker ($GPRMC, $GNGGA,
// ...) for the local GPS, and of the raw sentences other stations send over
// APRS. Pure logic: what a fix does to the GPS unit is in gps.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/nmeasentence.h"

namespace live {

// Longest sentence text kept ("$" included, "*" not). Receivers send longer
// sentences than the 82 characters the standard allows (a GGA of the MTK and
// SkyTraq chips runs to 87), so the text keeps room for them.
inline constexpr size_t kNmeaMaxText = 128;

// Assembles sentences from the bytes of the source, call after call (a
// sentence may arrive over several reads). A sentence runs from "$" to the
// line end (CR or LF) and is complete when a "*" and two checksum characters
// came before it; the line end ends it in any case, so the bytes up to the
// next "$" (the AIS and other lines of a multiplexer) are never part of a
// sentence, and a sentence cut by a line end gives nothing. The kept text
// runs from "$" up to the "*" followed by the two checksum characters
// ($GPRMC,...,A6C); bytes above 127 and control bytes are not kept but count
// in the checksum, and after the "*" they are no checksum character.
class NmeaAssembler {
 public:
  // What a complete sentence (checksum accepted) gives: the handler's result.
  using Handler = std::function<void(const std::string& sentence)>;
  // Feeds bytes; calls handler for every complete sentence whose checksum
  // matches (or every complete one when useChecksum is false). Returns the
  // number of sentences handed over.
  int Feed(std::string_view bytes, bool useChecksum, const Handler& handler);
  // Takes bytes up to and including the one that completes the first
  // sentence handed over (calling handler for it); returns how many bytes it
  // took (all of them when no sentence is handed over).
  size_t FeedSentence(std::string_view bytes, bool useChecksum, const Handler& handler);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  uint8_t sum_ = 0;
  int mark_ = -1;      // 0: no "*" yet; > 0: text length at "*"; -1: no sentence (after a line end)
  int afterMark_ = 0;  // characters after the "*", counted up to 2
};

// The sentence of a line (from its last "$") and its type, one rule for
// every reader of sentences.
using ::NmeaSentenceOf;
using ::NmeaSentenceType;

// One sentence read by ReadNmeaFix.
struct NmeaFix {
  bool valid = false;     // the selected type with a valid fix
  float lon = 0;          // degrees, east positive
  float lat = 0;          // degrees, north positive
  std::string timeText;   // "hh:mm:ss" when the sentence carried a time, else ""
  std::string status;     // the status line text ("12:35:19UTC 041.5km/hr 084.4°")
};

// Reads a sentence as assembled (or a log line cut as the replay cuts it;
// of a line, its sentence: NmeaSentenceOf): RMC when useGga is false, GGA
// when it is true, of any talker ($GPRMC, $GNRMC, $GLGGA, ...; not a
// proprietary $P), the identifier in any letter case and followed by a comma
// (NmeaSentenceType). Anything else, status V, fix quality 0, or a position
// that is no position gives valid false: a latitude that is not ddmm with its
// two degree and two minute digits (then only a point and digits), a
// longitude that is not dddmm so, minutes of 60 or more, a hemisphere field
// other than N or S, E or W (either case), or a position off the globe
// (beyond 90 or 180 degrees). Every reader of positions (the local GPS, the
// replay, route files, APRS) reads them so.
NmeaFix ReadNmeaFix(std::string_view sentence, bool useGga);

// A raw NMEA sentence another station sends (an APRS report's information
// field, "*", checksum and line end included): nothing when it is no RMC, GGA
// or GLL of a talker; else the fix read as ReadNmeaFix reads it, valid only
// when a checksum it carries matches and the sentence says its fix is valid
// (RMC status A, GGA fix quality above 0, GLL status A or no status field at
// all).
std::optional<NmeaFix> ReadRawNmeaFix(std::string_view sentence);

// False when the line's sentence (NmeaSentenceOf) carries a checksum (a "*")
// that does not match: the two characters after its first "*" must be the
// hexadecimal (either case) exclusive OR of the characters between its first
// character ("$") and the "*". A sentence without "*" is true.
bool NmeaChecksumSound(std::string_view line);

// What a sentence of any talker ($GP, $GN, $GL, ...; not a proprietary $P)
// says of its own fix, whatever its position fields still hold: RMC by its
// status ("A" valid, anything else void), GGA by its fix quality (above 0
// valid; 0, empty or missing void), GLL by its status where it carries one
// ("A" valid, anything else void; a GLL that ends before its status field
// states nothing). Other sentences state nothing. The type is read as
// NmeaSentenceType reads it; the checksum and a line end after the text are
// passed over.
enum class NmeaFixState { kNotStated, kValid, kVoid };
NmeaFixState StatedNmeaFix(std::string_view sentence);

}  // namespace live
