// Reading the start-up settings into the shared configuration (globals.h).
//
// Start-up reads the settings in a fixed order and does other work between
// the groups, so each group has its own function; ReadStartupSettings() runs
// them all in order for programs and tests that need nothing in between.
//
// Reading rules: each setting is read with GetSettingValue and a default, then
// converted:
//  - text: taken as stored;
//  - locale number: the whole text in the user's number format, rounded to
//    the variable's type (halves to even); no such number, or one that does
//    not fit, leaves the variable unchanged;
//  - leading number: the leading decimal number with "." or "," as the
//    decimal separator (PointOrCommaNumber: no number = 0), then as above.
//    The main window writes its Singles in the user's number format at exit
//    ("2,5" where the comma is the separator), and a value written with a
//    point reads the same in either format;
//  - truth value: True/False in any letter case, or a number (0 = False);
//    anything else leaves the variable unchanged;
//  - clamped: leading number, limited to a range, then as above.
// A key stored with an empty value gives the empty text, not the default.
#pragma once
#include <functional>
#include <string>

// The language index, always from the registry (application "Kestavo",
// section "Settings", key "LangueIndex", default 1; leading number, nearest
// Int16) into gLanguageIndex. Never from the settings file.
void ReadLanguageIndexSetting();

// "Coor" (default "QRA"): the coordinate display, returned for SetGridSystem.
std::string ReadCoordinateSetting();
// "AppId" (default empty) into gAppId.
void ReadAppIdSetting();
// Home and land cover: HomeLat, HomeLon, HomeSize, CursLabel (bits 8, 16, 32
// set when 32 is clear), LandCoverFile, [afterLandCoverFile], UseLandCover,
// LandCoverIcon, [afterLandCoverIcon], LandHeightFile. Start-up passes its
// land-cover file check and table set-up as the two steps.
void ReadHomeSettings(const std::function<void()>& afterLandCoverFile = {},
                      const std::function<void()>& afterLandCoverIcon = {});
// LastProject .. MergeFilter: files, tile folders, fonts, profile points (and
// gProfileLimit), colour files, PNG options, update sites, proxy, user agent
// (default user agent when empty), radio systems, merging; then
// gMergeFactor1 and gMergeFactor2 = 1.0.
void ReadGeneralSettings();
// The five elevation source slots (DATASOURCE<i> and DRV<i> in turns),
// IGNMIS, and the recent files Previous7 .. Previous0 (each that names an
// existing file goes to AddRecentFile, so the menus follow).
void ReadSourceAndRecentSettings();
// GPS settings GPSstatus .. GPSplay, then the replay bit (2) of gGpsStatus is
// cleared, then LocalGPSHost and LocalGPSport.
void ReadGpsSettings();
// APRS settings AprsHost .. AprsLog.
void ReadAprsSettings();
// Legends, signal colours count, coverage options, S-meter scales:
// StratLegend .. CombSav.
void ReadDisplaySettings();

// All groups above in order (coordinate text discarded).
void ReadStartupSettings();

// Sets every variable of globals.h back to its initial value (0, False,
// empty) and empties gRecentFiles.
void ResetStartupSettingVariables();

// The list logic of the recent files: the path is trimmed (in the caller's
// variable too) and keeps its spelling; an entry with the same file name
// (compared without regard to case) is taken out (else the last entry drops
// off); the path becomes entry 0 of gRecentFiles.
void RememberRecentFile(std::string& path);

// The default user agent of downloads.
inline constexpr const char* kDefaultUserAgent = "Mozilla/5.0 (compatible: Kestavo)";
