// What the polar coverage dialog reads and writes, apart from its window:
// its six settings, the nets two units share, the antenna of the centre unit
// in a net, the threshold units with their box limits, texts and storing,
// the rainbow levels, the direction rule, and the whole store of "Toon" into
// the engine's inputs (engines.h, network/model.h, link/antenna.h). The form
// reads its controls into a PolarDialogChoice and acts on the result.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/optionbits.h"
#include "core/ui.h"

// The dialog's own module-level values (settings CovAutoset and CovIndex).
extern int16_t gCovAutoset;  // 1: the lower threshold is the receiver threshold
extern int16_t gCovIndex;    // list position of the chosen antenna file

// The dialog's check boxes keep kCombSavDataTable, kCombSavNoPatternBackground,
// kCombSavSmallPattern, kCombSavNetAntennas, kCombSavCompleteSound,
// kCombSavUpperLimit and kCombSavNetStyle of gCombSav (core/optionbits.h).

// Sets or clears a bit of gCombSav.
void SetCombSavBit(int16_t bit, bool on);

// The six settings: CovLow, CovHigh (gCovThresholdFrom, gCovThresholdTo),
// CovDir, CovAntDraw (gCovDir2), CovIndex, CovAutoset. A stored text that is
// no number in the user's format leaves its variable as it was.
void ReadPolarDialogSettings();
void SavePolarDialogSettings();

// The centre and mobile units the dialog opens on, for stored units that may
// lie beyond a network opened since: a unit below 1 counts as unit 1; one
// beyond unitCount falls back to the first unit the other one does not take
// (unit 1 when there is no other).
struct PolarUnits {
  int16_t centre = 1, mobile = 2;
};
PolarUnits PolarOpeningUnits(int16_t centre, int16_t mobile, int16_t unitCount);

// The nets, in index order, in which both units are members, when both are
// enabled units that differ; empty otherwise.
std::vector<int16_t> CommonNets(int16_t centre, int16_t mobile);

// The antenna of a unit in a net as the network gives it: the system's
// pattern file and nominal gain, the azimuth (the bearing to the unit it is
// aimed at, 0.1 degree) and the elevation angle, degrees. Empty for a unit
// or net outside the model; no direction when the antenna is aimed at a unit
// the model does not hold.
struct NetAntenna {
  std::string file;
  double gain__dbi = 0;
  std::optional<float> azimuth__deg;
  std::optional<float> tilt__deg;
};
std::optional<NetAntenna> NetAntennaOf(int16_t unit, int16_t net);

// --- Threshold units: 0 S-unit, 1 dBm, 2 microvolt, 3 dBuV/m -----------------

// Microvolts and dBm convert through DbmOfMicrovolts and MicrovoltsOfDbm
// (network/netedit.h).

// The limits of the "Van" and "Tot" boxes for the numbers they hold.
struct ThresholdLimits {
  double lowMin = 0, lowMax = 0;
  double highMin = 0, highMax = 0;
};
ThresholdLimits ThresholdBoxLimits(int16_t mode, double low, double high);

// A threshold as its box shows it: the sign, then the absolute value in the
// unit's format ("0", "0.0", "0.0000").
std::string ThresholdText(int16_t mode, double value);
// The two box texts of a unit after a switch, from the stored pair.
std::array<std::string, 2> ThresholdBoxTexts(int16_t mode, float storedLow, float storedHigh);

// The thresholds "Toon" stores from the typed pair: clamped and converted to
// the stored unit; with the automatic setting (dBm and microvolt only) the
// lower one is the receiver threshold rx and the span is kept. boxLow and
// boxHigh are the pair the rainbow levels are taken from, in the box unit.
struct StoredThresholds {
  float low = 0, high = 0;
  double boxLow = 0, boxHigh = 0;
};
StoredThresholds StoreThresholds(int16_t mode, double low, double high, bool autoset, float rx__dbm);

// The 11 rainbow levels "Toon" puts into gRainbowLevels from the boxes' pair:
// as MakeRainbowLevels (coverage/combinedsetup.h) for microvolts, linear
// steps rounded to tenths (halves to even) for the other units. A level that
// cannot be computed keeps its value.
void StorePlotRainbowLevels(int16_t mode, double low, double high);

// True when the centre unit is the receiving side: direction 1, or worst
// case (2) when the gain back is not greater than the gain out.
bool CentreIsReceiver(int direction, double gainAB, double gainBA);

// --- "Toon" -----------------------------------------------------------------

// The dialog's controls as "Toon" reads them.
struct PolarDialogChoice {
  int16_t centre = 0;       // list index + 1
  int16_t mobile = 0;
  bool netSelected = false; // the net list has a selection
  int16_t net = 0;          // the net behind it
  std::string lowText, highText;
  int16_t direction = 2;
  bool drawPattern = false;     // "Toon" of the antenna frame
  int16_t antennaIndex = 0;
  std::string antennaText;      // the antenna list's text
  bool contour = false;
  bool contourBold = false;
  int32_t contourColor = 0;
  bool fill = false, solid = false, fade = false;
  int16_t thresholdMode = 1;
  bool rainbow = false;
  bool networkStyle = false;
  int32_t areaColor = 0;
  std::string aztMinText, aztMaxText, aztIncText, dMaxText, dMinText;
};

enum class PolarStore {
  NotReady,      // no pair of units and net: nothing stored
  NothingToDraw, // neither fill nor contour: the first half is stored
  Refused,       // the message says why; the ranges and thresholds are kept
  Plot,          // everything stored: close and run the engine
};
struct PolarStoreResult {
  PolarStore what = PolarStore::NotReady;
  UserMessage message;
};

// Stores the choice into the engine's inputs as "Toon" does; link
// parameters are filled for the pair. Rainbow colours between two equal
// thresholds are refused before the ranges and thresholds are stored.
PolarStoreResult StorePolarChoice(const PolarDialogChoice& c);

// The azimuth range and step and the distance range of gStyle from the typed
// texts, as the coverage dialogs store them: azimuths in [0, 360], the step in
// [0.01, 45], "D max" in [0.01, 1000] km, then "D min" in [0.001, "D max"]. A
// text that is no number leaves its value as it was.
void StoreStyleRanges(const std::string& aztMin, const std::string& aztMax, const std::string& aztInc,
                      const std::string& dMax, const std::string& dMin);
