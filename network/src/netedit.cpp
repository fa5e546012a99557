// What the network properties editor stores into the model.
#include "network/netedit.h"

#include <algorithm>
#include <cmath>

#include "bridge.h"
#include "core/helpers.h"
#include "network/queries.h"
#include "platform/vbnum.h"

namespace {

// Converts degrees to stored tenths: 12.34° gives 123.
int16_t Tenths(double degrees) { return vb::CInt(degrees * 10); }

}  // namespace

int16_t gNetEditTab = 0;
int16_t gNetEditUnit = 0;
int16_t gNetEditSystem = 0;

// Compares the new value with the field as it would be shown, not with the raw float. Typing back
// the shown number therefore stores nothing and returns false.
bool StoreSingleField(float& field, double value) {
  const std::optional<double> shown = vb::ParseLocaleNumber(vb::CStrSingle(field));
  if (shown && *shown == value) return false;
  field = static_cast<float>(value);
  return true;
}

bool FrequencyIsUsual(double mhz) { return mhz >= kFreqUsualRange.min && mhz <= kFreqUsualRange.max; }

int16_t RelaysOf(double value) { return vb::CInt(value); }

// Replaces the last two digits of the mode with i and keeps the hundreds: mode 305 with i 2 gives
// 302.
int16_t StatModeWithVariability(int16_t mode, int i) {
  return static_cast<int16_t>(vb::IntDiv(mode, 100) * 100 + i);
}

// Replaces the hundreds with i and keeps the last two digits: mode 305 with i 1 gives 105.
int16_t StatModeWithClutter(int16_t mode, int i) {
  return static_cast<int16_t>(vb::Mod(mode, 100) + 100 * i);
}

// Keeps only the visible bit from the field and takes the topology bits from topology.
int16_t TopologyWith(int16_t field, int topology) {
  return static_cast<int16_t>((field & kNetVisible) | (topology & kNetTopologyMask));
}

// Hiding keeps only the topology bits, so every other bit of the field is cleared too.
int16_t TopologyWithVisible(int16_t field, bool visible) {
  return visible ? static_cast<int16_t>(field | kNetVisible) : static_cast<int16_t>(field & kNetTopologyMask);
}

// Converts watts to dBm. Values below kLeastPower__w are raised to it so the logarithm stays
// finite. For example, 1 W gives 30 dBm and 10 W gives 40 dBm.
double DbmOfWatts(double watts) { return 10 * std::log10(std::max(kLeastPower__w, watts)) + 30; }
double WattsOfDbm(double dbm) { return std::pow(10.0, (dbm - 30) / 10); }

namespace {

// Levels below kLeastPower__dbm show as 0 W rather than a tiny power.
double PowerOfLevel(double dbm) { return dbm < kLeastPower__dbm ? 0 : WattsOfDbm(dbm); }
double DbdOfDbi(double dbi) { return dbi - kDbiOverDbd; }
double DbiOfDbd(double dbd) { return dbd + kDbiOverDbd; }

// A number as the boxes show it: rounded to the decimals (halves to even),
// in its shortest form.
std::string Rounded(double v, int decimals) { return vb::CStrDouble(vb::RoundHalfEven(v, decimals)); }

}  // namespace

const FieldPair kPowerFieldPair{kPowerRange, DbmOfWatts, PowerOfLevel, 12, 1, false};
const FieldPair kThresholdFieldPair{kThresholdUvRange, DbmOfMicrovolts, MicrovoltsOfDbm, 4, 1, true};
const FieldPair kGainFieldPair{kGainRange, DbdOfDbi, DbiOfDbd, 2, 2, false};

// The typed first field is range-checked and converted, and both boxes take its colour.
// storedInSecondUnit decides which unit is stored. When it is set and shownStored is given, the
// second box shows shownStored rather than the fresh conversion.
FieldPairUpdate FirstFieldOfPairChanged(const FieldPair& pair, std::string_view text,
                                        std::optional<double> shownStored) {
  FieldPairUpdate u;
  const RangeCheck first = CheckRangeValue(pair.range.min, pair.range.max, text);
  const double second = pair.toSecond(first.value);
  u.firstColour = first.color;
  u.stored = pair.storedInSecondUnit ? second : first.value;
  u.secondText = Rounded(pair.storedInSecondUnit && shownStored ? *shownStored : second, pair.secondDecimals);
  u.secondColour = first.color;
  return u;
}

// Text that is no number only turns the second box red and leaves every other part of the update
// unset. Otherwise the first box is rewritten with the rounded conversion. That rounded text is
// what gets range-checked and stored, so the stored value matches the shown first field.
FieldPairUpdate SecondFieldOfPairChanged(const FieldPair& pair, std::string_view text) {
  FieldPairUpdate u;
  const std::optional<double> second = vb::ParseLocaleNumber(text);
  if (!second) {
    u.secondColour = kRangeCheckRed;
    return u;
  }
  u.firstText = Rounded(pair.toFirst(*second), pair.firstDecimals);
  const RangeCheck first = CheckRangeValue(pair.range.min, pair.range.max, *u.firstText);
  u.firstColour = first.color;
  u.stored = pair.storedInSecondUnit ? pair.toSecond(first.value) : first.value;
  u.secondColour = first.color;
  return u;
}

// A role beyond the list's last entry (roleCount − 1) is shown as 0. A pair outside the table also
// shows 0.
int ShownRole(int16_t net, int16_t unit, int roleCount) {
  if (!gNetMember.InRange(net, unit)) return 0;
  const int role = gNetMember(net, unit) & kRoleMask;
  return role > roleCount - 1 ? 0 : role;
}

// Ticking keeps the role only if the list can show it. Unticking clears the member bit but keeps
// the role bits for a later tick.
void StoreMembership(int16_t net, int16_t unit, bool member, int roleCount) {
  if (!gNetMember.InRange(net, unit)) return;
  uint8_t& m = gNetMember(net, unit);
  if (member) {
    m = static_cast<uint8_t>(ShownRole(net, unit, roleCount) | kMemberBit);
  } else {
    m = static_cast<uint8_t>(m & kRoleMask);
  }
}

bool MasterRuleApplies(int16_t net, bool optionTicked) {
  return optionTicked && gNets.InRange(net) && (gNets(net).topology & 1) != 0;
}

// A negative role or a pair outside the table changes nothing. Setting a master under the master
// rule makes every other unit of the net a slave, and each of those units keeps its own member
// bit.
void StoreRole(int16_t net, int16_t unit, int role, bool masterRule) {
  if (!gNetMember.InRange(net, unit) || role < 0) return;
  gNetMember(net, unit) = static_cast<uint8_t>(kMemberBit | (role & kRoleMask));
  if (role != kRoleMaster || !masterRule) return;
  for (int16_t v = 1; v <= gNetMember.Units(); ++v) {
    if (v == unit) continue;
    uint8_t& m = gNetMember(net, v);
    m = static_cast<uint8_t>((m & kMemberBit) | kRoleSlave);
  }
}

// Turns a zero-based list index into a system number of at least 1. Index 2 stores system 3, and
// index −1 stores 1. The number is returned even when the pair lies outside the table.
int16_t StoreMemberSystem(int16_t net, int16_t unit, int listIndex) {
  const int16_t s = static_cast<int16_t>(std::max(1, listIndex + 1));
  if (gNetSystem.InRange(net, unit)) gNetSystem(net, unit) = s;
  return s;
}

// Stores 0 when the unit has no height of its own. Heights of its own are clamped to
// kAntHeightRange.
void StoreMemberHeight(int16_t net, int16_t unit, bool own, double metres) {
  if (!gNetAntHeight.InRange(net, unit)) return;
  gNetAntHeight(net, unit) =
      own ? static_cast<float>(std::clamp(metres, kAntHeightRange.min, kAntHeightRange.max)) : 0.0f;
}

void StoreMemberAzimuth(int16_t net, int16_t unit, double degrees) {
  if (!gNetAntAzimuth.InRange(net, unit)) return;
  gNetAntAzimuth(net, unit) = Tenths(std::clamp(degrees, kAzimuthRange.min, kAzimuthRange.max));
}

void StoreMemberTilt(int16_t net, int16_t unit, double degrees) {
  if (!gNetAntTilt.InRange(net, unit)) return;
  gNetAntTilt(net, unit) = Tenths(std::clamp(degrees, kTiltRange.min, kTiltRange.max));
}

// Aiming at unit k is stored in the azimuth cell as kAimedAtUnit + k, which AimedUnitOf reverses.
// Values below kAimedAtUnit are plain azimuths in tenths.
void StoreMemberAimedAt(int16_t net, int16_t unit, int16_t k) {
  if (gNetAntAzimuth.InRange(net, unit) && k >= 1) gNetAntAzimuth(net, unit) = static_cast<int16_t>(kAimedAtUnit + k);
}

int16_t AimedUnitOf(int16_t azimuth) {
  return azimuth >= kAimedAtUnit ? static_cast<int16_t>(azimuth - kAimedAtUnit) : 0;
}

// If every unit is already a member, all are unticked; otherwise all are ticked. Returns the new
// ticked state, and also returns false for a net outside the table.
bool ToggleAllMembers(int16_t net, int roleCount) {
  if (!gNets.InRange(net)) return false;
  const int16_t units = gNetMember.Units();
  bool all = true;
  for (int16_t u = 1; u <= units; ++u) all = all && (gNetMember(net, u) & kMemberBit) != 0;
  for (int16_t u = 1; u <= units; ++u) StoreMembership(net, u, !all, roleCount);
  return !all;
}

// Reads the system and azimuth cells without range checks, so net and unit must be valid. An aimed
// antenna takes its bearing and elevation from the geometry towards unit k, with pointing rounded
// to one decimal. A plain azimuth is turned from tenths into degrees, and its azimuth field is set
// to −2.
AntennaView MemberAntennaView(int16_t net, int16_t unit) {
  AntennaView v;
  const int16_t s = gNetSystem(net, unit);
  v.file = gSystemAntenna(s);
  v.gain = gSystems(s).antGain;
  const int16_t az = gNetAntAzimuth(net, unit);
  const int16_t k = AimedUnitOf(az);
  if (k >= 1 && az > kAimedAtUnit) {
    double ab = -1, ba = -1;
    UnitBearings(unit, k, ab, ba);
    v.tilt = UnitElevationAngle(net, unit, k);
    v.azimuth = ab;
    v.elevation = v.tilt;
    v.pointing = vb::RoundHalfEven(ab, 1);
  } else {
    v.pointing = vb::RoundHalfEven(az / 10.0, 1);
    v.tilt = gNetAntTilt(net, unit) / 10.0;
    v.azimuth = -2;
  }
  return v;
}

// The bits under kLinkThresholdLevelMask hold the level plus kLinkThresholdLevelOffset__db. The
// bits outside that mask are flags.
int LinkLevelOf(uint8_t byte) { return (byte & kLinkThresholdLevelMask) - kLinkThresholdLevelOffset__db; }

std::array<uint8_t, 3> EncodeLinkThresholds(const std::array<uint8_t, 3>& previous,
                                            const std::string& greenText,
                                            const std::string& yellowText,
                                            const std::array<bool, 3>& colourBoxes,
                                            bool blackBackground) {
  // A level that is no number keeps its stored level; the enable bits are
  // always those of the boxes.
  auto level = [](const std::string& text, uint8_t stored, int ceiling) -> int {
    const std::optional<double> v = vb::ParseLocaleNumber(text);
    if (!v || !std::isfinite(*v)) return std::min<int>(stored & kLinkThresholdLevelMask, ceiling);
    // A typed level is shifted by the offset, kept within 1..99 and then capped at ceiling.
    return vb::CInt(std::min<double>(ceiling, std::min(99.0, std::max(1.0, *v + kLinkThresholdLevelOffset__db))));
  };
  std::array<uint8_t, 3> b{};
  b[1] = static_cast<uint8_t>(level(greenText, previous[1], 99));
  // Yellow is computed after green because green's new byte is yellow's ceiling, which keeps
  // yellow from rising above green. The third byte carries no level, only flags.
  b[0] = static_cast<uint8_t>(level(yellowText, previous[0], b[1]));
  b[2] = 0;
  for (int i = 0; i < 3; ++i)
    if (colourBoxes[i]) b[i] = static_cast<uint8_t>(b[i] | kLinkThresholdOn);
  if (blackBackground) b[2] = static_cast<uint8_t>(b[2] | kLinkThresholdDarkEdges);
  return b;
}

// Without two-ray the result is 2 whatever interference says. With two-ray it is 1 when
// interference is set and 0 otherwise.
int32_t ModelSelectorOf(bool twoRay, bool interference) { return !twoRay ? 2 : interference ? 1 : 0; }

// The copies are indexed from 1 like the model. Slot 0 of the net copies and row 0 of the cell
// copies are left free as a one-net clipboard. Cell (n, u) sits at n·unitCount + u − 1.
NetEditorBackup TakeNetEditorBackup() {
  NetEditorBackup b;
  b.netCount = gModel.NetCount();
  b.unitCount = gModel.UnitCount();
  b.radioSysIndex = gRadioSysIndex;
  b.nets.assign(static_cast<size_t>(b.netCount) + 1, NetRecord{});
  b.clutter.assign(static_cast<size_t>(b.netCount) + 1, 0.0);
  for (int16_t n = 1; n <= b.netCount; ++n) {
    b.nets[n] = gNets(n);
    b.clutter[n] = gNetClutterPct(n);
  }
  b.systems = gSystems.data();
  b.extraLoss = gSystemExtraLoss.data();
  b.antenna = gSystemAntenna.data();
  const size_t cells = (static_cast<size_t>(b.netCount) + 1) * static_cast<size_t>(b.unitCount);
  b.member.assign(cells, 0);
  b.systemOf.assign(cells, 0);
  b.height.assign(cells, 0);
  b.azimuth.assign(cells, 0);
  b.tilt.assign(cells, 0);
  for (int16_t n = 1; n <= b.netCount; ++n) {
    for (int16_t u = 1; u <= b.unitCount; ++u) {
      const size_t i = static_cast<size_t>(u - 1) + static_cast<size_t>(n) * b.unitCount;
      b.member[i] = gNetMember(n, u);
      b.systemOf[i] = gNetSystem(n, u);
      b.height[i] = gNetAntHeight(n, u);
      b.azimuth[i] = gNetAntAzimuth(n, u);
      b.tilt[i] = gNetAntTilt(n, u);
    }
  }
  return b;
}

namespace {

// A backup may be applied or compared only while every count still matches the model.
bool SameSize(const NetEditorBackup& b) {
  return b.netCount == gModel.NetCount() && b.unitCount == gModel.UnitCount() &&
         b.systems.size() == static_cast<size_t>(gModel.SystemCount()) &&
         gNetMember.Nets() == b.netCount && gNetMember.Units() == b.unitCount;
}

size_t Cell(const NetEditorBackup& b, int16_t slot, int16_t u) {
  return static_cast<size_t>(u - 1) + static_cast<size_t>(slot) * b.unitCount;
}

// Copies slot `slot` of the copies into net n of the model.
void PutNet(const NetEditorBackup& b, int16_t slot, int16_t n) {
  gNets(n) = b.nets[slot];
  gNetClutterPct(n) = b.clutter[slot];
  for (int16_t u = 1; u <= b.unitCount; ++u) {
    const size_t i = Cell(b, slot, u);
    gNetMember(n, u) = b.member[i];
    gNetSystem(n, u) = b.systemOf[i];
    gNetAntHeight(n, u) = b.height[i];
    gNetAntAzimuth(n, u) = b.azimuth[i];
    gNetAntTilt(n, u) = b.tilt[i];
  }
}

}  // namespace

// Does nothing when the sizes have changed. Otherwise it puts back the systems and every net with
// its cells, while the radio-system index stays as it is.
void RestoreNetEditorBackup(const NetEditorBackup& b) {
  if (!SameSize(b)) return;
  gSystems.data() = b.systems;
  gSystemExtraLoss.data() = b.extraLoss;
  gSystemAntenna.data() = b.antenna;
  for (int16_t n = 1; n <= b.netCount; ++n) PutNet(b, n, n);
}

// Any size change or a different radio-system index counts as a difference.
bool ModelDiffersFromBackup(const NetEditorBackup& b) {
  if (!SameSize(b) || gRadioSysIndex != b.radioSysIndex) return true;
  if (gSystems.data() != b.systems || gSystemExtraLoss.data() != b.extraLoss ||
      gSystemAntenna.data() != b.antenna)
    return true;
  for (int16_t n = 1; n <= b.netCount; ++n) {
    if (!(gNets(n) == b.nets[n]) || gNetClutterPct(n) != b.clutter[n]) return true;
    for (int16_t u = 1; u <= b.unitCount; ++u) {
      const size_t i = Cell(b, n, u);
      if (gNetMember(n, u) != b.member[i] || gNetSystem(n, u) != b.systemOf[i] ||
          gNetAntHeight(n, u) != b.height[i] || gNetAntAzimuth(n, u) != b.azimuth[i] ||
          gNetAntTilt(n, u) != b.tilt[i])
        return true;
    }
  }
  return false;
}

// Writes into slot 0, so the copied net lives in the backup without touching the saved nets.
bool CopyNetToClipboard(NetEditorBackup& b, int16_t net) {
  if (!SameSize(b) || !gNets.InRange(net)) return false;
  b.nets[0] = gNets(net);
  b.clutter[0] = gNetClutterPct(net);
  for (int16_t u = 1; u <= b.unitCount; ++u) {
    const size_t i = Cell(b, 0, u);
    b.member[i] = gNetMember(net, u);
    b.systemOf[i] = gNetSystem(net, u);
    b.height[i] = gNetAntHeight(net, u);
    b.azimuth[i] = gNetAntAzimuth(net, u);
    b.tilt[i] = gNetAntTilt(net, u);
  }
  b.clipboardFilled = true;
  return true;
}

// Pasting needs an earlier copy into this same backup, and the sizes must still match.
bool PasteNetFromClipboard(const NetEditorBackup& b, int16_t net) {
  if (!b.clipboardFilled || !SameSize(b) || !gNets.InRange(net)) return false;
  PutNet(b, 0, net);
  return true;
}
