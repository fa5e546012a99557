// The seams to the subsystems above the network model.
#include "network/seams.h"

#include <utility>

namespace {
NetworkSeams& InstalledNetwork() {
  static NetworkSeams seams;
  return seams;
}
}  // namespace

NetworkSeams SetNetworkSeams(NetworkSeams seams) {
  return std::exchange(InstalledNetwork(), std::move(seams));
}

const NetworkSeams& CurrentNetworkSeams() { return InstalledNetwork(); }

void RenumberUnit(int16_t& unit, const UnitRenumbering& newIndex) {
  if (unit >= 1 && static_cast<size_t>(unit) < newIndex.size()) unit = newIndex[unit];
}
