#include "live/gps.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "live/datagram.h"
#include "live/logfile.h"
#include "live/nmea.h"
#include "live/serial.h"
#include "live/sockets.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace live {

int gComPort = -1;
int gGpsTcpSocket = -1;
int gUdpSocket = -1;
uint32_t gGroupAddress = 0;
bool gLinkRefresh = false;
std::string gGpsTimeText;
double gGpsTimes[3] = {0, 0, 0};
std::string gGpsSerialDevice;
std::string gGpsUdpAllowed;
int64_t gMulticastLogLimit = kMulticastLogLimit;
int64_t gGpsLogLimit = kGpsLogLimit;

namespace {

LiveSeams gSeams;

// The GPS log, open for writing or for replay (never both).
FILE* gGpsFile = nullptr;
bool gGpsFileReplay = false;
// The lines the replay has read from the GPS log.
int64_t gReplayLines = 0;

NmeaAssembler gAssembler;
// Bytes read from the source and not yet assembled, from gGpsPendingAt on
// (at most kGpsReadChunk).
std::string gGpsPending;
size_t gGpsPendingAt = 0;
CappedLog gMulticastLog(gMulticastLogLimit);
CappedLog gGpsLogFile(gGpsLogLimit);
bool gInStartStop = false;

void LampDo(int lamp, LampOp op) {
  if (gSeams.lamp) gSeams.lamp(lamp, op);
}

std::tm LocalNow() {
  if (gSeams.localNow) return gSeams.localNow();
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string ClockText(const std::tm& tm) {
  return str::Pad(tm.tm_hour, 2) + ":" + str::Pad(tm.tm_min, 2) + ":" + str::Pad(tm.tm_sec, 2);
}

std::string DateText(const std::tm& tm) {
  return str::Pad(tm.tm_mday, 2) + "-" + str::Pad(tm.tm_mon + 1, 2) + "-" + str::Pad(tm.tm_year + 1900, 4);
}

bool ValidUnit(int unit) { return unit >= 1 && unit <= gUnits.UBound(); }

void WriteLogLine(const std::string& line) {
  if (gGpsFile == nullptr || gGpsFileReplay) return;
  gGpsLogFile.Write(gGpsFile, GpsLogPath(), line + "\r\n");
}

bool IsMulticast(uint32_t a) { return (a >> 28) == 14; }

// What a log appended to needs before its next line: nothing when it is
// empty or ends with a line end; else a line end (an LF after a last CR), so
// the next line does not run on into the last one (a log written by another
// tool, or cut short).
std::string_view LineEndAfter(const std::string& nativePath) {
  std::FILE* f = paths::OpenForReading(nativePath);
  if (f == nullptr) return {};
  int last = EOF;
  if (std::fseek(f, -1, SEEK_END) == 0) last = std::fgetc(f);
  std::fclose(f);
  return last == EOF || last == '\n' ? "" : last == '\r' ? "\n" : "\r\n";
}

}  // namespace

LiveSeams SetLiveSeams(LiveSeams seams) { return std::exchange(gSeams, std::move(seams)); }

void ReadLiveSettings() {
  gGpsSerialDevice = str::Trim(GetSettingValue(kGpsSerialDeviceKey, ""));
  gGpsUdpAllowed = str::Trim(GetSettingValue(kGpsUdpAllowedKey, ""));
}
const LiveSeams& CurrentLiveSeams() { return gSeams; }

// --- The GPS log -----------------------------------------------------------

std::string GpsLogPath() {
  std::string p = gGpsLog.empty() ? std::string("GPS.TXT") : gGpsLog;
  if (p.find('/') == std::string::npos && p.find('\\') == std::string::npos) p = appdirs::ProgramFolder() + "/" + p;
  return p;
}

void CloseGpsLogFile() {
  if (gGpsFile != nullptr) std::fclose(gGpsFile);
  gGpsFile = nullptr;
  gGpsFileReplay = false;
  gReplayLines = 0;
}

bool ReplayAtEnd() {
  if (gGpsFile == nullptr || !gGpsFileReplay) return true;
  const int c = std::fgetc(gGpsFile);
  if (c == EOF) return true;
  std::ungetc(c, gGpsFile);
  return false;
}

bool ReadReplayLine(std::string& line) {
  line.clear();
  if (ReplayAtEnd()) return false;
  ++gReplayLines;
  for (int c; (c = std::fgetc(gGpsFile)) != EOF;) {
    // A line ends at CR, LF or CR LF, as receivers and recorders write them
    // (the live reader ends a sentence at either).
    if (c == '\r') {
      const int next = std::fgetc(gGpsFile);
      if (next != '\n' && next != EOF) std::ungetc(next, gGpsFile);
      break;
    }
    if (c == '\n') break;
    // A line longer than the line reader takes (a GPS log line is one NMEA
    // sentence) ends the replay: the file is closed, which the replay step
    // takes as its end, and the status line names the file and the line.
    if (line.size() >= kMaxTextLineBytes) {
      line.clear();
      SetStatus(LineTooLongText(GpsLogPath(), gReplayLines, kMaxTextLineBytes));
      CloseGpsLogFile();
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
  return true;
}

// --- The local GPS -----------------------------------------------------------

std::string StartStopGps() {
  if (gInStartStop) return {};  // the connect lets events run: a second click waits for the first
  gInStartStop = true;
  CloseGpsLogFile();
  CloseComPort();
  CloseGpsUdpSocket();
  const std::string path = GpsLogPath();
  std::string refusal;
  if (gGpsStatus & kGpsReplay) {
    // Only an ordinary file is replayed: opening a named pipe would wait for
    // a writer for ever. A missing log replays nothing without a word.
    const std::string native = paths::ResolvePath(path);
    if (FILE* f = paths::OpenForReading(native)) {
      gGpsFile = f;
      gGpsFileReplay = true;
    } else if (paths::FileExists(path)) {
      refusal = paths::IsOrdinaryFile(native) ? Translate("Kan niet lezen van ") + path : NotAFileText(path);
    }
  } else {
    if (gGpsStatus & (kGpsSendOwn | kGpsShareUdp)) OpenGpsUdpSocket();
    if (gGpsStatus & kGpsLiveInput) {
      if (gGpsStatus & kGpsTcpSource) {
        ConnectGpsTcp();
      } else {
        OpenComPort(gGpsSerial, gGpsSpeed);
      }
    }
    if (gGpsStatus & kGpsLogOn) {
      // Only an ordinary file is written: opening a named pipe would wait
      // for a reader for ever.
      const std::string native = paths::ResolvePath(path);
      FILE* f = paths::OpenForAppending(native);
      const int error = paths::LastWriteError();
      if (f) {
        gGpsFile = f;
        gGpsFileReplay = false;
        const std::tm now = LocalNow();
        WriteLogLine(std::string(LineEndAfter(native)) + "Start log " + ClockText(now) + " " + DateText(now));
      } else {
        refusal = AppendRefusalText(path, error);
      }
    }
  }
  gGpsTimes[0] = gGpsTimes[1] = gGpsTimes[2] = 0;
  gInStartStop = false;
  return refusal;
}

void OpenComPort(int port, int32_t speed) {
  if (gComPort >= 0) CloseComPort();
  LampDo(kLampGps, LampOp::kShow);
  const int fd = OpenSerialDevice(SerialDevicePath(port, gGpsSerialDevice), port, speed);
  if (fd < 0) return;
  gComPort = fd;
  LampDo(kLampGps, LampOp::kLight);
}

void CloseComPort() {
  LampDo(kLampGps, LampOp::kClose);
  if (gComPort >= 0) close(gComPort);
  gComPort = -1;
}

void ConnectGpsTcp() {
  StartSockets();
  CloseHandle(gGpsTcpSocket);
  const int fd = ConnectTcp(gLocalGpsHost, gLocalGpsPort, kGpsConnectTimeoutMs, gSeams.doEvents);
  if (fd < 0) {
    SetStatus("GPS verbindingsfout");
    gGpsTcpSocket = -1;
  } else {
    gGpsTcpSocket = fd;
  }
  LampDo(kLampGps, LampOp::kShow);
}

bool ParseNmeaSentence(const std::string& sentence) {
  const NmeaFix fix = ReadNmeaFix(sentence, (gGpsStatus & kGpsUseGga) != 0);
  if (!fix.valid) return false;
  if (!fix.timeText.empty()) gGpsTimeText = fix.timeText;
  if (gGpsUnit > 0 && ValidUnit(gGpsUnit)) {
    UnitRecord& u = gUnits(gGpsUnit);
    if (u.lon != fix.lon || u.lat != fix.lat) {
      u.lon = fix.lon;
      u.lat = fix.lat;
      float h = 0;
      if (ElevationAt(fix.lon, fix.lat, h)) u.elev = h;
      u.flags |= 1;
      gLinkRefresh = true;
    }
  }
  SetStatus(fix.status);
  return true;
}

bool ParseReplayedLine(const std::string& line) {
  // The sentence begins at its "$", as the live reader finds it: a tag block
  // or a byte order mark before it is passed over.
  const std::string_view sentence = NmeaSentenceOf(line);
  if (sentence.size() < kReplayCutChars || !NmeaChecksumSound(sentence)) return false;
  return ParseNmeaSentence(std::string(sentence.substr(0, sentence.size() - kReplayCutChars)));
}

bool ReadGpsInput() {
  if ((gGpsStatus & kGpsLiveInput) == 0) return false;
  const bool checksum = (gGpsStatus & kGpsUseChecksum) != 0;
  bool handed = false;
  const auto sentence = [&](const std::string& text) {
    handed = true;
    if (ParseNmeaSentence(text)) {
      LampDo(kLampGps, LampOp::kLight);
      if (gGpsStatus & kGpsLogOn) WriteLogLine(text);
    } else {
      LampDo(kLampGps, LampOp::kLightBrief);
    }
  };
  // First what an earlier call read.
  if (gGpsPendingAt < gGpsPending.size()) {
    gGpsPendingAt += gAssembler.FeedSentence(std::string_view(gGpsPending).substr(gGpsPendingAt), checksum, sentence);
    if (handed) return true;
  }
  gGpsPending.clear();
  gGpsPendingAt = 0;
  const int fd = (gGpsStatus & kGpsTcpSource) ? gGpsTcpSocket : gComPort;
  gGpsPending = ReadPending(fd, kGpsReadChunk);
  gGpsPendingAt = gAssembler.FeedSentence(gGpsPending, checksum, sentence);
  return handed;
}

// --- Position sharing ------------------------------------------------------------

void OpenGpsUdpSocket() {
  CloseGpsUdpSocket();
  StartSockets();
  const int fd = OpenUdpSocket(gGpsPort);
  if (fd < 0) return;
  gGroupAddress = 0;
  const bool dotted = ParseDotted(str::Trim(gGpsUdp), gGroupAddress);
  SetStatus("Klaar om te ontvangen...");
  const std::string dest = str::Trim(gGpsUdp);
  if (dest.size() >= 4 && dest.substr(dest.size() - 4) == ".255") {
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  } else {
    if (!dotted) {
      SetStatus("Opzoeken van " + gGpsUdp + "...");
      DoEvents();
      const std::string ip = ResolveHost(gGpsUdp);
      if (ip.empty() || !ParseDotted(ip, gGroupAddress)) {
        SetStatus(gStatusText + "Fout!");
        int f = fd;
        CloseHandle(f);
        return;
      }
    }
    ip_mreq mreq{};
    mreq.imr_multiaddr.s_addr = htonl(gGroupAddress);
    mreq.imr_interface.s_addr = htonl(INADDR_ANY);
    if (!IsMulticast(gGroupAddress) || setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) != 0)
      SetStatus("Geen toegang tot groep. Unicast al in gebruik.");
    const unsigned char ttl = static_cast<unsigned char>(gGpsTtl < 0 ? 0 : (gGpsTtl > 255 ? 255 : gGpsTtl));
    const unsigned char loop = 1;
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
  }
  gUdpSocket = fd;
  if (gGpsStatus & (kGpsSendOwn | kGpsShareUdp)) {
    LampDo(kLampTx, LampOp::kShow);
    LampDo(kLampTx, LampOp::kLight);
  }
  if ((gSeams.aprsOpen && gSeams.aprsOpen()) || (gGpsStatus & kGpsShareUdp)) {
    LampDo(kLampRx, LampOp::kShow);
    LampDo(kLampRx, LampOp::kLight);
  }
}

void CloseGpsUdpSocket() {
  const bool aprs = gSeams.aprsOpen && gSeams.aprsOpen();
  CloseHandle(gUdpSocket);
  LampDo(kLampTx, LampOp::kClose);
  LampDo(kLampRx, aprs ? LampOp::kHideKeep : LampOp::kClose);
  CloseHandle(gGpsTcpSocket);
}

void SendUnitPositionUdp(int unit) {
  if (gUdpSocket < 0 || !ValidUnit(unit)) return;
  const UnitRecord& u = gUnits(unit);
  SendDatagram(gUdpSocket, EncodePositionDatagram(unit, u.lon, u.lat, u.name, gGpsTimeText), gGroupAddress, gGpsPort);
  LampDo(kLampTx, LampOp::kLight);
}

std::string ReceiveUdpLine(uint32_t* senderOut) {
  if (gUdpSocket < 0) return {};
  std::string bytes;
  uint32_t sender = 0;
  if (!ReceiveDatagram(gUdpSocket, bytes, sender)) return {};
  if (senderOut) *senderOut = sender;
  return ReceivedPositionLine(bytes, gGpsTimeText, sender, ClockText(LocalNow()));
}

bool SenderAllowed(uint32_t sender) {
  if ((sender >> 24) == 127) return true;
  for (const LocalNet& n : LocalNets()) {
    if (sender == n.address || (n.mask != 0 && (sender & n.mask) == (n.address & n.mask))) return true;
  }
  if (gGroupAddress != 0 && !IsMulticast(gGroupAddress) && (gGroupAddress & 255) != 255 && sender == gGroupAddress)
    return true;
  std::string list = gGpsUdpAllowed;
  for (char& c : list) {
    if (c == ',' || c == ';' || c == '\t') c = ' ';
  }
  size_t p = 0;
  while (p < list.size()) {
    const size_t e = std::min(list.find(' ', p), list.size());
    uint32_t a = 0;
    if (e > p && ParseDotted(list.substr(p, e - p), a) && a == sender) return true;
    p = e + 1;
  }
  return false;
}

bool ProcessGpsUdp() {
  uint32_t sender = 0;
  std::string line = ReceiveUdpLine(&sender);
  if (line.empty() || (gGpsStatus & kGpsShareUdp) == 0) return false;
  if (line[0] != '$') {
    const std::optional<WirePosition> p = DecodePositionLine(line);
    // A datagram too short to hold its position, or a position off the
    // globe, is refused like one for a unit that does not exist.
    const bool refused = !p || !p->lettersFound || !PositionInRange(p->lon, p->lat) || !ValidUnit(p->unit) ||
                         p->unit == gGpsUnit || !SenderAllowed(sender) || gUnits(p->unit).locked != 0;
    if (refused) {
      line += "*";
    } else {
      UnitRecord& u = gUnits(p->unit);
      u.name = p->name;
      if (u.lon != p->lon || u.lat != p->lat) {
        gLinkRefresh = true;
        u.lon = p->lon;
        u.lat = p->lat;
        float h = 0;
        if (ElevationAt(p->lon, p->lat, h)) u.elev = h;
        if (gBusy == 0 && (gGpsStatus & kGpsRedrawTimed) == 0 && gSeams.drawUnits) gSeams.drawUnits(p->unit, 1);
      }
      u.flags |= 1;
      if (!(gSeams.monitorOpen && gSeams.monitorOpen())) {
        const size_t b = line.rfind('[');  // the sender, after the name field
        if (b != std::string::npos) SetStatus("UDP Rx " + line.substr(b, 17) + ClockText(LocalNow()));
      }
      line += " ";
    }
  }
  LampDo(kLampRx, LampOp::kLight);
  LogUdpLine(line);
  return true;
}

std::string MulticastLogPath() {
  const std::tm now = LocalNow();
  const std::string name = ValidUnit(gGpsUnit) && gGpsUnit > 0 ? gUnits(gGpsUnit).name : std::string("Multicast");
  return appdirs::ProgramFolder() + "/" + MulticastLogName(name, now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
}

void LogUdpLine(const std::string& line) {
  if (gSeams.monitorOpen && gSeams.monitorOpen() && gSeams.monitorChange) {
    std::string text = line;
    for (char& c : text) {
      if (c == '\t') c = ' ';
    }
    // The channel is the unit index; text that reads beyond any index
    // ("9E99") names no channel.
    const double channel = vb::Val(line.substr(0, 4));
    gSeams.monitorChange(channel >= -9999 && channel <= 9999 ? static_cast<int>(channel) : -1, text + " ");
  }
  if (gGpsStatus & kGpsRecordAll) gMulticastLog.Append(MulticastLogPath(), EscapeLogText(line) + "\r\n");
}

}  // namespace live
