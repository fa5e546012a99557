// The toolbar of the main window as logic: the 64 buttons with their tool
// tips and commands, the stored choice "ActBut", the layout of the strip
// (wrapping rows, separators, the land-cover label, strip height), the hit
// test of the strip and the hover/press frame. The window only draws what
// these functions compute.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mainwin {

constexpr int kButtonCount = 64;        // Image1(0..63)
constexpr int kStopButton = 63;         // the last button is Stop
constexpr int kLandCoverSlot = 64;      // gToolbarShown slot of the land-cover label
constexpr int kTwipsPerPixel = 15;

struct ButtonDef {
  std::string_view toolTip;   // design tool tip (translated at load)
  std::string_view command;   // menu item whose handler the button runs
  int commandIndex;           // its control-array index, -1 none
  bool separatorBefore;       // the layout draws a separator line before it
};

const std::array<ButtonDef, kButtonCount>& ToolbarButtons();

}  // namespace mainwin

// Which toolbar buttons the user shows (setting ActBut): slots 0..62 the
// buttons, 63 Stop (always true), 64 the land-cover label.
extern std::array<bool, 65> gToolbarShown;

namespace mainwin {

// The built-in choice used when the stored one has the wrong length.
extern const char* const kDefaultActBut;

// Slots 0..62 buttons, 63 Stop (always true), 64 the land-cover label.
using ToolbarChoice = std::array<bool, kButtonCount + 1>;

// Reads a stored "ActBut": every slot true first; a text whose length is not
// 64 is replaced by the default; "1" shows, any other digit hides, a
// non-digit leaves the slot shown; the last character is the label.
ToolbarChoice ParseActBut(std::string_view stored);
// Writes slots 0..62 and then slot 64, "1"/"0"; Stop is skipped.
std::string FormatActBut(const ToolbarChoice& shown);

// Layout of the toolbar strip (pixels) for one run of MDIForm_Resize.
struct StripLine { int x1, y1, x2, y2; };

struct ToolbarLayoutIn {
  int innerWidthTw = 0;        // the window's inner width, twips
  int twipsPerPixel = kTwipsPerPixel;
  ToolbarChoice shown{};
  int busy = 0;                // gBusy
  bool useLandCover = true;
  int labelWidthPx = 0;        // the auto-sized land-cover label
  int labelHeightPx = 0;
};

struct ToolbarLayoutOut {
  std::array<bool, kButtonCount> visible{};
  std::vector<StripLine> separators;   // Line3 items in order
  bool labelVisible = false;
  int labelLeft = 0, labelTop = 0;
  uint32_t labelBackColor = 0;         // RGB with red in the low byte
  int stripHeightTw = 0;
};

// Places the buttons; gButtonLeft/gButtonTop are updated for placed buttons
// only (hidden ones keep their stored values).
ToolbarLayoutOut LayoutToolbar(const ToolbarLayoutIn& in, std::array<int, kButtonCount>& buttonLeft,
                               std::array<int, kButtonCount>& buttonTop);

// Strip hit test: the highest button whose zone holds (x, y), -1 none.
// Buttons never placed (left below 1) are skipped; so are buttons that are
// not visible when a visibility array is given.
int ToolbarHitTest(int x, int y, const std::array<int, kButtonCount>& buttonLeft,
                   const std::array<int, kButtonCount>& buttonTop,
                   const std::array<bool, kButtonCount>* visible = nullptr);

// True when a pointer at (x, y) pixels relative to a w x h button lies within
// the hover tolerance of the button.
bool PointerOnButton(int x, int y, int w, int h);

// The hover frame: four lines (0, 1 highlight colour; 2, 3 shadow colour)
// and the image position, raised or pressed.
struct HoverFrame {
  std::array<StripLine, 4> lines;
  int imageLeft, imageTop;
};
HoverFrame ComputeHoverFrame(int left, int top, int w, int h, bool pressed);

// Background colours of the chooser's check boxes by button group.
uint32_t ChooserGroupColor(int button);
// The chooser's geometry: where entry i (0..63; 63 is the land-cover box)
// stands, for the design sizes (image 16 px, check box 230 px) and an inner
// height in pixels.
struct ChooserCell { int imageLeft, top, checkLeft; };
std::vector<ChooserCell> ChooserLayout(int innerHeightPx, int imageWidth = 16, int checkWidth = 230);

}  // namespace mainwin
