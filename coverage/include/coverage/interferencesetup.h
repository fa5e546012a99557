// What the interference coverage dialog reads and writes outside its
// controls: its eight settings, the nets three units share, the label of
// that list, and the store of "Tekenen" into the engine's inputs
// (coverage/interference.h, engines.h, network/model.h).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The settings CovLow (gCovThresholdFrom), IntfUnit, IntfSI, IntfAD,
// IntfColor, IntfADcol, IntfTO1 and IntfTO2 with their defaults. A stored
// text that is no number in the user's format leaves its variable as it was.
void ReadInterferenceSettings();
// Writes them in the order CovLow, IntfUnit, IntfColor, IntfSI, IntfAD,
// IntfADcol, IntfTO1, IntfTO2.
void SaveInterferenceSettings();
// The units were reordered (newIndex[old] = new): gIntfUnit and the setting
// "IntfUnit" (or its default, when it is not stored) follow their stations;
// the setting is written only when its number changes.
void RenumberInterferenceUnit(const std::vector<int16_t>& newIndex);

// The nets, in index order, in which the wanted transmitter, the second
// transmitter and the mobile are all members, when the three are enabled
// units that differ pairwise; empty otherwise.
std::vector<int16_t> InterferenceNets(int16_t wanted, int16_t second, int16_t mobile);
// The label of the common-net list: "2 Gemeenschappelijk(e) netwerk(en)", or
// "Geen gemeenschappelijk netwerk" for none (translated).
std::string InterferenceNetsLabel(size_t count);

// The dialog's controls as "Tekenen" reads them.
struct InterferenceChoice {
  int16_t thresholdMode = 1;   // unit of the least signal, 0..3
  std::string lowText;         // least signal as typed, in that unit
  std::array<int32_t, 3> colours{};  // S/I met, not met, not met with an acceptable delay
  int16_t wanted = 0, second = 0, mobile = 0;
  int16_t net = 0;
  bool delay = false;          // "Tijdvertraging"
  std::string delayText, start1Text, start2Text;
};
// Stores the choice as "Tekenen" does and writes the settings: the least
// signal clamped and in dBm for microvolts, the colours, the three units and
// the net, the delay values (each at least 0; without delay analysis gIntfAD
// is 0 and the start times are kept). A text that is no number leaves the
// value it feeds as it was.
void StoreInterferenceChoice(const InterferenceChoice& c);
