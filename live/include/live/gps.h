// The live inputs as the program runs them: the local GPS (serial or TCP),
// the UDP position sharing, the GPS log and its replay. Everything runs on
// the user-interface thread, polled by the main window's timer; the window
// side (lamps, drawing, the monitor) is reached through LiveSeams.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "live/aprs.h"

namespace live {

// The three status lamps.
enum Lamp { kLampGps = 0, kLampTx = 1, kLampRx = 2 };
enum class LampOp {
  kShow,       // lamp and caption visible
  kLight,      // lit colour, dark again after 1 s
  kLightBrief, // lit colour; dark again after 0.2 s unless a longer time is still running
  kClose,      // closed colour, lamp and caption hidden
  kHideKeep,   // closed colour, lamp and caption stay shown (the Rx lamp while APRS runs)
};

struct LiveSeams {
  std::function<void(int lamp, LampOp op)> lamp;
  // DrawUnits for one unit (mode 1 redraw, 2 track dot).
  std::function<void(int unit, int mode)> drawUnits;
  // DrawNetworks (mode 0 links and units; -1 quietly inside a running task).
  std::function<void(int mode)> drawNetworks;
  // The interval of the main window's poll timer in ms (0 stops it).
  std::function<void(int ms)> setPollInterval;
  // The multicast monitor: open?, and one line on a channel.
  std::function<bool()> monitorOpen;
  std::function<void(int channel, const std::string& text)> monitorChange;
  // An APRS connection is open (keeps the Rx lamp).
  std::function<bool()> aprsOpen;
  // Shows the digipeater path of a monitor frame on the map pictures.
  std::function<void(const AprsPath& path)> aprsPath;
  // Lets pending events run (between slices of a connect).
  std::function<void()> doEvents;
  // The local date and time (default: the system clock).
  std::function<std::tm()> localNow;
};
LiveSeams SetLiveSeams(LiveSeams seams);
const LiveSeams& CurrentLiveSeams();

// How long the GPS TCP connect may take before it counts as failed.
inline constexpr int kGpsConnectTimeoutMs = 3000;

// Source and socket state, -1 when closed.
extern int gComPort;
extern int gGpsTcpSocket;
extern int gUdpSocket;
extern uint32_t gGroupAddress;      // destination of the datagrams (host order)
extern bool gLinkRefresh;           // a tracked unit moved
extern std::string gGpsTimeText;    // "hh:mm:ss" of the last fix that carried a time
extern double gGpsTimes[3];         // next due times: send, redraw, replay
// Settings of this build: the serial device (a path, or a pattern with "%d"
// for the port number minus 1; empty: /dev/ttyUSB<n-1>) and the senders whose
// datagrams are applied besides this host, its subnets and the unicast peer
// (dotted addresses separated by blanks, commas or semicolons).
extern std::string gGpsSerialDevice;
extern std::string gGpsUdpAllowed;
// Their settings keys, read at start-up before the inputs start.
inline constexpr const char* kGpsSerialDeviceKey = "GPSserialDevice";
inline constexpr const char* kGpsUdpAllowedKey = "GPSudpAllowed";
void ReadLiveSettings();

// Stops every GPS-related input and starts what gGpsStatus asks for. The
// result is "" or the refusal to show: a log to replay or to write that is
// no ordinary file (a named pipe, a folder) is not opened, NotAFileText; a
// log to replay that is there but cannot be read gives "Kan niet lezen van "
// and the path, a log that cannot be written (its folder missing, no
// permission) "Kan niet schrijven naar " and the path; a missing log
// replays nothing without a word.
std::string StartStopGps();
void OpenComPort(int port, int32_t speed);
void CloseComPort();
void ConnectGpsTcp();
// The most bytes one ReadGpsInput call reads from the source.
inline constexpr size_t kGpsReadChunk = 4096;
// One step of the GPS reader: handles the next complete sentence of what was
// read before, else reads at most kGpsReadChunk bytes that are waiting (and
// handles the sentences they complete up to the first one whose checksum is
// accepted). What is left waits in the source or in the reader for the next
// call, and a sentence split over two reads is put together. True when a
// sentence passed the checksum rule in this call; the poll timer calls it
// again while it says so, a bounded number of times a tick.
bool ReadGpsInput();
bool ParseNmeaSentence(const std::string& sentence);
// The characters cut from the end of a replayed line before it is parsed:
// the two checksum digits and the last two of the last field, which the
// parser does not use.
inline constexpr size_t kReplayCutChars = 4;
// One line of the GPS log as the replay plays it (without its line end): its
// sentence is found as the live reader finds it (NmeaSentenceOf: from its
// "$", a tag block or byte order mark before it passed over); a sentence
// whose checksum ("*" and two digits, as a receiver sends it) does not match
// gives nothing (a receiver that overflowed its buffer writes garbled
// sentences); else the sentence without its last kReplayCutChars characters
// goes to ParseNmeaSentence. A sentence shorter than that gives nothing.
bool ParseReplayedLine(const std::string& line);

void OpenGpsUdpSocket();
void CloseGpsUdpSocket();
void SendUnitPositionUdp(int unit);
// One pending datagram as a received line (without the result character),
// "" when none; sender receives its address (host order).
std::string ReceiveUdpLine(uint32_t* sender = nullptr);
bool ProcessGpsUdp();
void LogUdpLine(const std::string& line);
// Whether datagrams from this sender are applied.
bool SenderAllowed(uint32_t sender);

// The GPS log (GPS.TXT in the data folder unless gGpsLog names a folder). A
// line that would take it beyond gGpsLogLimit bytes is not written (the
// first one says "log vol").
std::string GpsLogPath();
inline constexpr int64_t kGpsLogLimit = int64_t{128} << 20;
extern int64_t gGpsLogLimit;
// The replay side of the GPS log for the main timer's replay step. Lines end
// at CR, LF or CR LF. A line longer than kMaxTextLineBytes closes the file
// (the replay ends) and shows the message naming the file and the line in
// the status line.
bool ReplayAtEnd();
bool ReadReplayLine(std::string& line);
void CloseGpsLogFile();

// The multicast log of today, in the data folder. A line that would take
// the file beyond gMulticastLogLimit bytes is not written, and the first such
// line of a file shows "log vol" on the status line. Lines are written with
// EscapeLogText.
std::string MulticastLogPath();
inline constexpr int64_t kMulticastLogLimit = int64_t{128} << 20;
extern int64_t gMulticastLogLimit;

// Plays a multicast log as a long task: moves every unit a line names, sends
// each position over the sharing socket and honours "delay" lines (a pause of
// 1 to 10 s). The user stops it with Stop. A line longer than
// kMaxTextLineBytes ends the replay there: the result is its message naming
// the file and the line ("" otherwise).
std::string ReplayGpsLog(const std::string& path);

}  // namespace live
