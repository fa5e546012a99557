/*
 * Reads the program's startup settings into global variables, one table of rows at a time. Each
 * Row names a key, a default given as text, a parsing rule and a typed pointer to the variable it
 * fills. ReadRow fetches the stored text or the default through GetSettingValue, parses it by its
 * rule and stores the result only when it parses and fits the variable's type, so a value that
 * fails leaves the variable as it was. The Read*Settings functions group the rows, with fix-ups
 * between groups that depend on values just read, and ReadStartupSettings runs the groups in
 * order. ResetStartupSettingVariables zeroes the variables, and RememberRecentFile keeps the
 * recent-file list with the newest entry first.
 */
#include "core/startup_settings.h"

#include "core/recent.h"

#include <cmath>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/decimalnumber.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/recent.h"
#include "core/settings.h"
#include "core/text.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/vbnum.h"

namespace {

// How ReadRow turns stored text into a value: Text copies it as is, LocaleNumber parses it in the
// user's number format, LeadingNumber and Clamped go through PointOrCommaNumber, and Truth goes
// through vb::ParseTruth.
enum class Rule { Text, LocaleNumber, LeadingNumber, Truth, Clamped };

using Target = std::variant<std::string*, float*, int16_t*, int32_t*, uint8_t*, bool*>;

// One setting: its key, its default as text, its rule and the variable it fills. lo and hi bound
// the value only under Rule::Clamped and stay 0 for every other rule.
struct Row {
  std::string key;
  std::string defaultText;
  Rule rule;
  Target target;
  double lo = 0;
  double hi = 0;
};

// Stores a number in the variable when it fits its type (integers take the
// nearest whole number, halves to even); otherwise the variable is unchanged.
void StoreNumber(const Target& target, double v) {
  // A NaN stores nothing. A string or bool target matches none of the branches below, so a number
  // aimed at one is dropped as well.
  if (std::isnan(v)) return;
  if (auto p = std::get_if<float*>(&target)) {
    if (auto f = vb::ToSingle(v)) **p = *f;
  } else if (auto p = std::get_if<int16_t*>(&target)) {
    if (auto n = vb::ToInt16(v)) **p = *n;
  } else if (auto p = std::get_if<int32_t*>(&target)) {
    if (auto n = vb::ToInt32(v)) **p = *n;
  } else if (auto p = std::get_if<uint8_t*>(&target)) {
    // A byte target goes through the 32-bit conversion first and must then lie in 0 to 255, so
    // 255.4 stores 255, while 255.6 rounds to 256 and is refused.
    if (auto n = vb::ToInt32(v); n && *n >= 0 && *n <= 255) **p = static_cast<uint8_t>(*n);
  }
}

// Reads one row: GetSettingValue gives the stored text for the key or the row's default text, and
// the rule then decides how, and whether, the variable changes. A rule whose target has the wrong
// type changes nothing.
void ReadRow(const Row& row) {
  const std::string text = GetSettingValue(row.key, row.defaultText);
  switch (row.rule) {
    case Rule::Text:
      // Text always stores, even an empty string.
      if (auto p = std::get_if<std::string*>(&row.target)) **p = text;
      break;
    case Rule::LocaleNumber:
      // Text that does not parse in the user's number format stores nothing.
      if (auto n = vb::ParseLocaleNumber(text)) StoreNumber(row.target, *n);
      break;
    case Rule::LeadingNumber:
      StoreNumber(row.target, PointOrCommaNumber(text));
      break;
    case Rule::Truth:
      if (auto b = vb::ParseTruth(text))
        if (auto p = std::get_if<bool*>(&row.target)) **p = *b;
      break;
    case Rule::Clamped: {
      // A number too large for a Double is an overflow: the read fails and
      // leaves the variable as it was, as under the leading-number rule.
      const double v = PointOrCommaNumber(text);
      // The value is held to [lo, hi] before it is stored: with lo 0 and hi 2, a stored 5 becomes
      // 2 and a stored -1 becomes 0.
      if (std::isfinite(v)) StoreNumber(row.target, MaxV(row.lo, MinV(row.hi, v)));
      break;
    }
  }
}

// Rows are read in vector order. Each row stands alone, so order matters only where a later fix-up
// reads a variable set earlier.
void ReadRows(const std::vector<Row>& rows) {
  for (const Row& r : rows) ReadRow(r);
}

// Defaults are passed as text: numbers in the user's number format, truth
// values as the words True and False.
std::string Num(double v) { return vb::CStrDouble(v); }
const char* kTrue = "True";
const char* kFalse = "False";

// Default path of a data file that sits in the program folder.
std::string ProgramFile(const char* name) { return JoinPath(appdirs::ProgramFolder(), name); }

// Shorthand constructors, one per rule: S for text, N for a locale number, V for a leading number,
// B for a truth value and C for a clamped number with its bounds. Numeric defaults become text
// through Num.
Row S(const char* key, std::string def, std::string* v) {
  return {key, std::move(def), Rule::Text, v};
}
Row N(const char* key, double def, Target v) { return {key, Num(def), Rule::LocaleNumber, v}; }
Row V(const char* key, double def, Target v) { return {key, Num(def), Rule::LeadingNumber, v}; }
Row B(const char* key, std::string def, bool* v) {
  return {key, std::move(def), Rule::Truth, v};
}
Row C(const char* key, double def, Target v, double lo, double hi) {
  return {key, Num(def), Rule::Clamped, v, lo, hi};
}

// Passes a local copy, so whatever AddRecentFile does to its argument never reaches the caller's
// string.
void AddRecent(const std::string& path) {
  std::string p = path;
  AddRecentFile(p);
}

}  // namespace

// The language index is read under kLanguageApp rather than through GetSettingValue. A value that
// is not a whole number in the Int16 range leaves gLanguageIndex as it was. The default "1"
// selects column 1 of the language table.
void ReadLanguageIndexSetting() {
  const std::string text = reg::GetSetting(kLanguageApp, kSettingsSection, "LangueIndex", "1");
  if (auto n = vb::ToInt16(vb::Val(text))) gLanguageIndex = *n;
}

// Returns the stored coordinate format text without keeping it in a global. The default is "QRA".
std::string ReadCoordinateSetting() { return GetSettingValue("Coor", "QRA"); }

void ReadAppIdSetting() { ReadRow(S("AppId", "", &gAppId)); }

// Reads the home position and the cursor-label settings. The two hooks are optional and run at
// fixed points: the first right after the land-cover file name is read and before the land-cover
// switches, the second after those switches and before the land-height file.
void ReadHomeSettings(const std::function<void()>& afterLandCoverFile,
                      const std::function<void()>& afterLandCoverIcon) {
  ReadRows({
      N("HomeLat", 45.5, &gHomeLat),
      N("HomeLon", -73.5, &gHomeLon),
      N("HomeSize", 50, &gHomeSize),
      N("CursLabel", 61, &gCursorLabel),
  });
  // When the chosen flag is clear, the elevation and land-cover labels are switched on and the
  // flag is set. These two labels are therefore forced on only while the flag is clear.
  if ((gCursorLabel & kCursorLabelChosen) == 0)
    gCursorLabel =
        static_cast<int16_t>(gCursorLabel | kCursorLabelElevation | kCursorLabelLandCover | kCursorLabelChosen);
  ReadRow(S("LandCoverFile", "", &gLandCoverFile));
  if (afterLandCoverFile) afterLandCoverFile();
  ReadRows({
      B("UseLandCover", kTrue, &gUseLandCover),
      B("LandCoverIcon", kTrue, &gLandCoverIcon),
  });
  if (afterLandCoverIcon) afterLandCoverIcon();
  ReadRow(S("LandHeightFile", ProgramFile("landheight.dat"), &gLandHeightFile));
}

void ReadGeneralSettings() {
  ReadRows({
      S("LastProject", "Default.net", &gNetFile),
      S("AdrgDrive", "C", &gAdrgDrive),
      S("ObjectDrive", "C", &gObjectDrive),
      S("OpenStreetMapPath", "", &gOpenStreetMapPath),
      C("OpenStreetMapSave", 0, &gOpenStreetMapSave, 0, 2),
      S("NationalMapPath", "", &gNationalMapPath),
      C("NationalMapSave", 0, &gNationalMapSave, 0, 2),
      S("ToporamaPath", "", &gToporamaPath),
      C("ToporamaSave", 0, &gToporamaSave, 0, 2),
      C("ToporamaGrid", 0, &gToporamaGrid, 0, 1),
      S("VirtualEarthPath", "", &gVirtualEarthPath),
      C("VirtualEarthSave", 0, &gVirtualEarthSave, 0, 2),
      S("GoogleMapPath", "", &gGoogleMapPath),
      C("GoogleMapSave", 0, &gGoogleMapSave, 0, 2),
      N("UnitFontSize", 0, &gUnitFontSize),
      S("SRTMinternetPath", "", &gSrtmInternetPath),
      S("SRTMlocalPath", "", &gSrtmLocalPath),
      C("SRTMinternet", 1, &gSrtmInternet, 0, 2),
      S("LCVinternetPath", "", &gLcvInternetPath),
      S("LCVlocalPath", "", &gLcvLocalPath),
      C("LCVinternet", 1, &gLcvInternet, 0, 2),
      N("WmapMode", 1, &gWorldMapMode),
      S("DrawFontName", "MS Sans Serif", &gDrawFontName),
      N("DrawFontSize", 8, &gDrawFontSize),
      B("DrawFontbold", kTrue, &gDrawFontBold),
      B("DrawFontItalic", kFalse, &gDrawFontItalic),
      B("DrawTransparent", kTrue, &gDrawTransparent),
      B("DrawObject", kTrue, &gDrawObject),
      N("Def_h1", 2, &gDefHeight1),
      N("Def_h2", 2, &gDefHeight2),
      N("MaxPflPts", 2000, &gMaxProfilePoints),
  });
  // The profile limit is gMaxProfilePoints plus one, held to 3 to 2000: 2000 gives 2000, 99 gives
  // 100 and 0 gives 3. Widening to 64 bits first keeps the +1 from overflowing.
  gProfileLimit = static_cast<int16_t>(
      MaxV(int64_t{3}, MinV(int64_t{2000}, int64_t{gMaxProfilePoints} + 1)));
  ReadRows({
      S("ColorFile", ProgramFile("colors.dat"), &gColorFile),
      S("ColorFile2", ProgramFile("colors.dat"), &gColorFile2),
      C("PngTransparency", 255, &gPngTransparency, 1, 255),
      B("PngWhiteTrans", kTrue, &gPngWhiteTrans),
      B("PngOptPallette", kFalse, &gPngOptPalette),
      B("WWWsite1", "-1", &gWwwSite1),
      B("WWWsite2", "-1", &gWwwSite2),
      B("WWWstart", "0", &gWwwStart),
      N("SRTMuse", 0, &gSrtmUse),
      N("mapNoData", 0, &gNoDataElev),
      S("Proxyname", "", &gProxyName),
      N("ProxyFlag", 3, &gProxyFlag),
      S("UserAgent", "", &gUserAgent),
  });
  // An empty stored agent, or the empty default, falls back to kDefaultUserAgent.
  if (gUserAgent.empty()) gUserAgent = kDefaultUserAgent;
  ReadRows({
      V("RadioSysIndex", 0, &gRadioSysIndex),
      B("SetSlave", kFalse, &gSetSlave),
      S("MergePath", appdirs::ProgramFolder(), &gMergePath),
      S("MergeFilter", "*.png", &gMergeFilter),
  });
  // The merge factors are not stored settings; each run starts them at 1.
  gMergeFactor1 = 1.0f;
  gMergeFactor2 = 1.0f;
}

// Reads the five data-source slots and then the recent-file list.
void ReadSourceAndRecentSettings() {
  for (int i = 0; i < 5; ++i) {
    // Each key carries its slot's digit, so slot 3 reads DATASOURCE3 and DRV3.
    const std::string digit(1, static_cast<char>('0' + i));
    // Slot 0 defaults to SRTM, the others to nothing (which reads as 0).
    Row type{"DATASOURCE" + digit, std::string(i == 0 ? 1 : 0, '1'), Rule::LeadingNumber,
             &gSourceTypes[i]};
    ReadRow(type);
    ReadRow(S(("DRV" + digit).c_str(), "C", &gSourcePaths[i]));
  }
  ReadRow(B("IGNMIS", kFalse, &gIgnoreMissing));
  // Previous7 down to Previous0 are read in that order. An entry whose file no longer exists is
  // skipped, and each of the rest goes to AddRecentFile spelled as it is on disk.
  for (int i = 7; i >= 0; --i) {
    const std::string path = GetSettingValue("Previous" + std::to_string(i), "");
    if (FileExists(path)) AddRecent(paths::SpelledAsOnDisk(path));
  }
}

// Reads the GPS settings, every number under the leading-number rule.
void ReadGpsSettings() {
  ReadRows({
      V("GPSstatus", 0, &gGpsStatus),
      V("GPSserial", 1, &gGpsSerial),
      V("GPSspeed", 4800, &gGpsSpeed),
      V("GPSunit", 0, &gGpsUnit),
      S("GPSlog", "GPS.TXT", &gGpsLog),
      S("GPSudp", "231.31.31.31", &gGpsUdp),
      V("GPSport", 3500, &gGpsPort),
      V("GPSTTL", 1, &gGpsTtl),
      V("GPStx", 60, &gGpsTx),
      V("GPSdraw", 10, &gGpsDraw),
      V("GPSplay", 2, &gGpsPlay),
  });
  // A run never starts by replaying a GPS log.
  if ((gGpsStatus & kGpsReplay) != 0) gGpsStatus -= kGpsReplay;
  ReadRows({
      S("LocalGPSHost", "127.0.0.1", &gLocalGpsHost),
      V("LocalGPSport", 2222, &gLocalGpsPort),
  });
}

void ReadAprsSettings() {
  ReadRows({
      S("AprsHost", "127.0.0.1", &gAprsHost),
      V("AprsPort", 8000, &gAprsPort),
      V("AprsMode", 2, &gAprsMode),
      V("AprsMinUnit", 10, &gAprsMinUnit),
      S("APRSserverFilter", "t/p", &gAprsServerFilter),
      V("AprsLog", 0, &gAprsLog),
  });
}

// KeepChoice is held to 0 to 3 and RainbowNbCol to 3 to 12, so a stored 20 for RainbowNbCol reads
// as 12.
void ReadDisplaySettings() {
  ReadRows({
      V("StratLegend", 1, &gStratLegend),
      V("StratLegendCov", 2, &gStratLegendCov),
      C("RainbowNbCol", 12, &gRainbowCount, 3, 12),
      V("CombSize", 5, &gCombSize),
      C("KeepChoice", 0, &gKeepChoice, 0, 3),  // an index into the keep dialog's options
      V("UnitShowIfMember", 0, &gUnitShowIfMember),
      V("NetHeight", 2000, &gNetHeight),
      V("SU1", 0, &gSU1),
      V("SU2", 6, &gSU2),
      V("SU3", 0, &gSU3),
      V("SU4", 3, &gSU4),
      V("CombSav", 32, &gCombSav),
  });
}

// Runs the groups in a fixed order: coordinate and app id, home, general, sources and recent
// files, GPS, APRS, display. The text that ReadCoordinateSetting returns is dropped here.
void ReadStartupSettings() {
  ReadCoordinateSetting();
  ReadAppIdSetting();
  ReadHomeSettings();
  ReadGeneralSettings();
  ReadSourceAndRecentSettings();
  ReadGpsSettings();
  ReadAprsSettings();
  ReadDisplaySettings();
}

// Sets the variables the readers fill to zero, false or empty rather than to their defaults, and
// empties the recent-file list. Only the merge factors go back to 1, the value ReadGeneralSettings
// gives them. gLanguageIndex is left untouched.
void ResetStartupSettingVariables() {
  gAppId.clear();
  gHomeLat = gHomeLon = gHomeSize = 0;
  gCursorLabel = 0;
  gLandCoverFile.clear();
  gUseLandCover = gLandCoverIcon = false;
  gLandHeightFile.clear();
  gNetFile.clear();
  gAdrgDrive.clear();
  gObjectDrive.clear();
  gOpenStreetMapPath.clear();
  gNationalMapPath.clear();
  gToporamaPath.clear();
  gVirtualEarthPath.clear();
  gGoogleMapPath.clear();
  gOpenStreetMapSave = gNationalMapSave = gToporamaSave = gToporamaGrid = 0;
  gVirtualEarthSave = gGoogleMapSave = gUnitFontSize = 0;
  gSrtmInternetPath.clear();
  gSrtmLocalPath.clear();
  gLcvInternetPath.clear();
  gLcvLocalPath.clear();
  gSrtmInternet = gLcvInternet = gWorldMapMode = gDrawFontSize = 0;
  gDrawFontName.clear();
  gDrawFontBold = gDrawFontItalic = gDrawTransparent = gDrawObject = false;
  gDefHeight1 = gDefHeight2 = 0;
  gMaxProfilePoints = 0;
  gProfileLimit = 0;
  gColorFile.clear();
  gColorFile2.clear();
  gPngTransparency = 0;
  gPngWhiteTrans = gPngOptPalette = false;
  gWwwSite1 = gWwwSite2 = gWwwStart = false;
  gSrtmUse = gNoDataElev = gProxyFlag = gRadioSysIndex = 0;
  gProxyName.clear();
  gUserAgent.clear();
  gSetSlave = false;
  gMergePath.clear();
  gMergeFilter.clear();
  gSourceTypes.fill(0);
  for (auto& p : gSourcePaths) p.clear();
  gIgnoreMissing = false;
  gGpsStatus = 0;
  gGpsSerial = gGpsSpeed = gGpsUnit = gGpsTtl = 0;
  gGpsLog.clear();
  gGpsUdp.clear();
  gGpsPort = gLocalGpsPort = 0;
  gGpsTx = gGpsDraw = gGpsPlay = 0;
  gLocalGpsHost.clear();
  gAprsHost.clear();
  gAprsPort = 0;
  gAprsMode = gAprsMinUnit = gAprsLog = 0;
  gAprsServerFilter.clear();
  gStratLegend = gStratLegendCov = gRainbowCount = gCombSize = gKeepChoice = 0;
  gUnitShowIfMember = gCombSav = 0;
  gNetHeight = gSU1 = gSU2 = gSU3 = gSU4 = 0;
  for (auto& r : gRecentFiles) r.clear();
  gMergeFactor1 = gMergeFactor2 = 1.0f;
}

// Puts a path at the head of gRecentFiles. Leading and trailing spaces are trimmed from the path,
// and the trimmed form is written back to the caller's string.
void RememberRecentFile(std::string& path) {
  // The path keeps its spelling: on a file system that tells case another
  // case names another file. Names are compared without regard to case.
  std::string p = path;
  while (!p.empty() && p.front() == ' ') p.erase(0, 1);
  while (!p.empty() && p.back() == ' ') p.pop_back();
  path = p;
  const std::string name = FileNameOf(p);
  // The match is on file name only, so a file of the same name in another folder takes that
  // entry's place.
  size_t i = 0;
  while (i < gRecentFiles.size() && !cp::EqualsNoCase(FileNameOf(gRecentFiles[i]), name)) ++i;
  // With no match, the whole list shifts down and the last entry is lost.
  if (i == gRecentFiles.size()) i = gRecentFiles.size() - 1;  // the last entry drops off
  // Entries above the match move down one place and overwrite the match. With [a, b, c, d] and a
  // match at c (i = 2), b moves to slot 2 and a to slot 1, giving [p, a, b, d]. A match at slot 0
  // moves nothing.
  for (size_t j = i; j >= 1; --j) gRecentFiles[j] = gRecentFiles[j - 1];
  gRecentFiles[0] = p;
}
