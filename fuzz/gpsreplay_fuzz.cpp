// The GPS log replays on arbitrary bytes: the GPS log (GPS.TXT) as the main
// timer's replay step reads it (ReadReplayLine), and the multicast log as
// ReplayGpsLog plays it onto the units, both with lines ended by CR, LF or
// CR LF. Both read lines of at most the line
// reader's limit; the input's first bytes can widen a line beyond it, so
// that short inputs cross it. The replay gives the lines of a reference
// split without a limit up to the first line beyond it, then ends, closes
// the log and names the file and the line in the status line; the multicast
// replay returns that message, moves only units that exist and are not
// locked, and only to positions on the globe. A "delay" line waits on a
// clock the target moves itself. Each GPS log line played as the replay step
// plays it moves the GPS unit only to a position on the globe, and never
// from a line whose checksum does not match.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/task.h"
#include "core/ui.h"
#include "fuzz_support.h"
#include "live/datagram.h"
#include "live/gps.h"
#include "live/nmea.h"
#include "network/model.h"

namespace {

constexpr int16_t kUnits = 4;
constexpr int16_t kLockedUnit = 3;
std::vector<std::string> statuses;
double clock__s = 0;

// The replay's lines without a limit: ended by CR, LF or CR LF (as
// receivers and recorders write them), the text after the last line end a
// line when there is any; `over` marks a line longer than the limit.
struct Line {
  std::string text;
  bool over = false;
};
std::vector<Line> ReplayLines(std::string_view bytes) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string text(bytes.substr(start, end - start));
    lines.push_back({text, text.size() > kMaxTextLineBytes});
    if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string prog = [] {
    const std::string p = fuzz::PrivateStores();
    UiSeams ui;
    ui.msgBox = [](const std::string&, int, const std::string&) { return 1; };
    ui.status = [](const std::string& text) { statuses.push_back(text); };
    SetUiSeams(ui);
    EventLoopSeams loop;
    loop.timer = [] { return clock__s; };
    loop.sleep = [](int ms) { clock__s += ms / 1000.0 + 0.25; };
    SetEventLoopSeams(loop);
    InitNetwork(1, kUnits, 1);
    return p;
  }();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string bytes = fuzz::TakeWidened(input, kMaxTextLineBytes);
  const std::vector<Line> lines = ReplayLines(bytes);
  size_t over = lines.size();  // the first line beyond the limit
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].over) {
      over = i;
      break;
    }

  // The GPS log through the replay step.
  gGpsLog = prog + "GPS.TXT";
  fuzz::WriteFile(gGpsLog, bytes);
  // Each line also played onto the GPS unit (in RMC mode, or GGA mode when
  // the input's length is odd): a fix only on the globe, and none from a
  // line whose checksum does not match.
  gGpsStatus = kGpsReplay | (size % 2 == 1 ? kGpsUseGga : 0);
  if (!live::StartStopGps().empty()) std::abort();
  statuses.clear();
  gGpsUnit = 1;
  std::vector<std::string> read;
  std::string line;
  while (live::ReadReplayLine(line)) {
    read.push_back(line);
    if (read.size() > lines.size()) std::abort();
    gUnits(1) = UnitRecord{};
    if (live::ParseReplayedLine(line)) {
      if (!live::NmeaChecksumSound(line) || !live::PositionInRange(gUnits(1).lon, gUnits(1).lat)) std::abort();
    } else if (gUnits(1).lon != 0 || gUnits(1).lat != 0) {
      std::abort();
    }
  }
  gGpsUnit = 0;
  if (read.size() != over || !live::ReplayAtEnd()) std::abort();
  for (size_t i = 0; i < over; ++i)
    if (read[i] != lines[i].text) std::abort();
  const std::string said = over < lines.size() ? LineTooLongText(live::GpsLogPath(), static_cast<int64_t>(over + 1),
                                                                 kMaxTextLineBytes)
                                               : std::string();
  if (!said.empty() && (statuses.empty() || statuses.back() != said)) std::abort();
  gGpsStatus = 0;
  live::CloseGpsLogFile();

  // The same bytes as a multicast log played onto the units.
  for (int16_t u = 1; u <= kUnits; ++u) {
    gUnits(u) = UnitRecord{};
    gUnits(u).locked = u == kLockedUnit ? 255 : 0;
  }
  const std::string log = prog + "Log_Multicast.txt";
  fuzz::WriteFile(log, bytes);
  const std::string error = live::ReplayGpsLog(log);
  // The multicast log goes through the shared line reader with the same
  // line ends (CR, LF or CR LF): the first line beyond the limit is the
  // replay's.
  const std::string want =
      over < lines.size() ? LineTooLongText(log, static_cast<int64_t>(over + 1), kMaxTextLineBytes) : std::string();
  if (error != want || gBusy != 0) std::abort();
  for (int16_t u = 1; u <= kUnits; ++u) {
    const UnitRecord& r = gUnits(u);
    if (u == kLockedUnit && (r.lon != 0 || r.lat != 0)) std::abort();
    if (!(r.lon == 0 && r.lat == 0) && !live::PositionInRange(r.lon, r.lat)) std::abort();
  }
  return 0;
}
