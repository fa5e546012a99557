// The network manager's cross-references and the enlarging of the tables.
#include "network/manager.h"

#include <algorithm>

#include "bridge.h"
#include "platform/strings.h"

namespace {

// A pair outside the member array counts as not a member. Inside it, only kMemberBit decides,
// whatever the other bits of the cell hold.
bool IsMember(const NetworkModel& m, int n, int u) {
  return m.netMember.InRange(n, u) && (m.netMember(n, u) & kMemberBit) != 0;
}

}  // namespace

// Each record's name is trimmed and listed in the order the table's data holds the records.
std::vector<std::string> ManagerMainNames(const NetworkModel& m, ManagerView view) {
  std::vector<std::string> names;
  switch (view) {
    case ManagerView::Nets:
      for (const NetRecord& r : m.nets.data()) names.push_back(str::Trim(r.name));
      break;
    case ManagerView::Units:
      for (const UnitRecord& r : m.units.data()) names.push_back(str::Trim(r.name));
      break;
    case ManagerView::Systems:
      for (const SystemRecord& r : m.systems.data()) names.push_back(str::Trim(r.name));
      break;
  }
  return names;
}

// In the Nets and Units views, s is the picked net or unit. The left list then holds its partners,
// keyed by the system each membership uses, and the right list holds each of those systems once.
// In the Systems view, s is a system number. The left list holds the units that use s in some net,
// the right list holds the nets where that happens, and pairs records which unit uses s in which
// net.
ManagerLists BuildManagerLists(const NetworkModel& m, ManagerView view, int s) {
  ManagerLists l;
  const int nets = m.nets.UBound(), units = m.units.UBound(), systems = m.systems.UBound();
  if (view == ManagerView::Nets || view == ManagerView::Units) {
    // Indexed by system number, with slot 0 unused. This lets a system appear on the right at most
    // once, however many members use it. A membership whose system lies outside 1..systems is
    // still listed on the left, but no right row is added for it.
    std::vector<bool> used(static_cast<size_t>(systems) + 1, false);
    auto take = [&](const std::string& name, int16_t sys) {
      l.leftNames.push_back(name);
      l.leftKeys.push_back(sys);
      if (sys >= 1 && sys <= systems) used[static_cast<size_t>(sys)] = true;
    };
    if (view == ManagerView::Nets) {
      // A picked net or unit outside its table leaves every list empty.
      if (s >= 1 && s <= nets)
        for (int u = 1; u <= units; ++u)
          if (IsMember(m, s, u)) take(str::Trim(m.units(u).name), m.netSystem(s, u));
    } else {
      if (s >= 1 && s <= units)
        for (int n = 1; n <= nets; ++n)
          if (IsMember(m, n, s)) take(str::Trim(m.nets(n).name), m.netSystem(n, s));
    }
    for (int i = 1; i <= systems; ++i) {
      if (!used[static_cast<size_t>(i)]) continue;
      l.rightNames.push_back(str::Trim(m.systems(i).name));
      l.rightKeys.push_back(static_cast<int16_t>(i));
    }
    return l;
  }
  std::vector<bool> netUsed(static_cast<size_t>(nets) + 1, false);
  for (int u = 1; u <= units; ++u) {
    bool listed = false;
    for (int n = 1; n <= nets; ++n) {
      if (!IsMember(m, n, u) || m.netSystem(n, u) != s) continue;
      // A unit is listed only once even when it uses system s in several nets, but each of those
      // nets is still marked for the right list.
      if (!listed) {
        l.leftNames.push_back(str::Trim(m.units(u).name));
        l.leftKeys.push_back(static_cast<int16_t>(u));
        listed = true;
      }
      netUsed[static_cast<size_t>(n)] = true;
    }
  }
  for (int n = 1; n <= nets; ++n) {
    if (!netUsed[static_cast<size_t>(n)]) continue;
    l.rightNames.push_back(str::Trim(m.nets(n).name));
    l.rightKeys.push_back(static_cast<int16_t>(n));
  }
  // pairs[a][b] is 1 when left unit a is a member of right net b with system s. For example, a
  // unit that uses s in net 2 but another system in net 5 gets 1 only under net 2.
  l.pairs.assign(l.leftKeys.size(), std::vector<uint8_t>(l.rightKeys.size(), 0));
  for (size_t a = 0; a < l.leftKeys.size(); ++a)
    for (size_t b = 0; b < l.rightKeys.size(); ++b)
      if (IsMember(m, l.rightKeys[b], l.leftKeys[a]) && m.netSystem(l.rightKeys[b], l.leftKeys[a]) == s)
        l.pairs[a][b] = 1;
  return l;
}

// Rows are zero-based indices into the lists, and any row outside them gives false. In the Nets
// and Units views, two rows relate when they carry the same system number. Only the Systems view
// fills pairs, so view must be the one the lists were built with.
bool ManagerRelated(const ManagerLists& l, ManagerView view, int left, int right) {
  if (left < 0 || right < 0 || static_cast<size_t>(left) >= l.leftKeys.size() ||
      static_cast<size_t>(right) >= l.rightKeys.size())
    return false;
  if (view == ManagerView::Systems) return l.pairs[static_cast<size_t>(left)][static_cast<size_t>(right)] == 1;
  return l.leftKeys[static_cast<size_t>(left)] == l.rightKeys[static_cast<size_t>(right)];
}

// Grows the global model and never shrinks any count. With 10 nets, 5 units and 3 systems, a
// request of (8, 12, 3) yields 10 nets, 12 units and 3 systems. When no count grows, it returns
// false and leaves the model untouched.
bool EnlargeNetwork(int16_t nets, int16_t units, int16_t systems) {
  const NetworkModel& old = gModel;
  const int16_t oldNets = old.NetCount(), oldUnits = old.UnitCount(), oldSystems = old.SystemCount();
  if (nets <= oldNets && units <= oldUnits && systems <= oldSystems) return false;
  nets = std::max(nets, oldNets);
  units = std::max(units, oldUnits);
  systems = std::max(systems, oldSystems);
  // Cells beyond the old counts keep what InitNetworkModel gives them: generated names, net
  // defaults and system 1 for every membership.
  NetworkModel m;
  InitNetworkModel(m, nets, units, systems);
  for (int u = 1; u <= oldUnits; ++u) {
    m.units(u) = old.units(u);
    m.unitIcon(u) = old.unitIcon(u);
    m.unitText(u) = old.unitText(u);
    m.unitFlags(u) = old.unitFlags(u);
    m.unitCovAntenna(u) = old.unitCovAntenna(u);
    m.unitCovAzimuth(u) = old.unitCovAzimuth(u);
    m.unitCovTilt(u) = old.unitCovTilt(u);
  }
  for (int i = 1; i <= oldSystems; ++i) {
    m.systems(i) = old.systems(i);
    m.systemExtraLoss(i) = old.systemExtraLoss(i);
    m.systemAntenna(i) = old.systemAntenna(i);
  }
  for (int n = 1; n <= oldNets; ++n) {
    m.nets(n) = old.nets(n);
    m.netClutterPct(n) = old.netClutterPct(n);
    for (int u = 1; u <= oldUnits; ++u) {
      m.netMember(n, u) = old.netMember(n, u);
      m.netAntHeight(n, u) = old.netAntHeight(n, u);
      m.netSystem(n, u) = old.netSystem(n, u);
      m.netAntAzimuth(n, u) = old.netAntAzimuth(n, u);
      m.netAntTilt(n, u) = old.netAntTilt(n, u);
    }
  }
  // All copying must finish before the swap, because old refers to the global model itself. After
  // the swap, the current unit is reset to 1.
  SwapModel(m);
  gCurUnit = 1;
  return true;
}
