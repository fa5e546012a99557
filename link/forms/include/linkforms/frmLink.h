// The radio link window "Radio Link": the profile between the transmitter
// (unit A, side 0) and the receiver (unit B, side 1) in the picture across
// the top, two side frames with the unit and system choosers, S-meter, power,
// gain and loss values and the antenna height with its steps and undo, the
// common nets of the two units and the frequency range. Non-modal, one
// instance. The view menu's profile item (menu2_Click with 1) is the window's
// recompute entry point; the main window's timer calls it too.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "forms/picturebox.h"
#include "link/pathloss.h"
#include "link/readout.h"

// The pair of units of the link shown (1-based, 0 none); written at every
// computation of the radio link window, read by it to preselect the pair.
extern int16_t gCovUnitA;
extern int16_t gCovUnitB;
// Set while the route window tracks the link: the view menu from its large
// window on is disabled.
extern bool gLinkTracking;
// Set once the radio link window has drawn antenna outlines on the map
// pictures; from then on each new drawing first clears the pictures. Stays
// set when the window closes.
extern bool gAntennaOutlinesDrawn;

// What the radio link window calls in the map picture windows. Every member
// is optional; an empty one does nothing.
struct LinkWindowSeams {
  // The status read-out at a position of the profile cursor, without
  // scrolling (it leaves the position texts in gLatText and gLonText).
  std::function<void(float lon, float lat)> showCursorInfo;
  // Brings the cursor position into view on the map pictures; a text that is
  // not empty goes to the status bar.
  std::function<void(const std::string& text)> showOnMap;
  // Ctrl with a digit, plus or minus brings a map picture window forward.
  std::function<void(int16_t keyCode, int16_t shift)> activateMapWindow;
  // Removes the link line from every map picture window (the window closes).
  std::function<void()> hideLinkLines;
};
LinkWindowSeams SetLinkWindowSeams(LinkWindowSeams seams);
const LinkWindowSeams& CurrentLinkWindowSeams();

class frmLink : public forms::Form {
 public:
  frmLink();

  // The profile picture with its cursor line and read-out box.
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::Line Line1{Picture1, "Line1"};
  forms::PictureBox Picture3{Picture1, "Picture3"};
  forms::Label Label2{*this, "Label2"};  // coordinates of the cursor
  // Side frames: 0 "Zender", 1 "Ontvanger"; below them "Netwerk" and
  // "Frequentie (MHz)". The frames come before the controls drawn over them.
  forms::Frame Frame2{*this, "Frame2"};
  forms::Frame Frame3{*this, "Frame3"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::ComboBox Combo2{Frame1, "Combo2"};
  forms::Frame Frame4{*this, "Frame4"};
  forms::ControlArray<forms::TextBox> Text2{Frame4, "Text2", 2};  // fmin, fmax
  forms::ControlArray<forms::ComboBox> Combo1{*this, "Combo1", 2};  // units
  forms::ControlArray<forms::ComboBox> Combo3{*this, "Combo3", 2};  // systems
  forms::ControlArray<forms::PictureBox> Picture2{*this, "Picture2", 2};  // S-meter bars
  forms::ControlArray<forms::Label> Label1{*this, "Label1", 2};  // S-meter texts
  forms::ControlArray<forms::TextBox> Text1{*this, "Text1", 2};  // antenna heights, m
  forms::ControlArray<forms::CommandButton> Command1{*this, "Command1", 2};  // undo
  forms::ControlArray<forms::CommandButton> Command2{*this, "Command2", 2};  // "+": the antenna pattern
  forms::ControlArray<forms::CommandButton> Command3{*this, "Command3", 2};  // "-"
  forms::ControlArray<forms::CommandButton> Command4{*this, "Command4", 2};  // "+"
  // Labels: the values 0 .. 8 (transmitter) and 10 .. 17 (receiver), the
  // captions of the side frames' rows 100 .. 106 and 200 .. 206, and the
  // frequency boxes' captions 300 "Minimum" and 301 "Maximum".
  forms::ControlArray<forms::Label> Label5{*this, "Label5", {0,   2,   3,   4,   5,   6,   7,   8,   10,  12,
                                                            13,  14,  15,  16,  17,  100, 101, 102, 103, 104,
                                                            105, 106, 200, 201, 202, 203, 204, 205, 206, 300, 301}};

  // Menus: 1 "&Aanpassen", 2 "&Bekijk", 3 "&Omkeren", 4 "&Stop".
  forms::ControlArray<forms::Menu> menu{*this, "menu", {1, 2, 3, 4}};
  forms::ControlArray<forms::Menu> menu1{menu[1], "menu1", {1, 2, 3}};
  forms::ControlArray<forms::Menu> menu2{menu[2], "menu2", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
  forms::ControlArray<forms::Menu> menu21{menu2[9], "menu21", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}};
  forms::ControlArray<forms::Menu> menu22{menu2[11], "menu22", {0, 1, 2, 3}};

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_Resize() override;
  void Combo1_Click(int Index);
  void Combo2_Click();
  void Combo3_Click(int Index);
  void Command1_Click(int Index);
  void Command2_Click(int Index);
  void Command3_Click(int Index);
  void Command4_Click(int Index);
  void menu_Click(int Index);
  // The edit menu: 1 copies the profile picture and the details to the
  // clipboard, 3 exports the link to a file and opens it.
  void menu1_Click(int Index);
  // The view menu; index 12 (coordinates on/off) becomes 1 in the caller's
  // variable. 1 recomputes the link and shows the profile.
  void menu2_Click(int& Index);
  void menu2_Click(int&& Index) { menu2_Click(Index); }
  void menu22_Click(int Index);
  // The observation submenu: 1 to 5 a view with that angle in the profile
  // picture, 6 and 7 a view and a stereo view in a new picture window, 9 and
  // 10 the frames of a flight, 11 plays them, 13 the options.
  void menu21_Click(int Index);
  void Text1_Change(int Index);
  void Text1_MouseUp(int Index, int Button, int Shift, double X, double Y);
  void Text2_Change(int Index);
  void Picture1_MouseDown(int Button, int Shift, double X, double Y);
  void Picture3_Click();

  // The S-meter bar of side i for the S value x (0..9 S0..S9, 10..60 S9+dB).
  void smeter(double x, int i);
  // Marks the side being edited and enables what needs a valid pair in a net
  // (-1: no side marked; -2: everything but the undo buttons disabled).
  void UpdateLinkControls(int side);

  // The read-out of the profile cursor: row 0 (positions), the loss terms
  // at unit B and the last row (loss, level, field), five columns each.
  const std::array<std::array<std::string, 5>, 3>& ReadOut() const { return readOut_.cells; }
  // The rows the read-out box shows (2, or 3 with the loss terms' row).
  int ReadOutRows() const { return readOut_.rows; }
  // Whether the read-out shows the model's warning code and the relative
  // level in red.
  bool ReadOutWarningShown() const { return readOut_.warningAt != std::string::npos; }
  bool ReadOutRelativeRed() const { return readOut_.relativeNegative; }
  // Where the text of a cell of the read-out box was painted, in the box's
  // pixels: its left and right edge (0, 0 for an empty cell).
  std::pair<double, double> ReadOutTextSpan(int row, int column) const {
    return textSpan_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }
  double CursorX() const { return cursorX_; }
  int16_t UnitA() const { return unitA_; }
  int16_t UnitB() const { return unitB_; }
  // The last propagation failure of a window action, when one was shown.
  bool FailureShown() const { return notice_.Shown(); }

  // The view angle of the observation views in degrees; 0 until one is
  // chosen. Kept when the window closes.
  static inline int16_t lastangle = 0;
  // The number of large profile windows made so far; kept when the window
  // closes.
  static inline int32_t profilePicNo = 0;

 private:
  // Sizes the window so that its client area is the design's.
  void FitClientArea();
  void ProfileView();
  void DrawProfilePicture();
  void LargeWindow();
  void EnableObservationItems();
  void DetailsView();
  void RangeView();
  // Where the cursor of profile point p stands across Picture1, in pixels:
  // on the profile by its plot scaling, on the range plot by the plot's own.
  double CursorPixel(double point) const;
  void DrawAntennaOutlines();
  void FillSide(int side, int16_t unit, int16_t sys);
  void PaintReadOut();
  void SetUpEditMenu();
  void CopyLinkToClipboard();
  void ExportLinkToFile();

  int16_t unitA_ = 0, unitB_ = 0;
  std::vector<int16_t> netOfItem_;
  float reqField_ = 0;
  double antAzimuthA_ = 0, antAzimuthB_ = 0, antElevationA_ = 0, antElevationB_ = 0;
  bool inUpdate_ = false;
  bool fitting_ = false;
  bool keepCursor_ = false;
  bool cursorBusy_ = false;
  double cursorX_ = 0;
  int activeSide_ = 0;
  int antDraw_ = 3;
  std::vector<std::vector<float>> undoHeight_;  // (net, unit)
  std::array<std::string, 2> sideCaption_;
  bool showCoor_ = false;
  LinkReadOut readOut_;
  std::array<std::array<std::pair<double, double>, 5>, 3> textSpan_{};
  PathLossFailureNotice notice_;  // one message per window action
  // Pixels of point 0 and per point on the range plot; a step of 0 while
  // another view is shown.
  double rangePoint0_ = 0, rangePointStep_ = 0;
};

// Shows the radio link window without making it modal and gives it the focus.
void ShowLinkWindow();
// True while the radio link window is loaded and visible.
bool LinkWindowShown();
// Recomputes the shown link (menu2_Click with 1) when the window is loaded.
void RefreshLinkWindow();
