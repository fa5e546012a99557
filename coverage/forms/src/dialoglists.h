// The lists of units and nets that several coverage dialogs fill alike.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "network/model.h"
#include "platform/strings.h"

namespace covdialog {

// Every unit's name, trimmed, at the end of each list, in unit order.
template <typename... Lists>
void AddUnitNames(Lists&... lists) {
  for (int16_t u = 1; u <= gUnits.UBound(); ++u) {
    const std::string name = str::Trim(gUnits(u).name);
    (lists.AddItem(name), ...);
  }
}

// The nets at the end of `list` by name, each item's net number in
// `netOfItem` (room for every net of the network); returns the item that
// holds gCovNet, 0 when none does.
int AddNets(forms::ComboBox& list, const std::vector<int16_t>& nets, std::vector<int16_t>& netOfItem);

}  // namespace covdialog
