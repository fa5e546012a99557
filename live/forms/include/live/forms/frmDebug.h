// The multicast channel monitor "Multicast kanaalsmonitor": for every unit
// index the last position line received over the sharing socket and how
// many arrived. Modeless; at most one is open.
#pragma once
#include <optional>
#include <string>

#include "forms/forms.h"
#include "live/monitor.h"

// The monitor is open: received lines go to it instead of the status line.
extern bool gMonitorOpen;

class frmDebug : public forms::Form {
 public:
  frmDebug();

  forms::ListBox List1{*this, "List1"};

  void Form_Load() override;
  void Form_Resize() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  // Counts one line for the channel and shows it.
  void change(int channel, const std::string& text);

 private:
  std::optional<live::MonitorChannels> channels_;
  bool monitorReady_ = false;
};

// Shows the monitor modeless, owned by owner, when none is open.
void ShowMonitor(forms::Form* owner);
// The open monitor's change, for the sharing input; nothing when none is open.
void MonitorChange(int channel, const std::string& text);
