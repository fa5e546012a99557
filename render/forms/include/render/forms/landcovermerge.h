// The land-cover classes painted over a picture window with their legend.
#pragma once
#include <cstdint>

namespace forms {
class Form;
}

// Paints the land-cover class colours over the target's area as long task 10
// and merges them into its picture with the merge mode (0 copy, 1 add,
// 2 multiply, 3 bits) and gMergeFactor1/gMergeFactor2. When the target shows
// the current map at the grid's size and land cover is in use, the colours
// come from gLandCover (unless it holds only water and "no data"); otherwise
// from the land-cover files, one one-degree cell at a time. legend 0 draws
// no legend, 1 top left, 2 top right, 3 bottom right, 4 (or more) bottom
// left. The result goes where the user chooses (ChooseOutputPicture, named
// "Stoffering"). Nothing happens for a window that is not a picture window
// or shows a 3-D view. After the call the target is gPic. A stop or any
// failure leaves the picture as it was, without a legend or a question.
void MergeLandCover(int16_t mode, forms::Form* target, int16_t legend);
