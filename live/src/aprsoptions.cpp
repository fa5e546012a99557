/*
 * Holds the helpers behind the APRS options: the five saved server host and port pairs, the range
 * filter text, the choice of units that stations are written into, and replay of an APRS log onto
 * those units. The host list lives in settings under numbered keys, AprsHost1 to AprsHost5 and
 * AprsPort1 to AprsPort5. Clearing stations touches only unlocked units from gAprsMinUnit up.
 * Replay also skips locked units.
 */
#include "live/aprsoptions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/globals.h"
#include "core/optionbits.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "live/aprs.h"
#include "live/datagram.h"
#include "live/gps.h"
#include "network/model.h"
#include "network/seams.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

namespace live {

namespace {

// f is sized one larger so that fields can be indexed from 1, as f[1] to f[5] are below.
constexpr size_t kReplayFields = 10;

// gUnits is indexed from 1 up to its UBound.
bool ValidUnit(int32_t unit) { return unit >= 1 && unit <= gUnits.UBound(); }

}  // namespace

std::string AprsHostKey(int i) { return "AprsHost" + std::to_string(i + 1); }
std::string AprsPortKey(int i) { return "AprsPort" + std::to_string(i + 1); }

// Reading stops at the first port that is missing or not a whole 32-bit number. That index's host
// is already overwritten, and later slots keep what list held. Only the non-empty hosts read are
// returned, in order.
std::vector<std::string> LoadAprsHostList(AprsHostList& list) {
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i) {
    list.host[static_cast<size_t>(i)] = GetSettingValue(AprsHostKey(i), "");
    const std::optional<double> port = vb::ParseLocaleNumber(str::Trim(GetSettingValue(AprsPortKey(i), "")));
    const std::optional<int32_t> whole = port ? vb::ToInt32(*port) : std::nullopt;
    if (!whole) break;
    list.port[static_cast<size_t>(i)] = *whole;
    if (!list.host[static_cast<size_t>(i)].empty()) shown.push_back(list.host[static_cast<size_t>(i)]);
  }
  return shown;
}

// A pair that matches both host and port leaves list and settings unchanged and returns false.
// Otherwise the others shift down one, the last is dropped, and all five are saved.
bool AddAprsHostPair(AprsHostList& list, const std::string& host, int32_t port) {
  for (size_t i = 0; i < list.host.size(); ++i) {
    if (list.host[i] == host && list.port[i] == port) return false;
  }
  for (size_t i = list.host.size() - 1; i > 0; --i) {
    list.host[i] = list.host[i - 1];
    list.port[i] = list.port[i - 1];
  }
  list.host[0] = host;
  list.port[0] = port;
  for (int i = 0; i < 5; ++i) {
    SaveSettingValue(AprsHostKey(i), list.host[static_cast<size_t>(i)]);
    SaveSettingValue(AprsPortKey(i), std::to_string(list.port[static_cast<size_t>(i)]));
  }
  return true;
}

// Takes the leading number, rounds half to even and clamps it into int32 range, so "8080.5" gives
// 8080.
int32_t AprsPortFromText(std::string_view text) {
  const double v = vb::RoundHalfEven(vb::Val(text));
  return static_cast<int32_t>(std::clamp<double>(v, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
}

// Builds an r/lat/lon/km filter. The size is rounded half to even and then one is added: 24.5 km
// rounds to 24 and gives 25.
std::string AprsRangeFilter(float lat, float lon, float sizeKm) {
  const double km = vb::RoundHalfEven(static_cast<double>(sizeKm)) + 1;
  return "r/" + vb::GeneralForm(lat, 7, '.', false) + "/" + vb::GeneralForm(lon, 7, '.', false) + "/" +
         std::to_string(static_cast<int64_t>(km));
}

std::string AprsCounterText(size_t stations) {
  return " " + std::to_string(stations) + Translate(" Invoegingen");
}

// Any choice outside 1 to 32767, such as 0 or a negative value, falls back to gAprsMinUnit.
int16_t AprsFirstUnitToApply(int32_t choice) {
  return choice >= 1 && choice <= 32767 ? static_cast<int16_t>(choice) : gAprsMinUnit;
}

// Starts at gAprsMinUnit but never below 1. Locked units are not returned.
std::vector<int32_t> AprsUnitsToClear() {
  std::vector<int32_t> units;
  for (int32_t u = std::max<int32_t>(1, gAprsMinUnit); u <= gUnits.UBound(); ++u) {
    if (gUnits(u).locked == 0) units.push_back(u);
  }
  return units;
}

// The name is blanked to its full width, the position goes to 0,0, and the flags keep only
// kUnitEnabled.
void ClearAprsStations() {
  gAprsStations.clear();
  gAprsNextUnit = gAprsMinUnit;
  for (const int32_t u : AprsUnitsToClear()) {
    UnitRecord& r = gUnits(u);
    r.name = std::string(kUnitNameLen, ' ');
    r.lon = 0;
    r.lat = 0;
    r.flags = static_cast<int16_t>(r.flags & kUnitEnabled);
    if (gUnitIcon.InRange(u)) gUnitIcon(u) = 0;
  }
}

// Returns -1 when the file cannot be opened, else the count of lines applied. Reading stops once
// gBusy becomes 0, and DoEvents runs after every line read.
int32_t ReplayAprsLog(const std::string& path, std::string* lineError) {
  BeginTask(kTaskNetworkLinks);
  if (const auto& clear = CurrentNetworkSeams().clearMapOverlays) clear();
  TextFile file;
  int32_t applied = -1;
  if (OpenForRead(file, path, TextFile::Decoding::Raw)) {
    applied = 0;
    std::vector<std::string> f(kReplayFields + 1);
    while (!file.AtEnd() && gBusy != 0) {
      const int16_t n = ReadFields(file, f, 1, 1);
      DoEvents();
      // A line needs at least four fields to reach its latitude and longitude.
      if (n < 4) continue;
      const float lon = static_cast<float>(vb::Val(f[4]));
      const float lat = static_cast<float>(vb::Val(f[3]));
      // A position off the globe is no position.
      if (!PositionInRange(lon, lat)) continue;
      float elevation = 0;
      const bool inside = ElevationAt(lon, lat, elevation);
      // A point off the held elevation grid is dropped only when no server filter is set.
      if (!inside && gAprsServerFilter.empty()) continue;
      // The log holds the call sign escaped.
      const std::string call = str::Trim(UnescapeLogText(f[1]));
      const int32_t unit = AprsUnitFor(call);
      // A locked unit stays where it is, as with live reports.
      if (!ValidUnit(unit) || gUnits(unit).locked != 0) continue;
      UnitRecord& u = gUnits(unit);
      // Off the map, or with no map held, the unit keeps its elevation.
      if (inside) u.elev = elevation;
      u.name = FixedText(call, kUnitNameLen);
      // Field 5 is the icon. It is stored only when its rounded value fits a byte and the unit has
      // an icon slot.
      const double icon = vb::RoundHalfEven(vb::Val(f[5]));
      if (icon >= 0 && icon <= 255 && gUnitIcon.InRange(unit)) gUnitIcon(unit) = static_cast<uint8_t>(icon);
      u.lon = lon;
      u.lat = lat;
      if (const auto& draw = CurrentLiveSeams().drawUnits) draw(unit, 2);
      ++applied;
    }
  }
  file.Close();
  if (lineError) *lineError = file.LineError();
  EndTask();
  return applied;
}

}  // namespace live
