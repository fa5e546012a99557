// Installs the map drawing where the other parts of the program call it:
// terrain's palette rebuild after every map, the network's and the task
// frame's clearing of the overlays, and start-up's signal colour file.
#pragma once

struct StartupSeams;

void InstallMapDrawing(StartupSeams& startup);
