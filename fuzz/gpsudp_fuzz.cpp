// The UDP position sharing as ProcessGpsUdp runs it: the input, after its
// first byte, is sent as one datagram over loopback to the sharing socket
// and taken by one ProcessGpsUdp. The first byte chooses the multicast log's
// size limit (0: the program's), so that one line crosses it. The unit the
// datagram names moves, takes its name and is enabled exactly when the
// position codec reads a position the program may apply (on the globe, a
// unit that exists, is not this station's and is not locked); every other
// unit stays as it was; no unit's name holds a control byte; the line (with
// its mark) reaches the log escaped, or not at all when it would pass the
// limit.
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/optionbits.h"
#include "fuzz_support.h"
#include "live/datagram.h"
#include "live/gps.h"
#include "live/sockets.h"
#include "network/model.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr int16_t kUnits = 5;
constexpr int16_t kOwnUnit = 2;
constexpr int16_t kLockedUnit = 4;

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

int32_t PortOf(int fd) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) std::abort();
  return ntohs(sa.sin_port);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int peer = -1;
  static int32_t port = 0;
  static const bool ready = [] {
    fuzz::PrivateStores();
    fuzz::SilenceMessageBoxes();
    live::LiveSeams seams;
    seams.localNow = [] {
      std::tm tm{};
      tm.tm_year = 126;
      tm.tm_mon = 11;
      tm.tm_mday = 14;
      tm.tm_hour = 10;
      tm.tm_min = 11;
      tm.tm_sec = 12;
      return tm;
    };
    live::SetLiveSeams(seams);
    InitNetwork(1, kUnits, 1);
    live::gUdpSocket = live::OpenUdpSocket(0);
    peer = live::OpenUdpSocket(0);
    if (live::gUdpSocket < 0 || peer < 0) std::abort();
    port = PortOf(live::gUdpSocket);
    return true;
  }();
  (void)ready;
  std::string_view datagram(reinterpret_cast<const char*>(data), size);
  live::gMulticastLogLimit = static_cast<int64_t>(fuzz::TakeBound(datagram, live::kMulticastLogLimit, 1, 400));
  gGpsStatus = kGpsShareUdp | kGpsRecordAll;
  gGpsUnit = kOwnUnit;
  live::gGpsTimeText = "09:08:07";
  for (int16_t u = 1; u <= kUnits; ++u) {
    UnitRecord& r = gUnits(u);
    r = UnitRecord{};
    r.name = FixedText("Unit " + std::to_string(u), kUnitNameLen);
    r.locked = u == kLockedUnit ? 255 : 0;
  }
  const std::string log = live::MulticastLogPath();
  std::remove(log.c_str());
  std::vector<UnitRecord> before;
  for (int16_t u = 1; u <= kUnits; ++u) before.push_back(gUnits(u));

  // A datagram too long to send whole (beyond what UDP carries) is not sent.
  if (!live::SendDatagram(peer, datagram, kLoopback, port)) return 0;
  bool taken = false;
  for (int i = 0; i < 1000 && !taken; ++i) {
    taken = live::ProcessGpsUdp();
    if (!taken) usleep(100);
  }
  if (!taken) std::abort();

  // The reference: the received line as the codec makes and reads it.
  std::string line = live::ReceivedPositionLine(datagram.substr(0, 1536), live::gGpsTimeText, kLoopback, "10:11:12");
  int16_t moved = 0;
  if (line[0] != '$') {
    const std::optional<live::WirePosition> p = live::DecodePositionLine(line);
    const bool applied = p && p->lettersFound && live::PositionInRange(p->lon, p->lat) && p->unit >= 1 &&
                         p->unit <= kUnits && p->unit != kOwnUnit && p->unit != kLockedUnit;
    line += applied ? " " : "*";
    if (applied) {
      moved = static_cast<int16_t>(p->unit);
      const UnitRecord& u = gUnits(moved);
      if (u.name != p->name || u.lon != p->lon || u.lat != p->lat || (u.flags & 1) != 1) std::abort();
    }
  }
  for (int16_t u = 1; u <= kUnits; ++u) {
    if (u != moved && !(gUnits(u) == before[static_cast<size_t>(u - 1)])) std::abort();
    for (const char c : gUnits(u).name)
      if (static_cast<unsigned char>(c) < 32 || c == 127) std::abort();
  }
  const std::string logged = live::EscapeLogText(line) + "\r\n";
  const std::string want = static_cast<int64_t>(logged.size()) <= live::gMulticastLogLimit ? logged : std::string();
  if (ReadFile(log) != want) std::abort();
  return 0;
}
