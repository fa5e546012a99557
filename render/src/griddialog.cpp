/*
 * Turns a grid dialog index into a choice: 5 and below pick a graticule (negatives give 0), the
 * locator index gives style 1, and any other index gives style 2 with a clamped UTM index.
 */
#include "render/griddialog.h"

#include <algorithm>

namespace render {

GridDialogChoice GridDialogChoiceOf(int16_t grdIndex) {
  GridDialogChoice c;
  if (grdIndex > 5) {
    if (grdIndex == kGridChoiceLocator) {
      c.style = 1;
    } else {
      c.style = 2;
      c.utm = std::clamp<int>(grdIndex, kGridChoiceUtmFirst, kGridChoiceUtmOther);
    }
  } else {
    c.graticule = std::max<int>(0, grdIndex);
  }
  return c;
}

}  // namespace render
