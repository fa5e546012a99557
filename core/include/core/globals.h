// The shared configuration of the main program: the variables that start-up
// fills from the settings store (ReadStartupSettings and its groups) and the
// other values that start-up sets. Every other part of the program reads
// them. Initial values are 0, False or empty; a setting that cannot be
// converted leaves its variable as it was.
//
// Types: Single -> float, Int16 -> int16_t, Long -> int32_t, Byte -> uint8_t,
// a True/False setting -> bool, a numbered flag or bit set -> integer.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/optionbits.h"

// --- Settings read at start-up ----------------------------------------------
extern std::string gAppId;            // AppId: installation id
extern float gHomeLat;                // HomeLat: centre latitude of a new map, degrees
extern float gHomeLon;                // HomeLon: centre longitude of a new map, degrees
extern float gHomeSize;               // HomeSize: size of a new map, km
extern int16_t gCursorLabel;          // CursLabel: position read-outs shown (bit set)
extern std::string gLandCoverFile;    // LandCoverFile
extern bool gUseLandCover;            // UseLandCover
extern bool gLandCoverIcon;           // LandCoverIcon
extern std::string gLandHeightFile;   // LandHeightFile: clutter height table file
extern std::string gNetFile;          // LastProject: network file opened at start-up
extern std::string gAdrgDrive;        // AdrgDrive: ADRG/CADRG folder
extern std::string gObjectDrive;      // ObjectDrive: object library folder
extern std::string gOpenStreetMapPath;
extern int16_t gOpenStreetMapSave;    // 0..2
extern std::string gNationalMapPath;
extern int16_t gNationalMapSave;      // 0..2
extern std::string gToporamaPath;
extern int16_t gToporamaSave;         // 0..2
extern int16_t gToporamaGrid;         // 0..1
extern std::string gVirtualEarthPath;
extern int16_t gVirtualEarthSave;     // 0..2
extern std::string gGoogleMapPath;
extern int16_t gGoogleMapSave;        // 0..2
extern int16_t gUnitFontSize;         // UnitFontSize
extern std::string gSrtmInternetPath; // SRTMinternetPath
extern std::string gSrtmLocalPath;    // SRTMlocalPath
extern int16_t gSrtmInternet;         // SRTMinternet 0..2
extern std::string gLcvInternetPath;  // LCVinternetPath
extern std::string gLcvLocalPath;     // LCVlocalPath
extern int16_t gLcvInternet;          // LCVinternet 0..2
extern int16_t gWorldMapMode;         // WmapMode
extern std::string gDrawFontName;     // DrawFontName
extern int16_t gDrawFontSize;         // DrawFontSize
extern bool gDrawFontBold;            // DrawFontbold (DrawFontBold)
extern bool gDrawFontItalic;          // DrawFontItalic
extern bool gDrawTransparent;         // DrawTransparent
extern bool gDrawObject;              // DrawObject
extern float gDefHeight1;             // Def_h1: antenna height, first end, m
extern float gDefHeight2;             // Def_h2: antenna height, second end, m
extern int32_t gMaxProfilePoints;     // MaxPflPts
extern int16_t gProfileLimit;         // Max(3, Min(2000, gMaxProfilePoints + 1))
extern std::string gColorFile;        // ColorFile: elevation colours
extern std::string gColorFile2;       // ColorFile2: signal colours
extern uint8_t gPngTransparency;      // PngTransparency 1..255
extern bool gPngWhiteTrans;           // PngWhiteTrans
extern bool gPngOptPalette;           // PngOptPallette
extern bool gWwwSite1;                // WWWsite1
extern bool gWwwSite2;                // WWWsite2
extern bool gWwwStart;                // WWWstart: version check at start-up
extern int16_t gSrtmUse;              // SRTMuse
extern int16_t gNoDataElev;           // mapNoData, m
extern std::string gProxyName;        // Proxyname
extern int16_t gProxyFlag;            // ProxyFlag (bit set)
extern std::string gUserAgent;        // UserAgent (never empty after start-up)
extern int16_t gRadioSysIndex;        // RadioSysIndex
extern bool gSetSlave;                // SetSlave
extern std::string gMergePath;        // MergePath
extern std::string gMergeFilter;      // MergeFilter
extern std::array<int16_t, 5> gSourceTypes;      // DATASOURCE0..4: 0 none, 1 SRTM, 2 DTED, 3 GTOPO30, 4 GLOBE, 5 BIL
extern std::array<std::string, 5> gSourcePaths;  // DRV0..4: folder of each slot
extern bool gIgnoreMissing;           // IGNMIS
extern int32_t gGpsStatus;            // GPSstatus (bit set; replay bit 2 cleared at start-up)
extern int16_t gGpsSerial;            // GPSserial
extern int16_t gGpsSpeed;             // GPSspeed
extern int16_t gGpsUnit;              // GPSunit
extern std::string gGpsLog;           // GPSlog
extern std::string gGpsUdp;           // GPSudp
extern int32_t gGpsPort;              // GPSport
extern int16_t gGpsTtl;               // GPSTTL
extern float gGpsTx;                  // GPStx, s
extern float gGpsDraw;                // GPSdraw, s
extern float gGpsPlay;                // GPSplay, s
extern std::string gLocalGpsHost;     // LocalGPSHost
extern int32_t gLocalGpsPort;         // LocalGPSport
extern std::string gAprsHost;         // AprsHost
extern int32_t gAprsPort;             // AprsPort
extern int16_t gAprsMode;             // AprsMode (bit set)
extern int16_t gAprsMinUnit;          // AprsMinUnit
extern std::string gAprsServerFilter; // APRSserverFilter
extern int16_t gAprsLog;              // AprsLog
extern int16_t gStratLegend;          // StratLegend
extern int16_t gStratLegendCov;       // StratLegendCov
extern int16_t gRainbowCount;         // RainbowNbCol 3..12
extern int16_t gCombSize;             // CombSize
extern int16_t gKeepChoice;           // KeepChoice
extern int16_t gUnitShowIfMember;     // UnitShowIfMember (1 = only members of visible nets)
extern float gNetHeight;              // NetHeight, m
extern float gSU1;                    // SU1
extern float gSU2;                    // SU2
extern float gSU3;                    // SU3
extern float gSU4;                    // SU4
extern int16_t gCombSav;              // CombSav (bit set, kCombSav... in optionbits.h)

// The recent network files, entry 0 the most recent; empty = no file.
extern std::array<std::string, 8> gRecentFiles;

// --- Other values set by start-up -------------------------------------------
extern std::string gHemSouth;         // "Z"
extern std::string gHemNorth;         // "N"
extern std::string gHemEast;          // "O"
extern std::string gHemWest;          // "W"
extern std::string gWorldMapTitle;    // "Wereldkaart"
extern float gFixElevThreshold;       // antenna height threshold, m; 0 = off
extern std::string gOsmHost;          // tile hosts
extern std::string gMapLink2;
extern std::string gMapLink4;
extern std::string gAntennaFolder;    // antenna pattern folder, with closing separator
extern float gMergeFactor1;           // image merging intensity factors (1.0 at start)
extern float gMergeFactor2;
extern std::array<int32_t, 12> gSignalColors;  // default signal colour table
extern bool gStartupDone;             // start-up has finished
