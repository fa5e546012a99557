// What the grid dialog opens with and passes on: the stored grid choice
// (GRDindex) split into style and spacings, and the choice put back together.
#pragma once
#include <cstdint>

namespace render {

// GRDindex: 0 to 5 a graticule spacing code, 6 the locator grid, 8 to 11
// the UTM spacing index plus 8.
inline constexpr int16_t kGridChoiceLocator = 6;
inline constexpr int16_t kGridChoiceUtmFirst = 8;
inline constexpr int16_t kGridChoiceUtmOther = 11;

struct GridDialogChoice {
  int style = 0;      // 0 latitude/longitude, 1 locator ("QRA"), 2 UTM
  int graticule = 0;  // the selected graticule spacing, 0 to 5
  int utm = 10;       // the selected UTM spacing option, 8 to 11
};

// The dialog's selection for a stored choice: above 5 the locator grid (6)
// or the UTM style with the option kept within 8 .. 11; 5 or less the
// graticule with the spacing kept at 0 or above. What is not chosen keeps
// the dialog's design selection ("10 graden", "10 km").
GridDialogChoice GridDialogChoiceOf(int16_t grdIndex);

}  // namespace render
