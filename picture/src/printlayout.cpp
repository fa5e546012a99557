/*
 * Lays out a printed picture and its on-screen preview from the picture's width-to-height
 * proportion. The page layout switches to landscape when the picture would be too wide for
 * portrait. It then fits the picture to the page's height, or to its width when that is narrower,
 * and leaves the space below for the caption.
 */
#include "picture/printlayout.h"

#include <algorithm>
#include <cmath>

#include "platform/vbnum.h"

namespace picture {

std::string PrintCaption(bool useLine1, const std::string& line1, bool useLine2, const std::string& line2) {
  std::string text = useLine1 ? line1 : "";
  // With only the second line chosen, the caption starts with an empty line.
  if (useLine2) text += "\r\n" + line2;
  return text;
}

PrintLayout LayoutPrintPage(double proportion, double portraitWidth, double portraitHeight,
                            double landscapeWidth, double landscapeHeight, double textHeight) {
  PrintLayout l;
  double pw = portraitWidth, ph = portraitHeight;
  const double room = ph - textHeight;
  // Example: portrait 19 × 27 with text 2 leaves room 25, for a ratio of 0.76. A proportion of 1.5
  // exceeds that, so the landscape page is used.
  if (room <= 0 || proportion > pw / room) {
    l.orientation = 2;
    pw = landscapeWidth;
    ph = landscapeHeight;
  }
  l.height = std::max(0.0, ph - textHeight);
  l.width = l.height * proportion;
  // The height fills the page first. When the resulting width overflows, the width is fitted
  // instead and the height follows from it.
  if (pw < l.width && proportion > 0) {
    l.width = pw;
    l.height = l.width / proportion;
  }
  l.captionTop = std::min(l.height, ph - textHeight);
  return l;
}

PreviewBox LayoutPrintPreview(double proportion, int listLeft, int listWidth, int listBottom, int checkTop,
                              int designedHeight) {
  PreviewBox b;
  // A non-positive or NaN proportion is treated as square.
  if (!(proportion > 0)) proportion = 1;
  // The 2 added to each side is the box's border. The inner area keeps the proportion and is
  // limited to the list's width.
  b.width = static_cast<int>(std::min<double>(listWidth, (designedHeight - 2) * proportion + 2));
  b.height = static_cast<int>(vb::RoundHalfEven((b.width - 2) / proportion)) + 2;
  // Centred horizontally on the list and vertically between the list's bottom and the check box.
  b.left = listLeft + (listWidth - b.width) / 2;
  b.top = listBottom + (checkTop - listBottom - b.height) / 2;
  return b;
}

}  // namespace picture
