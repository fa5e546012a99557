// The radio network model: units (stations), radio systems and nets, with
// the per-net-per-unit arrays of membership, role, system, antenna height,
// azimuth and tilt. Every feature of the program reads these module-level
// arrays directly; this subsystem alone re-dimensions them.
//
// Conventions:
//  - All network arrays are 1-based. The counts of nets, units and systems
//    are the upper bounds of gNets, gUnits and gSystems (Int16).
//  - Two-dimensional arrays are declared (net, unit), the net index varying
//    fastest: element (n, u) is number (u - 1) * nets + (n - 1).
//  - Indexing outside the bounds throws std::out_of_range (the run-time error
//    "subscript out of range" that each caller's handler traps); InRange()
//    asks first.
//  - Names are fixed-length 8-bit fields held as UTF-8 text of exactly that
//    many characters, blank-padded (FixedText).
//  - Int16 Booleans are 0 (False) and -1 (True).
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/optionbits.h"

// Lengths of the fixed text fields, in characters (= code-page bytes on disk).
inline constexpr int kUnitNameLen = 20;
inline constexpr int kSystemNameLen = 30;
inline constexpr int kNetNameLen = 30;
inline constexpr int kStyleAntFileLen = 20;

// Limits of the editors (new-network dialog and network manager); network
// files are checked against them before anything is allocated.
inline constexpr int kMaxNets = 50;
inline constexpr int kMaxUnits = 2000;
inline constexpr int kMaxSystems = 2000;

// Counts of the network made at start-up.
inline constexpr int kDefaultNets = 25;
inline constexpr int kDefaultUnits = 50;
inline constexpr int kDefaultSystems = 25;

// gNetAntAzimuth values from this on aim the antenna at unit (value - 10000).
inline constexpr int kAimedAtUnit = 10000;
// The bits of gNetMember (kMemberBit, kRoleMask), NetRecord::topology
// (kNetVisible, kNetTopologyMask), UnitRecord::flags and labelStyle are named
// in core/optionbits.h.

// The text fitted to a fixed field of n characters: converted to the 8-bit
// code page (characters it lacks become '?'), cut at n or blank-padded, and
// returned as UTF-8.
std::string FixedText(std::string_view utf8, int n);
// The characters of a typed name that the code page of the network files
// cannot hold, each once, in order of appearance: they are stored as "?".
std::vector<std::string> UnstorableNameChars(std::string_view typed);
// What the editors show beside a name field for them: empty when every
// character can be stored, else the characters after a short text.
std::string UnstorableNameWarning(std::string_view typed);

// A dynamic 1-based array (1 To n); never dimensioned: UBound() = 0.
template <class T>
class Array1 {
 public:
  // Re-dimensions to 1..n without keeping contents; n < 1 throws
  // std::length_error and leaves the array as it was.
  void Redim(int32_t n) {
    if (n < 1) throw std::length_error("array bound below 1");
    v_.assign(static_cast<size_t>(n), T{});
  }
  int32_t UBound() const { return static_cast<int32_t>(v_.size()); }
  bool InRange(int32_t i) const { return i >= 1 && i <= UBound(); }
  T& operator()(int32_t i) {
    if (!InRange(i)) throw std::out_of_range("subscript out of range");
    return v_[static_cast<size_t>(i - 1)];
  }
  const T& operator()(int32_t i) const {
    if (!InRange(i)) throw std::out_of_range("subscript out of range");
    return v_[static_cast<size_t>(i - 1)];
  }
  std::vector<T>& data() { return v_; }
  const std::vector<T>& data() const { return v_; }
  bool operator==(const Array1& o) const = default;

 private:
  std::vector<T> v_;
};

// A dynamic (1 To nets, 1 To units) array, net index fastest.
template <class T>
class NetUnitArray {
 public:
  void Redim(int32_t nets, int32_t units) {
    if (nets < 1 || units < 1) throw std::length_error("array bound below 1");
    v_.assign(static_cast<size_t>(nets) * static_cast<size_t>(units), T{});
    nets_ = nets;
    units_ = units;
  }
  int32_t Nets() const { return nets_; }
  int32_t Units() const { return units_; }
  bool InRange(int32_t n, int32_t u) const {
    return n >= 1 && n <= nets_ && u >= 1 && u <= units_;
  }
  // Position of (n, u) in data().
  size_t Index(int32_t n, int32_t u) const {
    return static_cast<size_t>(u - 1) * static_cast<size_t>(nets_) + static_cast<size_t>(n - 1);
  }
  T& operator()(int32_t n, int32_t u) {
    if (!InRange(n, u)) throw std::out_of_range("subscript out of range");
    return v_[Index(n, u)];
  }
  const T& operator()(int32_t n, int32_t u) const {
    if (!InRange(n, u)) throw std::out_of_range("subscript out of range");
    return v_[Index(n, u)];
  }
  std::vector<T>& data() { return v_; }
  const std::vector<T>& data() const { return v_; }
  bool operator==(const NetUnitArray& o) const = default;

 private:
  int32_t nets_ = 0;
  int32_t units_ = 0;
  std::vector<T> v_;
};

// One unit (station); 44 bytes in files.
struct UnitRecord {
  float lon = 0;          // degrees, east positive
  float lat = 0;          // degrees, north positive
  float elev = 0;         // ground elevation, m
  int16_t flags = 0;      // bit 0 enabled; bits 1-2 high part of the icon number
  uint8_t labelStyle = 0; // bit 0 transparent; bits 1-6 position (0 centre, 1 right, 2 left); bit 7 no label
  uint8_t locked = 0;     // 255 locked, 0 free; any non-zero value protects the position
  int32_t foreColor = 0;  // RGB of the label text
  int32_t backColor = 0;  // RGB of the label background
  std::string name;       // 20 characters, blank-padded
  bool operator==(const UnitRecord&) const = default;
};

// One radio system; 50 bytes in files.
struct SystemRecord {
  float txPower = 0;      // W
  float rxThreshold = 0;  // dBm
  float lineLoss = 0;     // dB
  float antGain = 0;      // dBi
  float antHeight = 0;    // m
  std::string name;       // 30 characters
  bool operator==(const SystemRecord&) const = default;
};

// One net; 72 bytes in files.
struct NetRecord {
  float fmin = 0;             // MHz
  float fmax = 0;             // MHz
  int16_t polarization = 0;   // 0 horizontal, 1 vertical
  float permittivity = 0;
  float conductivity = 0;     // S/m
  float refractivity = 0;     // N-units
  int16_t climate = 0;        // 1..7
  int16_t statMode = 0;       // below 100 variability mode; +100 cities, +200 forest
  float pctTime = 0;
  float pctLocations = 0;
  float pctSituations = 0;
  int16_t maxRelays = 0;
  int16_t topology = 0;       // low byte 0 voice, 1 star, else cluster; +0x100 visible
  std::string name;           // 30 characters
  bool operator==(const NetRecord&) const = default;
};

// Display and coverage settings stored with a network (gStyle); 74 bytes in
// files, CSV section "$Coverage".
struct CoverageStyle {
  float dMax = 0;            // "D max", km
  float aztMin = 0;          // "Azt min", degrees
  float aztMax = 0;          // "Azt max"
  float aztInc = 0;          // "Azt inc"
  float antAzt = 0;          // "AntAzt"
  std::string antFile = std::string(kStyleAntFileLen, '\0');  // 20 characters
  int16_t thresholdMode = 0; // "Threshold mode": 0 S-units, 1 dBm, 2 microvolt, 3 dBuV/m
  float threshold = 0;       // dBm, stored only
  int16_t area = 0;          // "Area": kStyleArea... bits (fill, solid, blend)
  int32_t colorArea = 0;     // "Color area"; 0 = rainbow
  int16_t contour = 0;       // "Contour": line width 0..2
  int32_t colorContour = 0;  // "Color contour"
  float sensorH = 0;         // "Sensor h", m
  float targetH = 0;         // "Target h", m
  float dMin = 0;            // "D min", km
  int32_t visualColor = 0;   // "Visual color"
  bool operator==(const CoverageStyle&) const = default;
};

// The whole set of arrays that InitNetwork creates. The globals below are
// names for the members of gModel, so a model read from a file into a fresh
// NetworkModel can replace the current one in one swap.
struct NetworkModel {
  // per unit
  Array1<UnitRecord> units;
  Array1<uint8_t> unitIcon;          // low 8 bits of (icon number - 1)
  Array1<std::string> unitText;      // free description, may hold CR LF
  Array1<int16_t> unitFlags;         // kUnitFlagSelected, kUnitFlagPattern
  Array1<std::string> unitCovAntenna;
  Array1<float> unitCovAzimuth;      // degrees
  Array1<float> unitCovTilt;         // degrees
  // per system
  Array1<SystemRecord> systems;
  Array1<std::string> systemAntenna; // pattern file; empty = omnidirectional
  Array1<float> systemExtraLoss;     // dB per m above the system's antHeight
  // per net
  Array1<NetRecord> nets;
  Array1<double> netClutterPct;      // % of the path in cities or forest
  // per net and unit
  NetUnitArray<uint8_t> netMember;   // bit 7 member, bits 0-6 role
  NetUnitArray<int16_t> netSystem;   // index into systems
  NetUnitArray<float> netAntHeight;  // m; 0 = the system's height
  NetUnitArray<int16_t> netAntAzimuth; // tenths of a degree; 10000 + k aims at unit k
  NetUnitArray<int16_t> netAntTilt;  // tenths of a degree

  int16_t NetCount() const { return static_cast<int16_t>(nets.UBound()); }
  int16_t UnitCount() const { return static_cast<int16_t>(units.UBound()); }
  int16_t SystemCount() const { return static_cast<int16_t>(systems.UBound()); }
  bool operator==(const NetworkModel&) const = default;
};

// Fills m for the given counts with every default of a new model (no
// memberships, system 1 everywhere). Counts below 1 throw std::length_error
// before m changes.
void InitNetworkModel(NetworkModel& m, int16_t nets, int16_t units, int16_t systems);
// The defaults of one net (name, maxRelays and gNetClutterPct are kept); an
// index outside m.nets does nothing.
void SetNetDefaults(NetworkModel& m, int16_t net);
// Exchanges the current model with m (the arrays only).
void SwapModel(NetworkModel& m);

extern NetworkModel gModel;
extern Array1<UnitRecord>& gUnits;
extern Array1<uint8_t>& gUnitIcon;
extern Array1<std::string>& gUnitText;
extern Array1<int16_t>& gUnitFlags;
extern Array1<std::string>& gUnitCovAntenna;
extern Array1<float>& gUnitCovAzimuth;
extern Array1<float>& gUnitCovTilt;
extern Array1<SystemRecord>& gSystems;
extern Array1<std::string>& gSystemAntenna;
extern Array1<float>& gSystemExtraLoss;
extern Array1<NetRecord>& gNets;
extern Array1<double>& gNetClutterPct;
extern NetUnitArray<uint8_t>& gNetMember;
extern NetUnitArray<int16_t>& gNetSystem;
extern NetUnitArray<float>& gNetAntHeight;
extern NetUnitArray<int16_t>& gNetAntAzimuth;
extern NetUnitArray<int16_t>& gNetAntTilt;

// Link status of every pair of member units per net, (net, unit, unit), each
// from 1. Dimensioned and filled by the link-status computation of the
// network drawing before each use; nothing here keeps it up to date.
class LinkMatrix {
 public:
  void Redim(int32_t nets, int32_t units);
  int32_t Nets() const { return nets_; }
  int32_t Units() const { return units_; }
  bool InRange(int32_t n, int32_t a, int32_t b) const {
    return n >= 1 && n <= nets_ && a >= 1 && a <= units_ && b >= 1 && b <= units_;
  }
  uint8_t& operator()(int32_t n, int32_t a, int32_t b);
  uint8_t operator()(int32_t n, int32_t a, int32_t b) const;

 private:
  int32_t nets_ = 0;
  int32_t units_ = 0;
  std::vector<uint8_t> v_;
};
extern LinkMatrix gLinkMatrix;

// Current unit and net (1-based). gCurUnit may hold a value outside the unit
// table where a caller gives it a meaning of its own (map cursor).
extern int16_t gCurUnit;
extern int16_t gCurNet;

extern CoverageStyle gStyle;
// The three link thresholds of the network drawing: bit 7 enabled, bits 0-6
// level + 50 dB (third byte: bit 0 dark edge lines). Defaults 175, 181, 129.
extern std::array<uint8_t, 3> gLinkThresholds;
inline constexpr std::array<uint8_t, 3> kDefaultLinkThresholds{175, 181, 129};

// Unsaved changes in the network (Int16 Boolean).
extern int16_t gNetChanged;

// Role names of a topology (NetRoleNames).
extern int16_t gTopology;
extern std::array<std::string, 3> gRoleNames;

// The path of the current network file is gNetFile (core/globals.h).
// Coverage settings file and coverage data file of the network: gNetFile less
// its last three characters, plus "cov" and "txt".
extern std::string gCovFile;
extern std::string gCovTextFile;
// Separator chosen for the CSV set: ",", ";" or empty after a cancel.
extern std::string gNetSaveType;

// Flight and stereo options of the 3-D views (speed m/s, frames per second,
// eye distance m); every new network sets 500, 3 and 20.
extern float g3DParam1;
extern float g3DParam2;
extern float g3DParam3;

// The propagation model selector stored with a network (0 two-ray normal,
// 1 two-ray interference, 2 none). It lives in the link parameter block of the
// radio link; the program points it there at start-up
// (NetworkSeams::linkModelSelector). Until then a slot of its own is used.
int32_t& LinkModelSelector();

// Re-dimensions every array for the counts and fills the defaults;
// gCurUnit = 1. Counts below 1 throw std::length_error (nothing changes).
void InitNetwork(int16_t nets, int16_t units, int16_t systems);
// SetNetDefaults on the current model.
void SetNetDefaults(int16_t net);
// A new network: at start-up (afterStartup False) 25/50/25 named
// "default.net" with a 514 x 514 grid; afterwards the arrays made by the
// new-network dialog, the next "net<k>.net" name and a grid the size of the
// map area. Resets the style, thresholds and the neighbours' defaults.
void NewNetwork(bool afterStartup);
// Map area of the main window in pixels (at least 400 and 200).
int32_t MapAreaWidth();
int32_t MapAreaHeight();

// gCovFile and gCovTextFile from gNetFile, and gObjectDrive = the folder of
// gCovFile. With objectFolder (a new network) "object" is added when the
// network lies inside the program folder and that has an "object" folder;
// opening and saving a network take the folder as it is.
void SetDerivedNetNames(bool objectFolder = false);

// Brings the indices that a file brought into range, so that no later use
// indexes outside a table: a system outside 1..systems becomes system 1, a
// role above the largest role of any topology (2) becomes role 0 (the member
// bit is kept). Returns the number of entries changed.
int RepairModelIndices(NetworkModel& m);
