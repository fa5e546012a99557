// The link-status matrix: for every net and every pair of enabled member
// units a < b, the margin entry (net, b, a) = link margin in whole dB + 50,
// held to 1..99 (0: not evaluated), and the reach entry (net, a, b) = 50 for
// a working direct link, 50 - r when the units reach each other through r
// relay units, 0 otherwise. Which pairs form a link follows the roles and the
// topology of the net:
//
//   topology      role 0      role 1       role 2           relay role  relay limit
//   0 voice net   command     subordinate  retransmission   2           1
//   1 star net    master      slave        -                none        -
//   else cluster  node        terminal     -                0           the net's maximum relays
//
// Two units of role 1 never form a direct link. In a star net with the
// slave-aiming option (SetSlave) a pair is evaluated only when one of the two
// is a slave whose system has a pattern file and whose antenna is aimed at
// the other.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "network/model.h"

namespace render {

// How a computation of the matrix ended. Only Complete means that every entry
// holds its final value.
enum class LinkMatrixOutcome {
  Complete,
  Stopped,  // Stop was used; the entries filled so far stay
  Failed,   // a step failed; the matrix is emptied (1 x 1 x 1, all 0)
};

struct LinkMatrixResult {
  LinkMatrixOutcome outcome = LinkMatrixOutcome::Complete;
  std::string error;  // why it failed
  bool Complete() const { return outcome == LinkMatrixOutcome::Complete; }
};

// What one computation is given besides the model.
struct LinkMatrixInputs {
  bool allNets = false;   // false: only the visible nets
  bool setSlave = false;  // the star-net slave-aiming rule
  // The profile of a pair for the first net that evaluates it (the antenna
  // heights of that net go with it); the number of intervals, 0 or less for
  // none. Its two end heights are then set to the units' ground elevations.
  std::function<int16_t(int16_t a, int16_t b, int16_t net)> profile;
  // The link margin (dB) of a pair in a net over that profile.
  std::function<double(int16_t net, int16_t a, int16_t b)> margin;
  // Called after each pair with the number of pairs done; false stops.
  std::function<bool(int32_t pairs)> pairDone;
  // Called before each net of the relay pass; false stops.
  std::function<bool()> relayCheckpoint;
};

// The matrix entry value for a margin in dB: rounded to the nearest whole
// number (halves to even), plus 50, held to 1..99. A value that is no number
// counts as the worst.
uint8_t MarginEntry(double margin);

// Fills out for the model (re-dimensioned to nets x units x units, all 0
// first). Exceptions of the callbacks are not caught here.
LinkMatrixOutcome BuildLinkMatrix(const NetworkModel& m, LinkMatrix& out, const LinkMatrixInputs& in);

// The program's computation into gLinkMatrix, inside the long-task frame
// (task code 20, left open for the caller to end). allNets 0 evaluates only
// the visible nets and counts the progress total twice, as the network
// drawing goes on with the other half. Profiles come from the tiles along the
// great circle when SRTMuse is set, else from RenderSeams::gridProfile; the
// margins from RenderSeams::linkMargin. Progress and pending events at most
// every 0.5 s; Stop (gBusy cleared) is honoured there and before each net of
// the relay pass.
LinkMatrixResult ComputeLinkMatrix(int16_t allNets);

}  // namespace render
