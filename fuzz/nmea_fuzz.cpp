// The live inputs on arbitrary bytes: the bytes of a GPS source assembled
// into sentences (checked and unchecked) and each read as $GPRMC and $GPGGA,
// and the same bytes read as a received position datagram.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "live/datagram.h"
#include "live/nmea.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const bool check : {false, true}) {
    live::NmeaAssembler a;
    a.Feed(bytes, check, [](const std::string& s) {
      if (s.size() > live::kNmeaMaxText) std::abort();
      for (const bool gga : {false, true}) (void)live::ReadNmeaFix(s, gga);
    });
  }
  (void)live::DecodePositionLine(cp::FromCp1252(bytes));
  const std::string line = live::ReceivedPositionLine(bytes, "", 0x7F000001, "00:00:00");
  if (line.find("\t[127.000.000.001]\t") == std::string::npos) std::abort();
  return 0;
}
