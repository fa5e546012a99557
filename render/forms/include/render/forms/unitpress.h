// Presses on the units of a picture window: the information text of a unit,
// selecting and deselecting units, picking the two units of the radio link
// window, moving a unit to the map cursor, and the station editor.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class frmPic;

// The only selected unit (selection bit set), 0 when none or more than one;
// written by every Shift press on a unit.
extern int16_t gSoleSelectedUnit;

// What the unit presses reach outside the picture windows. Empty members
// take the default written beside them.
struct UnitPressSeams {
  // The radio link window on units a and b (its first unit chooser at list
  // position a - 1, its second at b - 1), not modal, owned by the main
  // window (default: nothing).
  std::function<void(int16_t a, int16_t b)> showLink;
  // Closes the elevation grid window and the radio link window when they are
  // open (default: nothing).
  std::function<void()> closeToolWindows;
  // The station editor for gCurUnit, modal (default: nothing).
  std::function<void()> showStationEditor;
  // The APRS information of a station, by its name trimmed and in lower case;
  // nothing when no station matches or nothing was received (default).
  std::function<std::optional<std::string>(const std::string& name)> aprsText;
  // Moves gCurUnit to the position with its ground elevation (default:
  // SetUnitPosition).
  std::function<void(float lon, float lat)> setUnitPosition;
  // An information label was shown now (default: nothing).
  std::function<void()> infoLabelShown;
};
UnitPressSeams SetUnitPressSeams(UnitPressSeams seams);
const UnitPressSeams& CurrentUnitPressSeams();

// The text of unit k's information label: with APRS input on, the name, a
// line break and the station's information ("Nog niet ontvangen" when none);
// otherwise the unit's description. Shown as it stands ("&" included).
std::string UnitInfoText(int16_t k);

// A press on unit k's name label (Button 1 left, 2 right, 4 middle; Shift
// bits 1 Shift, 2 Ctrl, 4 Alt; X and Y from the label's top-left corner in
// the picture's scale):
//  - Ctrl alone: left sets the link's first unit, right its second; every
//    second Ctrl press opens the link window once both differ;
//  - Shift alone: toggles the unit's selection (status line, bold label) and
//    sets gSoleSelectedUnit;
//  - any other right press: moves the unit to the map cursor after asking,
//    not when its position is locked;
//  - otherwise: the unit's information label, on the side of the picture
//    away from the unit; with Alt also a press on the picture there.
void UnitLabelMouseDown(frmPic& window, int16_t k, int Button, int Shift, double X, double Y);
// A double click on unit k's label after a plain left press: the station
// editor for it.
void UnitLabelDblClick(frmPic& window, int16_t k);
