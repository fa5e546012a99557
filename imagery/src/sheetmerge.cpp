// The Canadian map sheet merge.
#include "imagery/sheetmerge.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/globals.h"
#include "core/grids.h"
#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/pixels.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "core/unzip.h"
#include "draw/canvas.h"
#include "draw/constants.h"
#include "imagery/mergeops.h"
#include "imagery/tiles.h"
#include "picture/georef.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "web/download.h"

namespace imagery {

namespace {

// The paths of the two downloadable kinds on the map-sheet server.
constexpr const char* kToporamaPath = "/pub/nrcan_rncan/raster/toporama/50k_geo_tif/";
constexpr const char* kCanImagePath = "/pub/nrcan_rncan/image/canimage/50k/";
// The label colours: yellow box and edges, black text.
constexpr int32_t kLabelYellow = 0x00FFFF;  // RGB(255, 255, 0), red in the lowest byte
constexpr int32_t kLabelBlack = 0;

// The tail must be given in lowercase, because only the end of s is lowered.
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && cp::Lower(s.substr(s.size() - tail.size())) == tail;
}

// A slash is added unless the folder already ends with "/" or "\". An empty folder gives "/".
std::string WithSeparator(const std::string& folder) {
  return !folder.empty() && (folder.back() == '/' || folder.back() == '\\') ? folder : folder + "/";
}

// The name with its last three characters turned into "jpg".
std::string JpegName(const std::string& name) { return name.substr(0, name.size() - 3) + "jpg"; }

// Fetches a 1:50 000 sheet into a temporary JPEG: the zip downloaded, the
// first TIFF directly in it converted. The zip and the unpacked files are
// removed again. "" when any step fails.
std::string FetchSheet(const SheetMergeInputs& in, const std::string& name, const std::string& zip) {
  // A failed download returns "" before any temporary folder is created.
  if (DownloadFile(SheetAddress(in.sheetHost, in.kind, name), zip, name, 0, 0, 0, kMapSheetZipLimits) != kDownloadOk)
    return "";
  // The temporary folder is gTempFolder when it is set, and TempFolder() otherwise.
  const std::string temp = gTempFolder.empty() ? TempFolder() : WithSeparator(gTempFolder);
  // The unpack folder is named from the first six characters of the sheet name.
  const std::string unzipFolder = temp + name.substr(0, 6);
  const std::string jpeg = temp + JpegName(name);
  bool converted = false;
  if (!FileExists(unzipFolder)) paths::MakeFolder(unzipFolder);
  if (UnzipFile(zip, unzipFolder)) {
    std::vector<std::string> tiffs;
    ListFiles(unzipFolder, "*.tif", tiffs, true);
    // Only the first listed TIFF is converted. A conversion with no result counts as a failure.
    if (!tiffs.empty()) converted = TiffToJpeg(tiffs.front(), jpeg).value_or(false);
  }
  // The zip and the unpacked files are removed whether or not the conversion succeeded. Errors
  // while removing the folder are ignored.
  paths::RemoveFile(zip);
  if (FileExists(unzipFolder)) {
    std::vector<std::string> files;
    ListFiles(unzipFolder, "*", files, true);
    for (const std::string& f : files) paths::RemoveFile(f);
    std::error_code ec;
    std::filesystem::remove(paths::ResolvePath(unzipFolder), ec);
  }
  return converted ? jpeg : "";
}

// Where the picture's corners fall in the sheet image of w x h pixels.
void SheetCorners(const picture::PicGeo& geo, const SheetCell& c, bool utm, int32_t w, int32_t h, float (&x)[4],
                  float (&y)[4]) {
  if (utm) {
    // A CanImage orthoimage is a UTM raster in the zone of the sheet's centre.
    LatLonToUtm(c.lon + c.lonStep / 2, c.lat, -1);
    // The conversion at the sheet's centre sets gUtmZone, and that zone is then passed to every
    // later conversion, so all points share one zone.
    const double zone = gUtmZone;
    // The sheet raster is taken to span the easting and northing bounds of the sheet's four
    // corners.
    double eMin = 1e18, eMax = -1e18, nMin = 1e18, nMax = -1e18;
    const double corners[4][2] = {{c.lon, c.lat + c.latStep},
                                  {c.lon + c.lonStep, c.lat + c.latStep},
                                  {c.lon + c.lonStep, c.lat},
                                  {c.lon, c.lat}};
    for (const auto& p : corners) {
      LatLonToUtm(p[0], p[1], zone);
      eMin = std::min<double>(eMin, gUtmEasting);
      eMax = std::max<double>(eMax, gUtmEasting);
      nMin = std::min<double>(nMin, gUtmNorthing);
      nMax = std::max<double>(nMax, gUtmNorthing);
    }
    for (int k = 0; k < 4; ++k) {
      LatLonToUtm(geo.lon[k], geo.lat[k], zone);
      // Easting scales linearly into 0..w-1. Northing is flipped so that north becomes row 0.
      x[k] = static_cast<float>((gUtmEasting - eMin) / (eMax - eMin) * (w - 1));
      y[k] = static_cast<float>((nMax - gUtmNorthing) / (nMax - nMin) * (h - 1));
    }
    return;
  }
  for (int k = 0; k < 4; ++k) {
    // For example, with a cell at lon -76, lonStep 0.5 and w = 1001, a corner at lon -75.75 gets x
    // = 500. A corner at c.lat + latStep gets y = 0.
    x[k] = static_cast<float>((geo.lon[k] - c.lon) / c.lonStep * (w - 1));
    y[k] = static_cast<float>((1 - (geo.lat[k] - c.lat) / c.latStep) * (h - 1));
  }
}

// One label at a cell's south-west corner: a yellow box with the name, and
// yellow strokes along the sheet's south edge and west meridian.
void DrawSheetLabel(picture::PictureTarget& target, const SheetMergeInputs& in, const SheetCell& c,
                    const std::string& label) {
  int32_t w = 0, h = 0;
  target.PicSize(w, h);
  forms::Canvas& canvas = target.DrawingCanvas();
  if (!in.fontName.empty()) canvas.SetFontName(in.fontName);
  if (in.fontSize > 0) canvas.SetFontSize(in.fontSize);
  canvas.SetFontBold(false);
  canvas.SetFontItalic(false);
  canvas.SetDrawStyle(0);
  canvas.SetDrawMode(forms::vbCopyPen);
  canvas.SetDrawWidth(1);
  canvas.CanvasSurface().foreColor = kLabelBlack;
  float px = 0, py = 0;
  picture::LonLatToPicXY(target.Geo(), w, h, static_cast<float>(c.lon), static_cast<float>(c.lat), px, py);
  const double tw = canvas.TextWidth(label), th = canvas.TextHeight(label);
  // The box's left edge stays at -1 or more and its bottom at h+1 or less, so labels for cells
  // that start off the picture still show at its left and bottom edges. y is the box's top.
  const double x = std::max<double>(px, -1);
  const double y = std::min<double>(py, h + 1) - th;
  canvas.Line(x, y, x + tw, y + th, kLabelYellow, "BF");
  // Each stroke is one text height long: one goes east from the box's bottom-right corner, the
  // other goes north from its top-left corner.
  canvas.Line(x + tw, y + th, x + tw + th, y + th, kLabelYellow);
  canvas.Line(x, y, x, y - th, kLabelYellow);
  canvas.SetCurrentX(x);
  canvas.SetCurrentY(y);
  canvas.Print(label);
}

}  // namespace

std::vector<SheetCell> SheetCells(const picture::PicGeo& geo, int16_t kind) {
  // Kind 0 uses 1-degree by 2-degree cells and the other kinds use 0.25 by 0.5. The longitude step
  // doubles from 68 degrees and doubles again from 80 degrees.
  const double latStep = kind == 0 ? 1 : 0.25;
  const auto [latMin, latMax] = std::minmax_element(geo.lat.begin(), geo.lat.end());
  const auto [lonMin, lonMax] = std::minmax_element(geo.lon.begin(), geo.lon.end());
  std::vector<SheetCell> cells;
  const double firstLat = std::floor(*latMin / latStep) * latStep;
  const double lastLat = std::floor(*latMax / latStep) * latStep;
  for (double lat = firstLat; lat <= lastLat; lat += latStep) {
    double lonStep = kind == 0 ? 2 : 0.5;
    // Cells snap down to multiples of the steps. For example, with kind 1 and lat 45.1..45.6, the
    // rows are 45.0, 45.25 and 45.5. With lon -75.8..-75.2, the columns are -76.0 and -75.5, which
    // gives 6 cells.
    if (lat >= 68) lonStep *= 2;
    if (lat >= 80) lonStep *= 2;
    const double firstLon = std::floor(*lonMin / lonStep) * lonStep;
    const double lastLon = std::floor(*lonMax / lonStep) * lonStep;
    for (double lon = firstLon; lon <= lastLon; lon += lonStep) cells.push_back({lat, lon, latStep, lonStep});
  }
  return cells;
}

std::string SheetZipName(int16_t kind, const std::string& sheetFileName) {
  // Only the first six characters of the sheet name are used. Kinds other than 1 and 2 give "".
  const std::string sheet = sheetFileName.substr(0, 6);
  if (kind == 1) return "toporama_" + sheet + "_geo.zip";
  if (kind == 2) return "canimage_" + sheet + "_tif.zip";
  return "";
}

std::string SheetAddress(const std::string& host, int16_t kind, const std::string& sheetFileName) {
  // The path uses the name's first three characters and then its fourth as folders. For example,
  // "031g05…" gives ".../031/g/toporama_031g05_geo.zip".
  if (sheetFileName.size() < 6 || (kind != 1 && kind != 2)) return "";
  return "http://" + host + (kind == 1 ? kToporamaPath : kCanImagePath) + sheetFileName.substr(0, 3) + "/" +
         sheetFileName.substr(3, 1) + "/" + SheetZipName(kind, sheetFileName);
}

std::string SheetLibraryFile(const std::string& root, const NtsFolders& folders, const std::string& sheetFileName,
                             int16_t kind, int16_t saveMode) {
  // With no library root there is no library file, so the sheet counts as unavailable.
  if (root.empty()) return "";
  const std::string folder =
      WithSeparator(root) + folders.folder + "/" + folders.subfolder + "/" + folders.series + "/";
  const std::string gif = folder + sheetFileName;
  // Kind 0 always uses the name as given, and so does saveMode 2 when that file exists. Every
  // other case looks for the ".jpg" name.
  if (kind == 0 || (saveMode == 2 && FileExists(gif))) return gif;
  return folder + JpegName(sheetFileName);
}

SheetMergeInputs SheetMergeInputsFromGlobals(int16_t mode, int16_t kind) {
  SheetMergeInputs in;
  in.mode = mode;
  in.kind = kind;
  in.libraryRoot = gToporamaPath;
  // saveMode is clamped to the range 0..2.
  in.saveMode = MaxV(int16_t{0}, MinV(int16_t{2}, gToporamaSave));
  in.labels = gToporamaGrid != 0;
  in.sheetHost = GetSettingValue(kSheetHostSetting, kSheetHostDefault);
  in.factor1 = gMergeFactor1;
  in.factor2 = gMergeFactor2;
  in.fontName = gUiFontName;
  in.fontSize = gUiFontSize;
  return in;
}

render::PixelOpOutcome MergeToporamaSheets(const SheetMergeInputs& in, picture::PictureTarget& target) {
  using render::PixelOpOutcome;
  using render::PixelOpStatus;
  DoEvents();
  const picture::PicGeo geo = target.Geo();
  // Picture types above 2 return the default outcome without a message. Kinds outside 0..2 are
  // refused with one.
  if (geo.Pictype > 2) return PixelOpOutcome{};
  if (in.kind < 0 || in.kind > 2) {
    PixelOpOutcome refused;
    refused.status = PixelOpStatus::Refused;
    refused.message = Translate(kMergeSourceMissingText);
    return refused;
  }
  target.BringForward();
  // One temporary zip name is reused for every sheet and removed once all sheets are done.
  const std::string zip = TempFileName("zip");
  PixelOpOutcome out = render::InTaskFrame(kTaskMergePictures, "sheet merge", [&] {
    PixelOpOutcome o;
    const std::string head = gStatusText;
    PixelArray px;
    if (!target.ReadPixels(px)) return o;
    int32_t w = 0, h = 0;
    target.PicSize(w, h);
    const std::vector<SheetCell> cells = SheetCells(geo, in.kind);
    for (const SheetCell& c : cells) {
      NtsFolders folders;
      const std::string name = NtsSheetName(c.lat, c.lon, in.kind, folders);
      if (!name.empty()) {
        std::string file = SheetLibraryFile(in.libraryRoot, folders, name, in.kind, in.saveMode);
        bool available = !file.empty() && FileExists(file);
        // In saveMode 1 the library's folder chain is created, so a fetched sheet can be stored
        // there.
        if (!available && in.saveMode == 1 && !in.libraryRoot.empty()) {
          std::string folder = WithSeparator(in.libraryRoot);
          for (const std::string* part : {&folders.folder, &folders.subfolder, &folders.series}) {
            folder += *part;
            if (!FileExists(folder)) paths::MakeFolder(folder);
            folder += "/";
          }
        }
        // Kind 0 sheets are never downloaded, and saveMode 2 never downloads anything.
        if (!available && in.kind != 0) {
          SetStatus(FetchingText() + name);
          if (in.saveMode != 2) {
            const std::string jpeg = FetchSheet(in, name, zip);
            if (!jpeg.empty()) {
              available = true;
              const std::string seriesFolder = WithSeparator(in.libraryRoot) + folders.folder + "/" +
                                               folders.subfolder + "/" + folders.series;
              // A fetched sheet goes into the library only in saveMode 1, when the series folder
              // exists and the copy succeeds. Otherwise the JPEG is read from the temporary folder
              // and left there.
              if (!in.libraryRoot.empty() && in.saveMode == 1 && FileExists(seriesFolder) &&
                  CopyIntoStore(jpeg, file, kMaxSheetBytes)) {
                paths::RemoveFile(jpeg);
              } else {
                file = jpeg;  // used from the temporary folder
              }
            }
          }
        }
        if (available) {
          // The status shows the sheet name in uppercase, without its last four characters.
          SetStatus(head + " " + cp::Upper(name.substr(0, name.size() - 4)) + " ");
          SetProgress(0.01F);
          PixelArray sheet;
          if (LoadImageFile(file, sheet)) {
            float x[4], y[4];
            // Only kind 2 JPEG files are placed by UTM. All other sheets are placed by linear
            // longitude and latitude.
            const bool utm = in.kind == 2 && EndsWithNoCase(file, "jpg");
            SheetCorners(geo, c, utm, sheet.Width(), sheet.Height(), x, y);
            gProgressMax = static_cast<float>(h);
            // Each sheet is resampled into the same pixel array px, so sheets accumulate. The full
            // array is written back after each sheet.
            ResampleArray(px, 0, 0, px.Width(), px.Height(), sheet, x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3],
                          in.mode, in.factor1, in.factor2, true, false, false);
            target.WritePixels(px);
            target.ShowDrawing();
          }
        }
      }
      DoEvents();
      // The stop check also runs for cells that had no sheet name or no file.
      if (gBusy == 0) {
        o.status = PixelOpStatus::Stopped;
        return o;
      }
    }
    target.ShowDrawing();
    // Labels are drawn in a second pass, after every sheet, so no sheet can cover a label.
    if (in.labels) {
      for (const SheetCell& c : cells) {
        NtsFolders folders;
        const std::string name = NtsSheetName(c.lat, c.lon, in.kind, folders);
        if (!name.empty()) DrawSheetLabel(target, in, c, name.substr(0, name.size() - 4));
        DoEvents();
        if (gBusy == 0) {
          o.status = PixelOpStatus::Stopped;
          return o;
        }
      }
      target.ShowDrawing();
    }
    o.status = PixelOpStatus::Drawn;
    o.output = target.ChooseOutput(kSheetMergeTitle);
    return o;
  });
  // The zip is removed after the task, whatever its outcome.
  paths::RemoveFile(zip);
  return out;
}

// This overload takes its settings from the globals through SheetMergeInputsFromGlobals.
render::PixelOpOutcome MergeToporamaSheets(int16_t mode, int16_t kind, picture::PictureTarget& target) {
  return MergeToporamaSheets(SheetMergeInputsFromGlobals(mode, kind), target);
}

}  // namespace imagery
