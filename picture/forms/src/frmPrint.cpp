/*
 * A modal dialog that picks a printer, previews the picture of the current picture window and
 * prints it with an optional caption line. ShowPrintDialog creates and loads the form. Form_Load
 * fills the printer list, binds Source to gPic, restores the two caption switches from settings
 * and sizes the preview to the picture's proportion. Form_Activate draws the preview once, after
 * showing a loading note and pumping events. Command1_Click sets the chosen device, asks for a PDF
 * file, and hands the image to PrintPictureOn, which lays out one page and ends the document. The
 * printer list and printer object come from gPrintSeams when its members are set, otherwise from
 * the forms library.
 */
#include "picture/forms/frmPrint.h"

#include <utility>

#include "core/forms/dialogs.h"
#include "core/forms/wintext.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/printer.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/printlayout.h"
#include "platform/passover.h"

namespace {

// Replaceable sources for the printer list and the printer object; an empty member falls back to
// forms::Printers or forms::Printer.
PrintSeams gPrintSeams;

std::vector<std::string> InstalledPrinters() {
  return gPrintSeams.printers ? gPrintSeams.printers() : forms::Printers();
}
forms::PrinterObject& CurrentPrinter() { return gPrintSeams.printer ? gPrintSeams.printer() : forms::Printer(); }

template <class F>
void Step(F&& f) {
  // Each guarded step of the dialog runs through ksv::PassOver under the label "print".
  ksv::PassOver("print", f);
}

// The preview's designed height and the dialog's layout, in pixels.
constexpr int kPreviewHeight = 170;
// The preview sits 8 pixels below the list, and the switch rows start at kCheckTop, below the
// tallest preview.
constexpr int kListLeft = 16, kListTop = 16, kListWidth = 300, kListHeight = 24;
constexpr int kCheckTop = 236;

// The PDF file proposed for a picture: its own name with ".pdf", beside it.
std::string PrintFileProposal(const frmPic* pic) {
  // With no picture the name is empty and the proposal becomes the default name with ".pdf".
  std::string name = pic ? pic->filename : std::string();
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  // Only a dot after the last separator ends an extension: "/maps/area.v2.bmp" becomes
  // "/maps/area.v2", while "/data.d/pic" keeps its name and gives "/data.d/pic.pdf".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
  // A name left empty or ending in a separator gets the default name, so "/x/.bmp" gives
  // "/x/afdruk.pdf".
  if (name.empty() || name.back() == '/' || name.back() == '\\') name += "afdruk";
  return name + ".pdf";
}

}  // namespace

// Returns the previous seams, so a caller can put them back afterwards.
PrintSeams SetPrintSeams(PrintSeams seams) { return std::exchange(gPrintSeams, std::move(seams)); }

frmPrint::frmPrint() : Form("frmPrint") {
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetCaption(Translate("Selecteer printer"));
  Move(0, 0, 5000, 5400);
  SetScaleMode(forms::vbPixels);
  Combo1.SetStyle(2);
  Combo1.Move(kListLeft, kListTop, kListWidth, kListHeight);
  Picture1.SetBorderStyle(1);
  Picture1.SetScaleMode(forms::vbPixels);
  Picture1.Move(kListLeft, kListTop + kListHeight + 8, kListWidth, kPreviewHeight);
  Check1.Move(kListLeft, kCheckTop + 2, 20, 20);
  Text1.Move(kListLeft + 24, kCheckTop, kListWidth - 24, 22);
  Check2.Move(kListLeft, kCheckTop + 32, 20, 20);
  Text2.Move(kListLeft + 24, kCheckTop + 30, kListWidth - 24, 22);
  Command1.Move(kListLeft + 30, kCheckTop + 70, 110, 26);
  Command1.SetCaption(Translate("Afdrukken"));
  // Command1 is the default button and Command2 the cancel button; both clicks go to the member
  // handlers.
  Command1.SetDefault(true);
  Command2.Move(kListLeft + kListWidth - 140, kCheckTop + 70, 110, 26);
  Command2.SetCaption(Translate("Annuleren"));
  Command2.SetCancel(true);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
}

void frmPrint::Form_Load() {
  TranslateForm(*this);
  const std::vector<std::string> printers = InstalledPrinters();
  for (const std::string& name : printers) Combo1.AddItem(name);
  // With no printer the dialog unloads itself before switchesShown_ is set, so Form_QueryUnload
  // stores nothing and ShowPrintDialog sees it unloaded.
  if (printers.empty()) {
    MsgBoxU(Translate("Geen printer gevonden"), vbExclamation);
    Unload();
    return;
  }
  const std::string current = CurrentPrinter().DeviceName();
  // Selects the entry equal to the current device name; when none matches nothing is selected, and
  // Command1_Click then leaves the device as it is.
  for (int i = 0; i < Combo1.ListCount(); ++i)
    if (Combo1.List(i) == current) Combo1.SetListIndex(i);
  Source = gPic;
  frmPic* pic = Source.get();
  if (!pic) return;
  Step([&] { Text1.SetText(FileNameOf(pic->filename)); });
  Step([&] { Text2.SetText(FileNameOf(pic->Source)); });
  // Only a stored "0" clears a switch; a missing setting defaults to "1", checked.
  Check1.SetValue(GetSettingValue("PrintL1", "1") == "0" ? 0 : 1);
  Check2.SetValue(GetSettingValue("PrintL2", "1") == "0" ? 0 : 1);
  // From here on, closing the dialog saves the switches.
  switchesShown_ = true;
  const int w = pic->PicWidth(), h = pic->PicHeight();
  // The picture's width over height, for example 800 by 400 gives 2.0; a zero or negative side
  // gives 1.0.
  proportion_ = (w > 0 && h > 0) ? static_cast<double>(w) / h : 1.0;
  // The preview box is fitted in that proportion between the list's bottom edge and the top of the
  // switches.
  const picture::PreviewBox b =
      picture::LayoutPrintPreview(proportion_, kListLeft, kListWidth, kListTop + kListHeight, kCheckTop, kPreviewHeight);
  Picture1.Move(b.left, b.top, b.width, b.height);
}

void frmPrint::Form_Activate() {
  // The picture is copied into the preview once the dialog shows; until then
  // the preview says it is loading.
  if (previewDrawn_) return;
  // Set before anything else so a later activation never draws again, even when there is no
  // picture.
  previewDrawn_ = true;
  frmPic* pic = Source.get();
  if (!pic) return;
  Step([&] {
    Picture1.Cls();
    Picture1.Print(Translate("Afbeelding laden..."));
    Picture1.Refresh();
  });
  // Lets the loading note paint; the dialog or the picture window may be closed meanwhile, so both
  // are checked again next.
  forms::DoEvents();
  if (!(pic = Source.get()) || !IsLoaded()) return;
  Step([&] {
    const QImage img = pic->Picture1.Image();
    Picture1.Cls();
    // The whole picture is stretched over the preview's scale area.
    Picture1.PaintPicture(img, 0, 0, Picture1.ScaleWidth(), Picture1.ScaleHeight());
    Picture1.Refresh();
  });
}

void frmPrint::Form_QueryUnload(int& Cancel, int UnloadMode) {
  // Closed before the switches were shown (no printer): the stored choice stays.
  if (!switchesShown_) return;
  // Each switch is stored as "1" or "0"; a failed save shows its text in the status line and never
  // cancels the close.
  for (const auto& [key, box] : {std::pair{"PrintL1", &Check1}, std::pair{"PrintL2", &Check2}}) {
    const std::string failed = SaveSettingValue(key, box->Value() == 1 ? "1" : "0");
    if (!failed.empty()) SetStatus(failed);
  }
}

bool PrintPictureOn(forms::PrinterObject& printer, const QImage& picture, const std::string& caption) {
  // A null or zero-height image prints nothing and reports failure.
  if (picture.isNull() || picture.height() == 0) return false;
  const double proportion = static_cast<double>(picture.width()) / picture.height();
  // The printable size is measured in orientation 2 and then in orientation 1, so the layout can
  // choose the orientation that suits the picture.
  printer.SetOrientation(2);
  const double lw = printer.ScaleWidth(), lh = printer.ScaleHeight();
  printer.SetOrientation(1);
  const double pw = printer.ScaleWidth(), ph = printer.ScaleHeight();
  // An empty caption takes no height, so the layout gives the whole page to the picture.
  const double textHeight = caption.empty() ? 0 : printer.TextHeight(caption);
  const picture::PrintLayout l = picture::LayoutPrintPage(proportion, pw, ph, lw, lh, textHeight);
  printer.SetOrientation(l.orientation);
  printer.PaintPicture(picture, 0, 0, l.width, l.height);
  if (!caption.empty()) {
    printer.SetCurrentX(0);
    printer.SetCurrentY(l.captionTop);
    printer.Print(caption);
  }
  // The result is the printer's EndDoc answer.
  return printer.EndDoc();
}

void frmPrint::Command1_Click() {
  // An empty printer list only closes the dialog.
  if (Combo1.ListCount() == 0) {
    Unload();
    return;
  }
  forms::PrinterObject& printer = CurrentPrinter();
  // With no selection the printer keeps its current device.
  if (Combo1.ListIndex() >= 0) printer.SetDeviceName(Combo1.List(Combo1.ListIndex()));
  // The PDF printer asks for its file now; cancelled, the dialog stays.
  if (!ChoosePrinterFile(Window(), printer, PrintFileProposal(Source.get()))) return;
  // Hidden and pumped first so the dialog disappears and the busy status paints before printing
  // starts.
  Hide();
  forms::DoEvents();
  SetStatus(Translate("Bezig met afdrukken..."));
  forms::DoEvents();
  // The caption is built from the switches and the name fields, which the user may have edited.
  const std::string caption = picture::PrintCaption(Check1.Value() == 1, Text1.Text(), Check2.Value() == 1, Text2.Text());
  frmPic* pic = Source.get();
  bool printed = false;
  // printed stays false when the picture window is gone or the print step fails.
  Step([&] { printed = pic && PrintPictureOn(printer, pic->Picture1.Image(), caption); });
  forms::DoEvents();
  if (printed) {
    SetStatus(Translate("Afdruk klaar"));
  } else {
    const std::string failed = Translate("Afdrukken mislukt: de printer nam de pagina niet aan");
    SetStatus(failed);
    MsgBoxU(failed, vbExclamation);
  }
  // The dialog closes after each print attempt, whether it succeeded or not.
  Unload();
}

void ShowPrintDialog() {
  forms::FormRef<frmPrint> f(forms::New<frmPrint>());
  f->Load();
  // Form_Load unloads the dialog when there is no printer; it is only shown while still loaded.
  if (!f.Loaded()) return;
  const auto& seams = CurrentPictureFormsSeams();
  // Shown modal, owned by the main window when the seams provide one.
  f->Show(forms::vbModal, seams.mainWindow ? seams.mainWindow() : nullptr);
}
