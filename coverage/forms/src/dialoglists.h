// The lists of units and nets that several coverage dialogs lay out and fill
// alike.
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

// The centre and mobile unit lists and the net list at the top left of the
// polar and Fresnel dialogs, with their labels; a click on a unit list goes
// to the dialog's Combo2_Click.
template <typename Dialog>
void LayOutStationLists(Dialog& f) {
  f.Label4.SetCaption("Center station");
  f.Label4.Move(120, 120, 3000, 255);
  f.Combo2[0].Move(120, 360, 3000, 315);
  f.Label5.SetCaption("Mobiel station");
  f.Label5.Move(120, 780, 3000, 255);
  f.Combo2[1].Move(120, 1020, 3000, 315);
  f.Label6.SetCaption("Netwerk");
  f.Label6.Move(120, 1440, 3000, 255);
  f.Combo3.Move(120, 1680, 3000, 315);
  for (int i = 0; i < 2; ++i) {
    f.Combo2[i].SetStyle(2);
    f.Combo2[i].Click = [&f, i] { f.Combo2_Click(i); };
  }
  f.Combo3.SetStyle(2);
}

// The nets at the end of `list` by name, each item's net number in
// `netOfItem` (room for every net of the network); returns the item that
// holds gCovNet, 0 when none does.
int AddNets(forms::ComboBox& list, const std::vector<int16_t>& nets, std::vector<int16_t>& netOfItem);

}  // namespace covdialog
