/*
 * Shows the start-up splash window. The constructor lays out a drawn logo, product, version and
 * company labels inside a bordered shape. Form_Load fills in their texts, centres the window on
 * the screen and sets gSplashShown. The space key goes to TaskKeyDown only while gBusy is
 * positive, so a running task can be paused from the splash. gSplashShown is cleared both when the
 * form is about to unload and by UnloadSplashWindow, which unloads the first form named frmSplash
 * in the forms list.
 */
#include "core/forms/frmSplash.h"
#include "platform/passover.h"

#include <QImage>
#include <QPainter>

#include "core/forms/taskkeys.h"
#include "core/forms/wintext.h"
#include "core/helpers.h"
#include "core/startup.h"
#include "core/task.h"
#include "core/text.h"

namespace {
// The logo: a mast over hills with radio waves, 64 x 64 pixels.
QImage Logo() {
  // The logo is drawn in layers: a blue background, a green hill polygon, a white mast whose two
  // legs meet at (30, 14) with a crossbar, and two yellow arcs above the tip. Qt arc angles are in
  // sixteenths of a degree, hence the × 16.
  QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
  img.fill(QColor(30, 80, 160));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 150, 60));
  p.drawPolygon(QPolygonF() << QPointF(0, 64) << QPointF(0, 48) << QPointF(20, 30) << QPointF(36, 44)
                            << QPointF(48, 34) << QPointF(64, 46) << QPointF(64, 64));
  p.setPen(QPen(QColor(250, 250, 250), 2));
  p.drawLine(QPointF(22, 50), QPointF(30, 14));
  p.drawLine(QPointF(38, 50), QPointF(30, 14));
  p.drawLine(QPointF(25, 38), QPointF(35, 38));
  p.setPen(QPen(QColor(250, 220, 60), 2));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(18, 2, 24, 24), 30 * 16, 120 * 16);
  p.drawArc(QRectF(10, -6, 40, 40), 40 * 16, 100 * 16);
  return img;
}
}  // namespace

frmSplash::frmSplash() : Form("frmSplash") {
  SetBorderStyle(3);
  SetKeyPreview(true);
  SetClientSize(6480, 3240);
  picLogo.Move(300, 300, 960, 960);
  picLogo.SetBorderStyle(0);
  picLogo.SetPicture(Logo());
  forms::Font big = lblProductName.GetFont();
  big.Name = "Sans Serif";
  big.Size = 14;
  big.Bold = true;
  lblProductName.SetFont(big);
  // Room for two lines: the longer product lines do not fit on one.
  lblProductName.SetWordWrap(true);
  lblProductName.Move(1500, 240, 4900, 800);
  lblVersion.Move(1500, 1100, 4800, 300);
  lblCompany.Move(1500, 1420, 4800, 300);
  Label1.Move(300, 1900, 6000, 300);
  Label2.Move(300, 2350, 6000, 300);
  Shape1.SetShape(4);
  Shape1.SetBorderColor(0xA05020);
  Shape1.Move(120, 120, 6360, 3060);
}

void frmSplash::Form_Load() {
  lblProductName.SetCaption(gTitle);
  TranslateForm(*this);
  // The title bar names the program (the text layer has set its title now).
  SetCaption(gTitle);
  lblCompany.SetCaption("Kestavo radio network workbench");
  lblVersion.SetCaption(Translate("Versie ") + kProgramVersion);
  // Replaces the title set before translation with the product line, or with a fixed text when
  // running under Wine.
  lblProductName.SetCaption(IsWine() ? std::string("Kestavo - Linux / Wine ") : gProductLine);
  Label1.SetCaption(gTagLine);
  // Centre on the screen.
  Move((forms::Screen::Width() - Width()) / 2, (forms::Screen::Height() - Height()) / 2);
  gSplashShown = true;
}

void frmSplash::Form_KeyDown(int& KeyCode, int Shift) {
  // Only space, and only while a task is busy. The slow key is not offered here.
  if (KeyCode == forms::vbKeySpace && gBusy > 0) TaskKeyDown(KeyCode, false);
}

void frmSplash::Form_QueryUnload(int& Cancel, int UnloadMode) { gSplashShown = false; }

void UnloadSplashWindow() {
  try {
    // Only the first form named frmSplash is unloaded.
    for (forms::Form* f : forms::Forms()) {
      if (f && f->Name() == "frmSplash") {
        f->Unload();
        break;
      }
    }
  } catch (...) {
    ksv::ReportPassedOver("frmSplash: UnloadSplashWindow");
  }
  // The flag is cleared even when no splash was found or unloading threw.
  gSplashShown = false;
}
