// The main window's picture and tool commands whose windows exist: the
// picture properties dialog behind "Nieuwe afbeelding" and "Eigenschappen
// afbeelding", the internet preferences (also from the map build's SRTM
// folder warning) and redrawing the last legend. The highest and lowest
// point of the map on the active picture are in shapecmds.h.
#pragma once

// Installs them once at start-up (part of WireSubsystems).
void WirePictureTools();
