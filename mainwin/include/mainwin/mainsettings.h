// The main window's settings: its placement read at load and the settings,
// recent files and toolbar choice written by the close sequence.
#pragma once
#include <cstdint>
#include <string>

namespace mainwin {

struct Placement {
  double left = 1000, top = 1000, width = 6500, height = 6500;  // twips
  int16_t childState = 0;                                       // 0 normal, 2 maximised
};

// Reads MainLeft, MainTop, MainWidth, MainHeight and checks them against the
// screen (twips): the top left corner must lie on it and the size be at least
// 1. Invalid values give the default placement, maximised.
Placement ReadPlacement(double screenWidthTw, double screenHeightTw);
// The savers below return an empty text when every setting was stored, else
// the message of the first that was not (SaveSettingValue).
//
// Writes the placement: the window's values in the normal state, "0" for
// each when minimised or maximised.
std::string SavePlacement(int windowState, double left, double top, double width, double height);
// The settings written at exit, in their order; NetAutoRedraw from the check
// mark of the View menu.
std::string SaveExitSettings(bool netAutoRedraw);
// "Previous0" .. "Previous7" from gRecentFiles.
std::string SaveRecentFiles();
// "ActBut" from gToolbarShown.
std::string SaveToolbarChoice();
// The text a Boolean setting is written as.
inline const char* BoolText(bool v) { return v ? "True" : "False"; }

}  // namespace mainwin
