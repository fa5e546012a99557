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
inline constexpr uint8_t kLinkThresholdLevelMask = 0x7F;  // level + kLinkThresholdLevelOffset__db
inline constexpr int kLinkThresholdLevelOffset__db = 50;
inline constexpr uint8_t kLinkThresholdDarkEdges = 0x01;  // third byte: link lines on a black background

// --- gNetMember: a unit in a net ----------------------------------------------
inline constexpr uint8_t kMemberBit = 0x80;  // the unit is a member of the net
inline constexpr uint8_t kRoleMask = 0x7F;   // the unit's role in the net

// --- NetRecord::topology -----------------------------------------------------
inline constexpr int16_t kNetVisible = 0x100;       // the net is drawn
inline constexpr int16_t kNetTopologyMask = 0x00FF;  // the topology: 0 voice, 1 star, else cluster

// --- UnitRecord::flags (bits 1-2 hold the high part of the icon number) -------
inline constexpr int16_t kUnitEnabled = 0x1;
// What unticking "Geactiveerd" keeps of the flags (And 4094): every bit below
// bit 12 but kUnitEnabled.
inline constexpr int16_t kUnitFlagsKeptWhenDisabled = 0x0FFE;

// --- UnitRecord::labelStyle --------------------------------------------------
inline constexpr uint8_t kLabelTransparent = 0x01;    // the name is drawn without its background
inline constexpr uint8_t kLabelPositionMask = 0x7E;   // bits 1-6: position code (0 centre, 1 right, 2 left)
inline constexpr uint8_t kLabelHidden = 0x80;         // no label

// --- gCursorLabel (setting "CursLabel"): the parts of the position read-outs --
inline constexpr int16_t kCursorLabelLatLon = 0x01;     // latitude and longitude in degrees, minutes, seconds
inline constexpr int16_t kCursorLabelGridRef = 0x02;    // locator or grid reference
inline constexpr int16_t kCursorLabelXY = 0x04;         // grid cell or picture pixel
inline constexpr int16_t kCursorLabelElevation = 0x08;  // elevation
inline constexpr int16_t kCursorLabelLandCover = 0x10;  // land-cover class
inline constexpr int16_t kCursorLabelChosen = 0x20;     // set whenever the coordinate options stored the word

// --- gProxyFlag (setting "ProxyFlag"): downloads -----------------------------
inline constexpr int16_t kProxyPassiveFtp = 0x1;  // "Passieve FTP"
inline constexpr int16_t kProxyDirectFtp = 0x2;   // "Direct FTP": FTP through a direct connection

// --- gAprsMode (setting "AprsMode") ------------------------------------------
inline constexpr int16_t kAprsOn = 0x1;  // APRS input switched on ("APRS activeren")
inline constexpr int16_t kAprsPathDisplay = 0x2;  // digipeater path display ("o-o-o")

// --- gGpsStatus (setting "GPSstatus") -----------------------------------------
inline constexpr int32_t kGpsLogOn = 0x1;          // write the GPS log
inline constexpr int32_t kGpsReplay = 0x2;         // a log is being replayed (cleared at start-up)
inline constexpr int32_t kGpsLiveInput = 0x4;      // read the local GPS
inline constexpr int32_t kGpsSendOwn = 0x8;        // send the own position every GPStx seconds
inline constexpr int32_t kGpsShareUdp = 0x10;      // receive and send positions over UDP
inline constexpr int32_t kGpsRedrawTimed = 0x20;   // redraw the units every GPSdraw seconds, not at every fix
inline constexpr int32_t kGpsDrawMode2 = 0x100;    // units drawn in drawing mode 2
inline constexpr int32_t kGpsUseChecksum = 0x80;   // reject NMEA sentences with a wrong checksum
inline constexpr int32_t kGpsRecordAll = 0x200;    // append every received position line to the multicast log
inline constexpr int32_t kGpsUseGga = 0x400;       // positions from $GPGGA, else from $GPRMC
inline constexpr int32_t kGpsTcpSource = 0x800;    // the local GPS is a TCP server, else a serial port

// --- MapRecord::adjust: the steps after a map is built ------------------------
inline constexpr uint8_t kMapAdjustGround = 0x1;  // unlocked units take their ground elevation from the map
inline constexpr uint8_t kMapAdjustMerge = 0x2;   // merge the pictures into the map
inline constexpr uint8_t kMapAdjustGrey = 0x4;    // grey-scale the map picture

// --- The link window's antenna drawing (setting "LinkAntDraw") -----------------
// Bit k is the check mark of menu item k of the "Antennediagram" menu.
inline constexpr int16_t kLinkAntDraw = 0x1;        // "Teken antennediagram"
inline constexpr int16_t kLinkAntSmall = 0x2;       // "Klein"
inline constexpr int16_t kLinkAntBackground = 0x4;  // "Teken achtergrond"
inline constexpr int16_t kLinkAntOmni = 0x8;        // "omni.ant": also units without a pattern file

// --- Range rings: the drawing options of the ring dialog ----------------------
inline constexpr int16_t kRingLabels = 0x1;       // "Toon etiketten": distance labels on the rings
inline constexpr int16_t kRingTransparent = 0x2;  // "Transparant": labels without a box
inline constexpr int16_t kRingRadials = 0x4;      // " Radialen": radials every 22.5 degrees
inline constexpr int16_t kRingCircles = 0x8;      // " Ringen": the rings themselves

// --- Latitude/longitude grid: the label flags of the grid dialog --------------
inline constexpr int16_t kGridLabels = 0x1;       // "Toon labels"
inline constexpr int16_t kGridTransparent = 0x2;  // "Transparant": labels without a box
