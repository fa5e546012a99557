/*
 * Builds a per-net matrix of link margins between enabled units, then marks the pairs that reach
 * each other through relays. BuildLinkMatrix works on a given model with callbacks for profiles,
 * margins and progress. ComputeLinkMatrix wires those callbacks to the global model, the terrain
 * profiles, the render seams and the progress display, and fills the global matrix. For each pair,
 * the entry with the larger unit index first holds the margin code; the entry with the smaller
 * index first holds 50 for a good direct link, or 50 less the relay count for a relayed one.
 */
#include "render/linkmatrix.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "network/queries.h"
#include "render/seams.h"
#include "terrain/profile.h"

namespace render {

namespace {

constexpr int kTopologyVoice = 0;
constexpr int kTopologyStar = 1;
constexpr int kRoleSlave = 1;
constexpr int kMaxRelayLevels = 40;

int Topology(const NetRecord& n) { return n.topology & kNetTopologyMask; }
bool Visible(const NetRecord& n) { return (n.topology & kNetVisible) != 0; }
bool Enabled(const UnitRecord& u) { return (u.flags & kUnitEnabled) != 0; }

// A file name made only of blanks and tabs, or only of NULs, counts as none.
bool HasPatternFile(const NetworkModel& m, int16_t system) {
  if (!m.systemAntenna.InRange(system)) return false;
  const std::string& f = m.systemAntenna(system);
  return f.find_first_not_of(" \t") != std::string::npos && f.find_first_not_of('\0') != std::string::npos;
}

// Unit `slave` has role 1 in net k, a pattern file and its antenna aimed at `other`.
bool SlaveAimedAt(const NetworkModel& m, int16_t k, int16_t slave, int16_t other) {
  if ((m.netMember(k, slave) & kRoleMask) != kRoleSlave) return false;
  if (!HasPatternFile(m, m.netSystem(k, slave))) return false;
  return m.netAntAzimuth(k, slave) == kAimedAtUnit + other;
}

bool PairEvaluated(const NetworkModel& m, int16_t k, int16_t a, int16_t b, bool setSlave) {
  const uint8_t ma = m.netMember(k, a), mb = m.netMember(k, b);
  if ((ma & kMemberBit) == 0 || (mb & kMemberBit) == 0) return false;
  // In a star net with setSlave set, a pair counts only when one of them is a slave aimed at the
  // other.
  if (Topology(m.nets(k)) == kTopologyStar && setSlave)
    return SlaveAimedAt(m, k, a, b) || SlaveAimedAt(m, k, b, a);
  return !((ma & kRoleMask) == kRoleSlave && (mb & kRoleMask) == kRoleSlave);
}

// Reach entry of a member pair, the smaller unit index first.
uint8_t& Reach(LinkMatrix& x, int16_t k, int16_t p, int16_t q) {
  return p < q ? x(k, p, q) : x(k, q, p);
}

}  // namespace

// NaN gives 1; any other margin is rounded, raised by 50 and held to 1..99, so 12.4 gives 62, -70
// gives 1 and 0 gives 50.
uint8_t MarginEntry(double margin) {
  if (!(margin == margin)) return 1;
  const double rounded = std::nearbyint(std::clamp(margin, -1000.0, 1000.0));
  return static_cast<uint8_t>(std::clamp(rounded + 50, 1.0, 99.0));
}

LinkMatrixOutcome BuildLinkMatrix(const NetworkModel& m, LinkMatrix& out, const LinkMatrixInputs& in) {
  const int16_t nets = m.NetCount(), units = m.UnitCount();
  out.Redim(std::max<int32_t>(nets, 1), std::max<int32_t>(units, 1));
  int32_t pairs = 0;
  // Pair pass: the direct links.
  for (int16_t a = 1; a < units; ++a) {
    if (!Enabled(m.units(a))) continue;
    for (int16_t b = a + 1; b <= units; ++b) {
      if (!Enabled(m.units(b))) continue;
      ++pairs;
      // One profile serves the pair in every net; it is taken at the first net that evaluates the
      // pair.
      int16_t intervals = -1;  // no profile taken yet
      for (int16_t k = 1; k <= nets; ++k) {
        if (!in.allNets && !Visible(m.nets(k))) continue;
        if (!PairEvaluated(m, k, a, b, in.setSlave)) continue;
        if (intervals < 0) {
          intervals = in.profile ? in.profile(a, b, k) : 0;
          if (intervals > 0 && intervals + 3 < kProfileSize) {
            gProfile[3] = m.units(a).elev;
            gProfile[static_cast<size_t>(intervals) + 3] = m.units(b).elev;
          }
        }
        // Without a profile, the pair is left unset in this net and every later one.
        if (intervals <= 0) break;
        if (!in.margin) throw std::runtime_error("no propagation model");
        const uint8_t entry = MarginEntry(in.margin(k, a, b));
        out(k, b, a) = entry;
        if (entry >= 50) out(k, a, b) = 50;
      }
      if (in.pairDone && !in.pairDone(pairs)) return LinkMatrixOutcome::Stopped;
    }
  }
  // Relay pass: pairs that reach each other through relay units.
  for (int16_t k = 1; k <= nets; ++k) {
    if (in.relayCheckpoint && !in.relayCheckpoint()) return LinkMatrixOutcome::Stopped;
    const NetRecord& net = m.nets(k);
    if (!in.allNets && !Visible(net)) continue;
    const int topology = Topology(net);
    if (topology == kTopologyStar) continue;
    // Voice nets relay through role-2 members for one level; other non-star nets relay through
    // role-0 members, up to their relay limit.
    const int relayRole = topology == kTopologyVoice ? 2 : 0;
    const int limit = topology == kTopologyVoice ? 1 : net.maxRelays;
    std::vector<int16_t> members;
    for (int16_t u = 1; u <= units; ++u)
      if (Enabled(m.units(u)) && (m.netMember(k, u) & kMemberBit)) members.push_back(u);
    // Needs at least three members and a limit from 1 to 40.
    if (members.size() < 3 || limit > kMaxRelayLevels || limit < 1) continue;
    std::vector<int> reach(members.size());
    for (int r = 1; r <= limit; ++r) {
      // Level r writes 50 - r: 49 for one relay, 48 for two.
      const int code = 50 - r;
      bool changed = false;
      for (int16_t relay : members) {
        if ((m.netMember(k, relay) & kRoleMask) != relayRole) continue;
        for (size_t i = 0; i < members.size(); ++i) {
          const int v = members[i] == relay ? 0 : Reach(out, k, members[i], relay);
          // A member's reach to the relay: a direct link (50) at level 1 gives 49, and anything
          // not above the level code gives 0.
          reach[i] = v > code ? v - 1 : 0;
        }
        for (size_t p = 0; p < members.size(); ++p)
          for (size_t q = p + 1; q < members.size(); ++q) {
            // Both sides must reach the relay: at level 1, 49 + 49 = 98 clears 97, while a side at
            // 0 fails.
            if (reach[p] + reach[q] <= 98 - r) continue;
            uint8_t& e = Reach(out, k, members[p], members[q]);
            // Only raises a weaker entry, so a direct 50 or a smaller relay count is kept.
            if (e < code) {
              e = static_cast<uint8_t>(code);
              changed = true;
            }
          }
      }
      if (!changed) break;
    }
  }
  return LinkMatrixOutcome::Complete;
}

LinkMatrixResult ComputeLinkMatrix(int16_t allNets) {
  LinkMatrixResult result;
  BeginTask(kTaskNetworkLinks);
  const double n = gUnits.UBound();
  // Progress counts pairs, doubled when only visible nets are used.
  gProgressMax = static_cast<float>(n * (n - 1) / 2 * (allNets == 0 ? 2 : 1));
  double lastCheck = Timer();
  int32_t lastPairs = 0;
  const RenderSeams& seams = CurrentRenderSeams();
  LinkMatrixInputs in;
  in.allNets = allNets != 0;
  in.setSlave = gSetSlave;
  // With elevation data in use, a great-circle profile between the antenna tops gives the interval
  // count from gProfile[1], and a failed extraction gives 0; otherwise the grid seam is used, if
  // there is one.
  in.profile = [&seams](int16_t a, int16_t b, int16_t net) -> int16_t {
    if (gSrtmUse != 0) {
      const UnitRecord& ua = gUnits(a);
      const UnitRecord& ub = gUnits(b);
      if (!ExtractGreatCircleProfile(ua.lat, ua.lon, ua.elev + UnitAntennaHeight(net, a), ub.lat, ub.lon,
                                     ub.elev + UnitAntennaHeight(net, b), 0, 0))
        return 0;
      return static_cast<int16_t>(gProfile[1]);
    }
    return seams.gridProfile ? seams.gridProfile(a, b) : 0;
  };
  if (seams.linkMatrixStarts) seams.linkMatrixStarts();
  if (seams.linkMargin) in.margin = seams.linkMargin;
  // Checks at most every half second; the returned state of gBusy lets a cleared busy flag stop
  // the build.
  in.pairDone = [&](int32_t pairs) {
    lastPairs = pairs;
    if (Timer() - lastCheck <= 0.5) return true;
    lastCheck = Timer();
    SetProgress(static_cast<float>(pairs));
    DoEvents();
    return gBusy != 0;
  };
  bool pairPassDone = false;
  // The first call marks the pair pass done and shows its final count.
  in.relayCheckpoint = [&] {
    if (!pairPassDone) {
      SetProgress(static_cast<float>(lastPairs));
      pairPassDone = true;
    }
    DoEvents();
    return gBusy != 0;
  };
  try {
    if (BuildLinkMatrix(gModel, gLinkMatrix, in) == LinkMatrixOutcome::Stopped)
      result.outcome = LinkMatrixOutcome::Stopped;
  } catch (const std::exception& e) {
    result.outcome = LinkMatrixOutcome::Failed;
    result.error = e.what();
  } catch (...) {
    result.outcome = LinkMatrixOutcome::Failed;
    result.error = "unknown error";
  }
  // A failed build leaves a 1×1 matrix.
  if (result.outcome == LinkMatrixOutcome::Failed) gLinkMatrix.Redim(1, 1);
  return result;
}

}  // namespace render
