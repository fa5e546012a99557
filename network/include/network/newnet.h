// The sizes of a new network: the numbers the new-network dialog offers, their
// limits and the memory estimate it shows.
#pragma once
#include <cstdint>
#include <string>

// Lower limits of the dialog's fields (the upper ones are kMaxNets,
// kMaxUnits and kMaxSystems of model.h).
inline constexpr int kMinNets = 1;
inline constexpr int kMinUnits = 10;
inline constexpr int kMinSystems = 10;
// A stored number below this is raised to it when the dialog opens.
inline constexpr int kMinStoredCount = 5;

// Bytes a network of these sizes needs: nets x (7 x units + 104) + 75 x units
// + 84 x systems + nets x units². Computed in 64 bits, so any numbers (also
// stored ones far above the limits, before the fields clamp them) give a
// value rather than an overflow; negative counts count as 0.
int64_t NetworkMemoryBytes(int64_t nets, int64_t units, int64_t systems);
// The estimate as the dialog shows it: kilobytes (bytes / 1000, halves to
// even) followed by "K" ("80K" for 25, 50 and 25).
std::string NetworkMemoryText(int64_t nets, int64_t units, int64_t systems);

// A stored count ("NbNet", "NbUnit", "NbSystem"): the number at the start of
// the text (0 when there is none), rounded (halves to even), raised to at
// least 5 and kept within 32 bits.
int32_t StoredNetworkCount(const std::string& text);

// The three numbers from the settings (defaults 25, 50, 25), as the dialog
// opens with them.
struct NetworkCounts {
  int32_t nets = 25, units = 50, systems = 25;
};
NetworkCounts StoredNetworkCounts();
// Stores the three numbers as decimal texts.
void StoreNetworkCounts(const NetworkCounts& c);
// The home line: latitude and longitude with tenths of seconds, then the size
// with two decimals and " Km".
std::string HomeText(float lat, float lon, float sizeKm);
