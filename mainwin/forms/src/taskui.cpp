// The window side of the long-task frame: locking the menus, the toolbar
// and the picture boxes while a task runs, the progress bar of the status bar
// and the status line.
#include "skip.h"
#include <cmath>
#include <cstring>

#include "core/helpers.h"
#include "core/task.h"
#include "core/ui.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/seams.h"
#include "mainwin/statusbar.h"
#include "terrain/grid.h"
#include "network/model.h"

using namespace mainwin;

using mainwin::Skip;

namespace {

// Returns the first control matching both name and index; the default -1 matches only a control
// whose Index() is -1.
forms::Control* FindControl(forms::Form& f, const std::string& name, int index = -1) {
  for (forms::Control* c : f.Controls())
    if (c->Name() == name && c->Index() == index) return c;
  return nullptr;
}

// Each open radio link window and picture window (every window but the
// main window).
void ForOtherWindows(frmMain& main, bool busy) {
  for (forms::Form* f : forms::Forms()) {
    if (!f || f == &main) continue;
    // Each window is handled in its own Skip, so a failure on one window does not stop the others.
    Skip([&] {
      if (f->Name() == "frmLink") {
        // Link-window menu items 1 to 3 follow the busy state inversely, and item 4 is visible
        // only while busy.
        for (int i = 1; i <= 3; ++i)
          if (forms::Control* m = FindControl(*f, "menu", i)) m->SetEnabled(!busy);
        if (forms::Control* m = FindControl(*f, "menu", 4)) m->SetVisible(busy);
      } else if (f->Name() == "frmPic") {
        if (forms::Control* p = FindControl(*f, "Picture1")) {
          p->SetEnabled(!busy);
          // Focus goes back to Picture1 only when unlocking, and only in the picture window that
          // is the main window's active form.
          if (!busy && main.ActiveForm() == f) p->SetFocus();
        }
      }
    });
  }
}

void Lock(frmMain& m) {
  ForOtherWindows(m, true);
  for (auto& [i, item] : m.menu) Skip([&] { item->SetEnabled(false); });
  // mnuStop is enabled after the loop has disabled every menu item, so it stays usable while the
  // interface is locked.
  Skip([&] { m.mnuStop.SetEnabled(true); });
  forms::DoEvents();
  // The loop stops below UBound, because the last image is handled separately. DoEvents after each
  // hide lets pending events run between steps.
  for (int k = m.Image1.LBound(); k < m.Image1.UBound(); ++k) {
    Skip([&] { m.Image1[k].SetVisible(false); });
    forms::DoEvents();
  }
  Skip([&] { m.Label4.SetVisible(false); });
  // The last image of Image1 is shown only while locked; Unlock hides it again.
  Skip([&] { m.Image1[m.Image1.UBound()].SetVisible(true); });
  // Line2(0..3) is hidden both when locking and when unlocking.
  for (int i = 0; i < 4; ++i) Skip([&] { m.Line2[i].SetVisible(false); });
}

void Unlock(frmMain& m) {
  ForOtherWindows(m, false);
  for (auto& [i, item] : m.menu) Skip([&] { item->SetEnabled(true); });
  Skip([&] { m.mnuStop.SetEnabled(false); });
  for (int k = m.Image1.LBound(); k < m.Image1.UBound(); ++k)
    Skip([&] {
      // Only buttons whose slot in gToolbarShown is set become visible again.
      if (gToolbarShown[k]) m.Image1[k].SetVisible(true);
    });
  // Label4 follows the land-cover slot of gToolbarShown.
  Skip([&] { m.Label4.SetVisible(gToolbarShown[kLandCoverSlot]); });
  Skip([&] { m.Image1[m.Image1.UBound()].SetVisible(false); });
  for (int i = 0; i < 4; ++i) Skip([&] { m.Line2[i].SetVisible(false); });
}
}  // namespace

void InstallMainWindowUi(frmMain& f) {
  frmMain* m = &f;
  // The installed seams are copied and only the window's members are replaced, so members
  // installed by other subsystems are kept.
  TaskSeams ui = CurrentTaskSeams();
  // The main-window seams are read at call time, so a clearMapOverlays installed later is still
  // used; an empty one does nothing.
  ui.clearOverlays = [] {
    if (const auto& clear = CurrentMainWindowSeams().clearMapOverlays) clear();
  };
  // The lambdas hold the window's address, so they stay valid only while f exists.
  ui.lockInterface = [m] { Lock(*m); };
  ui.unlockInterface = [m] { Unlock(*m); };
  ui.progressVisible = [m] { return m->Picture2.Visible(); };
  ui.showProgress = [m](int p) {
    // Shape1(1) is the frame and Shape1(0) the bar. The bar is resized only when its rounded width
    // differs, and never below 1: a computed width of 0 becomes 1.
    const int frame = static_cast<int>(std::lround(m->Shape1[1].Width()));
    const int w = ProgressBarWidth(frame, p);
    if (static_cast<int>(std::lround(m->Shape1[0].Width())) != w) m->Shape1[0].SetWidth(std::max(1, w));
    // After hideProgress, the next update shows both shapes again.
    if (!m->Shape1[1].Visible()) {
      m->Shape1[1].SetVisible(true);
      m->Shape1[0].SetVisible(true);
    }
    const std::string label = std::to_string(p) + "%";
    // The caption, for example "42%", is written only when it changes.
    if (m->Label1.Caption() != label) m->Label1.SetCaption(label);
  };
  ui.hideProgress = [m] {
    m->Shape1[0].SetVisible(false);
    m->Shape1[1].SetVisible(false);
  };
  ui.showProgressLabel = [m](const std::string& label) { m->Label1.SetCaption(label); };
  ui.layoutMainWindow = [m] { m->MDIForm_Resize(); };
  ui.unitsUpperBound = [] { return gUnits.UBound(); };
  SetTaskSeams(std::move(ui));
  // The grid sizes progress is scaled by are the terrain's.
  InstallGridTaskSizes();
  UiSeams shown = CurrentUiSeams();
  shown.status = [m](const std::string& text) { m->Label2.SetCaption(text); };
  SetUiSeams(std::move(shown));
  EventLoopSeams events = CurrentEventLoopSeams();
  events.doEvents = [] { forms::DoEvents(); };
  SetEventLoopSeams(std::move(events));
}
