// The performance report window and its outputs.
#include "analysis/forms/frmReport.h"

#include "analysis/forms/reportcanvas.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "core/forms/dialogs.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "forms/printer.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/passover.h"
#include "platform/strings.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("performance report", f);
}

ReportDialogSeams& Seams() {
  static ReportDialogSeams s;
  return s;
}

// The file "Bestand" writes to, "" when none was chosen.
std::string ChooseReportFile() {
  // The stored type is trimmed, and an empty value falls back to "txt" before ReportFileType
  // normalises it, so the dialog always opens on some file type.
  std::string type = str::Trim(GetSettingValue("ReportFileType", "txt"));
  type = analysis::ReportFileType(type.empty() ? "txt" : type);
  const std::string proposal = analysis::ReportFileProposal(gNetFile, appdirs::ProgramFolder());
  std::string path;
  // When a chooseFile seam is set, it replaces the save dialog entirely. It receives the proposed
  // name and the type, and returns the chosen path.
  if (Seams().chooseFile) {
    path = Seams().chooseFile(proposal, type);
  } else {
    std::string txtDesc = Translate("Tekstbestand (TXT)"), txt = "*.txt";
    std::string kmlDesc = Translate("Kml bestand (KML)"), kml = "*.kml";
    // The filter string holds two description/pattern pairs separated by NUL characters. Swapping
    // them puts the KML pair first when the remembered type is "kml", so the dialog's first filter
    // matches the last choice.
    if (type == "kml") std::swap(txtDesc, kmlDesc), std::swap(txt, kml);
    forms::Form& f = forms::Default<frmReport>();
    path = ShowSaveFileDialog(f.Window(), proposal, txtDesc, txt + std::string(1, '\0') + kmlDesc +
                                                               std::string(1, '\0') + kml,
                              Translate("Bewaar") + " " + f.Caption(), type);
  }
  // If the dialog is cancelled, the stored type stays as it was and the caller receives "".
  if (path.empty()) return "";
  // The type is derived again from the chosen path, so picking "report.kml" stores kml for the
  // next time.
  SaveSettingValue("ReportFileType", analysis::ReportFileType(path));
  return path;
}

}  // namespace

// Installs new seams and hands back the previous ones so a caller can put them back later.
ReportDialogSeams SetReportDialogSeams(ReportDialogSeams seams) {
  ReportDialogSeams old = std::move(Seams());
  Seams() = std::move(seams);
  return old;
}

frmReport::frmReport() : Form("frmReport") {
  SetCaption("Prestatierapport");
  SetBorderStyle(2);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  // Sizes are in twips (FitToReport converts with TwipsPerPixelX). The controls sit in Frame1
  // across the top, and the area below is left for the drawn report.
  Move(0, 0, 7245 + 120, 4755 + 420);
  Frame1.Move(60, 0, 7095, 1092);
  Label1.SetCaption("Net");
  Label1.Move(180, 240, 1815, 195);
  Combo1.SetStyle(2);
  Combo1.Move(180, 480, 2535, 315);
  Option1[0].SetCaption("Alleen rechtstreekse paden (dB)");
  Option1[0].Move(2820, 240, 3150, 315);
  Option1[1].SetCaption("Met heruitzending");
  Option1[1].Move(2820, 600, 3150, 315);
  // The constructor starts on the second option, which matches mMode = 1 in Form_Load.
  Option1[1].SetValue(true);
  Command1.SetCaption("Afdrukken");
  Command1.Move(6030, 240, 1000, 312);
  Command2.SetCaption("Bestand");
  Command2.Move(6030, 650, 1000, 312);

  Combo1.Click = [this] { Combo1_Click(); };
  // Each option button passes its own index, and that index becomes the report mode.
  for (int i = 0; i < 2; ++i) Option1[i].Click = [this, i] { Option1_Click(i); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
}

void frmReport::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // Mode 1 matches Option1[1], which the constructor ticks.
  mMode = 1;
  SetAutoRedraw(true);
  Skip([&] {
    // Nets are numbered from 1 and list items from 0, so item n-1 shows net n. Selecting gCurNet -
    // 1, clamped at 0, picks the current net.
    for (int16_t n = 1; n <= gNets.UBound(); ++n) Combo1.AddItem(str::Trim(gNets(n).name));
    Combo1.SetListIndex(std::max<int>(0, gCurNet - 1));
  });
  // Fitted to the report once it is on the screen with its border.
  if (Window()) QTimer::singleShot(0, Window(), [this] { FitToReport(); });
}

void frmReport::Form_KeyDown(int& KeyCode, int) {
  // KeyPreview, set in the constructor, lets the form see Escape before any of its controls does.
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmReport::Form_Resize() {
  // The window is redrawn only once a net is selected. The window always shows just one net, the
  // current one.
  if (Combo1.ListIndex() >= 0) WritePerformanceReport(gCurNet, gCurNet, mMode, analysis::ReportTarget::Window);
}

void frmReport::Combo1_Click() {
  // List index 0 is net 1, so the index plus one becomes the current net for every later redraw.
  gCurNet = static_cast<int16_t>(Combo1.ListIndex() + 1);
  WritePerformanceReport(gCurNet, gCurNet, mMode, analysis::ReportTarget::Window);
  FitToReport();
}

void frmReport::Option1_Click(int Index) {
  // Index 0 draws direct paths only and index 1 includes retransmission. The index is passed on
  // unchanged as the report mode.
  mMode = static_cast<int16_t>(Index);
  WritePerformanceReport(gCurNet, gCurNet, mMode, analysis::ReportTarget::Window);
  FitToReport();
}

void frmReport::FitToReport() {
  if (!Window() || !Window()->isVisible()) return;  // the border is known once shown
  Skip([&] {
    // In pixels of the drawing area: the report starts at the frame's left
    // edge (x = 0) and keeps that margin at the right.
    const double needed = ToPixelX(mReportWidth) + ToPixelX(0);
    // This is the number of pixels missing from the drawing area, rounded up. For example, needing
    // 610.3 pixels with 600 available gives 11.
    const double extra = std::ceil(needed - ScalePixelSize().width());
    if (extra <= 0) return;
    // The missing pixels are converted to twips and added to the width. The result is capped so
    // the right edge stays on the screen, with a negative Left counting as 0. The window only ever
    // grows here.
    const double wanted = std::min<double>(Width() + extra * forms::Screen::TwipsPerPixelX(),
                                           forms::Screen::Width() - std::max(0.0, Left()));
    if (wanted > Width()) SetWidth(wanted);
  });
}

void frmReport::Command1_Click() {
  // Printer and file output cover every net from 1 to the last, unlike the window, which shows
  // only the current net.
  WritePerformanceReport(1, gNets.UBound(), mMode, analysis::ReportTarget::Printer);
}

void frmReport::Command2_Click() {
  WritePerformanceReport(1, gNets.UBound(), mMode, analysis::ReportTarget::File);
}

void WritePerformanceReport(int16_t firstNet, int16_t lastNet, int16_t mode, analysis::ReportTarget target) {
  // Net numbers run from 1 to gNets.UBound(), and a range reaching outside that writes nothing.
  if (firstNet < 1 || lastNet > gNets.UBound()) return;
  // A message from saving or printing is collected here and shown once, after the guarded block.
  std::string message;
  Skip([&] {
    if (target == analysis::ReportTarget::File) {
      // The file is chosen before the content is built, so a cancelled dialog costs no work.
      const std::string path = ChooseReportFile();
      if (path.empty()) return;
      const analysis::ReportInputs in = analysis::ReportInputsFromGlobals(firstNet, lastNet, mode, target);
      message = analysis::SaveReportFile(path, mode, analysis::ReportContent(gModel, gLinkMatrix, in));
      return;
    }
    const analysis::ReportInputs in = analysis::ReportInputsFromGlobals(firstNet, lastNet, mode, target);
    const std::vector<analysis::ReportItem> items = analysis::ReportContent(gModel, gLinkMatrix, in);
    if (target == analysis::ReportTarget::Printer) {
      // The PDF printer asks for its file before anything is printed.
      const std::string proposal = analysis::ReportFileProposal(gNetFile, appdirs::ProgramFolder()) + ".pdf";
      // A false return means no printer file was chosen. In that case nothing is printed and no
      // message is shown.
      if (!ChoosePrinterFile(forms::Default<frmReport>().Window(), forms::Printer(), proposal)) return;
      message = analysis::PrintReport(items, forms::Printer());
      return;
    }
    frmReport& f = forms::Default<frmReport>();
    f.SetAutoRedraw(true);
    f.Cls();
    // This moves the scale origin so that x = 0 falls on Frame1's left edge. It happens only while
    // ScaleLeft is still 0, so repeated redraws do not shift the origin again.
    if (f.ScaleLeft() == 0) f.SetScaleLeft(-f.Frame1.Left());
    f.SetForeColor(analysis::kReportBlack);
    f.SetCurrentX(0);
    // The report starts just below Frame1.
    f.SetCurrentY(f.Frame1.Top() + f.Frame1.Height());
    // The returned width is kept so that FitToReport can widen the window to fit it.
    f.mReportWidth = analysis::DrawReportItems(items, f, true);
  });
  if (!message.empty()) MsgBoxU(message, vbExclamation);
}

void ShowReportWindow(forms::Form* owner) { forms::Default<frmReport>().Show(forms::vbModal, owner); }
