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
    // The position texts as the received datagram has them, read as the
    // live receiver reads them.
    const float lat = WireAngle(cp::ToCp1252(fields[2]), false);
    const float lon = WireAngle(cp::ToCp1252(fields[1]), true);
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
    // Its lines end at CR, LF or CR LF (a received CR is written escaped).
    if (OpenForRead(file, path, TextFile::Decoding::Raw)) {
      file.SetLoneCrEndsLine(true);
      Replay(file);
    }
  } catch (...) {
    ksv::ReportPassedOver("multicast log replay");
  }
  file.Close();
  gBusy = kBusyMark;
  EndTask();
  return file.LineError();
}

}  // namespace live
