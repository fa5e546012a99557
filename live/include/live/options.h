// The GPS options as the options window edits them: the state of its
// controls, filled from the settings and stored back. Numbers are shown with
// "." as the decimal mark, because they are read back as the leading number
// of the text with "." as the mark, whatever the user's locale.
#pragma once
#include <cstdint>
#include <string>

namespace live {

// What the window's controls hold.
struct GpsOptionsForm {
  // The gGpsStatus bits of the check boxes and option buttons.
  bool tcpSource = false;    // "TCP Klant" chosen, else "Seriële poort"
  bool useChecksum = false;  // "Gebruik ChkSum"
  bool useGga = false;       // "GPGGA" chosen, else "GPRMC"
  bool liveInput = false;
  bool sendOwn = false;
  bool shareUdp = false;
  bool redrawTimed = false;
  bool logOn = false;
  bool drawTrack = false;
  bool recordAll = false;
  bool speed9600 = false;    // "9600 bps" chosen, else "4800 bps"
  int unit = 0;              // list position: 0 none, else the unit index
  // The text boxes.
  std::string serial, udp, port, ttl, tx, draw, log, play, host, hostPort;
};

// The ranges the window applies.
inline constexpr int32_t kUdpPortMin = 1, kUdpPortMax = 65535;
inline constexpr int16_t kTtlMin = 0, kTtlMax = 31;
inline constexpr float kIntervalMin__s = 2, kIntervalMax__s = 3600;
inline constexpr float kPlayMin__s = 0.2f, kPlayMax__s = 10;
inline constexpr int16_t kSpeedLow = 4800, kSpeedHigh = 9600;

// A number as the window shows it ("." as the decimal mark, no blank).
std::string OptionNumberText(double value, bool single);

// The controls as the window opens: from gGpsStatus and the settings. The
// GPS unit is first clamped to 0 .. highestUnit (the clamped value stays in
// gGpsUnit, even when the window is cancelled).
GpsOptionsForm GpsOptionsFromSettings(int highestUnit);

// Stores the controls into gGpsStatus (the replay bit always cleared) and
// the settings, each number clamped to its range.
void ApplyGpsOptions(const GpsOptionsForm& form);

}  // namespace live
