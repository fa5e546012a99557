// The network manager's logic: how nets, units and systems are tied together
// (the cross-reference lists of one picked entry) and the enlarging of the
// tables with every entry kept at its index.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "network/model.h"

// The three views of the manager.
enum class ManagerView : int { Nets = 0, Units = 1, Systems = 2 };

// The two side lists for one picked entry (1-based) of a view.
//  - Nets: left = member units of the net (key: the system each uses there),
//          right = those systems (key: the system's number).
//  - Units: left = nets the unit is a member of (key: the system it uses
//          there), right = those systems.
//  - Systems: left = units that use the system in some net (key: the unit),
//          right = the nets where some unit uses it (key: the net);
//          pairs[a][b] = 1 when unit left a uses the system in net right b.
// Names are trimmed; a system number outside the table lists the entry on
// the left but flags no system.
struct ManagerLists {
  std::vector<std::string> leftNames, rightNames;
  std::vector<int16_t> leftKeys, rightKeys;
  std::vector<std::vector<uint8_t>> pairs;
};
ManagerLists BuildManagerLists(const NetworkModel& m, ManagerView view, int picked);
// Whether left entry a and right entry b are related (views 0 and 1: same
// key; view 2: the pair table).
bool ManagerRelated(const ManagerLists& l, ManagerView view, int left, int right);
// The names of a view's main list, trimmed, in index order.
std::vector<std::string> ManagerMainNames(const NetworkModel& m, ManagerView view);

// Re-creates the model at the new counts (each at least the current one)
// with the defaults of InitNetwork, then puts every existing entry back at
// its index: units (record, icon, description, flags, coverage antenna,
// azimuth, tilt), systems (record, extra loss, pattern file), nets (record,
// clutter percentage) and the per-net-per-unit entries. The new model is
// built apart and swapped in, so a failure (no memory) leaves the model as it
// was. gCurUnit becomes 1, as after InitNetwork. False when no count grows
// (nothing changes).
bool EnlargeNetwork(int16_t nets, int16_t units, int16_t systems);
