// Printing a picture on one page: the caption lines under it, the page's
// orientation and the picture's size (as large as the printable area allows
// with its proportions kept, in the upper-left corner, the caption directly
// under it), and the print dialog's preview box.
#pragma once
#include <string>

namespace picture {

// Line 1 when ticked, then, when line 2 is ticked, a line break and line 2
// (so line 2 alone starts with an empty line).
std::string PrintCaption(bool useLine1, const std::string& line1, bool useLine2, const std::string& line2);

struct PrintLayout {
  int orientation = 1;  // 1 portrait, 2 landscape
  double width = 0;     // the picture, in the printer's scale units
  double height = 0;
  double captionTop = 0;  // where the caption starts
};

// proportion: picture width / height. The printable sizes are those of the
// portrait and the landscape page; textHeight that of the caption (0 without
// one). Landscape when the picture is wider than the portrait page's room
// above the caption allows.
PrintLayout LayoutPrintPage(double proportion, double portraitWidth, double portraitHeight,
                            double landscapeWidth, double landscapeHeight, double textHeight);

struct PreviewBox {
  int left = 0, top = 0, width = 0, height = 0;
};
// The preview under the printer list: as wide as the list at most, as high
// as designed at most, with the picture's proportion (a border of one pixel
// on each side), centred under the list and between it and the first check
// box.
PreviewBox LayoutPrintPreview(double proportion, int listLeft, int listWidth, int listBottom, int checkTop,
                              int designedHeight);

}  // namespace picture
