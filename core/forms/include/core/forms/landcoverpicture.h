// The land-cover state picture: trees over brown ground, struck through in
// red when land cover is not in use. The main window shows it beside the
// map controls; dialogs that compute with land cover show it as their
// background when the setting LandCoverIcon is on.
#pragma once
#include <QImage>

namespace forms {
class Form;
}

// 16 x 16 pixels.
QImage LandCoverIcon(bool inUse);

// Gives the form the picture of the current state (gUseLandCover) as its
// background when gLandCoverIcon is on, placed clear of the form's controls
// (forms::FreeSpot); leaves it alone otherwise.
void ApplyLandCoverPicture(forms::Form& form);
