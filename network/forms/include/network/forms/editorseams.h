// What the station editor and the network properties editor reach outside
// themselves: the picture windows (clearing them, the map cursor), the
// antenna pattern list and viewer of the radio link, and the dialogs that
// other windows of this subsystem provide (description editor, icon picker,
// station import) and the unit label preview; and what the save dialog and
// the icon windows take from the main window and the picture windows. Every
// member is optional; an empty one means the default written beside it.
#pragma once
#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "network/netedit.h"

namespace forms {
class Form;
}
class frmUnit;

struct NetEditorSeams {
  // Clears every open picture window back to its bitmap (PicCls). Default:
  // nothing.
  std::function<void()> clearPictures;
  // The map cursor (gCursorLon, gCursorLat). Default: none, and "Plaats
  // station op aanwijzerpositie" does nothing.
  std::function<std::optional<std::pair<float, float>>()> cursorPosition;
  // Moves the map cursor to the position and scrolls every picture window to
  // it (ShowCursorInfo with flag 0, then ShowOnMap with no text). Default:
  // nothing.
  std::function<void(float lon, float lat)> showCursorAt;
  // The antenna pattern choices (FillAntennaList): "omni.ant" first. Default:
  // "omni.ant" and every other "*.ant" file of the antenna folder.
  std::function<std::vector<std::string>()> antennaFiles;
  // Shows the antenna pattern viewer modally, owned by the editor, for the
  // view (the editor has set gStyle.antAzt to view.pointing). Default:
  // nothing.
  std::function<void(const AntennaView& view, forms::Form& owner)> showAntennaViewer;
  // Shows the unit description editor for gCurUnit modally. Default: nothing.
  std::function<void(forms::Form& owner)> showDescriptionEditor;
  // Shows the icon picker for gCurUnit modally (the station editor has given
  // it its window icon). Default: nothing.
  std::function<void(forms::Form& owner)> showIconPicker;
  // Shows the station import window modally. Default: nothing.
  std::function<void(forms::Form& owner)> showStationImport;
  // Draws the label and icon preview of gCurUnit into the station editor
  // (its Image1 and Label4). Default: the preview label shows the name in
  // the unit's colours.
  std::function<void(frmUnit& editor)> drawLabelPreview;
  // The number of unit icons of the main window (ImgIcons). Default: 89.
  std::function<int()> iconCount;
  // The unit icon images themselves (icon number k shows image k - 1), for
  // the icon picker and the label preview. Default: none, so only "no icon"
  // can be chosen.
  std::function<std::vector<QImage>()> unitIcons;

  // What the save dialog needs of the picture windows and the main window.
  // A picture window's file name (frmPic.filename). Default: its caption.
  std::function<std::string(forms::Form& picture)> pictureFileName;
  // The picture was drawn and not saved since (frmPic.PicIsNew). Default: no.
  std::function<bool(forms::Form& picture)> pictureIsNew;
  // The main window's picture save dialog for a picture (SavePicMain): the
  // chosen path, "" when cancelled. Default: cancelled.
  std::function<std::string(forms::Form& picture, const std::string& path)> savePicMain;
  // Writes the picture window to the path with its companion files
  // (SavePicGo); true when written. Default: not written.
  std::function<bool(forms::Form& picture, const std::string& path)> savePicGo;
  // Brings the main window back from the minimised state. Default: nothing.
  std::function<void()> restoreMainWindow;
};

// Installs a set and returns the one it replaces.
NetEditorSeams SetNetEditorSeams(NetEditorSeams seams);
// The installed set.
const NetEditorSeams& CurrentNetEditorSeams();

// The antenna pattern choices without the radio link: "omni.ant", then every
// other "*.ant" file of the antenna folder gAntennaFolder.
std::vector<std::string> DefaultAntennaFiles();
