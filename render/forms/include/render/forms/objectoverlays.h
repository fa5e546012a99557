// The map objects on picture windows: the object files of a pattern and the
// label files (the cities list among them) drawn on a window, the object
// text file imported into one, and the main window's object commands. Lines
// of these files that were passed over are named on the status line, once
// per file, when the drawing ends.
#pragma once
#include <cstdint>
#include <string>

class frmPic;

inline constexpr const char* kNoObjectFileText = "Geen objectbestand gevonden";
namespace forms {
class Form;
}

// DrawObjects on a picture window (render/objects.h) with the object
// library of the settings; mode 1 filled, 0 lines. Returns the files drawn.
// shownAs, when given, is the file the passed-over lines are said of: the
// one a drawn copy stands for (the object editor draws a copy of its rows).
int32_t DrawObjectFiles(frmPic& window, const std::string& pattern, int16_t mode, bool showPositions,
                        const std::string& shownAs = {});
// A label file on a picture window; "cities..." lies in the program folder.
// False when the file is not there.
bool DrawCitiesFile(frmPic& window, const std::string& path);
// The object text file on the window: it becomes gPic, the drawing runs as
// long task 1 and the user decides whether the result stays ("objects").
void ImportObjectFile(frmPic& window, const std::string& path);

// The object menu on the active window (index 1 polygons, 2 lines, 3 label
// files, 4 the cities list, 5 all of them): only a 2-D picture that is not
// the world map; runs as long task 1 and offers the result ("Objecten").
// When no file was there to draw it asks nothing and says kNoObjectFileText.
void DrawObjectMenu(forms::Form* active, int index);
// The import command: asks for an object text file and imports it into the
// active picture window.
void ImportObjectMenu(forms::Form* active);

// The passed-over lines noted since the last call, shown on the status line
// (one text, the files in the order met) and forgotten. Nothing when none.
void ShowObjectNotices();
// Forgets the noted lines without showing them.
void ClearObjectNotices();

// Fills the map drawing's object and cities seams with the above.
void InstallObjectOverlays();
