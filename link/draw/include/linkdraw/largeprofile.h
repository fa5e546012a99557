// The profile of a link as a picture of its own: the profile drawing over the
// whole picture, the two unit names at the top corners, the profile cursor as
// a dotted blue line and a copy of the cursor read-out box centred at the top.
#pragma once
#include <QImage>
#include <cstdint>
#include <optional>
#include <string>

#include "draw/imagecanvas.h"
#include "link/linkprofile.h"

// The background of the large profile picture.
inline constexpr int32_t kLargeProfileBackColour = forms::RGB(160, 190, 205);
// The colour of its cursor line.
inline constexpr int32_t kLargeProfileCursorColour = forms::RGB(0, 0, 255);

// What goes on the picture besides the profile.
struct LargeProfileMarks {
  std::string nameA, nameB;           // printed as they are, A at the left, B at the right
  std::optional<double> cursorPoint;  // the profile point of the cursor; none: no cursor line
  QImage readOut;                     // the read-out box, copied at its own size; null: none
};

// Clears the picture to the background, draws the profile of the link between
// the units in the net (DrawLinkProfile) and puts the marks on it. The picture
// is left scaled in pixels. Returns what the profile drawing returned.
LinkProfileResult DrawLargeLinkProfile(forms::ImageCanvas& picture, int16_t unitA, int16_t unitB, int16_t net,
                                       const LargeProfileMarks& marks);

// Whether a profile cursor at the point counts as placed on a profile of n
// intervals: not within one point of the receiver's end, where the profile
// view leaves it.
bool LargeProfileCursorPlaced(double point, double n);
