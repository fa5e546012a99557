// The network manager "Netwerkbeheerder": shows how nets, units and systems
// are tied together (a main list of one table, two side lists of the entries
// tied to the picked one, a blue arrow for the direction of a look-up), and
// enlarges the three tables with every entry kept at its index. It has no OK
// or Cancel: closing changes nothing.
#pragma once
#include <cstdint>

#include "forms/controls.h"
#include "forms/form.h"
#include "network/manager.h"

class frmManager : public forms::Form {
 public:
  frmManager();

  forms::Frame Frame1{*this, "Frame1"};  // "Sorteren op"
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", 3};
  forms::Frame Frame4{*this, "Frame4"};  // "Vergroot afmetingen en bewaar de gegevens"
  forms::Label Label3{Frame4, "Label3"};
  forms::TextBox Text1{Frame4, "Text1"};
  forms::Label Label4{Frame4, "Label4"};
  forms::TextBox Text2{Frame4, "Text2"};
  forms::Label Label5{Frame4, "Label5"};
  forms::TextBox Text3{Frame4, "Text3"};
  forms::CommandButton Command1{Frame4, "Command1"};  // "Toepassen"
  forms::Frame Frame2{*this, "Frame2"};
  forms::ListBox List3{Frame2, "List3"};
  forms::Line Line4{Frame2, "Line4"};
  forms::Line Line5{Frame2, "Line5"};
  forms::Line Line6{Frame2, "Line6"};
  forms::Frame Frame3{*this, "Frame3"};
  forms::Label Label1{Frame3, "Label1"};
  forms::Label Label2{Frame3, "Label2"};
  forms::ListBox List1{Frame3, "List1"};
  forms::ListBox List2{Frame3, "List2"};
  forms::Line Line1{Frame3, "Line1"};
  forms::Line Line2{Frame3, "Line2"};
  forms::Line Line3{Frame3, "Line3"};

  // The direction arrow: below 1 hidden, 1 towards List2, 2 or more towards
  // List1.
  void dArrow(int16_t mode);

  void Form_Load() override;
  void Form_Resize() override;
  void Option1_Click(int Index);
  void List3_Click();
  void List1_Click();
  void List2_Click();
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Command1_Click();

  ManagerView View() const;
  // The view and the entries last picked are kept while the program runs;
  // this forgets them (a fresh run).
  static void ForgetPicks();
  const ManagerLists& Lists() const { return mLists; }

 private:
  void EnableApply();
  ManagerLists mLists;
  bool mSyncing = false;
  int16_t mNewNets = 0, mNewUnits = 0, mNewSystems = 0;
};

// Shows the manager modally with the main window as owner.
void ShowNetworkManager();
