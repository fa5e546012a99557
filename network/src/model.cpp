// The network model: its arrays, InitNetwork, SetNetDefaults, NewNetwork and
// the map-area size of the main window.
#include "network/model.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "bridge.h"
#include "core/recent.h"
#include "network/seams.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

// The single global model. The g-prefixed references below alias its tables, so they keep reaching
// the live tables when SwapModel or InitNetwork replaces the model's contents.
NetworkModel gModel;
Array1<UnitRecord>& gUnits = gModel.units;
Array1<uint8_t>& gUnitIcon = gModel.unitIcon;
Array1<std::string>& gUnitText = gModel.unitText;
Array1<int16_t>& gUnitFlags = gModel.unitFlags;
Array1<std::string>& gUnitCovAntenna = gModel.unitCovAntenna;
Array1<float>& gUnitCovAzimuth = gModel.unitCovAzimuth;
Array1<float>& gUnitCovTilt = gModel.unitCovTilt;
Array1<SystemRecord>& gSystems = gModel.systems;
Array1<std::string>& gSystemAntenna = gModel.systemAntenna;
Array1<float>& gSystemExtraLoss = gModel.systemExtraLoss;
Array1<NetRecord>& gNets = gModel.nets;
Array1<double>& gNetClutterPct = gModel.netClutterPct;
NetUnitArray<uint8_t>& gNetMember = gModel.netMember;
NetUnitArray<int16_t>& gNetSystem = gModel.netSystem;
NetUnitArray<float>& gNetAntHeight = gModel.netAntHeight;
NetUnitArray<int16_t>& gNetAntAzimuth = gModel.netAntAzimuth;
NetUnitArray<int16_t>& gNetAntTilt = gModel.netAntTilt;

LinkMatrix gLinkMatrix;
int16_t gCurUnit = 1;
int16_t gCurNet = 1;
CoverageStyle gStyle;
std::array<uint8_t, 3> gLinkThresholds = kDefaultLinkThresholds;
int16_t gNetChanged = 0;
int16_t gTopology = 0;
std::array<std::string, 3> gRoleNames;
std::string gCovFile;
std::string gCovTextFile;
std::string gNetSaveType;
float g3DParam1 = 500;
float g3DParam2 = 3;
float g3DParam3 = 20;

namespace {

// Handed out by LinkModelSelector when the seams supply no selector slot of their own.
int32_t gOwnModelSelector = 0;

}  // namespace

void netdetail::AddNetToRecentFiles() {
  AddRecentFile(gNetFile);
}

// Passes the text through a fixed code-page field of n bytes and back. The result is therefore
// what such a field keeps after storing the text.
std::string FixedText(std::string_view utf8, int n) {
  return cp::FromFixedField(cp::ToFixedField(utf8, static_cast<size_t>(n)));
}

std::vector<std::string> UnstorableNameChars(std::string_view typed) {
  return cp::CharsNotInCp1252(typed);
}

// Returns an empty string when every typed character can be stored. Otherwise it returns the
// translated warning followed by each lost character, separated by spaces.
std::string UnstorableNameWarning(std::string_view typed) {
  const std::vector<std::string> lost = UnstorableNameChars(typed);
  if (lost.empty()) return {};
  std::string out = Translate("Kan niet bewaard worden (wordt ?)") + ":";
  for (const std::string& c : lost) out += " " + c;
  return out;
}

// A bound below 1 throws length_error before anything changes. Otherwise the matrix becomes nets ×
// units × units cells, all zero.
void LinkMatrix::Redim(int32_t nets, int32_t units) {
  if (nets < 1 || units < 1) throw std::length_error("array bound below 1");
  v_.assign(static_cast<size_t>(nets) * units * units, 0);
  nets_ = nets;
  units_ = units;
}

// Subscripts are 1-based, with n varying fastest, then a, then b. With 2 nets and 3 units, (n=2,
// a=1, b=2) lands at ((2−1)·3 + 0)·2 + 1 = 7. Out-of-range subscripts throw out_of_range.
uint8_t& LinkMatrix::operator()(int32_t n, int32_t a, int32_t b) {
  if (!InRange(n, a, b)) throw std::out_of_range("subscript out of range");
  return v_[(static_cast<size_t>(b - 1) * units_ + static_cast<size_t>(a - 1)) * nets_ +
            static_cast<size_t>(n - 1)];
}

// Reads through the non-const overload, so the same range check and layout apply. The cast only
// reaches code that returns a reference and writes nothing.
uint8_t LinkMatrix::operator()(int32_t n, int32_t a, int32_t b) const {
  return const_cast<LinkMatrix*>(this)->operator()(n, a, b);
}

// A selector slot supplied by the seams takes precedence over the file's own selector, which
// NewNetwork resets to 0.
int32_t& LinkModelSelector() {
  if (const auto& slot = CurrentNetworkSeams().linkModelSelector) return slot();
  return gOwnModelSelector;
}

// A net outside the table is ignored. Only the radio fields are filled; the name and clutter
// percentage keep their values.
void SetNetDefaults(NetworkModel& m, int16_t net) {
  if (!m.nets.InRange(net)) return;
  NetRecord& r = m.nets(net);
  r.topology = 256;
  r.fmin = 144;
  r.fmax = 148;
  r.polarization = 1;
  r.permittivity = 15;
  r.conductivity = 0.005f;
  r.refractivity = 301;
  r.climate = 5;
  r.statMode = 0;
  r.pctTime = 50;
  r.pctLocations = 50;
  r.pctSituations = 70;
}

void SetNetDefaults(int16_t net) { SetNetDefaults(gModel, net); }

// The model is built in a local and moved in at the end. A bound below 1 therefore throws
// length_error before m changes at all.
void InitNetworkModel(NetworkModel& m, int16_t nets, int16_t units, int16_t systems) {
  if (nets < 1 || units < 1 || systems < 1) throw std::length_error("array bound below 1");
  NetworkModel n;
  n.netMember.Redim(nets, units);
  n.netSystem.Redim(nets, units);
  n.netAntHeight.Redim(nets, units);
  n.netAntAzimuth.Redim(nets, units);
  n.netAntTilt.Redim(nets, units);
  n.systemAntenna.Redim(systems);
  n.units.Redim(units);
  n.unitIcon.Redim(units);
  n.unitText.Redim(units);
  n.nets.Redim(nets);
  n.systems.Redim(systems);
  n.netClutterPct.Redim(nets);
  n.unitFlags.Redim(units);
  n.unitCovAzimuth.Redim(units);
  n.unitCovTilt.Redim(units);
  n.unitCovAntenna.Redim(units);
  n.systemExtraLoss.Redim(systems);

  const std::string station = Translate("Station");
  for (int i = 1; i <= units; ++i) {
    UnitRecord& u = n.units(i);
    // Each name is the translated word plus the padded index, cut by FixedText to what the stored
    // name field keeps.
    u.name = FixedText(station + str::Pad(i, 5, ' '), kUnitNameLen);
    u.foreColor = 0xFFFFFF;
    u.backColor = 0;
    u.labelStyle = 0;
    u.flags = 1;
  }
  const std::string systemWord = Translate("Systeem");
  for (int j = 1; j <= systems; ++j) {
    SystemRecord& s = n.systems(j);
    s.name = FixedText(systemWord + str::Pad(j, 4, ' '), kSystemNameLen);
    s.txPower = 10;
    s.rxThreshold = -107;
    s.lineLoss = 0.5f;
    s.antGain = 2;
    s.antHeight = 2;
  }
  for (int k = 1; k <= nets; ++k) {
    n.nets(k).name = FixedText("Net" + str::Pad(k, 3, ' '), kNetNameLen);
    SetNetDefaults(n, static_cast<int16_t>(k));
  }
  // Every membership starts on system 1, which always exists because systems is at least 1.
  std::fill(n.netSystem.data().begin(), n.netSystem.data().end(), int16_t{1});
  m = std::move(n);
}

void InitNetwork(int16_t nets, int16_t units, int16_t systems) {
  InitNetworkModel(gModel, nets, units, systems);
  gCurUnit = 1;
}

// Swaps the contents, so the g-references keep reaching the live tables and the caller's m
// receives the previous model.
void SwapModel(NetworkModel& m) { std::swap(gModel, m); }

// Computes the width in pixels from twips. The status bar width wins over the toolbar width when
// both show, and the window width less 300 is used when neither gives a width. A further 300 comes
// off before dividing by twips per pixel, taken as 15 when unknown. For example, a status width of
// 12300 at 15 gives 800. The result is never below 400.
int32_t MapAreaWidth() {
  const auto& mainWindow = CurrentNetworkSeams().mainWindow;
  MainWindowGeometry g = mainWindow ? mainWindow() : MainWindowGeometry{};
  double w = 0;
  if (g.toolbarShown) w = g.toolbarWidth;
  if (g.statusShown) w = g.statusWidth;
  if (w == 0) w = g.windowWidth - 300;
  double px = (w - 300) / (g.twipsPerPixelX > 0 ? g.twipsPerPixelX : 15);
  return vb::CLng(std::max(400.0, px));
}

// Computes the height from the space above the status bar minus the toolbar height. The window
// height less 500 and the toolbar height is used instead when that gives 0. A further 500 comes
// off, and the result is rounded down, with a minimum of 200. For example, status top 9000, status
// height 300 and toolbar 400 give floor((8300−500)/15) = 520.
int32_t MapAreaHeight() {
  const auto& mainWindow = CurrentNetworkSeams().mainWindow;
  MainWindowGeometry g = mainWindow ? mainWindow() : MainWindowGeometry{};
  double t = g.toolbarShown ? g.toolbarHeight : 0;
  double d = 0;
  if (g.statusShown) d = g.statusTop - g.statusHeight - t;
  if (d == 0) d = g.windowHeight - 500 - t;
  double px = std::floor((d - 500) / (g.twipsPerPixelY > 0 ? g.twipsPerPixelY : 15));
  return vb::CLng(std::max(200.0, px));
}

void SetDerivedNetNames(bool objectFolder) {
  // Replaces the last three characters of the network file name with txt and cov. A name shorter
  // than three characters gives the bare extensions.
  std::string base = gNetFile.size() >= 3 ? gNetFile.substr(0, gNetFile.size() - 3) : std::string();
  gCovTextFile = base + "txt";
  gCovFile = base + "cov";
  std::string folder = PathOf(gCovFile);
  // For a new network the object library sits in the program's "object"
  // folder when the network lies inside the program folder.
  std::string prog = appdirs::ProgramFolder();
  std::string trimmed = str::Trim(folder);
  // Case is ignored, and the only test is whether the trimmed folder starts with the program
  // folder.
  if (objectFolder && !prog.empty() && trimmed.size() >= prog.size() &&
      cp::EqualsNoCase(trimmed.substr(0, prog.size()), prog)) {
    std::error_code ec;
    std::string objectDir = paths::ResolvePath(prog + "/object");
    if (std::filesystem::is_directory(objectDir, ec)) {
      char sep = (!folder.empty() && folder.back() == '/') ? '/' : '\\';
      folder += "object";
      folder += sep;
    }
  }
  gObjectDrive = folder;
}

void NewNetwork(bool afterStartup) {
  // The folder is taken once from the working directory, on the first call. Later calls reuse it,
  // and the counter names each new network net1.net, net2.net and so on.
  static int counter = 0;
  static std::string folder;
  static bool folderSet = false;
  if (!folderSet) {
    std::error_code ec;
    folder = std::filesystem::current_path(ec).string();
    folderSet = true;
  }
  if (afterStartup) {
    // The grid gets the map area in pixels plus one cell in each direction. The current model is
    // kept as it is in this branch.
    gElevGrid.Redim(MapAreaWidth() + 1, MapAreaHeight() + 1);
    ++counter;
    std::string sep = (!folder.empty() && folder.back() == '/') ? "" : "/";
    gNetFile = folder + sep + "net" + std::to_string(counter) + ".net";
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    AddNetToRecentFiles();
  } else {
    // At startup the grid has a fixed 514 × 514 size and the model gets its default counts.
    gElevGrid.Redim(514, 514);
    InitNetwork(kDefaultNets, kDefaultUnits, kDefaultSystems);
    gNetFile = "default.net";
  }
  // The blank grid is no map: it has no corners (nothing is computed on it,
  // not even within the corners of the map held before) and none is offered
  // for saving until one is loaded or built.
  gMapCorners = MapCorners{};
  gMapInMemory = false;
  // Map description of the new network. Its grid holds nothing but zeros,
  // so its statistics and colour range are those of a flat map at sea level,
  // never the previous map's.
  gMap.hmin = gMap.hmax = gMap.hmoy = 0;
  gMap.minx = gMap.maxx = 0;
  gMap.con = 30;
  gMap.bri = 70;
  gMap.light = 335;
  gMap.Mapmode = 5;
  gMap.lon = gHomeLon;
  gMap.lat = gHomeLat;
  gMap.sizeKm = gHomeSize;
  // Style.
  double dMax = 10.0 * vb::CInt(gHomeSize / 10.0);
  gStyle.dMax = static_cast<float>(std::clamp(dMax, 50.0, 1000.0));
  gStyle.aztMin = 0;
  gStyle.aztMax = 360;
  gStyle.aztInc = 1;
  gStyle.antAzt = 0;
  gStyle.threshold = -107;
  gStyle.area = 1;
  gStyle.colorArea = 0x00FFFF;  // RGB(255, 255, 0)
  gStyle.contour = 0;
  gStyle.colorContour = 0;
  gStyle.sensorH = 2;
  gStyle.targetH = 2;
  gStyle.dMin = 0.01f;
  gStyle.visualColor = 0xFFFF;
  g3DParam2 = 3;
  g3DParam1 = 500;
  g3DParam3 = 20;
  // The map file takes the network's name, without a folder.
  std::string name = FileNameOf(gNetFile);
  // Applies the same three-character extension swap as the derived names, but to the bare file
  // name.
  gMapFile = (name.size() >= 3 ? name.substr(0, name.size() - 3) : std::string()) + "map";
  gLinkThresholds = kDefaultLinkThresholds;
  gCurNet = 1;
  gNetChanged = 0;
  gCombSize = 5;
  LinkModelSelector() = 0;
  // The seams run after the built-in defaults, so whatever they set overrides those defaults. They
  // run before the derived names and the land cover are set.
  if (CurrentNetworkSeams().newNetworkDefaults) CurrentNetworkSeams().newNetworkDefaults();
  SetDerivedNetNames(true);
  // Land cover matches the grid only when land cover is in use; otherwise it shrinks to a single
  // cell.
  if (gUseLandCover)
    gLandCover.Redim(gElevGrid.nx(), gElevGrid.ny());
  else
    gLandCover.Redim(1, 1);
}

// Returns how many cells it changed. A system number outside 1..systems becomes 1. A member cell
// whose role bits exceed 2 loses its role but keeps its member bit.
int RepairModelIndices(NetworkModel& m) {
  int fixed = 0;
  const int32_t systems = m.systems.UBound();
  for (int16_t& s : m.netSystem.data()) {
    if (s < 1 || s > systems) {
      s = 1;
      ++fixed;
    }
  }
  for (uint8_t& b : m.netMember.data()) {
    if ((b & kRoleMask) > 2) {
      b = static_cast<uint8_t>(b & kMemberBit);
      ++fixed;
    }
  }
  return fixed;
}
