#include "coverage/forms/jobfile.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/ui.h"
#include "coverage/combined.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "forms/forms.h"
#include "link/antenna.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/passover.h"
#include "platform/paths.h"
#include "platform/seams.h"
#include "render/colorfile.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/profile.h"

namespace {

JobFileSeams& Installed() {
  static JobFileSeams seams;
  return seams;
}

// The receiver threshold of system 1 after the job's power: the lower plot
// threshold of both engines.
float LowerThreshold() { return gSystems(1).rxThreshold; }

// The fixed network of a job: one net, the transmitter (unit 1) and the
// mobile (unit 2), one system.
void SetUpNetwork(const JobParams& job) {
  InitNetwork(1, 2, 1);
  SystemRecord& sys = gSystems(1);
  sys.rxThreshold = static_cast<float>(-job.threshold);
  sys.antGain = 0;
  sys.lineLoss = 0;
  gUnitCovAntenna(1) = job.antenna;
  gUnitCovAzimuth(1) = static_cast<float>(job.azimuth);
  gUnitCovTilt(1) = static_cast<float>(job.tilt);
  gNetAntHeight(1, 1) = static_cast<float>(job.antHeight1);
  gNetAntHeight(1, 2) = static_cast<float>(job.antHeight2);
  gUnits(1).elev = static_cast<float>(job.ground1);
  gUnits(1).lat = static_cast<float>(job.lat);
  gUnits(1).lon = static_cast<float>(job.lon);
  gNets(1).fmin = gNets(1).fmax = static_cast<float>(job.freqMHz);
  for (int16_t u = 1; u <= 2; ++u) {
    gNetMember(1, u) = kMemberBit;
    gNetSystem(1, u) = 1;
  }
  // The combined plot: net 1, unit 2 the mobile, unit 1 the selected fixed
  // unit, one pixel a cell, the plot limited to the range.
  gCombNet = 1;
  gCombMobile = 2;
  gUnitFlags(1) = static_cast<int16_t>(gUnitFlags(1) | kUnitFlagSelected);
  gCombSize = 1;
  gCombSav = kCombSavDistanceLimit;
  if (job.powerW > 0) {
    // The plot keeps its signal grid, so the save writes the signal grid file.
    gCombSav = static_cast<int16_t>(gCombSav + kCombSavSignalGrid);
    sys.txPower = static_cast<float>(job.powerW);
    sys.rxThreshold += static_cast<float>(10 * std::log10(job.powerW) + 30);
  } else {
    sys.txPower = 0.001f;
  }
  if (job.percent > 0) gNets(1).pctSituations = static_cast<float>(job.percent);
  // The polar plot: unit 1 transmits to the mobile of net 1.
  gCovNet = 1;
  gCovUnitA = 1;
  gCovUnitB = 2;
}

// Thresholds, colours and the kind of plot.
void SetUpPlot(const JobParams& job) {
  gCovSelectionOnly = 0;
  gIntfSI = 0;
  gLink.ModelMode = 0;
  gMaxProfilePoints = 2000;
  gCombLevelUnit = 1;
  const float lower = LowerThreshold();
  float upper = lower + 50;
  gStratLegendCov = 0;
  if (!job.colorFile.empty()) {
    std::string file = job.colorFile;
    if (PathOf(file).empty()) file = appdirs::ProgramFolder() + "/" + file;
    gColorMode = 1;
    if (FileExists(file)) render::LoadColorFile(file, 1);
    if (job.hasSpan) upper = lower + static_cast<float>(job.spanDb);
    for (size_t i = 0; i < gRainbowLevels.size(); ++i)
      gRainbowLevels[i] = lower + (upper - lower) * static_cast<float>(i) / 10.0f;
  } else {
    upper = 0;
    gColorMode = 0;
  }
  gCombThresholds[1] = {lower, upper};
  gStyle.aztMin = static_cast<float>(job.aztMin);
  gStyle.aztMax = static_cast<float>(job.aztMax);
  gStyle.aztInc = static_cast<float>(job.aztInc);
  if (job.aztInc != 0) {
    gStyle.area = 1;
    gStyle.colorArea = gColorMode == 1 ? 0 : gCovColor;
    gStyle.contour = 0;
    gStyle.thresholdMode = gCombLevelUnit;
    gCovThresholdFrom = lower;
    gCovThresholdTo = upper;
    gAntViewFile = job.antenna;
    std::string padded = job.antenna.substr(0, kStyleAntFileLen);
    padded.resize(kStyleAntFileLen, ' ');
    gStyle.antFile = padded;
    gStyle.antAzt = static_cast<float>(job.azimuth);
    gAntViewTilt = static_cast<float>(job.tilt);
  }
  if (job.model > 0) gLink.ModelMode = std::min<int16_t>(2, job.model);
}

// Whether any cell of the built grid holds a height from a source (the grid
// was preset with the no-data height).
bool GridHasElevation() {
  const int16_t* cell = gElevGrid.data();
  return std::any_of(cell, cell + gElevGrid.size(), [](int16_t h) { return h != gNoDataElev; });
}

JobMapResult BuildJobMap(const JobParams& job) {
  JobMapResult out;
  SetUpNetwork(job);
  gStyle.dMax = static_cast<float>(job.rangeKm);
  gCovColor = job.color;
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {job.elevFolder, "", "", "", ""};
  gLandCoverFile = job.landCover;
  gUseLandCover = !job.landCover.empty();
  gIgnoreMissing = true;
  gNoDataElev = -1;
  gSrtmInternet = 0;
  gSrtmUse = 0;
  // Local land-cover tiles only: a job fetches nothing from the internet.
  gLcvInternet = 2;
  if (!job.landHeightFile.empty()) {
    gLandHeightFile = job.landHeightFile;
    GetLandCoverHeight(-2);
  }
  SetUpPlot(job);
  gDrawObject = false;
  gContourStep = 0;
  gPngWhiteTrans = true;
  gPngOptPalette = true;

  gMap = MapRecord{};
  gMap.lat = static_cast<float>(job.lat);
  gMap.lon = static_cast<float>(job.lon);
  gMap.sizeKm = static_cast<float>(2 * job.rangeKm);
  gMap.Mapmode = 6;
  gMap.con = 30;
  gMap.bri = 70;
  gMap.minx = 0;
  gMap.maxx = 0;
  const int32_t nodes = job.gridUpper + 1;
  // The grid is taken once; a size the memory cannot hold ends the job with
  // its reason.
  ElevGrid grid;
  if (const MapBuildResult taken = AllocateMapGrid(grid, nodes, nodes); !taken) {
    gBusy = 0;
    out.error = taken.error;
    return out;
  }
  const MapBuildResult built = BuildMapFromSources(std::move(grid), false);
  ComputeMapCorners(gMap);
  gBusy = 0;
  if (!built.ok) {
    out.error = built.error.empty() ? "kaart niet gebouwd" : built.error;
    return out;
  }
  out.voidsFilled = built.voidsFilled;
  if (!GridHasElevation()) {
    // A missing folder, no tile of the area or a position off every tile: a
    // flat map at the no-data height would plot a coverage of nothing real.
    out.error = "Geen hoogtegegevens (" + job.elevFolder + ")";
    return out;
  }
  ComputeMapStatistics();
  if (gUseLandCover) {
    const LandCoverLoadResult landCover = BuildLandCover();
    if (!landCover) {
      out.error = (landCover.error.empty() ? std::string("landgebruik niet geladen") : landCover.error) + " (" +
                  job.landCover + ")";
      return out;
    }
    gBusy = 0;
    out.landCover = true;
  }
  float x = 0, y = 0, h = 0;
  uint8_t cls = 0;
  out.centreOnMap = ElevationAt(gMap.lon, gMap.lat, x, y, h, false, cls);
  if (out.centreOnMap) {
    out.mapElevation = h;
    if (h > gUnits(1).elev) gUnits(1).elev = h;
  }
  if (cls < gLandCoverNames.size()) out.landClass = gLandCoverNames[cls];
  return out;
}

std::string DrawJobMap(const JobParams&) {
  frmPic* w = OpenPicWindow("", -1, false);
  if (!w) return "geen afbeeldingsvenster";
  gPic = w;
  const MapPictureResult drawn = DrawMapPicture(w);
  if (!drawn) return drawn.error.empty() ? "kaart niet getekend" : drawn.error;
  return "";
}

std::string RunJobEngine(const JobParams& job) {
  if (!gPic) return "geen afbeeldingsvenster";
  gNoKeepQuestion = true;
  // The job's inputs are in the globals since its network was set up.
  const CoverageOutcome plot = job.aztInc != 0 ? coverage::Run(coverage::PolarInputsFromGlobals(), *gPic)
                                               : coverage::Run(coverage::CombinedInputsFromGlobals(), *gPic);
  gBusy = 0;
  if (plot.ok) return "";
  // The engine's reason names the model's error code where there is one.
  return plot.failure.empty() ? "dekking niet berekend" : "dekking niet berekend: " + plot.failure;
}

std::string SaveJobPicture(const JobParams& job) {
  frmPic* w = gPic;
  if (!w) return "geen afbeeldingsvenster";
  forms::FormRef<frmPic> ref(w);
  PicSaveResult saved;
  ksv::PassOver("batch job save", [&] { saved = SavePicWindow(*w, job.picture, true); });
  if (frmPic* alive = ref.get()) alive->Unload();
  forms::DoEvents();
  if (gPic == w) gPic = nullptr;
  // A companion that was not written (the GeoTIFF copy on a full disk)
  // fails the job too: a later run would skip it, its picture being there.
  if (saved.saved && saved.errors.empty()) return "";
  std::string error = saved.saved ? "afbeelding opgeslagen, niet alles erbij" : "afbeelding niet opgeslagen";
  for (const std::string& e : saved.errors) error += ": " + e;
  return error;
}

}  // namespace

JobFileSeams SetJobFileSeams(JobFileSeams seams) { return std::exchange(Installed(), std::move(seams)); }
const JobFileSeams& CurrentJobFileSeams() { return Installed(); }

BatchJobSeams RealBatchJobSeams() {
  BatchJobSeams s;
  s.buildMap = [](const JobParams& job) {
    JobMapResult r;
    if (!ksv::PassOver("batch job map", [&] { r = BuildJobMap(job); }) && r.error.empty())
      r.error = "kaart niet gebouwd";
    return r;
  };
  s.drawMap = [](const JobParams& job) {
    std::string e = "kaart niet getekend";
    ksv::PassOver("batch job drawing", [&] { e = DrawJobMap(job); });
    return e;
  };
  s.runEngine = [](const JobParams& job) {
    std::string e = "dekking niet berekend";
    ksv::PassOver("batch job coverage", [&] { e = RunJobEngine(job); });
    return e;
  };
  s.savePicture = [](const JobParams& job) { return SaveJobPicture(job); };
  return s;
}

void RunJobFile(const std::string& path) {
  const JobFileSeams& seams = Installed();
  if (seams.prepareMainWindow) seams.prepareMainWindow(path);
  BatchJobSeams steps = RealBatchJobSeams();
  steps.jobStarted = [path](int n) {
    if (const JobFileSeams& s = Installed(); s.setMainCaption)
      s.setMainCaption("Job " + std::to_string(n) + " of " + path);
  };
  ksv::SeamGuard<BatchJobSeams> guard(SetBatchJobSeams, std::move(steps));
  // A job file named without its folder, or from a folder, is the working
  // folder's, as a network is: taken whole once, its jobs' relative paths
  // (the tile folder "." among them) are its own folder's from here on.
  const JobRunOutcome out = RunJobLines(paths::FromWorkingFolder(path), std::to_string(::getpid()));
  gBusy = 0;
  EndTask();
  // What went wrong, then where the pictures are: the person who started the
  // run sees no window.
  for (const std::string& note : out.notes) std::cerr << note << '\n';
  for (const std::string& picture : out.pictures) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(paths::ResolvePath(picture), ec);
    std::cerr << "Picture: " << (ec ? picture : full.string()) << '\n';
  }
  std::cerr << out.message << '\n' << out.Summary() << '\n';
  if (out.status == 1) {
    SetStatus("");
    if (seams.setMainCaption) seams.setMainCaption(out.message);
    if (seams.wait) seams.wait(2);
  }
  const int code = out.Clean() ? 0 : 1;
  if (seams.endProgram) {
    seams.endProgram(code);
    return;
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}
