// The About window, shown modally over the main window.
#pragma once
#include <QImage>

#include "forms/controls.h"
#include "forms/form.h"

class frmAbout : public forms::Form {
 public:
  frmAbout();
  forms::CommandButton cmdOK{*this, "cmdOK"};
  forms::Label lblTitle{*this, "lblTitle"};
  forms::Label lblVersion{*this, "lblVersion"};
  forms::Label lblDescription{*this, "lblDescription"};
  forms::Label Label1{*this, "Label1"};
  forms::Label Label2{*this, "Label2"};

  void Form_Load() override;
  void cmdOK_Click();
  void Label1_Click();
  void Label2_Click();
  void Label1_MouseDown(int Button, int Shift, double X, double Y);
  void Label2_MouseDown(int Button, int Shift, double X, double Y);

  // The main window: the About window takes its icon, and a link label
  // minimises it. Set by the caller.
  static forms::Form* mainWindow;
  static QImage mainIcon;
};

// The maker's web page shown by Label2.
extern const char* const kMakerWebPage;
