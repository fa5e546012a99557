// The antenna pattern viewer "Antennepatroon": one pattern file as a polar
// diagram, the horizontal cut (gain against azimuth) or the vertical cut
// (gain against elevation angle), with dB rings, spokes and labels, and a
// cursor that reads out the direction and the gain. Always modal. In free
// mode (gAntViewAz = -1) every pattern file can be browsed and the cursor is
// picked by mouse or Shift/Ctrl/Alt with the arrow keys; in fixed mode the
// opener's antenna is shown, with its marked direction when gAntViewAz >= 0.
// The "3D" button shows the whole pattern as a shaded surface instead, seen
// from above or, with "Vertikaal", from the side.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/picturebox.h"

// What an opener sets before showing the viewer.
extern std::string gAntViewFile;  // pattern file to preselect (any letter case)
extern float gAntViewAz;          // -1 free mode; other negative: no marked direction; else its azimuth
extern float gAntViewEl;          // elevation angle of the marked direction
extern float gAntViewTilt;        // elevation angle of the antenna in fixed mode

class frmAntenna : public forms::Form {
 public:
  frmAntenna();

  forms::PictureBox Picture1{*this, "Picture1"};
  forms::ComboBox Combo1{*this, "Combo1"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::Label Label2{Frame1, "Label2"};
  forms::TextBox Text1{Frame1, "Text1"};
  forms::Label Label5{Frame1, "Label5"};
  forms::TextBox Text4{Frame1, "Text4"};
  forms::Label Label3{Frame1, "Label3"};
  forms::TextBox Text2{Frame1, "Text2"};
  forms::Label Label4{*this, "Label4"};
  forms::TextBox Text3{*this, "Text3"};
  forms::CheckBox Check3{*this, "Check3"};
  forms::CheckBox Check1{*this, "Check1"};
  forms::CheckBox Check2{*this, "Check2"};
  forms::CommandButton Command2{*this, "Command2"};
  forms::CommandButton Command3{*this, "Command3"};
  forms::CommandButton Command4{*this, "Command4"};
  forms::CommandButton Command5{*this, "Command5"};
  forms::CommandButton Command1{*this, "Command1"};

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Picture1_MouseDown(int Button, int Shift, double X, double Y);
  // "3D" draws the shaded 3-D view of the whole pattern, "2D" the diagram.
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();

  // Draws the 2-D diagram of the listed file.
  void DrawPolarPattern();
  // The cursor line and read-out for the direction (degrees); none while
  // the file shown is invalid.
  void ShowPatternCursor(float az, float el);

  // The read-out lines of the last cursor, and the diagram's state.
  const std::string& CursorText() const { return cursorText_; }
  int CursorAngle() const { return cursorAngle_; }
  float ScaleDb() const { return scaleDb_; }
  float AntAzimuth() const { return antAzimuth_; }
  float AntTilt() const { return antTilt_; }
  // The ring labels of the last drawing, outermost first.
  const std::vector<std::string>& RingLabels() const { return ringLabels_; }
  // What the last drawing said in place of a pattern from an invalid file
  // ("Ongeldig antennebestand: ..."); empty when the pattern was drawn.
  const std::string& FileFault() const { return fileFault_; }

 private:
  bool FreeMode() const { return freeMode_; }
  void Restore();
  void Draw3DView();
  // Prints the fault of an invalid pattern file in the diagram and gives
  // false; true for a pattern that may be drawn.
  bool CheckPatternFile(int16_t slot);

  int32_t gridColor_ = 0, plotColor_ = 0;
  float nominalGain_ = 0, scaleDb_ = 20, antAzimuth_ = 0, antTilt_ = 0;
  bool drawBusy_ = false;
  bool freeMode_ = false;
  bool saved_ = false;  // the drawn diagram is kept as the picture to paint back
  int cursorAngle_ = 0;
  std::string cursorText_;
  std::vector<std::string> ringLabels_;
  std::string fileFault_;
};

// Shows the viewer modally with the given owner.
void ShowAntennaViewer(forms::Form* owner);
