// The pictures of the main window, drawn at run time: the 64 toolbar buttons
// (16 x 16), the size grip, the program icon and the two land-cover
// indicators.
#pragma once
#include <QImage>

namespace mainwin {

QImage ToolbarIcon(int button);   // 0..63, 16 x 16
QImage SizeGripIcon();            // 16 x 16
QImage ProgramIcon(int size = 32);

}  // namespace mainwin

namespace mainwin {
// The built-in unit icons (ImgIcons 0..88): 16 x 16, except 7, 8 and 15..21
// which are 32 x 32.
QImage UnitIcon(int index);
}  // namespace mainwin
