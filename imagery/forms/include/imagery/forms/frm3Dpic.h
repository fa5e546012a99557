// The 3-D picture properties dialog "Eigenschappen 3D afbeeldingen": viewing
// direction, tilt, distance, relief exaggeration, depth, the view
// centre, the picture size and the height at which networks are drawn on 3-D
// pictures, with a sketch of where the map's footprint will lie. It edits the
// shared 3-D view state directly; "Tekenen" draws (Draw3DPicture),
// "Annuleren" puts the view parameters back as they were.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/picturebox.h"
#include "imagery/view3d.h"

class frm3Dpic : public forms::Form {
 public:
  frm3Dpic();

  forms::PictureBox Picture3{*this, "Picture3"};  // the sketch
  forms::VScrollBar VScroll2{*this, "VScroll2"};  // vertical angle
  forms::VScrollBar VScroll1{*this, "VScroll1"};  // centre y
  forms::HScrollBar HScroll2{*this, "HScroll2"};  // horizontal angle
  forms::HScrollBar HScroll1{*this, "HScroll1"};  // centre x
  forms::ControlArray<forms::Label> Label1{*this, "Label1", 6};
  forms::HScrollBar HScroll3{*this, "HScroll3"};  // relative distance
  forms::HScrollBar HScroll4{*this, "HScroll4"};  // relief exaggeration
  forms::HScrollBar HScroll5{*this, "HScroll5"};  // depth effect
  forms::HScrollBar HScroll6{*this, "HScroll6"};  // network height
  forms::Label Label2{*this, "Label2"};
  forms::TextBox Text1{*this, "Text1"};  // width in pixels
  forms::Label Label3{*this, "Label3"};
  forms::TextBox Text2{*this, "Text2"};  // height in pixels
  forms::CommandButton Command1{*this, "Command1"};  // "Tekenen"
  forms::CommandButton Command2{*this, "Command2"};  // "Annuleren"
  forms::CommandButton Command3{*this, "Command3"};  // "Standaard"
  forms::CommandButton Command4{*this, "Command4"};  // "Toon Netwerken"

  void Form_Load() override;
  // The derived transform, the sketch and every scroll bar from the shared state.
  void updatectl();
  // The sketch in Picture3 and the value captions Label1(0..4).
  void Draw3DPreview();

  void HScroll1_Change();
  void HScroll2_Change();
  void HScroll3_Change();
  void HScroll4_Change();
  void HScroll5_Change();
  void HScroll6_Change();
  void VScroll1_Change();
  void VScroll2_Change();
  void Text1_Change();
  void Text2_Change();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();

  // The view parameters as the dialog found them ("Annuleren" restores them).
  imagery::View3DParams SavedParams;
  bool Updating = false;

 private:
  void ParamChanged(float& param, const forms::ScrollBar& bar);
  // A new picture is sketched with the map's size and mean elevation, which
  // the drawing takes.
  void UseMapOfNewPicture();
};

// Shows the dialog modally over the owner (g3DFromPic set by the caller).
void Show3DPictureDialog(forms::Form* owner);
