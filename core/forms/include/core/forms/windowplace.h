// Puts a window at its first place (windowplace::FirstPosition): a window
// whose design places it at the screen's top-left would cover the menu bar
// and toolbar of a maximised main window.
#pragma once

namespace forms {
class Form;
}

// Moves the form to its first place inside the shown main window's child
// area (its size kept). Without a shown main window it stays where it is.
void PlaceAtFirstOpening(forms::Form& form);
