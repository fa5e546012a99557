// Internal helpers shared by the layer's sources.
#pragma once
#include <QColor>
#include <cstdint>

class QKeyEvent;

namespace forms {
// An RGB Long (system colours resolved) as a QColor.
QColor ToQColor(int32_t colour);
// Qt mouse buttons as the toolkit's Button values (1 left, 2 right, 4 middle).
int MouseButtonOf(int qtButton);
int MouseButtonsOf(int qtButtons);
// The character code a key press gives to KeyPress (0: none).
int KeyAsciiOf(const QKeyEvent* e);
}  // namespace forms
