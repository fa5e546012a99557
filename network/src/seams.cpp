// The seams to the subsystems above the network model.
#include "network/seams.h"

NetworkSeams gNetworkSeams;

void AddUnitRenumberingHandler(std::function<void(const UnitRenumbering&)> fn) {
  gNetworkSeams.unitsRenumbered.push_back(std::move(fn));
}

void RenumberUnit(int16_t& unit, const UnitRenumbering& newIndex) {
  if (unit >= 1 && static_cast<size_t>(unit) < newIndex.size()) unit = newIndex[unit];
}
