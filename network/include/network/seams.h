// Where the network operations reach subsystems built above them (maps and
// pictures, drawing, coverage and link choices, live positions, the main
// window, the clipboard). Those subsystems install their members at start-up
// (copy CurrentNetworkSeams, fill in, SetNetworkSeams); an empty member means
// the subsystem is not there, and the step is skipped. Tests install their
// own with a ksv::SeamGuard.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Geometry of the main window in twips, for MapAreaWidth/MapAreaHeight.
struct MainWindowGeometry {
  bool toolbarShown = false;
  double toolbarWidth = 0, toolbarHeight = 0;
  bool statusShown = false;
  double statusWidth = 0, statusTop = 0, statusHeight = 0;
  double windowWidth = 15360, windowHeight = 11520;  // 1024 x 768 pixels
  double twipsPerPixelX = 15, twipsPerPixelY = 15;
};

// The screen in twips (the elevation grid of an opened network gets one cell
// per screen pixel).
struct ScreenGeometry {
  double width = 19200, height = 15360;  // 1280 x 1024 pixels
  double twipsPerPixelX = 15, twipsPerPixelY = 15;
};

// newIndex(old) = new for every old unit index 1..count; newIndex[0] unused.
using UnitRenumbering = std::vector<int16_t>;

struct NetworkSeams {
  // A new network resets the neighbours' own values: the default 3-D view
  // parameters, the antenna-view tilt (0), the visual-coverage limits (-89,
  // 89), the coverage choices (units 1 and 2, net 1, visual option on,
  // combined size 5, combined thresholds 1,-107,1,50,40,-67,100,200, coverage
  // colour = gStyle.colorArea).
  std::function<void()> newNetworkDefaults;
  // A network file brought a coverage colour above 0 (gCovColor takes it).
  std::function<void(int32_t color)> coverageColorRead;
  // Units were reordered: the unit numbers kept outside the model (the
  // coverage units, the combined plot's mobile unit, the interferer) are
  // rewritten through the renumbering. The ordering rewrites the GPS unit
  // itself; the APRS slots keep their numbers. The program sets the list.
  std::vector<std::function<void(const UnitRenumbering&)>> unitsRenumbered;

  // Drawing of the network on the map pictures.
  std::function<void(int16_t unit, int16_t mode)> drawUnits;
  std::function<void()> clearMapOverlays;
  std::function<void()> drawNetworks;
  // The current unit was moved: refresh the radio link on the next tick and,
  // when position sharing is on, send the position to the other copies.
  std::function<void(int16_t unit)> unitMoved;

  // Paths of the open picture windows other than the world map, in opening
  // order, as the network files list them.
  std::function<std::vector<std::string>()> openPictureFiles;
  // Re-opens a picture listed in a network (picture type 2); reports its own
  // errors.
  std::function<void(const std::string& path)> openPicture;
  // Gives the focus to the first picture window.
  std::function<void()> focusFirstPicture;
  // Lets pending window events run, with the busy pointer on or off.
  std::function<void(bool busy)> busyPointer;

  std::function<MainWindowGeometry()> mainWindow;
  std::function<ScreenGeometry()> screen;

  // The system clipboard as plain text.
  std::function<std::string()> getClipboardText;
  std::function<void(const std::string&)> setClipboardText;

  // The separator dialog of the CSV set: shown modally, it leaves ",", ";" or
  // "" (cancelled) in gNetSaveType. Without it the stored choice is used.
  std::function<void()> showCsvSeparatorDialog;

  // The propagation model selector stored with a network: the radio link's
  // own field (its link parameter block). Default: a slot of the model's own.
  std::function<int32_t&()> linkModelSelector;
};

// Installs a set and returns the one it replaces.
NetworkSeams SetNetworkSeams(NetworkSeams seams);
// The installed set.
const NetworkSeams& CurrentNetworkSeams();

// Rewrites one stored unit number; numbers outside the table stay as they are.
void RenumberUnit(int16_t& unit, const UnitRenumbering& newIndex);
