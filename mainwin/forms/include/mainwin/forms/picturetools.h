// The main window's picture and tool commands whose windows exist: the
// picture properties dialog behind "Nieuwe afbeelding" and "Eigenschappen
// afbeelding", the internet preferences (also from the map build's SRTM
// folder warning), redrawing the last legend, and the highest and lowest
// point of the map on the active picture.
#pragma once

// Installs them once at start-up (part of WireSubsystems).
void WirePictureTools();
