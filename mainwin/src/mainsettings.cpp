#include "mainwin/mainsettings.h"

#include "core/globals.h"
#include "core/settings.h"
#include "mainwin/toolbar.h"
#include "platform/vbnum.h"

namespace mainwin {

namespace {
double Num(const std::string& key, double def) {
  const std::string s = GetSettingValue(key, vb::CStrDouble(def));
  if (auto v = vb::ParseLocaleNumber(s)) return *v;
  return vb::Val(s);
}
void Int(const char* key, long v) { SaveSettingValue(key, std::to_string(v)); }
void Sng(const char* key, float v) { SaveSettingValue(key, vb::CStrSingle(v)); }
void Bool(const char* key, bool v) { SaveSettingValue(key, BoolText(v)); }
void Text(const char* key, const std::string& v) { SaveSettingValue(key, v); }
}  // namespace

Placement ReadPlacement(double screenW, double screenH) {
  Placement p;
  const double l = Num("MainLeft", 1000), t = Num("MainTop", 1000);
  const double w = Num("MainWidth", 6500), h = Num("MainHeight", 6500);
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

void SavePlacement(int windowState, double left, double top, double width, double height) {
  if (windowState == 0) {
    Int("MainLeft", vb::CLng(left));
    Int("MainTop", vb::CLng(top));
    Int("MainWidth", vb::CLng(width));
    Int("MainHeight", vb::CLng(height));
  } else {
    for (const char* k : {"MainLeft", "MainTop", "MainWidth", "MainHeight"}) SaveSettingValue(k, "0");
  }
}

void SaveExitSettings(bool netAutoRedraw) {
  Int("UnitFontSize", gUnitFontSize);
  Text("DrawFontName", gDrawFontName);
  Int("DrawFontSize", gDrawFontSize);
  Bool("DrawFontBold", gDrawFontBold);
  Bool("DrawFontItalic", gDrawFontItalic);
  Bool("DrawTransparent", gDrawTransparent);
  Bool("DrawObject", gDrawObject);
  Text("AdrgDrive", gAdrgDrive);
  Text("ObjectDrive", gObjectDrive);
  Sng("Def_h1", gDefHeight1);
  Sng("Def_h2", gDefHeight2);
  Int("GPSstatus", gGpsStatus);
  Int("GPSserial", gGpsSerial);
  Int("GPSspeed", gGpsSpeed);
  Int("GPSunit", gGpsUnit);
  Text("GPSlog", gGpsLog);
  Text("GPSudp", gGpsUdp);
  Int("GPSport", gGpsPort);
  Int("GPSTTL", gGpsTtl);
  Sng("GPStx", gGpsTx);
  Sng("GPSdraw", gGpsDraw);
  Sng("GPSplay", gGpsPlay);
  Text("LocalGPSHost", gLocalGpsHost);
  Int("LocalGPSport", gLocalGpsPort);
  Text("AprsHost", gAprsHost);
  Int("AprsPort", gAprsPort);
  Int("AprsMode", gAprsMode);
  Int("AprsMinUnit", gAprsMinUnit);
  Text("AprsServerFilter", gAprsServerFilter);
  Int("AprsLog", gAprsLog);
  Text("ColorFile", gColorFile);
  Text("ColorFile2", gColorFile2);
  Int("PngTransparency", gPngTransparency);
  Bool("PngWhiteTrans", gPngWhiteTrans);
  Bool("PngOptPallette", gPngOptPalette);
  Int("KeepChoice", gKeepChoice);
  Int("UnitShowIfMember", gUnitShowIfMember);
  Sng("NetHeight", gNetHeight);
  Sng("SU1", gSU1);
  Sng("SU2", gSU2);
  Sng("SU3", gSU3);
  Sng("SU4", gSU4);
  Sng("HomeLat", gHomeLat);
  Sng("HomeLon", gHomeLon);
  Sng("HomeSize", gHomeSize);
  Int("CombSav", gCombSav);
  Bool("UseLandCover", gUseLandCover);
  Int("WmapMode", gWorldMapMode);
  Int("RadioSysIndex", gRadioSysIndex);
  Bool("SetSlave", gSetSlave);
  Bool("NetAutoRedraw", netAutoRedraw);
  Int("StratLegend", gStratLegend);
  Int("StratLegendCov", gStratLegendCov);
  Int("RainbowNbCol", gRainbowCount);
}

void SaveRecentFiles() {
  for (int i = 0; i < 8; ++i) SaveSettingValue("Previous" + std::to_string(i), gRecentFiles[i]);
}

void SaveToolbarChoice() { SaveSettingValue("ActBut", FormatActBut(gToolbarShown)); }

}  // namespace mainwin
