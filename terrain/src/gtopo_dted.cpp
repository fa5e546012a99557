#include "terrain/gtopo_dted.h"

#include <algorithm>
#include <cmath>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "ksvcalc32/tiles/dted.h"
#include "ksvcalc32/tiles/voids.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"
#include "terrain/srtm.h"
#include "terrain_internal.h"
#include "voidfill.h"

using terrain_detail::AskMissingFile;
using terrain_detail::FolderWithSlash;
using terrain_detail::MissingAnswer;
using terrain_detail::IntFloor;
using terrain_detail::RoundEven;
namespace dted = ksvtiles::dted;

std::string Gtopo30TileName(int west, int north) {
  if (west > 179) west -= 360;
  if (west < -180) west += 360;
  std::string s(west <= 0 ? "W" : "E");
  s += str::Pad(std::abs(west), 3);
  s += north < 0 ? "S" : "N";
  s += str::Pad(std::abs(north), 2);
  return s;
}

std::vector<Gtopo30Call> Gtopo30Calls(const std::string& sourceFolder) {
  std::vector<Gtopo30Call> calls;
  const MapCorners& m = gMapCorners;
  const double width = static_cast<double>(m.lon3) - m.lon1;
  const double height = static_cast<double>(m.lat1) - m.lat3;
  const int32_t u1 = gElevGrid.UBound1(), u2 = gElevGrid.UBound2();
  const std::string folder = FolderWithSlash(sourceFolder);
  int north = static_cast<int>(RoundEven(90 - std::floor((90 - m.lat1) / 50.0) * 50));
  while (north > std::max(-90.0, static_cast<double>(m.lat3))) {
    const bool southern = north <= -60;
    const int w = southern ? 60 : 40;
    int west = static_cast<int>(RoundEven(std::floor((m.lon1 + 180.0) / w) * w - 180));
    while (west < m.lon3) {
      Gtopo30Call c;
      // The tile's edges at their exact (fractional) grid positions: the
      // reader measures every sample position from them, so a node takes the
      // tile's height at its own longitude and latitude.
      c.colOffset = (west - static_cast<double>(m.lon1)) * u1 / width;
      c.rowOffset = (static_cast<double>(m.lat1) - north) * u2 / height;
      c.cellWidth = width / u1 * 120;
      c.cellHeight = height / u2 * 120;
      c.southern = southern ? 1 : 0;
      const std::string name = Gtopo30TileName(west, north);
      c.path = folder + name + "\\" + name + ".dem";
      calls.push_back(c);
      west += w;
    }
    north -= 50;
  }
  return calls;
}

DtedCall DtedCellCall(const std::string& sourceFolder, int lon, int lat) {
  const MapCorners& m = gMapCorners;
  const double width = static_cast<double>(m.lon3) - m.lon1;
  const double height = static_cast<double>(m.lat1) - m.lat3;
  const int32_t u1 = gElevGrid.UBound1(), u2 = gElevGrid.UBound2();
  DtedCall c;
  // The cell's edges at their exact (fractional) grid positions: the reader
  // measures every sample position from them, so a node takes the cell's
  // height at its own longitude and latitude.
  c.colEdge = (lon - static_cast<double>(m.lon1)) / width * u1;
  c.rowEdge = (lat - static_cast<double>(m.lat3)) / height * u2;
  // The reader marks the nodes next to a void, for the importer to fill.
  const dted::Placement standard = dted::PackPlacement(c.colEdge, c.rowEdge, false, true);
  c.colOffset = standard.colOffset;
  c.rowOffset = standard.rowOffset;
  c.standardForm = standard.form;
  c.compactForm = dted::PackPlacement(c.colEdge, c.rowEdge, true, true).form;
  c.xScale = static_cast<float>(width * dted::Level1LonSamples(lat) / u1);
  c.yScale = static_cast<float>(height * dted::kLevel1LatSamples / u2);
  // The folder: a drive letter gets ":"; one trailing "\" goes; a last
  // component "dted" (any case) goes too, since "\dted\" is added back.
  std::string d = sourceFolder;
  if (d.size() == 1) d += ":";
  if (!d.empty() && (d.back() == '\\' || d.back() == '/')) d.pop_back();
  if (d.size() > 5) {
    const std::string tail = cp::Lower(d.substr(d.size() - 5));
    if (tail == "\\dted" || tail == "/dted") d.erase(d.size() - 5);
  }
  int wlon = lon;
  if (wlon > 179) wlon -= 360;
  if (wlon < -180) wlon += 360;
  const std::string lonDir = std::string(wlon < 0 ? "W" : "E") + str::Pad(std::abs(wlon), 3);
  const std::string latPart = std::string(lat >= 0 ? "N" : "S") + str::Pad(std::abs(lat), 2);
  c.basePath = d + "\\dted\\" + lonDir + "\\" + latPart + ".DT";
  c.compactPath = d + "\\dted\\" + lonDir + "0000\\" + latPart + "0000.DT1";
  return c;
}

namespace {

// A tile the reader refused (a truncated file, a header with unusable
// values, not a DTED cell): the grid keeps what it had there, and the user is
// told which file it was. A stop during the read is no failure.
void ReportUnreadable(const std::string& path) {
  if (gBusy == 0) return;
  MsgBoxU(path + "\n" + Translate("Het bestand kan niet gelezen worden"), vbOKOnly | vbExclamation);
}

// What a scratch node holds before a library reader runs: no reader writes
// it (every height it writes lies above the void threshold, and its void
// mark is ksvtiles::kVoidNode).
constexpr int16_t kScratchUnwritten = -32767;

// Runs a library reader into a scratch grid of the map's shape and hands
// what it wrote on to the map: its heights as a source's data, and each node
// it marked as next to a void to voidNode(col, row). The call's own result.
template <class Read, class VoidNode>
int32_t ReadIntoScratch(ElevGrid& scratch, Read read, VoidNode voidNode) {
  if (scratch.nx() != gElevGrid.nx() || scratch.ny() != gElevGrid.ny())
    scratch.Redim(gElevGrid.nx(), gElevGrid.ny(), kScratchUnwritten);
  else
    scratch.Fill(kScratchUnwritten);
  KsvGrid16 g = AsKsvGrid(scratch);
  const int32_t result = read(g);
  for (int32_t row = 0; row < scratch.ny(); ++row)
    for (int32_t col = 0; col < scratch.nx(); ++col) {
      const int16_t v = scratch(col, row);
      if (v > ksvtiles::kVoidAtOrBelow__m)
        terrain_detail::PutNode(col, row, v, false);
      else if (v == ksvtiles::kVoidNode)
        voidNode(col, row);
    }
  return result;
}

// Fills the nodes a DTED cell marked as next to a void from the cell's filled
// samples, where no source has given data.
class DtedVoidFiller {
 public:
  DtedVoidFiller(const std::string& path, int lon, int lat) : path_(path), lon_(lon), lat_(lat) {}
  void operator()(int32_t col, int32_t row) {
    if (terrain_detail::NodeHasData(col, row)) return;
    if (!opened_) {
      opened_ = true;
      unsigned char uhl[dted::kUhlBytes];
      usable_ = file_.Open(paths::ResolvePath(path_)) && file_.ReadAt(0, uhl, sizeof uhl) &&
                dted::ParseUhl(uhl, sizeof uhl, header_) && file_.Length() >= dted::CellBytes(header_);
    }
    if (!usable_) return;
    const MapCorners& m = gMapCorners;
    const double nodeLon = m.lon1 + (static_cast<double>(m.lon3) - m.lon1) * col / gElevGrid.UBound1();
    const double nodeLat = m.lat3 + (static_cast<double>(m.lat1) - m.lat3) * row / gElevGrid.UBound2();
    float h = 0;
    bool filled = false;
    if (terrain_detail::DtedCellHeight(file_, header_, lat_, lon_, nodeLat, nodeLon, h, filled))
      terrain_detail::PutNode(col, row, static_cast<int16_t>(std::lround(h)), filled);
  }

 private:
  std::string path_;
  int lon_, lat_;
  TileCache file_{false};  // not closed by the idle timer while events run
  dted::Header header_;
  bool opened_ = false, usable_ = false;
};

}  // namespace

bool ImportGtopo30(const std::string& folder) {
  BeginTask(kTaskImportGtopo30);
  gDemCache.Close();
  ComputeMapCorners(gMap);
  ElevGrid scratch;
  for (const Gtopo30Call& c : Gtopo30Calls(folder)) {
    DoEvents();
    for (;;) {
      bool done = false;
      if (FileExists(c.path)) {
        try {
          // GTOPO30's no-data is the sea: nothing there to fill.
          const int32_t read = ReadIntoScratch(
              scratch,
              [&](KsvGrid16& g) {
                return ksvcalc::gettopo30(&g, paths::ResolvePath(c.path).c_str(), c.colOffset, c.rowOffset,
                                          c.cellWidth, c.cellHeight, c.southern);
              },
              [](int32_t, int32_t) {});
          if (read == 0) ReportUnreadable(c.path);
          done = true;
        } catch (const std::exception&) {
          // a failing reader counts as a missing file
        }
        DoEvents();
      }
      if (done || gIgnoreMissing) break;
      const auto a = AskMissingFile(Translate("GTOPO30 bestand niet gevonden") + "\r\n" + c.path);
      if (a != MissingAnswer::kRetry) break;
      DoEvents();
    }
    if (gBusy == 0) break;
  }
  const bool ok = gBusy != 0;
  EndTask();
  return ok;
}

bool ImportDted(const std::string& folder) {
  const MapCorners m = terrain_detail::StartTileImport(kTaskImportDted);
  gDtedCache.Close();
  ElevGrid scratch;
  const int latFrom = std::max(-90, IntFloor(m.lat3)), latTo = std::min(89, IntFloor(m.lat1));
  bool end = false;
  for (int lon = IntFloor(m.lon1); lon <= IntFloor(m.lon3) && !end; ++lon) {
    for (int lat = latFrom; lat <= latTo && !end; ++lat) {
      DoEvents();
      const DtedCall c = DtedCellCall(folder, lon, lat);
      for (;;) {
        bool done = false;
        const struct {
          std::string path;
          int32_t form;
        } tries[] = {{c.basePath + "2", c.standardForm}, {c.basePath + "1", c.standardForm},
                     {c.compactPath, c.compactForm}, {c.basePath + "0", c.standardForm}};
        for (const auto& t : tries) {
          if (!FileExists(t.path)) continue;
          try {
            const int32_t read = ReadIntoScratch(
                scratch,
                [&](KsvGrid16& g) {
                  return ksvcalc::getdted(&g, paths::ResolvePath(t.path).c_str(), t.form, c.colOffset,
                                          c.rowOffset, c.xScale, c.yScale);
                },
                DtedVoidFiller(t.path, lon, lat));
            done = true;
            if (read != 0 || gBusy == 0) break;
            // An unreadable file is reported; the next file form may still
            // fill the cell.
            ReportUnreadable(t.path);
          } catch (const std::exception&) {
            // go on with the next file form
          }
        }
        if (done || gIgnoreMissing) break;
        const auto a = AskMissingFile(Translate("DTED bestand niet gevonden") + "\r\n" + c.basePath + "0/1/2");
        if (a == MissingAnswer::kAbort) break;
        if (a == MissingAnswer::kIgnore) {
          DoEvents();
          break;
        }
      }
      if (gBusy == 0) {
        end = true;
        break;
      }
      gDrawCount += 1;
    }
  }
  const bool ok = gBusy != 0;
  EndTask();
  return ok;
}
