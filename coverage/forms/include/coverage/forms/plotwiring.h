// The coverage engines drawing on the current picture window gPic.
#pragma once

#include "coverage/engines.h"

// The CoveragePlotSeams that reach gPic: its size and geo-reference, drawing
// on its Picture1 through the drawing layer, its signal raster, the output
// choice, the quiet save, the legend and the message box.
CoveragePlotSeams PictureWindowPlotSeams();
// Installs PictureWindowPlotSeams (start-up calls it once).
void InstallCoveragePlot();
