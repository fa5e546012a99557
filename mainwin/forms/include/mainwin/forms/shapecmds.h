// The main window's commands that make new pictures from the active one
// (turn and stretch, fit to the window, reprojection, ortho adjustment),
// write the corner coordinates into a picture, fit the map to a picture or
// to the units, find the highest and lowest point, show a picture full
// screen and print it.
#pragma once

namespace render {
struct MapProposal;
}

// Registers the commands in the command table.
void InstallPictureShapeCommands();

// The map properties dialog, modal, with a proposed map's centre, size in
// km and (when given) size in pixels.
void ShowMapProposal(const render::MapProposal& proposal);
