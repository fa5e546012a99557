// GLOBE import: sixteen 30" tiles (letters A..P, 4 rows of 50 degrees from the
// north, 4 columns of 90 degrees from 180 W), resampled bilinearly into gElevGrid.
#pragma once
#include <string>

// Letter of the tile in row i (0 = 50N..90N) and column j (0 = 180W..90W);
// j is taken Mod 4.
char GlobeTileLetter(int i, int j);
bool ImportGlobe(const std::string& folder);
void PlaceGlobeTile(const std::string& path, float x0, float y0, float xs, float ys);
