// The main window: a multiple-document window with the toolbar strip
// (Picture1) at the top, the status bar (Picture2) at the bottom, the menu
// bar and the polling timer Timer1.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "forms/picturebox.h"
#include "mainwin/polltimer.h"
#include "mainwin/toolbar.h"

class frmMain : public forms::MDIForm {
 public:
  frmMain();
  ~frmMain() override;

  // The window state for picture windows and for restoring the main window:
  // 0 normal, 2 maximised.
  int16_t ChildState = 0;

  forms::Timer Timer1{*this, "Timer1"};

  // The toolbar strip (pixels).
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::Line Line1{Picture1, "Line1"};
  forms::ControlArray<forms::Line> Line3{Picture1, "Line3", 1};
  forms::ControlArray<forms::Image> Image1{Picture1, "Image1", mainwin::kButtonCount};
  forms::ControlArray<forms::Image> Image2{Picture1, "Image2", 4};
  forms::ControlArray<forms::Line> Line2{Picture1, "Line2", 4};
  forms::Label Label4{Picture1, "Label4"};
  forms::ControlArray<forms::Image> LandIcon{Picture1, "LandIcon", 2};
  forms::Image smallks{Picture1, "smallks"};
  forms::ControlArray<forms::Image> ImgIcons{Picture1, "ImgIcons", 89};
  forms::Label DecLat{Picture1, "DecLat"};
  forms::Label DecLon{Picture1, "DecLon"};

  // The status bar (twips).
  forms::PictureBox Picture2{*this, "Picture2"};
  forms::ControlArray<forms::PictureBox> Picture3{Picture2, "Picture3", 4};
  forms::ControlArray<forms::Label> Label3{Picture3[0], "Label3", 3};
  forms::ControlArray<forms::Shape> Shape2{Picture3[0], "Shape2", 3};
  forms::Label Label1{Picture3[1], "Label1"};
  forms::ControlArray<forms::Shape> Shape1{Picture3[1], "Shape1", 2};
  forms::Label Label2{Picture3[2], "Label2"};

  // The menus, in menu order.
  forms::ControlArray<forms::Menu> menu{*this, "menu", {1, 2, 3, 4, 5, 6, 7}};
  forms::Menu mnuFileNewNet{menu[1], "mnuFileNewNet"};
  forms::Menu mnuFileOpenNet{menu[1], "mnuFileOpenNet"};
  forms::Menu mnuFileSaveAll{menu[1], "mnuFileSaveAll"};
  forms::Menu mnuFileSaveNet{menu[1], "mnuFileSaveNet"};
  forms::Menu mnuFileNet{menu[1], "mnuFileNet"};
  forms::Menu mnuFileUnit{menu[1], "mnuFileUnit"};
  forms::Menu mnuFileBar1{menu[1], "mnuFileBar1"};
  forms::Menu mnuFileOpenMap{menu[1], "mnuFileOpenMap"};
  forms::Menu mnuFileSaveMap{menu[1], "mnuFileSaveMap"};
  forms::Menu mnuFileMap{menu[1], "mnuFileMap"};
  forms::Menu mnuFileMapPrev{menu[1], "mnuFileMapPrev"};
  forms::Menu mnuFileMapNext{menu[1], "mnuFileMapNext"};
  forms::Menu mnuFileBar2{menu[1], "mnuFileBar2"};
  forms::Menu mnuFileNewPic{menu[1], "mnuFileNewPic"};
  forms::Menu mnuFileOpenPic{menu[1], "mnuFileOpenPic"};
  forms::Menu mnuFileSavePic{menu[1], "mnuFileSavePic"};
  forms::Menu mnuFilePic{menu[1], "mnuFilePic"};
  forms::Menu mnuFileBar3{menu[1], "mnuFileBar3"};
  forms::Menu mnuFilePrint{menu[1], "mnuFilePrint"};
  forms::Menu mnuFileBar5{menu[1], "mnuFileBar5"};
  forms::ControlArray<forms::Menu> mnuFileMRU{menu[1], "mnuFileMRU", {0, 1, 2, 3, 4, 5, 6, 7}};
  forms::Menu mnuFileBar6{menu[1], "mnuFileBar6"};
  forms::Menu mnuFileExit{menu[1], "mnuFileExit"};
  forms::Menu mnuEditCopy{menu[2], "mnuEditCopy"};
  forms::Menu mnuEditPaste{menu[2], "mnuEditPaste"};
  forms::Menu mnuEditPasteNew{menu[2], "mnuEditPasteNew"};
  forms::Menu mnuEditBar1{menu[2], "mnuEditBar1"};
  forms::Menu mnuEditMerge{menu[2], "mnuEditMerge"};
  forms::Menu mnuEditBar3{menu[2], "mnuEditBar3"};
  forms::Menu mnuGRll{menu[2], "mnuGRll"};
  forms::Menu mnuCircle{menu[2], "mnuCircle"};
  forms::Menu mnuObj{menu[2], "mnuObj"};
  forms::ControlArray<forms::Menu> mnuObjects{mnuObj, "mnuObjects", {1, 2, 3, 4, 5}};
  forms::Menu mnuEditbar40{menu[2], "mnuEditbar40"};
  forms::Menu mnuImpTxt{menu[2], "mnuImpTxt"};
  forms::Menu mnuEditbar5{menu[2], "mnuEditbar5"};
  forms::Menu mnuFitpic{menu[2], "mnuFitpic"};
  forms::Menu mnuRot{menu[2], "mnuRot"};
  forms::Menu mnuFlood{menu[2], "mnuFlood"};
  forms::Menu mnuStrat{menu[2], "mnuStrat"};
  forms::Menu mnuContour{menu[2], "mnuContour"};
  forms::Menu mnuGrey{menu[2], "mnuGrey"};
  forms::Menu mnuShadow{menu[2], "mnuShadow"};
  forms::Menu mnuEditbar6{menu[2], "mnuEditbar6"};
  forms::Menu mnuLegend{menu[2], "mnuLegend"};
  forms::Menu mnuPicScale{menu[2], "mnuPicScale"};
  forms::Menu mnuCorners{menu[2], "mnuCorners"};
  forms::Menu mnuEditbar7{menu[2], "mnuEditbar7"};
  forms::Menu mnuFixmap{menu[2], "mnuFixmap"};
  forms::Menu mnuFitMapUnits{menu[2], "mnuFitMapUnits"};
  forms::Menu mnuOrtho{menu[2], "mnuOrtho"};
  forms::Menu mnuProject{menu[2], "mnuProject"};
  forms::Menu mnuViewGrid{menu[3], "mnuViewGrid"};
  forms::Menu mnuViewWorld{menu[3], "mnuViewWorld"};
  forms::Menu mnuSwapWmap{menu[3], "mnuSwapWmap"};
  forms::Menu mnuViewBar0{menu[3], "mnuViewBar0"};
  forms::Menu mnuPeak{menu[3], "mnuPeak"};
  forms::Menu mnuLow{menu[3], "mnuLow"};
  forms::Menu mnuViewBar1{menu[3], "mnuViewBar1"};
  forms::Menu mnuViewShowNet{menu[3], "mnuViewShowNet"};
  forms::ControlArray<forms::Menu> mnuShowNet{mnuViewShowNet, "mnuShowNet", {0, 1, 2}};
  forms::Menu mnuViewHideNet{menu[3], "mnuViewHideNet"};
  forms::Menu mnuViewAutoRedraw{menu[3], "mnuViewAutoRedraw"};
  forms::Menu mnuViewBar2{menu[3], "mnuViewBar2"};
  forms::Menu mnuViewFlight{menu[3], "mnuViewFlight"};
  forms::Menu mnuViewBar3{menu[3], "mnuViewBar3"};
  forms::Menu mnuViewToolbar{menu[3], "mnuViewToolbar"};
  forms::Menu mnuViewStatusBar{menu[3], "mnuViewStatusBar"};
  forms::Menu mnuMouseCoor{menu[3], "mnuMouseCoor"};
  forms::Menu mnuViewBar4{menu[3], "mnuViewBar4"};
  forms::Menu mnuViewFull{menu[3], "mnuViewFull"};
  forms::Menu mnuRadioLink{menu[4], "mnuRadioLink"};
  forms::Menu mnuRadioCoverage{menu[4], "mnuRadioCoverage"};
  forms::ControlArray<forms::Menu> mnuCov{mnuRadioCoverage, "mnuCov", {0, 1, 2, 3, 4, 5, 6}};
  forms::Menu mnuVisualCoverage{menu[4], "mnuVisualCoverage"};
  forms::Menu mnuHorizon{menu[4], "mnuHorizon"};
  forms::Menu mnuFox{menu[4], "mnuFox"};
  forms::Menu mnuHaat{menu[4], "mnuHaat"};
  forms::Menu mnuToolBar0{menu[4], "mnuToolBar0"};
  forms::Menu mnuManager{menu[4], "mnuManager"};
  forms::Menu mnuObject{menu[4], "mnuObject"};
  forms::Menu mnuAntenna{menu[4], "mnuAntenna"};
  forms::Menu mnuReport{menu[4], "mnuReport"};
  forms::Menu mnuKSpath{menu[4], "mnuKSpath"};
  forms::Menu mnuMonitor{menu[4], "mnuMonitor"};
  forms::Menu mnuToolBar1{menu[4], "mnuToolBar1"};
  forms::Menu mnuMetric{menu[4], "mnuMetric"};
  forms::Menu mnuGPS{menu[5], "mnuGPS"};
  forms::Menu mnuAPRS{menu[5], "mnuAPRS"};
  forms::Menu mnuPreferences{menu[5], "mnuPreferences"};
  forms::Menu mnuData{menu[5], "mnuData"};
  forms::Menu mnuSunit{menu[5], "mnuSunit"};
  forms::Menu mnuTool{menu[5], "mnuTool"};
  forms::Menu mnuCoor{menu[5], "mnuCoor"};
  forms::Menu mnuLang{menu[5], "mnuLang"};
  forms::ControlArray<forms::Menu> mnuLanguage{mnuLang, "mnuLanguage", {1}};
  forms::Menu mnuWindowCascade{menu[6], "mnuWindowCascade"};
  forms::Menu mnuWindowTileHorizontal{menu[6], "mnuWindowTileHorizontal"};
  forms::Menu mnuWindowTileVertical{menu[6], "mnuWindowTileVertical"};
  forms::Menu mnuWindowArrangeIcons{menu[6], "mnuWindowArrangeIcons"};
  // The list of open child windows at the end of the Window menu: item 0 a
  // separator, then one item per shown child window (made as the menu opens).
  forms::ControlArray<forms::Menu> mnuWindowList{menu[6], "mnuWindowList", 0};
  forms::Menu mnuHelpContents{menu[7], "mnuHelpContents"};
  forms::Menu mnuHelpSearch{menu[7], "mnuHelpSearch"};
  forms::Menu mnuHelpBar1{menu[7], "mnuHelpBar1"};
  forms::Menu mnuHelpCheck{menu[7], "mnuHelpCheck"};
  forms::Menu mnuDonate{menu[7], "mnuDonate"};
  forms::Menu mnuHelpBar2{menu[7], "mnuHelpBar2"};
  forms::Menu mnuHelpAbout{menu[7], "mnuHelpAbout"};
  forms::Menu mnuStop{*this, "mnuStop"};

  // Loading, activation, layout and closing.
  void MDIForm_Load() override;
  void MDIForm_Activate() override;
  void MDIForm_Resize() override;
  void MDIForm_QueryUnload(int& Cancel, int UnloadMode) override;
  void MDIForm_Unload(int& Cancel) override;
  // The save offer before the networks are replaced or the program ends;
  // True when the user cancelled.
  bool CleanNet();
  void loadprevious(int i);
  bool ExitCancelled() const { return gExitCancelled; }

  // Menu handlers of this window.
  void menu_Click(int Index);
  void mnuStop_Click();
  void mnuFileExit_Click();
  void mnuFileMRU_Click(int Index);
  void mnuFileOpenNet_Click();
  void mnuFileSaveNet_Click();
  void mnuFileOpenMap_Click();
  void mnuFileSaveMap_Click();
  void mnuFileMapPrev_Click();
  void mnuFileMapNext_Click();
  void mnuViewGrid_Click();
  void mnuViewAutoRedraw_Click();
  void mnuViewToolbar_Click();
  void mnuViewStatusBar_Click();
  void mnuMouseCoor_Click();
  void mnuTool_Click();
  void mnuKSpath_Click();
  void mnuHelpAbout_Click();
  void mnuMetric_Click();
  void mnuLanguage_Click(int Index);
  void mnuWindowCascade_Click();
  void mnuWindowTileHorizontal_Click();
  void mnuWindowTileVertical_Click();
  void mnuWindowArrangeIcons_Click();
  void mnuWindowList_Click(int Index);

  // File, Edit and View commands on pictures and networks.
  void mnuFileNewNet_Click();
  void mnuFileNewPic_Click();
  void mnuFilePic_Click();
  void mnuFileSavePic_Click();
  void mnuEditCopy_Click();
  void mnuEditPaste_Click();
  void mnuEditPasteNew_Click();
  void mnuViewHideNet_Click();
  void mnuCoor_Click();
  // Asks the name and type to save a picture window under, proposing its
  // current name; "" when cancelled.
  std::string SavePicMain(forms::Form* window, const std::string& name);
  // Writes the picture window to path, then offers its type as the type of
  // new pictures.
  void SavePicGo(forms::Form* window, const std::string& path);
  // Takes the clipboard's picture and geo-reference into a picture window.
  void coor(forms::Form& window);

  // Toolbar and status bar.
  void Image1_MouseDown(int Index, int Button, int Shift, double X, double Y);
  void Image1_MouseMove(int& Index, int Button, int Shift, double X, double Y);
  void Image1_MouseUp(int Index, int Button, int Shift, double X, double Y);
  void Picture1_MouseDown(int Button, int Shift, double X, double Y);
  void Picture1_MouseMove(int Button, int Shift, double X, double Y);
  void Picture1_MouseUp(int Button, int Shift, double X, double Y);
  void Label4_Click();
  void Label3_DblClick(int Index);
  void Picture3_MouseDown(int Index, int Button, int Shift, double X, double Y);
  void Picture3_MouseUp(int Index, int Button, int Shift, double X, double Y);

  void Timer1_Timer();

  // Routing: runs the command of a menu item key ("mnuCov(3)").
  void RunCommand(const std::string& key);
  // Whether a command has a handler (its item is enabled).
  bool CommandWired(const std::string& key) const;
  // The menu item of a key, or nullptr.
  forms::Menu* MenuItem(const std::string& key) const;
  // Keys of the items without a handler (shown disabled).
  std::vector<std::string> UnwiredCommands() const;
  // Re-reads the routing table: enables the items and buttons that have a
  // handler, disables the others.
  void RefreshRouting();

  // The toolbar's stored places and hover state (tests read them).
  const std::array<int, mainwin::kButtonCount>& ButtonLeft() const { return gButtonLeft; }
  const std::array<int, mainwin::kButtonCount>& ButtonTop() const { return gButtonTop; }
  int HotButton() const { return gHotButton; }

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  void CloseToolWindows();
  void SetLamp(int i, uint32_t rgb);
  void SplashAnimate();
  void LoadUnitIconFiles();
  void ListChildWindows();

  std::array<int, mainwin::kButtonCount> gButtonLeft{};
  std::array<int, mainwin::kButtonCount> gButtonTop{};
  int gHotButton = -1;
  int gHotMouse = 0;
  double gGripX = 0, gGripY = 0;
  bool gExitCancelled = false;
  // The save dialog's last proposed type and last chosen folder.
  std::string gProposedType;
  std::string gLastPicFolder;
  std::map<std::string, forms::Menu*> menus_;
  std::map<std::string, std::function<void()>> own_;
  std::map<std::string, bool> wired_;
  std::vector<forms::FormRef<>> windowList_;  // the child window of each list item (from 1)
  mainwin::PollState poll_;
};

// The main window of the program (set by start-up).
extern frmMain* gMainForm;

// Un-minimises the main window to its ChildState.
void RestoreMainWindow();

// Installs the window side of the long-task frame and the status line.
void InstallMainWindowUi(frmMain& f);
