/*
 * Routes the terrain, network and startup layers' callbacks for palette building, overlay clearing
 * and colour-file loading into the map-drawing code.
 */
#include "render/forms/wiring.h"

#include "core/startup.h"
#include "network/seams.h"
#include "render/colorfile.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "terrain/seams.h"

void InstallMapDrawing(StartupSeams& startup) {
  // Each seam set is copied, changed and set back whole, so its other callbacks stay as they were.
  TerrainSeams terrain = CurrentTerrainSeams();
  terrain.buildElevationPalette = [] { render::BuildElevationPalette(); };
  SetTerrainSeams(std::move(terrain));
  NetworkSeams network = CurrentNetworkSeams();
  network.clearMapOverlays = [] { ClearMapOverlays(); };
  SetNetworkSeams(std::move(network));
  startup.loadColorFile = [](const std::string& path, int16_t mode) { render::LoadColorFile(path, mode); };
}
