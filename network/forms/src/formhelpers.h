// Small helpers the network windows share.
#pragma once
#include <vector>

#include "platform/passover.h"

namespace forms {
class Form;
}

namespace netforms {

// The open picture windows other than the world map, in the order they were
// loaded.
std::vector<forms::Form*> OpenPictureWindows();
// Whether the form is still loaded (a form may be unloaded by any handler
// while a modal dialog runs).
bool FormAlive(const forms::Form* form);

// Runs a step; a step that throws is passed over (the windows skip a failing
// statement and go on).
template <class F>
void Skip(F&& f) {
  try {
    f();
  } catch (...) {
    ksv::ReportPassedOver("network window");
  }
}

}  // namespace netforms
