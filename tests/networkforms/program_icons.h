// Seams of the network windows whose unit icons are the program's own 89
// drawn icons (for the binaries that link the main window's pictures).
#pragma once
#include <QImage>

#include <vector>

#include "mainwin/forms/icons.h"
#include "network/forms/editorseams.h"

inline NetEditorSeams WithProgramIcons() {
  NetEditorSeams s;
  s.unitIcons = [] {
    std::vector<QImage> v;
    for (int k = 0; k < 89; ++k) v.push_back(mainwin::UnitIcon(k));
    return v;
  };
  return s;
}
