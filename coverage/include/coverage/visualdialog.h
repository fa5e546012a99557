// What the visual coverage dialog reads and stores, apart from its window:
// the observer list position of gCurUnit and the store of "Tekenen" into
// gCurUnit, gStyle and the visual inputs (coverage/visual.h). The form reads
// its controls into a VisualDialogChoice.
#pragma once
#include <cstdint>
#include <string>

// The observer list position (0-based) that gCurUnit selects: the unit's,
// or the map cursor after the units, in which case gCurUnit becomes the
// number of units + 1.
int VisualObserverIndex();

// The dialog's controls as "Tekenen" reads them.
struct VisualDialogChoice {
  int observerIndex = 0;  // list position; the number of units is the map cursor
  std::string sensorText, targetText;
  std::string aztMinText, aztMaxText, aztIncText, dMinText, dMaxText;
  std::string minAngleText, maxAngleText;
  bool contour = false, contourBold = false;
  bool fill = false, solid = false;
  int32_t contourColor = 0, fillColor = 0;
};

// Stores the choice: a text that is no number leaves its value as it was,
// the rest is clamped (heights to [0.5, 99999] m, the ranges as the polar
// dialog stores them, the elevation band to [-89, 89] degrees with its
// maximum not below its minimum). The other bits of "Area" are kept.
void StoreVisualChoice(const VisualDialogChoice& c);
