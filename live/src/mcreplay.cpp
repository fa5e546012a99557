// The multicast log replay: a long task that moves the units named by the
// lines of a multicast log, paced by the "delay" lines in it.
#include <algorithm>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "live/datagram.h"
#include "live/gps.h"
#include "network/model.h"
#include "platform/codepage.h"
#include "platform/passover.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

namespace live {

namespace {

// The pause of a "delay" line, in seconds.
constexpr double kDelayMin__s = 1;
constexpr double kDelayMax__s = 10;

bool gReplayRunning = false;

std::string Mid(std::string_view s, size_t start1, size_t n) {
  if (start1 < 1 || start1 > s.size()) return {};
  return std::string(s.substr(start1 - 1, n));
}

// "ddd°mm'ss.s"H" (or "dd°..." with two degree digits) to degrees; the
// tenths of a second are not used. Character positions count code-page
// characters, as the datagram has them.
float LogAngle(const std::string& utf8, size_t degreeDigits, bool positive(const std::string&)) {
  const std::string t = cp::ToCp1252(utf8);
  const size_t d = degreeDigits;
  float v = static_cast<float>(vb::Val(Mid(t, 1, d)) +
                               (vb::Val(Mid(t, d + 2, 2)) + vb::Val(Mid(t, d + 5, 2)) / 60) / 60);
  const std::string last = t.empty() ? std::string() : cp::Upper(t.substr(t.size() - 1));
  if (!positive(last)) v = -v;
  return v;
}

// The log holds the letters of the wire; the interface's own letters are
// taken as well.
bool IsEast(const std::string& c) { return c == std::string(1, kWireEast) || c == cp::Upper(gHemEast); }
bool IsNorth(const std::string& c) { return c == std::string(1, kWireNorth) || c == cp::Upper(gHemNorth); }

bool IsUnit(int unit) { return unit >= 1 && unit <= gUnits.UBound(); }

void Replay(TextFile& file) {
  const LiveSeams& seams = CurrentLiveSeams();
  const double length = static_cast<double>(file.Length());
  bool delaySeen = false;
  std::vector<std::string> fields(3);
  for (;;) {
    if (ReadFields(file, fields, 1) == 0) {
      if (!file.AtEnd()) continue;  // an empty line
      // The last line: the networks once more.
      if (seams.drawNetworks) seams.drawNetworks(0);
      return;
    }
    // The log holds the received bytes escaped.
    for (std::string& f : fields) f = UnescapeLogText(f);
    DoEvents();
    if (gBusy == 0) return;  // stopped by the user
    if (cp::Lower(fields[0]) == "delay") {
      delaySeen = true;
      if (seams.drawNetworks) seams.drawNetworks(-1);
      gProgressMax = 100;
      if (length > 0) SetProgress(static_cast<float>(static_cast<double>(file.Position()) / length * 100));
      WaitSeconds(std::clamp(vb::Val(fields[1]), kDelayMin__s, kDelayMax__s));
      continue;
    }
    const double index = vb::Val(fields[0]);
    if (!(index >= 1 && index <= 32767) || !IsUnit(static_cast<int>(index))) continue;
    const int unit = static_cast<int>(index);
    if (gUnits(unit).locked != 0) continue;  // a locked position is never moved from outside
    const float lat = LogAngle(fields[2], 2, IsNorth);
    const float lon = LogAngle(fields[1], 3, IsEast);
    if ((lon == 0 && lat == 0) || !PositionInRange(lon, lat)) continue;
    UnitRecord& u = gUnits(unit);
    u.lon = lon;
    u.lat = lat;
    float h = 0;
    if (ElevationAt(lon, lat, h)) u.elev = h;
    if (!delaySeen && seams.drawUnits) seams.drawUnits(unit, 2);
    SendUnitPositionUdp(unit);
  }
}

}  // namespace

std::string ReplayGpsLog(const std::string& path) {
  // The task locks the menus; the guard keeps a second start from the
  // events of the first out all the same.
  if (gReplayRunning) return {};
  struct Running {
    Running() { gReplayRunning = true; }
    ~Running() { gReplayRunning = false; }
  } running;
  BeginTask(kTaskDraw2D);
  TextFile file;
  try {
    // The multicast log is written as UTF-8 text.
    if (OpenForRead(file, path, TextFile::Decoding::Raw)) Replay(file);
  } catch (...) {
    ksv::ReportPassedOver("multicast log replay");
  }
  file.Close();
  gBusy = kBusyMark;
  EndTask();
  return file.LineError();
}

}  // namespace live
