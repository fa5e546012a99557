// The module-level operations on picture windows: opening and saving them,
// the current picture gPic, the layout, the choice of where a drawn result
// goes, the cursor read-out and the navigation between picture windows.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "core/forms/pictures.h"

class frmPic;
namespace forms {
class Form;
class PictureBox;
}  // namespace forms

// The current picture window; cleared when that window closes.
extern frmPic* gPic;
// The window state (0 normal, 2 maximised) of the picture window laid out last.
extern int16_t gPicWindowState;
// The next ChooseOutputPicture commits without asking.
extern bool gNoKeepQuestion;
// The map cursor, written only by ShowCursorInfo: position (degrees, the
// longitude folded into -180..180) and elevation-grid column and row (row 0
// at the south edge).
extern float gCursorLon, gCursorLat;
extern int32_t gCursorX, gCursorY;
// The ground height at the map cursor, m, looked up where it stands now: the
// held map's nearest node, as the read-out shows it; off the map (or with no
// map held) the elevation files' while gSrtmUse is set. None where neither
// gives one: never the blank grid's 0, nor a height of a map held before.
std::optional<float> CursorElevation();
// What a command that needs the cursor's ground height says while it has
// none: "De aanwijzer heeft geen grondhoogte: " and why (no map held, or no
// height there).
std::string NoCursorElevationText();

// What picture windows use of the main window and of subsystems built on
// top of them. Empty members take the default written beside them.
struct PictureFormsSeams {
  // The main window (owner of dialogs; default: no owner).
  std::function<forms::Form*()> mainWindow;
  // The main window's active child window (default: the active form).
  std::function<forms::Form*()> activeChild;
  // The main window's cursor read-out line (Label1): read and write (default:
  // a text kept here).
  std::function<std::string()> readoutCaption;
  std::function<void(const std::string&)> setReadoutCaption;
  // The decimal latitude and longitude labels (default: nothing).
  std::function<void(const std::string& lat, const std::string& lon)> setDecimalPosition;
  // Whether the mouse read-out is on (mnuMouseCoor checked; default: on).
  std::function<bool()> mouseCoordinates;
  // The window state new picture windows open in (ChildState; default normal).
  std::function<int16_t()> childState;
  std::function<void(int16_t)> setChildState;
  // Inner size of the main window's client area in pixels (default: screen).
  std::function<void(int32_t& width, int32_t& height)> mainInnerSize;
  // The size-grip picture of the corner box (default: none).
  std::function<QImage()> sizeGrip;
  // The main window caption line (wide-caption mode; default: left alone).
  std::function<void(frmPic& window)> refreshMainCaption;
  // Object editing: on, adding a vertex, and whether its window is minimised
  // (default: off).
  std::function<bool()> objectEditing;
  std::function<bool()> objectEditorMinimised;
  std::function<void(frmPic& window)> putWaypoint;
  // Escape without a task: clear every unit's selection and all overlays
  // (default: nothing).
  std::function<void()> clearMapOverlays;
  // The stereo cursor (default: hide the markers).
  std::function<void(frmPic& window, float x, float y, float depthChange, bool relative)> placeStereoCursor;
  // Projection onto a 3-D view (default: none, the cross-hair is hidden).
  std::function<bool(frmPic& window, float lon, float lat, float height, float& x, float& y)> restore3D;
  // The sole selected unit (>= 1) and its position (default: none).
  std::function<int32_t()> soleSelectedUnit;
  std::function<bool(int32_t unit, float& lon, float& lat)> unitPosition;
  // A press and a double click on unit k's name label, X and Y in the
  // picture's scale from the label's top-left corner (default: nothing).
  std::function<void(frmPic& window, int16_t unit, int Button, int Shift, double X, double Y)> unitLabelDown;
  std::function<void(frmPic& window, int16_t unit)> unitLabelDblClick;
  // Double click: the map properties dialog with its centre (default: nothing).
  std::function<void(float lon, float lat)> showMapDialogAt;
  // The elevation-grid window's part of the read-out (default: nothing).
  std::function<void(float lon, float lat)> updateGridWindow;
  // The built-in world map image of 721 x 361 pixels (default: drawn here).
  std::function<QImage()> worldMapImage;
  // The keep question with the caption given; the answer is left in
  // gKeepChoice (default: frmKeep, modal, owned by the main window).
  std::function<void(const std::string& caption)> askKeep;
  // The picture output options (default: frmPng, modal, owned by the main window).
  std::function<void()> showPngOptions;
  // Brings the main window back from minimised (default: nothing).
  std::function<void()> restoreMainWindow;
  // Enables "Wissel wereldkaart" (default: nothing).
  std::function<void(bool)> enableSwapWorldMap;
};
PictureFormsSeams SetPictureFormsSeams(PictureFormsSeams seams);
const PictureFormsSeams& CurrentPictureFormsSeams();

// The seams through which the picture-box helpers of the foundation (commit,
// restore, the window's bitmap for saving) reach the picture windows; start-up
// installs them with SetPictureWindowSeams.
PictureWindowSeams PicWindowSeams();

// The open picture windows in the order they were opened.
std::vector<frmPic*> PictureWindows();
// The window as a picture window, or nullptr.
frmPic* AsPicture(forms::Form* form);
// The main window's active child window (the active form when no main
// window is installed).
forms::Form* ActiveChildWindow();
// The part of the active picture window's picture that shows on the screen
// (global pixels): what the user looks at while a dialog is up. Empty
// without a picture shown.
QRect ShownPictureArea();
// A red/blue stereo copy of a map picture: its Source starts with "stereo"
// in any case.
bool IsStereoPicture(const frmPic& window);

// Opens a picture file in a picture window (reusing the window that shows it
// already), or a new empty window for an empty path. Type 0..2 becomes the
// window's Pictype; -1 asks for a new map picture (Pictype 1, nothing
// loaded). Nothing (nullptr) when a named file is found nowhere, or when it
// is refused or does not load as a picture (after a message naming it).
frmPic* OpenPicWindow(const std::string& path, int16_t type, bool hidden);

// Places Picture1 in its window with the scroll bars and corner box it needs.
void LayoutPicWindow(frmPic& window);

// The outcome of a save: whether the picture was written, and what failed.
struct PicSaveResult {
  bool saved = false;
  std::vector<std::string> errors;
};
// Writes the picture in the format of the path's extension and its companion
// files. Interactive saves may ask the picture options and two questions; a
// quiet save asks nothing and reports what failed. PicIsNew is cleared only
// when the picture was written.
PicSaveResult SavePicWindow(frmPic& window, const std::string& path, bool quiet);

// The result drawn on a picture window's Picture1 goes where the user says
// (see outputchoice.h). True when committed into that window.
bool ChooseOutputPicture(forms::PictureBox& surface, const std::string& noun);
// A blank window with the source, type, corners and size of another; it
// becomes gPic.
void NewPicWindowLike(frmPic& window);
// The transparent overlay twin of a map window for a combined plot.
void PrepareOverlayPng(frmPic& window);

// The cursor read-out at a position; scroll moves every picture to it.
void ShowCursorInfo(float lon, float lat, bool scroll);
// Navigation.
void ScrollPictureTo(frmPic& window, float lat, float lon, bool mark);
void ShowOnMap(const std::string& text);
void ActivateMapWindow(int16_t keyCode, int16_t shift);
void OpenWorldMap(bool swap);
// The built-in world map: 721 x 361 pixels, half a degree each, pixel (x, y)
// centred on longitude -180 + x / 2 and latitude 90 - y / 2; land and sea
// from the shipped picture kWorldMapFile (drawn by tools/make_worldmap.py),
// the sea alone when that picture is missing.
inline constexpr int kWorldMapWidth = 721;
inline constexpr int kWorldMapHeight = 361;
inline constexpr const char* kWorldMapFile = "worldmap.png";
QImage BuiltInWorldMap();

// The read-out text of the cursor line (without the signal part), built from
// the gCursorLabel bits; exposed for tests.
std::string CursorReadoutText(float lon, float lat);
// Selection text: " Selektie W=.. H=.." and, when both corners convert, the
// distance and bearing between them.
std::string SelectionText(frmPic& window);
