// Handling that several coverage dialogs share: the bold button of the
// contour line, the "Selektie" mode of the picture's selection rectangle and
// a unit's own antenna, azimuth and elevation angle.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "forms/control.h"
#include "forms/controls.h"

namespace covdialog {

// Where the contour line and area rows of a display frame lie: the
// contour's check box (Check1[1]) with its "B" button (Command4) and "Kleur"
// (Command2[1]), the area's check box (Check1[2]) with "Kleur"
// (Command2[2]), and "Solide" (Check1[3]) below them.
struct StyleRowsLayout {
  const char* contourCaption;
  const char* areaCaption;
  double contourWidth;  // the contour's check box
  double boldLeft;      // the "B" button
  double colourLeft;    // both "Kleur" buttons
  double areaWidth;     // the area's check box
  double solidWidth;    // "Solide"
};
template <typename Dialog>
void LayOutStyleRows(Dialog& f, const StyleRowsLayout& l) {
  f.Check1[1].SetCaption(l.contourCaption);
  f.Check1[1].Move(120, 270, l.contourWidth, 285);
  f.Command4.SetCaption("B");
  f.Command4.Move(l.boldLeft, 255, 300, 315);
  forms::Font bold = f.Command4.GetFont();
  bold.Bold = true;
  f.Command4.SetFont(bold);
  f.Command2[1].SetCaption("Kleur");
  f.Command2[1].Move(l.colourLeft, 255, 735, 315);
  f.Check1[2].SetCaption(l.areaCaption);
  f.Check1[2].Move(120, 630, l.areaWidth, 285);
  f.Command2[2].SetCaption("Kleur");
  f.Command2[2].Move(l.colourLeft, 615, 735, 315);
  f.Check1[3].SetCaption("Solide");
  f.Check1[3].Move(120, 990, l.solidWidth, 285);
}

// The "B" button beside the contour line: the line's check box turns bold
// or back, and the button shows the weight the next click gives.
void ToggleContourBold(forms::CommandButton& button, forms::CheckBox& contour);

// Offers "Selektie" (item 1 of `mode`) and chooses it when the current
// picture shows a selection rectangle; without one the plot covers the
// whole picture (gCovSelectionOnly 0). `dialog` names the dialog in the
// report of a failure passed over. True when the selection is offered.
bool OfferSelection(forms::ControlArray<forms::OptionButton>& mode, const char* dialog);

// The mode chosen: item 1 ("Selektie") works inside the selection only.
void ChooseSelectionOnly(int index);

// The antenna file chosen for a unit (1-based; 0 or outside the table: only
// the controls change); the angle controls show only for an aimed antenna
// (anything but "omni.ant").
void ChooseUnitAntenna(int16_t unit, const std::string& file, std::initializer_list<forms::Control*> angleControls);

// The box's azimuth (0..359.999) or elevation angle (-90..90), red outside
// its range, stored as the unit's own (a unit outside the table: the box
// only).
void StoreUnitAzimuth(forms::TextBox& box, int16_t unit);
void StoreUnitTilt(forms::TextBox& box, int16_t unit);

}  // namespace covdialog
