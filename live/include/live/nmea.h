// NMEA 0183 input of the local GPS: the byte-wise sentence assembly of the
// live source and the reading of $GPRMC and $GPGGA fixes. Pure logic: what a
// fix does to the GPS unit is in gps.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace live {

// Longest sentence text kept ("$" included, "*" not).
inline constexpr size_t kNmeaMaxText = 80;

// Assembles sentences from the bytes of the source, call after call (a
// sentence may arrive over several reads). The kept text runs from "$" up to
// the "*" followed by the two checksum characters ($GPRMC,...,A6C); bytes
// above 127 and control bytes are not kept but count in the checksum.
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
  int mark_ = -1;  // 0: no "*" yet; > 0: text length at "*"; -1: handled
};

// One sentence read by ReadNmeaFix.
struct NmeaFix {
  bool valid = false;     // the selected type with a valid fix
  float lon = 0;          // degrees, east positive
  float lat = 0;          // degrees, north positive
  std::string timeText;   // "hh:mm:ss" when the sentence carried a time, else ""
  std::string status;     // the status line text ("12:35:19UTC 041.5km/hr 084.4°")
};

// Reads a sentence as assembled (or a log line cut as the replay cuts it):
// $GPRMC when useGga is false, $GPGGA when it is true, the identifier in any
// letter case. Anything else, status V, fix quality 0, an empty latitude or
// longitude, or one off the globe (beyond 90 or 180 degrees) gives valid
// false.
NmeaFix ReadNmeaFix(std::string_view sentence, bool useGga);

// What a sentence of any talker ($GP, $GN, $GL, ...; not a proprietary $P)
// says of its own fix, whatever its position fields still hold: RMC by its
// status ("A" valid, anything else void), GGA by its fix quality (above 0
// valid; 0, empty or missing void), GLL by its status where it carries one
// ("A" valid, "V" void). Other sentences state nothing. The identifier is
// read from the second character on, as ReadNmeaFix reads it; the checksum
// and a line end after the text are passed over.
enum class NmeaFixState { kNotStated, kValid, kVoid };
NmeaFixState StatedNmeaFix(std::string_view sentence);

}  // namespace live
