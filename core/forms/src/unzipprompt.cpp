// The password box of the unzip wrapper.
#include "core/forms/unzipprompt.h"

#include "core/forms/wintext.h"
#include "core/text.h"
#include "core/unzip.h"

frmUnzipPassword::frmUnzipPassword() : Form("frmUnzipPassword") {
  SetBorderStyle(3);
  SetStartUpPosition(1);
  Move(0, 0, 5400, 1900);
  Label1.Move(120, 120, 3600, 960);
  Label1.SetWordWrap(true);
  Text1.Move(120, 1140, 5040, 315);
  Text1.SetPasswordChar("*");
  Command1.SetCaption("OK");
  Command1.SetDefault(true);
  Command1.Move(3900, 120, 1260, 375);
  Command2.SetCaption("Annuleren");
  Command2.SetCancel(true);
  Command2.Move(3900, 540, 1260, 375);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
}

void frmUnzipPassword::Form_Load() {
  TranslateForm(*this);
  SetCaption(gTitle);
}

// answer points to the caller's optional. OK stores the text, even when empty; Cancel empties the
// optional.
void frmUnzipPassword::Command1_Click() {
  if (answer) *answer = Text1.Text();
  Unload();
}

void frmUnzipPassword::Command2_Click() {
  if (answer) answer->reset();
  Unload();
}

// The optional lives in this frame until the modal Show returns. Closing the box without a button
// leaves it empty, as it was initialised.
std::optional<std::string> AskUnzipPassword(const std::string& prompt) {
  std::optional<std::string> answer;
  frmUnzipPassword* box = forms::New<frmUnzipPassword>();
  box->answer = &answer;
  box->Load();
  // The prompt is translated and set after Load, once Form_Load's TranslateForm has run.
  box->Label1.SetCaption(Translate(prompt));
  box->Show(forms::vbModal, forms::MDIForm::Instance());
  return answer;
}

void InstallUnzipPasswordPrompt() {
  UnzipSeams seams = CurrentUnzipSeams();
  // Unzip code then asks through this dialog.
  seams.askPassword = AskUnzipPassword;
  SetUnzipSeams(std::move(seams));
}
