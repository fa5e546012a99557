// The named bits of the option words and flag fields that the engines and
// windows test and set: one name per bit, in one place. The values are the
// stored ones (settings, network and coverage files), so they never change.
#pragma once
#include <cstdint>

// --- gCombSav (setting "CombSav"): the coverage options ---------------------
// Shared by the polar, combined, interference, Fresnel and best-sites dialogs,
// the job runner and the engines; every dialog gives a bit the same meaning.
inline constexpr int16_t kCombSavDataTable = 0x0001;          // write the coverage data table ("TXT")
inline constexpr int16_t kCombSavFrames = 0x0002;             // save every picture in a frames folder
inline constexpr int16_t kCombSavListUnselected = 0x0004;     // the data table lists unselected units too
inline constexpr int16_t kCombSavNoPatternBackground = 0x0008;  // antenna patterns without the disc ("Teken achtergrond" NOT ticked)
inline constexpr int16_t kCombSavSmallPattern = 0x0010;       // small antenna patterns ("Klein")
inline constexpr int16_t kCombSavNetAntennas = 0x0020;        // antennas from the net ("Gebruik antenne-instellingen netwerk")
inline constexpr int16_t kCombSavDistanceLimit = 0x0040;      // no cell beyond "D max" ("Maximum afstand (km)")
inline constexpr int16_t kCombSavOpaque = 0x0080;             // paint colours as they are ("Vast", "Solide"); else AND them into the map
inline constexpr int16_t kCombSavCompleteSound = 0x0100;      // play complete.wav at the end ("Complete.wav")
inline constexpr int16_t kCombSavBestServer = 0x0200;         // combined picture in best-server colours ("Beste station")
inline constexpr int16_t kCombSavUpperLimit = 0x0400;         // the upper threshold is in force: levels at or above it are left out
inline constexpr int16_t kCombSavAmplitudeSum = 0x0800;       // combine the fixed units by amplitude sum, not the strongest
inline constexpr int16_t kCombSavSignalGrid = 0x1000;         // keep and save the signal grids ("SIG")
inline constexpr int16_t kCombSavNetStyle = 0x2000;           // colours from the net's link thresholds ("Stijl van het netwerk")
inline constexpr int16_t kCombSavPngFrames = 0x4000;          // with kCombSavFrames: frames as PNG overlays ("PNG")

// --- CoverageStyle::area (gStyle "Area") -------------------------------------
inline constexpr int16_t kStyleAreaFill = 0x1;   // fill the covered area
inline constexpr int16_t kStyleAreaSolid = 0x2;  // paint colours as they are; else AND them into the map
inline constexpr int16_t kStyleAreaBlend = 0x4;  // blend the rainbow colours

// --- gUnitFlags: a unit's coverage choices -----------------------------------
inline constexpr int16_t kUnitFlagSelected = 0x1;  // a fixed unit of the combined plot
inline constexpr int16_t kUnitFlagPattern = 0x2;   // draw its antenna pattern on the plots

// --- gLinkThresholds: the three link-threshold bytes of a network ------------
inline constexpr uint8_t kLinkThresholdOn = 0x80;         // the colour of this threshold is drawn
inline constexpr uint8_t kLinkThresholdLevelMask = 0x7F;  // level + 50 dB
inline constexpr uint8_t kLinkThresholdDarkEdges = 0x01;  // third byte: link lines on a black background
