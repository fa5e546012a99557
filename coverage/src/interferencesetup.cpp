// The interference coverage dialog's reading and storing, without its window.
#include "coverage/interferencesetup.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <type_traits>

#include "core/globals.h"
#include "core/settings.h"
#include "core/text.h"
#include "coverage/engines.h"
#include "coverage/interference.h"
#include "coverage/polardialog.h"
#include "network/model.h"
#include "network/seams.h"
#include "platform/vbnum.h"

namespace {

// A time of at least 0 from a box; a text that is no number keeps the value.
void StoreTime(const std::string& text, float& target) {
  const auto n = vb::ParseLocaleNumber(text);
  if (!n) return;
  if (auto f = vb::ToSingle(std::max(0.0, *n))) target = *f;
}

}  // namespace

void ReadInterferenceSettings() {
  ReadSettingNumber("CovLow", "-107", gCovThresholdFrom);
  ReadSettingNumber("IntfUnit", "3", gIntfUnit);
  ReadSettingNumber("IntfSI", "10", gIntfSI);
  ReadSettingNumber("IntfAD", "0", gIntfAD);
  ReadSettingNumber("IntfColor", "255", gIntfColor);
  ReadSettingNumber("IntfADcol", "65535", gIntfADcol);
  ReadSettingNumber("IntfTO1", "0", gIntfTO1);
  ReadSettingNumber("IntfTO2", "0", gIntfTO2);
}

void SaveInterferenceSettings() {
  SaveSettingValue("CovLow", vb::CStrSingle(gCovThresholdFrom));
  SaveSettingValue("IntfUnit", std::to_string(gIntfUnit));
  SaveSettingValue("IntfColor", std::to_string(gIntfColor));
  SaveSettingValue("IntfSI", vb::CStrSingle(gIntfSI));
  SaveSettingValue("IntfAD", vb::CStrSingle(gIntfAD));
  SaveSettingValue("IntfADcol", std::to_string(gIntfADcol));
  SaveSettingValue("IntfTO1", vb::CStrSingle(gIntfTO1));
  SaveSettingValue("IntfTO2", vb::CStrSingle(gIntfTO2));
}

void RenumberInterferenceUnit(const std::vector<int16_t>& newIndex) {
  RenumberUnit(gIntfUnit, newIndex);
  // The dialog takes its interferer from the setting each time it opens, so
  // the stored number follows its station too. A stored text that is no
  // number stays as it is (the unit number 0 is never renumbered).
  int16_t stored = 0;
  ReadSettingNumber("IntfUnit", "3", stored);
  const int16_t before = stored;
  RenumberUnit(stored, newIndex);
  if (stored != before) SaveSettingValue("IntfUnit", std::to_string(stored));
}

std::vector<int16_t> InterferenceNets(int16_t wanted, int16_t second, int16_t mobile) {
  std::vector<int16_t> nets;
  if (second == mobile) return nets;
  // Each pair with the wanted unit is enabled, different and shares the net.
  const std::vector<int16_t> a = CommonNets(wanted, second), b = CommonNets(wanted, mobile);
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(nets));
  return nets;
}

std::string InterferenceNetsLabel(size_t count) {
  if (count == 0) return Translate("Geen gemeenschappelijk netwerk");
  return std::to_string(count) + Translate(" Gemeenschappelijk(e) netwerk(en)");
}

void StoreInterferenceChoice(const InterferenceChoice& c) {
  gStyle.thresholdMode = c.thresholdMode;
  if (const auto typed = vb::ParseLocaleNumber(c.lowText))
    gCovThresholdFrom = StoreThresholds(c.thresholdMode, *typed, *typed, false, 0).low;
  gStyle.colorArea = c.colours[0];
  gIntfColor = c.colours[1];
  gIntfADcol = c.colours[2];
  gCovUnitA = c.wanted;
  gCovUnitB = c.mobile;
  gIntfUnit = c.second;
  gCovNet = c.net;
  if (c.delay) {
    StoreTime(c.delayText, gIntfAD);
    StoreTime(c.start1Text, gIntfTO1);
    StoreTime(c.start2Text, gIntfTO2);
  } else {
    gIntfAD = 0;
  }
  SaveInterferenceSettings();
}
