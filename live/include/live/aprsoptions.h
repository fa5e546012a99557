// What the APRS options window does without its controls: the list of the
// last five hosts and ports, the numbers it reads and writes, the range filter
// around the map in memory, clearing the heard stations and replaying an APRS
// log onto the units.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace live {

// The last five host and port pairs, entry 0 the pair added last. An entry
// not in use holds "" and 0.
struct AprsHostList {
  std::array<std::string, 5> host;
  std::array<int32_t, 5> port{};
};
// The settings keys of entry i (0-based): AprsHost1 .. AprsHost5, AprsPort1 .. AprsPort5.
std::string AprsHostKey(int i);
std::string AprsPortKey(int i);

// Reads the pairs from the settings into list (entries not read keep their
// values) and returns the hosts for the drop-down: the non-empty hosts up to
// the first port that is not a whole number.
std::vector<std::string> LoadAprsHostList(AprsHostList& list);
// Puts a pair not yet in the list (host compared exactly) at the top, drops
// the fifth and writes all five to the settings. A pair already there
// changes nothing. True when the list changed.
bool AddAprsHostPair(AprsHostList& list, const std::string& host, int32_t port);

// The port typed: the leading number with "." as decimal point, halves to
// even ("" gives 0), kept to the range of a Long.
int32_t AprsPortFromText(std::string_view text);
// The APRS-IS range filter around a map centre: "r/lat/lon/km".
std::string AprsRangeFilter(float lat, float lon, float sizeKm);
// The station counter of the window: a blank, the number, " Invoegingen".
std::string AprsCounterText(size_t stations);
// The first unit slot the window applies: its choice, or the applied one
// when the choice names no unit (below 1).
int16_t AprsFirstUnitToApply(int32_t choice);

// The units "Wissen" would blank: from gAprsMinUnit on, locked units left out.
std::vector<int32_t> AprsUnitsToClear();
// Empties the station table, restarts the slot counter at gAprsMinUnit and
// blanks the units of AprsUnitsToClear (name, position, icon, the icon bits
// of the flags); ground elevations and unit texts stay.
void ClearAprsStations();

// Plays an APRS log (APRS_log.txt lines) onto the units as long task 20:
// each line moves the unit of its call sign (or a lent slot) unless that unit
// is locked; the user stops it with Stop. Returns the lines applied; -1 when
// the file cannot be opened. A line longer than kMaxTextLineBytes ends the
// replay there; its message (file and line) goes to lineError when given.
int32_t ReplayAprsLog(const std::string& path, std::string* lineError = nullptr);

}  // namespace live
