#include "mainwin/forms/picturetools.h"

#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/seams.h"
#include "render/forms/frmPicPro.h"

void WirePictureTools() {
  mainwin::MainWindowSeams s = mainwin::CurrentMainWindowSeams();
  s.showPictureProperties = [] { ShowPictureProperties(gMainForm); };
  mainwin::SetMainWindowSeams(std::move(s));
}
