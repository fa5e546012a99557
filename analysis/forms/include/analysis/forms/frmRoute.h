// The route coverage window "Route radiodekking": the centre and mobile
// units, their common net, the link direction, the centre's antenna, the
// route file and the drawing options; "Tekenen" computes the route on the
// current map picture gPic and shows the level graph and the read-out of a
// point; "Opslaan gegevens" also writes the route data table or route KML.
// Opened modally; when it closes with a route on show it leaves gBusy = 1
// so that the main window offers to keep the route in the picture.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/route.h"
#include "analysis/routedraw.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "forms/picturebox.h"

class frmRoute : public forms::Form {
 public:
  frmRoute();

  forms::Menu mnuEdit{*this, "mnuEdit", "&Aanpassen"};
  forms::Menu mnuCopy{mnuEdit, "mnuCopy", "&Kopiëren"};
  forms::Menu mnuSave{mnuEdit, "mnuSave", "&Opslaan gegevens"};
  forms::Menu mnuSep{mnuEdit, "mnuSep", "-"};
  forms::Menu mnuOptions{mnuEdit, "mnuOptions", "&Opties"};
  forms::Menu mnuSwap{mnuEdit, "mnuSwap", "O&mkeren"};
  forms::Menu mnuLink{mnuEdit, "mnuLink", "&Radioverbinding"};
  forms::Menu mnuStop{mnuEdit, "mnuStop", "&Stop"};

  forms::Frame Frame1{*this, "Frame1"};
  forms::Label Label4{Frame1, "Label4"};
  forms::Label Label5{Frame1, "Label5"};
  forms::ControlArray<forms::ComboBox> Combo2{Frame1, "Combo2", 2};
  forms::Label Label6{Frame1, "Label6"};
  forms::ComboBox Combo3{Frame1, "Combo3"};
  forms::Frame Frame6{Frame1, "Frame6"};
  forms::ControlArray<forms::OptionButton> Option2{Frame6, "Option2", 3};
  forms::Frame Frame4{Frame1, "Frame4"};
  forms::Label Label10{Frame4, "Label10"};
  forms::ComboBox Combo1{Frame4, "Combo1"};
  forms::Label Label1{Frame4, "Label1"};
  forms::TextBox Text4{Frame4, "Text4"};
  forms::Label Label7{Frame4, "Label7"};
  forms::TextBox Text3{Frame4, "Text3"};
  forms::CheckBox Check8{Frame4, "Check8"};
  forms::CheckBox Check4{Frame4, "Check4"};
  forms::CommandButton Command5{Frame4, "Command5"};  // "Toon antennediagram"
  forms::Frame Frame2{Frame1, "Frame2"};
  forms::Label Label2{Frame2, "Label2"};
  forms::TextBox Text1{Frame2, "Text1"};
  forms::CommandButton Command2{Frame2, "Command2"};
  forms::Label Label3{Frame2, "Label3"};
  forms::TextBox Text2{Frame2, "Text2"};
  forms::CheckBox Check1{Frame2, "Check1"};
  forms::CheckBox Check2{Frame2, "Check2"};
  forms::CheckBox Check3{Frame2, "Check3"};
  forms::CheckBox Check5{Frame2, "Check5"};
  forms::CheckBox Check6{Frame2, "Check6"};
  forms::CommandButton Command1{Frame1, "Command1"};
  forms::CommandButton Command3{Frame1, "Command3"};

  forms::PictureBox Picture2{*this, "Picture2"};
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::Line Line1{Picture1, "Line1"};  // the cursor: X1 = X2 = the selected point
  forms::PictureBox Picture3{*this, "Picture3"};
  forms::HScrollBar HScroll1{*this, "HScroll1"};

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

  void Combo2_Click();
  void Combo3_Click();
  void Combo1_Click();
  void Check8_Click();
  void Check6_Click();
  void Text2_Change();
  void Command2_Click();  // "Zoek..."
  void Command5_Click();  // "Toon antennediagram"
  void mnuSave_Click();
  void mnuOptions_Click();
  void mnuSwap_Click();
  void mnuCopy_Click();
  void mnuLink_Click();
  // Draws the path profile of the selected point.
  void DrawP();
  void Picture1_MouseDown(int Button, int Shift, float X, float Y);
  // Scrolls the level graph so that the cursor stands near the middle.
  void Picture2_MouseDown(int Button, int Shift, float X, float Y);
  void HScroll1_Change();
  void HScroll1_GotFocus() { mScrollFocus = -1; }
  void HScroll1_LostFocus() { mScrollFocus = 0; }

  // Computes (and with a file name writes) the route; public for the tests.
  void ProcessJob(const std::string& outputFile);
  // Draws the last result on the map and in the level graph.
  void drawRoute();

  const analysis::RouteResult& Result() const { return result_; }
  int32_t ReadOutPoint() const { return cursor_; }
  const std::array<std::string, 8>& ReadOutCells() const { return cells_; }
  const std::vector<int16_t>& NetOfItem() const { return mNetOfItem; }
  float MaxStep() const { return mMaxStep; }
  bool ScrollFocus() const { return mScrollFocus != 0; }

 private:
  void LoadNetAntennaSettings();
  analysis::RouteDrawInputs DrawInputs() const;
  void ShowReadOut(int32_t point);
  // Line1 at the selected point, over the graph's whole height.
  void PlaceCursorLine();

  std::string mRouteFile;
  float mMaxStep = 100;
  std::string mDataFile = "RouteData.txt";
  int16_t mUseFileHeight = 0;
  int16_t mOutline = 1;
  int16_t mShowPositions = 0;
  int16_t mShowHeight = 0;
  int16_t mCentreUnit = 0;
  int16_t mMobileUnit = 0;
  std::vector<int16_t> mNetOfItem;
  int16_t mFormState = 0;
  int16_t mScrollFocus = 0;  // -1 while HScroll1 has the focus
  analysis::RouteResult result_;
  int32_t cursor_ = 0;  // the point of the read-out (0-based)
  std::array<std::string, 8> cells_;
};

// The windows the route window opens over itself at the selected point.
struct RouteWindowSeams {
  // The radio link window, modal, owned by the route window; it starts with
  // gCovUnitA and gCovUnitB. For tests only: empty is frmLink itself.
  std::function<void(forms::Form& owner)> showLinkWindow;
  // The antenna viewer, modal, owned by the route window. For tests only:
  // empty is ShowAntennaViewer.
  std::function<void(forms::Form& owner)> showAntennaViewer;
};
// The real windows unless a test put others in; returns the previous seams.
RouteWindowSeams SetRouteWindowSeams(RouteWindowSeams seams);
const RouteWindowSeams& CurrentRouteWindowSeams();

// Shows the window modally over the current map picture; afterwards offers
// to keep what was drawn in the picture and leaves gBusy at 0.
void ShowRouteWindow(forms::Form* owner);
