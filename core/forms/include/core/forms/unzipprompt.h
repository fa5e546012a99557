// The password box of the unzip wrapper: asks for the password of an
// encrypted archive with the prompt text, the answer typed hidden. OK hands
// the typed text back (an empty one too, which the wrapper takes as a
// refusal); Annuleren, Escape and the close box give no answer.
#pragma once
#include <optional>
#include <string>

#include "forms/controls.h"
#include "forms/form.h"

class frmUnzipPassword : public forms::Form {
 public:
  frmUnzipPassword();

  forms::Label Label1{*this, "Label1"};             // the prompt
  forms::TextBox Text1{*this, "Text1"};             // the password, echo hidden
  forms::CommandButton Command1{*this, "Command1"};  // "OK"
  forms::CommandButton Command2{*this, "Command2"};  // "Annuleren"

  void Form_Load() override;
  void Command1_Click();
  void Command2_Click();

  // Where OK leaves the typed text; set by the caller before the box is shown.
  std::optional<std::string>* answer = nullptr;
};

// Shows the box modally (owned by the main window when there is one) and
// returns the typed text, or nothing for a cancel.
std::optional<std::string> AskUnzipPassword(const std::string& prompt);

// Makes the box the unzip wrapper's password prompt.
void InstallUnzipPasswordPrompt();
