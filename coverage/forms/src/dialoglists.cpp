/*
 * Fills a net list by name, records each item's net number, and reports which item holds the
 * current coverage net.
 */
#include "dialoglists.h"

#include "coverage/engines.h"  // gCovNet

namespace covdialog {

int AddNets(forms::ComboBox& list, const std::vector<int16_t>& nets, std::vector<int16_t>& netOfItem) {
  int chosen = 0, item = 0;
  for (const int16_t net : nets) {
    list.AddItem(gNets(net).name);
    netOfItem[static_cast<size_t>(item)] = net;
    if (net == gCovNet) chosen = item;
    ++item;
  }
  return chosen;
}

}  // namespace covdialog
