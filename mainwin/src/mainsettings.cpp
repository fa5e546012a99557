/*
 * Reads the main window's stored placement and writes the settings kept between runs: the
 * placement, the values saved on exit, the recent-file list and the toolbar choice. Each save
 * function gathers its writes in one Saver and returns that Saver's first failure.
 */
#include "mainwin/mainsettings.h"

#include "core/globals.h"
#include "core/settings.h"
#include "mainwin/toolbar.h"
#include "platform/vbnum.h"
#include "saver.h"

namespace mainwin {

namespace {
// The stored text is read as a locale number first, and with vb::Val when that fails. The default
// is passed as text formatted by vb::CStrDouble.
double Num(const std::string& key, double def) {
  const std::string s = GetSettingValue(key, vb::CStrDouble(def));
  if (auto v = vb::ParseLocaleNumber(s)) return *v;
  return vb::Val(s);
}
}  // namespace

Placement ReadPlacement(double screenW, double screenH) {
  Placement p;
  const double l = Num("MainLeft", 1000), t = Num("MainTop", 1000);
  const double w = Num("MainWidth", 6500), h = Num("MainHeight", 6500);
  // Width and height must be at least 1, and the top-left corner must lie on the screen. Example:
  // a stored left of 20000 with screenW 19200 fails, so childState is 2 and the rectangle keeps
  // Placement's own values.
  const bool valid = w >= 1 && h >= 1 && l >= 0 && t >= 0 && l < screenW && t < screenH;
  if (valid) {
    p.left = l;
    p.top = t;
    p.width = w;
    p.height = h;
    p.childState = 0;
  } else {
    p.childState = 2;
  }
  return p;
}

std::string SavePlacement(int windowState, double left, double top, double width, double height) {
  Saver s;
  // Only state 0 stores the real rectangle. Any other state stores "0" for all four keys, which
  // ReadPlacement rejects at the next start (width below 1), so childState is 2 then.
  if (windowState == 0) {
    s.Int("MainLeft", vb::CLng(left));
    s.Int("MainTop", vb::CLng(top));
    s.Int("MainWidth", vb::CLng(width));
    s.Int("MainHeight", vb::CLng(height));
  } else {
    for (const char* k : {"MainLeft", "MainTop", "MainWidth", "MainHeight"}) s.Text(k, "0");
  }
  return s.FirstFailure();
}

std::string SaveExitSettings(bool netAutoRedraw) {
  Saver s;
  s.Int("UnitFontSize", gUnitFontSize);
  s.Text("DrawFontName", gDrawFontName);
  s.Int("DrawFontSize", gDrawFontSize);
  s.Bool("DrawFontBold", gDrawFontBold);
  s.Bool("DrawFontItalic", gDrawFontItalic);
  s.Bool("DrawTransparent", gDrawTransparent);
  s.Bool("DrawObject", gDrawObject);
  s.Text("AdrgDrive", gAdrgDrive);
  s.Text("ObjectDrive", gObjectDrive);
  s.Sng("Def_h1", gDefHeight1);
  s.Sng("Def_h2", gDefHeight2);
  s.Int("GPSstatus", gGpsStatus);
  s.Int("GPSserial", gGpsSerial);
  s.Int("GPSspeed", gGpsSpeed);
  s.Int("GPSunit", gGpsUnit);
  s.Text("GPSlog", gGpsLog);
  s.Text("GPSudp", gGpsUdp);
  s.Int("GPSport", gGpsPort);
  s.Int("GPSTTL", gGpsTtl);
  s.Sng("GPStx", gGpsTx);
  s.Sng("GPSdraw", gGpsDraw);
  s.Sng("GPSplay", gGpsPlay);
  s.Text("LocalGPSHost", gLocalGpsHost);
  s.Int("LocalGPSport", gLocalGpsPort);
  s.Text("AprsHost", gAprsHost);
  s.Int("AprsPort", gAprsPort);
  s.Int("AprsMode", gAprsMode);
  s.Int("AprsMinUnit", gAprsMinUnit);
  s.Text("AprsServerFilter", gAprsServerFilter);
  s.Int("AprsLog", gAprsLog);
  s.Text("ColorFile", gColorFile);
  s.Text("ColorFile2", gColorFile2);
  s.Int("PngTransparency", gPngTransparency);
  s.Bool("PngWhiteTrans", gPngWhiteTrans);
  s.Bool("PngOptPallette", gPngOptPalette);
  s.Int("KeepChoice", gKeepChoice);
  s.Int("UnitShowIfMember", gUnitShowIfMember);
  s.Sng("NetHeight", gNetHeight);
  s.Sng("SU1", gSU1);
  s.Sng("SU2", gSU2);
  s.Sng("SU3", gSU3);
  s.Sng("SU4", gSU4);
  s.Sng("HomeLat", gHomeLat);
  s.Sng("HomeLon", gHomeLon);
  s.Sng("HomeSize", gHomeSize);
  s.Int("CombSav", gCombSav);
  s.Bool("UseLandCover", gUseLandCover);
  s.Int("WmapMode", gWorldMapMode);
  s.Int("RadioSysIndex", gRadioSysIndex);
  s.Bool("SetSlave", gSetSlave);
  s.Bool("NetAutoRedraw", netAutoRedraw);
  s.Int("StratLegend", gStratLegend);
  s.Int("StratLegendCov", gStratLegendCov);
  s.Int("RainbowNbCol", gRainbowCount);
  return s.FirstFailure();
}

std::string SaveRecentFiles() {
  Saver s;
  // Keys Previous0..Previous7, one per gRecentFiles entry, empty entries included.
  for (int i = 0; i < 8; ++i) s.Text("Previous" + std::to_string(i), gRecentFiles[i]);
  return s.FirstFailure();
}

// FormatActBut writes the buttons 0..62 and then the label, leaving out Stop. That gives the 64
// characters ParseActBut expects.
std::string SaveToolbarChoice() { return SaveSettingValue("ActBut", FormatActBut(gToolbarShown)); }

}  // namespace mainwin
