/*
 * Shows a modeless monitor with one list row per multicast channel. Form_Load restores the saved
 * placement or picks a default opening place, then sizes channels_ by the unit table and fills the
 * list. Only after that does it set monitorReady_, so MonitorChange calls that arrive earlier are
 * dropped. Closing saves the placement under the same four keys and clears gMonitorOpen, so that
 * ShowMonitor can open the window again.
 */
#include "live/forms/frmDebug.h"

#include <algorithm>
#include <string>

#include "core/forms/windowplace.h"
#include "core/forms/wintext.h"
#include "core/settings.h"
#include "network/model.h"
#include "platform/vbnum.h"

bool gMonitorOpen = false;

namespace {
const char* const kPlacementKeys[4] = {"DebugLeft", "DebugTop", "DebugWidth", "DebugHeight"};
}  // namespace

frmDebug::frmDebug() : Form("frmDebug") {
  SetCaption("Multicast kanaalsmonitor");
  Move(0, 0, 9000, 4200);
  List1.Move(100, 50, 8500, 3600);
}

void frmDebug::Form_Load() {
  TranslateForm(*this);
  double v[4];
  for (int i = 0; i < 4; ++i) v[i] = vb::Val(GetSettingValue(kPlacementKeys[i], "0"));
  const double sw = forms::Screen::Width(), sh = forms::Screen::Height();
  if (live::MonitorPlacementUsable(v[0], v[1], v[2], v[3], sw, sh)) {
    Move(v[0], v[1], v[2], v[3]);
  } else {
    // Over the maps, clear of the main window's menu bar and toolbar.
    PlaceAtFirstOpening(*this);
  }
  channels_.emplace(gUnits.UBound());
  List1.Clear();
  for (const std::string& line : channels_->Lines()) AddListItem(List1, line);
  monitorReady_ = true;
}

void frmDebug::change(int channel, const std::string& text) {
  // Changes are ignored before loading finishes and for channels beyond the list rows.
  if (!monitorReady_ || !channels_ || channel >= List1.ListCount()) return;
  // The row is rewritten only when channels_ reports that its line changed.
  if (!channels_->Change(channel, text)) return;
  SetListItem(List1, channel, channels_->Lines()[static_cast<size_t>(channel)]);
}

void frmDebug::Form_Resize() {
  // The list is kept 200 narrower and 100 shorter than the client area, never below zero.
  List1.Move(List1.Left(), List1.Top(), std::max(0.0, ScaleWidth() - 200), std::max(0.0, ScaleHeight() - 100));
}

void frmDebug::Form_QueryUnload(int& Cancel, int UnloadMode) {
  gMonitorOpen = false;
  const double v[4] = {Left(), Top(), Width(), Height()};
  for (int i = 0; i < 4; ++i) SaveSettingValue(kPlacementKeys[i], std::to_string(vb::CLng(v[i])));
}

void ShowMonitor(forms::Form* owner) {
  if (gMonitorOpen) return;
  forms::Default<frmDebug>().Show(forms::vbModeless, owner);
  gMonitorOpen = true;
}

void MonitorChange(int channel, const std::string& text) {
  if (auto* f = dynamic_cast<frmDebug*>(forms::FindForm("frmDebug"))) f->change(channel, text);
}
