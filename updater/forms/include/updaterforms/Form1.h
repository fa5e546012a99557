// The updater's one window "Kestavo Update": a wizard of three steps, the
// warning to close every copy of the main program, the choice of a download
// site, and the update itself (RunUpdate of the updater library) with its
// outcome. The third button cancels a running transfer; otherwise it starts
// the main program again and ends the updater. The close box ends the
// updater without starting the main program.
#pragma once
#include <string>

#include "forms/controls.h"
#include "forms/form.h"
#include "updater/update.h"

class Form1 : public forms::Form {
 public:
  Form1();

  forms::Frame Frame1{*this, "Frame1"};
  forms::Label Label1{Frame1, "Label1"};  // the step's message
  forms::Frame Frame2{Frame1, "Frame2"};  // the site options, step 1 only
  forms::ControlArray<forms::OptionButton> Option1{Frame2, "Option1", 2};
  forms::CommandButton Command1{*this, "Command1"};  // "< Vorige"
  forms::CommandButton Command2{*this, "Command2"};  // "Volgende >"
  forms::CommandButton Command3{*this, "Command3"};  // "Annuleren", after the update "Beëindigen"

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_Unload(int& Cancel) override;
  // Shows the step gWizardStep; step 2 runs the update.
  void DoStep();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Option1_Click(int Index);

  // Set before the window loads.
  updater::WizardInputs inputs;

  int gWizardStep = updater::kStepWarning;
  std::string gUpdateSite;  // the download folder
  std::string LangCode = "ned";
  // True while the update step fetches its files.
  bool Transferring() const { return transferring_; }
  // The outcome of the update step, once it ran.
  const updater::UpdateOutcome& Outcome() const { return outcome_; }

 private:
  void RunUpdateStep();
  bool transferring_ = false;
  bool closeAfterTransfer_ = false;
  updater::UpdateOutcome outcome_;
};

// Shows the wizard with its inputs (the window loads and shows step 0). When
// the window system destroys its window, the wizard unloads as by its close
// box, so the updater ends and gives up its lock.
Form1& StartUpdaterWizard(const updater::WizardInputs& inputs);

// What the updater program sets up before its wizard: the language and the
// main program's settings, the message boxes, the unzip password box, and
// the window events that transfers let run after every block.
void InstallUpdaterProgram();
