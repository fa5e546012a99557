// Internal helpers shared by the layer's sources.
#pragma once
#include <QColor>
#include <cstdint>

namespace forms {
// An RGB Long (system colours resolved) as a QColor.
QColor ToQColor(int32_t colour);
}  // namespace forms
