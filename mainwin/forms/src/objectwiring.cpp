/*
 * Wires the object editor into the main window: its menu command, plus seams telling picture
 * windows and the main window whether object editing is on, whether the editor is minimised, and
 * how to place a waypoint.
 */
#include "mainwin/forms/objectwiring.h"

#include "forms/form.h"
#include "imagery/forms/frmObject.h"
#include "mainwin/commands.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/seams.h"
#include "picture/forms/picwindows.h"

void WireObjectEditor() {
  mainwin::RegisterCommand("mnuObject", [] { ShowObjectEditor(gMainForm); });
  PictureFormsSeams p = CurrentPictureFormsSeams();
  p.objectEditing = [] { return gObjectEdit; };
  p.objectEditorMinimised = [] {
    // With no open form of that name, the editor counts as not minimised.
    const forms::Form* f = forms::FindForm("frmObject");
    return f != nullptr && f->WindowState() == forms::vbMinimized;
  };
  p.putWaypoint = [](frmPic&) { PutWaypoint(); };
  SetPictureFormsSeams(std::move(p));
  mainwin::MainWindowSeams m = mainwin::CurrentMainWindowSeams();
  m.objectEditing = [] { return gObjectEdit; };
  mainwin::SetMainWindowSeams(std::move(m));
}
