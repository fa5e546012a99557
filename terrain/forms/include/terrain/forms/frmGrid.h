// The elevation grid window "Hoogteraster (m)": the elevations of the 5 x 5
// grid nodes around the map cursor, the cursor's position as text and, when
// expanded, a three-times magnified view of the active picture around the
// cursor. The cursor read-out of the picture windows fills it; in the window
// the user moves the cursor node by node with the arrow keys or by clicking
// a node, or jumps to the map centre.
#pragma once
#include <cstdint>
#include <functional>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/picturebox.h"

// What the window asks of the main window. Both members are optional.
struct GridWindowSeams {
  // The window was closed from its title bar: the "Hoogte &raster" item
  // loses its check mark (default: nothing).
  std::function<void()> closedByUser;
  // The picture-window switching keys of the main window (default: none).
  std::function<void(int keyCode, int shift)> switchWindowKeys;
};
GridWindowSeams SetGridWindowSeams(GridWindowSeams seams);
const GridWindowSeams& CurrentGridWindowSeams();

// The magnifier is shown; the window's last position (0 until it was first
// closed). Kept until the program ends.
extern bool gGridExpanded;
extern double gGridWindowLeft, gGridWindowTop;

class frmGrid : public forms::Form {
 public:
  frmGrid();

  forms::Frame Frame1{*this, "Frame1"};
  // Node values row by row from the north, columns west to east; 12 is the
  // cursor node.
  forms::ControlArray<forms::Label> Label1{Frame1, "Label1", 25};
  forms::Label Label2{*this, "Label2"};  // latitude and longitude texts
  forms::Label Label4{*this, "Label4"};  // locator or grid reference
  forms::CommandButton Command1{*this, "Command1"};  // ">" / "<": the magnifier
  forms::CommandButton Command2{*this, "Command2"};  // "+": the map centre
  forms::PictureBox Picture1{*this, "Picture1"};     // the magnifier
  forms::Line Line1{Picture1, "Line1"};
  forms::Line Line2{Picture1, "Line2"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Command1_Click();
  void Command2_Click();
  void Label1_Click(int Index);

  // Fills the node values and the position texts for a cursor position, and
  // the magnifier when it is due.
  void ShowPosition(float lon, float lat);

 private:
  void SetExpanded(bool on);
};

// The window's part of the cursor read-out: fills the window and shows it
// modeless, owned by the main window, when it is hidden.
void UpdateGridWindow(float lon, float lat);
// The magnifier is redrawn at most every 0.25 s; tests start afresh.
void ResetGridMagnifierClock();
