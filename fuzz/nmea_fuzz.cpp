// The live inputs on arbitrary bytes: the bytes of a GPS source assembled
// into sentences (checked and unchecked; whole, and sentence by sentence in
// small reads, giving the same sentences; at most 128 characters, each from
// one line) and each read as RMC and GGA (a fix never off the globe), the
// bytes read as another station's raw sentence (a fix never off the globe,
// never from a line whose checksum does not match), and the same bytes read
// as a received position datagram.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/datagram.h"
#include "live/nmea.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The input's lines (ended by CR or LF) with only what a sentence text
  // keeps: the characters 32 to 127 other than "*".
  std::vector<std::string> lines(1);
  for (const char c : bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b == 13 || b == 10) {
      lines.emplace_back();
    } else if (b >= 32 && b <= 127 && b != '*') {
      lines.back().push_back(c);
    }
  }
  for (const bool check : {false, true}) {
    live::NmeaAssembler a;
    std::vector<std::string> whole;
    a.Feed(bytes, check, [&](const std::string& s) {
      // At most 128 characters kept, and all from one line: no sentence
      // runs on across a line end.
      if (s.size() > 128) std::abort();
      bool inOneLine = false;
      for (const std::string& line : lines) inOneLine = inOneLine || line.find(s) != std::string::npos;
      if (!inOneLine) std::abort();
      for (const bool gga : {false, true}) {
        const live::NmeaFix f = live::ReadNmeaFix(s, gga);
        if (f.valid && !(f.lat >= -90 && f.lat <= 90 && f.lon >= -180 && f.lon <= 180)) std::abort();
      }
      whole.push_back(s);
    });
    // Sentence by sentence, in reads of at most 7 bytes: the same sentences,
    // at most one a call.
    live::NmeaAssembler b;
    std::vector<std::string> bySentence;
    for (std::string_view rest = bytes; !rest.empty();) {
      std::string_view read = rest.substr(0, 7);
      rest.remove_prefix(read.size());
      while (!read.empty()) {
        size_t handed = 0;
        const size_t n = b.FeedSentence(read, check, [&](const std::string& s) {
          ++handed;
          bySentence.push_back(s);
        });
        if (n == 0 || n > read.size() || handed > 1) std::abort();
        read.remove_prefix(n);
      }
    }
    if (bySentence != whole) std::abort();
  }
  if (const std::optional<live::NmeaFix> raw = live::ReadRawNmeaFix(bytes); raw && raw->valid) {
    if (!(raw->lat >= -90 && raw->lat <= 90 && raw->lon >= -180 && raw->lon <= 180)) std::abort();
    if (!live::NmeaChecksumSound(std::string_view(bytes).substr(0, bytes.find_first_of("\r\n")))) std::abort();
  }
  (void)live::DecodePositionLine(cp::FromCp1252(bytes));
  const std::string line = live::ReceivedPositionLine(bytes, "", 0x7F000001, "00:00:00");
  if (line.find("\t[127.000.000.001]\t") == std::string::npos) std::abort();
  return 0;
}
