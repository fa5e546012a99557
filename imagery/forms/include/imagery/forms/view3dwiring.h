// Start-up wiring of the 3-D views: the 3-D and stereo cursor on the picture
// windows, the picture properties dialog's "3D afbeelding" and "Stereo", the
// default view of every new network.
#pragma once

namespace forms {
class Form;
}

void WireView3D();

// The main window's picture properties of an active 3-D picture: the 3-D
// picture properties dialog for redrawing it, modal over the owner.
void Show3DPropertiesOfActivePicture(forms::Form* owner);
