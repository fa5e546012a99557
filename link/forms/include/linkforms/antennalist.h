// The antenna pattern choice of the dialogs that pick a pattern file.
#pragma once
#include "forms/controls.h"

// Empties the list and adds "omni.ant", then the other pattern files (*.ant)
// of the antenna folder, sorted without regard to letter case.
void FillAntennaList(forms::ListControl& list);
