// The object editor's part of the program.
#pragma once

// The main window's "Object editor" command (the editor modeless, owned by
// the main window), the picture windows' presses and Enter that add rows
// while adding is on, and the tool-window closing that asks whether adding
// is on.
void WireObjectEditor();
