// The path viewer's one window "KSpath": the profile picture with its
// labels, the cursor line and the scroll bars, and the menus of files,
// editing, options and help. The profile, its reading, the drawing and the
// cursor search are the pathview library's; this window shows them.
#pragma once
#include <memory>
#include <string>

#include "draw/imagecanvas.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "forms/picturebox.h"
#include "pathview/drawing.h"
#include "pathview/layout.h"
#include "pathview/profile.h"

class Form1 : public forms::Form {
 public:
  Form1();

  forms::PictureBox Picture1{*this, "Picture1"};
  forms::ControlArray<forms::Label> Label1{Picture1, "Label1", {1, 2}};
  forms::Label Label2{Picture1, "Label2"};
  forms::Label Label3{Picture1, "Label3"};
  forms::Line Line1{Picture1, "Line1"};
  forms::HScrollBar HScroll1{*this, "HScroll1"};
  forms::VScrollBar VScroll1{*this, "VScroll1"};
  forms::PictureBox Picture2{*this, "Picture2"};

  forms::ControlArray<forms::Menu> menu{*this, "menu", {1, 2, 3, 4}};
  forms::ControlArray<forms::Menu> menu1{menu[1], "menu1", {1, 3, 4}};
  forms::ControlArray<forms::Menu> menu2{menu[2], "menu2", {1, 2, 3}};
  forms::ControlArray<forms::Menu> menu3{menu[3], "menu3", {1, 2, 3, 4, 5, 6, 7, 8}};
  forms::ControlArray<forms::Menu> menu31{menu3[1], "menu31", {1, 2, 3, 4}};
  forms::ControlArray<forms::Menu> menu32{menu3[2], "menu32", {1, 2}};
  forms::ControlArray<forms::Menu> menu33{menu3[3], "menu33", {1, 2, 3, 4, 5, 6}};
  forms::ControlArray<forms::Menu> mnuhorz{menu3[4], "mnuhorz", {1, 2, 3, 4}};
  forms::ControlArray<forms::Menu> menu34{menu3[5], "menu34", {1, 2, 3, 4}};
  forms::ControlArray<forms::Menu> menu35{menu3[6], "menu35", {1, 2, 3}};
  forms::ControlArray<forms::Menu> menu4{menu[4], "menu4", {1}};

  void Form_Load() override;
  void Form_Resize() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  // The viewer has this one window: the program ends with it.
  void Form_Unload(int& Cancel) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void menu1_Click(int Index);
  void menu2_Click(int Index);
  void menu3_Click(int Index);
  void menu31_Click(int Index);
  void menu32_Click(int Index);
  void menu33_Click(int Index);
  void mnuhorz_Click(int Index);
  void menu34_Click(int Index);
  void menu35_Click(int Index);
  void menu4_Click(int Index);

  // Reads a path-profile file into the profile and draws it; a file that
  // cannot be used is reported in a message box.
  void LoadPathFile(const std::string& path);
  // Draws the profile at the picture's size with the current options.
  void DrawPathProfile();
  // Moves the cursor (mode 0: by value points, 1: to pixel column value,
  // 2: to distance value km; other: refresh) and shows its read-out.
  void ShowProfileCursor(double value, int mode);
  // Places the scroll bars for the window's size.
  void ArrangeViewer();

  // The menus' check marks as the drawing reads them.
  pathview::ViewOptions Options() const;
  const pathview::ViewerProfile& Profile() const { return profile_; }
  const pathview::ProfileLayout& Layout() const { return layout_; }
  int CursorIndex() const { return cursorIndex_; }
  const std::string& LastPath() const { return lastPath_; }
  // The persistent drawing of the picture (what the clipboard copy takes).
  QImage Drawing() const { return canvas_.Image(); }

 private:
  void PlaceLabel(forms::Label& label, const std::string& text, double left, double top);
  pathview::ViewerProfile profile_;
  pathview::ProfileLayout layout_;
  std::array<int32_t, 4> colours_ = pathview::kDefaultColours;
  int tickChoice_ = 0;
  int cursorIndex_ = 1;
  std::string lastPath_;
  forms::ImageCanvas canvas_{pathview::kMinPictureWidth, pathview::kMinPictureHeight, pathview::kPictureBackColour};
};

// The window: the language index, the text layer, the window; commandLine
// (the arguments joined by blanks) names the file to open, if not empty.
Form1& StartPathViewer(const std::string& commandLine);

// The program's start-up, as kspathned runs it once its application object
// exists: the text layer, the presenter of the message boxes the viewer
// shows (a damaged file, the exit question, the About box), then the window
// through StartPathViewer. The program ends when the window unloads, and
// when the window system destroys it (without the exit question).
Form1& StartPathViewerProgram(const std::string& commandLine);
