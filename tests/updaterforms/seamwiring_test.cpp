// The updater's seams after its own start: every member of every seam set
// that the updater's code calls is installed by its wiring, or has the real
// step behind it when empty. The updater starts as ksUpdatened_ starts it
// (InstallUpdaterProgram, then the wizard), with no test seams.
#include <QApplication>
#include <gtest/gtest.h>

#include "common/seam_listing.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "core/unzip.h"
#include "forms/form.h"
#include "forms/msgbox.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "updater/update.h"
#include "updaterforms/Form1.h"

namespace {

// The set a setter has installed (put back at once).
template <class Seams>
Seams Installed(Seams (*set)(Seams)) {
  Seams now = set(Seams{});
  set(now);
  return now;
}

}  // namespace

TEST(UpdaterProgramSeams, EveryMemberTheUpdaterCallsIsInstalledOrHasItsRealStep) {
  static int argc = 1;
  static char name[] = "ksUpdatened_";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  InstallUpdaterProgram();
  Form1& wizard = StartUpdaterWizard(updater::WizardInputsFromGlobals("NED"));
  forms::DoEvents();
  {
    // Message boxes in windows; the status texts of the transfers go into
    // the wizard's label while they run (the updater has no status line).
    const auto s = Installed(SetUiSeams);
    seamlisting::Expect("UiSeams", sizeof s, {
        KSV_SEAM(s, msgBox, Program),
        KSV_SEAM(s, status, RealStep),
    });
  }
  {
    const auto s = Installed(forms::SetMessageBoxSeams);
    seamlisting::Expect("MessageBoxSeams", sizeof s, {
        KSV_SEAM(s, answer, RealStep),  // the box is shown
    });
  }
  {
    const auto s = Installed(SetEventLoopSeams);
    seamlisting::Expect("EventLoopSeams", sizeof s, {
        KSV_SEAM(s, doEvents, Program),
        KSV_SEAM(s, timer, RealStep),
        KSV_SEAM(s, sleep, RealStep),
    });
  }
  {
    const auto s = Installed(SetUnzipSeams);
    seamlisting::Expect("UnzipSeams", sizeof s, {
        KSV_SEAM(s, askPassword, Program),
    });
  }
  {
    const auto s = Installed(proc::SetProcessSeams);
    seamlisting::Expect("ProcessSeams", sizeof s, {
        KSV_SEAM(s, start, RealStep),
        KSV_SEAM(s, openDocument, RealStep),
        KSV_SEAM(s, runAndWait, RealStep),
        KSV_SEAM(s, post, Program),
    });
  }
  {
    // The download task of a transfer: the updater has no main window to
    // lock or lay out, no pictures and no progress bar (its transfers show
    // their bytes in the wizard's message); they are never grid, unit or
    // stereo tasks.
    const auto s = Installed(SetTaskSeams);
    seamlisting::Expect("TaskSeams", sizeof s, {
        KSV_SEAM(s, clearOverlays, NoTarget),
        KSV_SEAM(s, lockInterface, NoTarget),
        KSV_SEAM(s, unlockInterface, NoTarget),
        KSV_SEAM(s, progressVisible, NoTarget),
        KSV_SEAM(s, showProgress, NoTarget),
        KSV_SEAM(s, hideProgress, NoTarget),
        KSV_SEAM(s, showProgressLabel, NoTarget),
        KSV_SEAM(s, refreshPicture, NotCalled),
        KSV_SEAM(s, closeDownload, Program),
        KSV_SEAM(s, layoutMainWindow, NoTarget),
        KSV_SEAM(s, gridColumns, NotCalled),
        KSV_SEAM(s, gridRows, NotCalled),
        KSV_SEAM(s, unitsUpperBound, NotCalled),
    });
  }
  {
    const auto s = Installed(textlayer::SetTextLayerSeams);
    seamlisting::Expect("TextLayerSeams", sizeof s, {
        KSV_SEAM(s, endProgram, RealStep),  // the process exits
    });
  }
  {
    const auto s = Installed(ksv::SetMemorySeams);
    seamlisting::Expect("MemorySeams", sizeof s, {
        KSV_SEAM(s, mayAllocate, RealStep),
    });
  }
  {
    // The install's file steps: only tests make them fail.
    const auto s = Installed(updater::SetInstallSeams);
    seamlisting::Expect("InstallSeams", sizeof s, {
        KSV_SEAM(s, makeFolder, RealStep),  // mkdtemp
        KSV_SEAM(s, moveFile, RealStep),    // rename
        KSV_SEAM(s, ownerOf, RealStep),     // the owner lstat names
    });
  }
  {
    // The version check of the main program, never the updater's.
    const auto s = Installed(updater::SetUpdateCheckSeams);
    seamlisting::Expect("UpdateCheckSeams", sizeof s, {
        KSV_SEAM(s, closeMainWindow, NotCalled),
        KSV_SEAM(s, endProgram, NotCalled),
    });
  }
  wizard.Unload();
  forms::DoEvents();
}
