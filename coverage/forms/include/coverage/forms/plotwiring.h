// The coverage engines drawing on the current picture window gPic.
#pragma once

#include "coverage/engines.h"

// The CoveragePlotSeams of the picture windows: gPic as the current target
// (a picture window is a picture::PictureTarget), the overlays, the grey
// redraw with a window's own parameters, the PNG overlay copy, and the
// dialogs, message box and status line.
CoveragePlotSeams PictureWindowPlotSeams();
// Installs PictureWindowPlotSeams (start-up calls it once).
void InstallCoveragePlot();
