// The geographic coordinates of a picture's four corners written into its
// corners: per corner a block of four lines (latitude and longitude in
// degrees, minutes and seconds, then both in decimal degrees) on two pale
// bands, right-aligned in the right-hand corners.
#pragma once
#include <array>
#include <string>

namespace picture {
class PictureTarget;
}

namespace render {

// The four lines of one corner: the two DMS texts, then the absolute
// latitude "00.00000" with the degree sign and the hemisphere letter, and
// the absolute longitude brought into -180..180, "000.00000" with its
// hemisphere letter.
std::array<std::string, 4> CornerLabelLines(float lon, float lat);

// Draws the four blocks on the picture (not committed). False, with nothing
// drawn, for a picture without a geo-reference (type 1 or 2).
bool DrawCornerLabels(picture::PictureTarget& pic);

// The subject of the keep question after the blocks are drawn.
inline constexpr const char* kCornerLabelsNoun = "Hoekcoördinaten";

}  // namespace render
