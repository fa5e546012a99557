// The computing half of the combined cartesian coverage.
#include "coverage/combined.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/text.h"
#include "coverage/engines.h"
#include "cov_internal.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "link/profile.h"
#include "link/sunits.h"
#include "network/queries.h"
#include "platform/vbnum.h"

namespace fs = std::filesystem;

namespace {
// Rounds to the nearest integer and clamps to the int16 range: 40000.4 gives 32767, and a tie
// rounds to even in the default mode.
int16_t R16(double v) {
  const double r = std::nearbyint(v);
  return static_cast<int16_t>(std::clamp(r, -32768.0, 32767.0));
}
}  // namespace

// W and H are upper indices of a grid of round(size / s) cells per side. 1000 by 700 with s = 8
// gives 125 and 87.5, which rounds to 88 (tie to even), so W = 124 and H = 87. On every failure
// both stay -1.
std::string CombinedGridBounds(int32_t scaleW, int32_t scaleH, int32_t s, int32_t& W, int32_t& H) {
  W = H = -1;
  if (s < 1) return Translate("De celgrootte moet minstens 1 zijn");
  const int32_t w = static_cast<int32_t>(std::nearbyint(static_cast<double>(scaleW) / s)) - 1;
  const int32_t h = static_cast<int32_t>(std::nearbyint(static_cast<double>(scaleH) / s)) - 1;
  if (w < 0 || h < 0) return Translate("De afbeelding is te klein");
  if (w >= kMaxCombinedGridSide || h >= kMaxCombinedGridSide)
    return Translate("Te veel cellen: ") + std::to_string(w + 1) + " x " + std::to_string(h + 1);
  W = w;
  H = h;
  return "";
}

// Cell (e, g) at s = 4: e = 2 gives x = 10. With s = 1 the point is the pixel corner itself.
void CombinedCellPoint(int32_t e, int32_t g, int32_t s, float& x, float& y) {
  x = static_cast<float>(e * s);
  y = static_cast<float>(g * s);
  if (s >= 2) {
    x += static_cast<float>(s) / 2;
    y += static_cast<float>(s) / 2;
  }
}

CellValue CombinedCellValue(const CombinedUnitPlan& plan, float lon, float lat) {
  CellValue c;
  // Buffers of this thread, kept from cell to cell: the profile sampling
  // clears the profile and its classes, and a call for the path's end only
  // leaves the per-point losses alone.
  thread_local std::vector<double> profile(kProfileSize), loss(kProfileSize, 0.0);
  thread_local std::vector<uint8_t> cover(kProfileSize);
  UnitRecord mobile = plan.mobile;
  mobile.lon = lon;
  mobile.lat = lat;
  GridProfileStats st;
  // No profile: the default CellValue is returned.
  if (ExtractGridProfileInto(plan.fixed, mobile, profile.data(), cover.data(), st) == 0) return c;
  double azAB = -1, azBA = -1;
  PositionBearings(plan.fixed, mobile, azAB, azBA);
  // The fixed end takes the unit's stored elevation in place of the sampled one.
  profile[3] = plan.fixed.elev;
  KsvLinkParams link = plan.link;
  const double el =
      covinternal::ElevationAngleOn(profile.data(), link, static_cast<int32_t>(std::nearbyint(profile[1])));
  const PathLossResult r = CalcPathLossOn(link, profile.data(), loss.data(), cover.data(), plan.net, 1);
  if (r.failed) {
    c.failed = true;
    c.error = r.error;
    return c;
  }
  const double G = AntennaGain(static_cast<float>(azAB), static_cast<float>(el), plan.antAzimuth,
                               plan.antTilt, plan.slot);
  c.d = R16((link.LossTotal - G) * 10);
  c.a = R16(c.d - plan.v);
  return c;
}

CombinedRowRun::CombinedRowRun(const CombinedUnitPlan& plan, int32_t H, int32_t threads, Fill fill)
    : plan_(plan), H_(H), window_(std::max(1, threads) * kCombinedRowsAheadPerThread), fill_(std::move(fill)),
      rows_(static_cast<size_t>(std::max(0, H + 1))) {
  // With H below 0 there are no rows, and no workers are started.
  if (H < 0) return;
  // The rows the workers may start at once have their cells, and the first
  // cell its value, before they start.
  FillTo(std::min(H, window_ - 1));
  // Keeps filling rows one at a time until some filled row has cells or the last row is filled.
  while (filled_ < H && std::all_of(rows_.begin(), rows_.begin() + filled_ + 1,
                                    [](const CombinedRow& r) { return r.cells.empty(); }))
    FillTo(filled_ + 1);
  for (int32_t g = 0; g <= filled_; ++g) {
    CombinedRow& row = rows_[static_cast<size_t>(g)];
    if (row.cells.empty()) continue;
    // Computes the first cell of the first non-empty row on this thread before the workers start.
    row.values.push_back(CombinedCellValue(plan_, row.cells[0].lon, row.cells[0].lat));
    break;
  }
  ahead_.emplace(0, rows_.size(), Compute{this}, threads, static_cast<size_t>(window_));
}

// Fills the rows after filled_ one at a time, up to g clipped to H.
void CombinedRowRun::FillTo(int32_t g) {
  g = std::min(g, H_);
  std::vector<CombinedCell> cells;
  while (filled_ < g) {
    const int32_t next = filled_ + 1;
    cells.clear();
    fill_(next, next, cells);
    rows_[static_cast<size_t>(next)].cells = std::move(cells);
    filled_ = next;
  }
}

void CombinedRowRun::Compute::operator()(size_t g) const {
  CombinedRow& row = run->rows_[g];
  row.values.reserve(row.cells.size());
  // Starts at values.size(), so a cell already valued in the constructor is not computed again.
  for (size_t j = row.values.size(); j < row.cells.size(); ++j)
    row.values.push_back(CombinedCellValue(run->plan_, row.cells[j].lon, row.cells[j].lat));
}

const CombinedRow& CombinedRowRun::Take(int32_t g) {
  // Awaiting row g lets the workers start rows up to g + window_.
  FillTo(g + window_);
  ahead_->Await(static_cast<size_t>(g));
  // The previous row is freed, so a reference returned by the last Take now sees an empty row.
  if (g > 0) rows_[static_cast<size_t>(g - 1)] = CombinedRow{};
  return rows_[static_cast<size_t>(g)];
}

// Lower a is better. k becomes the server only when it beats the old best by at least m. With best
// 100 and m 6, a = 92 makes k the server; a later 95 is within 6 of 92 and clears the server to 0.
void UpdateBestServer(int16_t a, int16_t k, float m, int16_t& best, int16_t& server) {
  if (a < best) {
    server = static_cast<float>(best - a) >= m ? k : 0;
    best = a;
  } else if (server != 0 && static_cast<float>(a - best) < m) {
    server = 0;
  }
}

CellPaint CombinedCellColour(const CombinedColours& c, float d, float a, float v, float w) {
  CellPaint p;
  if (c.linkMode) {
    if (d <= w) {
      p = {(c.linkThresholds[2] & kLinkThresholdOn) != 0, 0x00FF00, false};
    } else if (d < v) {
      p = {(c.linkThresholds[1] & kLinkThresholdOn) != 0, 0x00FFFF, false};
    } else {
      p = {(c.linkThresholds[0] & kLinkThresholdOn) != 0, 0x0000FF, true};
    }
    return p;
  }
  if (c.rainbow) {
    const int16_t N = c.rainbowCount;
    double t = 0;
    if (c.levelUnit != 0) {
      // With N = 12, a = 50 and w - v = 100: floor(0.5 * 10 + 1) = 6.
      t = std::floor(a / (w - v) * (N - 2) + 1);
    } else {
      const float level = c.nominalGain - (a + v) / 10;
      const int16_t q = LevelToSUnits(level + c.rxThreshold, level, c.freqMHz);
      t = q == 0 ? 0 : (q - c.fromS) / (c.toS - c.fromS) * (N - 2) + 1;
    }
    const int32_t index = static_cast<int32_t>(std::nearbyint(std::max(0.0, std::min<double>(N - 1, t))));
    p.uncovered = index < 1;
    // A cell is left unpainted when it is high and leaveOutHigh is set, or when it is uncovered
    // and opaque is set.
    const bool skip = (a <= w - v && c.leaveOutHigh) || (index < 1 && c.opaque);
    if (!skip) {
      p.paint = true;
      p.rgb = c.colors[index];
    }
    return p;
  }
  // Single colour: paints d <= v unless leaveOutHigh drops d <= w.
  const bool high = d <= w && c.leaveOutHigh;
  p.paint = d <= v && !high;
  p.rgb = c.single;
  p.uncovered = d > v || high;
  return p;
}

// Trims spaces, then turns every character below code 48 (space, '.' and '/' included) and the
// listed ones into '_', joining runs of them into one: "Unit 3/A" gives "Unit_3_A".
std::string FrameNamePart(const std::string& unitName) {
  const size_t b = unitName.find_first_not_of(' ');
  const size_t e = unitName.find_last_not_of(' ');
  std::string name = b == std::string::npos ? std::string() : unitName.substr(b, e - b + 1);
  std::string out;
  for (char ch : name) {
    const unsigned char u = static_cast<unsigned char>(ch);
    const bool unsafe = u < 48 || u == 127 || ch == ':' || ch == '<' || ch == '>' || ch == '?' ||
                        ch == '\\' || ch == '|' || ch == '*';
    const char c = unsafe ? '_' : ch;
    if (c == '_' && !out.empty() && out.back() == '_') continue;
    out += c;
  }
  return out;
}

// Picks the first folder from frames001 to frames999 that does not exist yet and creates it. If
// creating it fails the result is empty; if all 999 exist, the path of frames999 is returned.
std::string ChooseFramesFolder(const std::string& base) {
  std::error_code ec;
  std::string chosen;
  for (int e = 1; e <= 999; ++e) {
    chosen = base + "frames" + vb::Format(e, "000") + "/";
    if (!fs::exists(chosen, ec)) {
      if (!fs::create_directories(chosen, ec)) return "";
      return chosen;
    }
  }
  return chosen;
}

namespace {
// A frame is a regular file whose name starts with "cov" and has a '.' after those three
// characters.
bool IsFrame(const fs::directory_entry& f) {
  const std::string n = f.path().filename().string();
  return f.is_regular_file() && n.size() >= 3 && n.compare(0, 3, "cov") == 0 &&
         n.find('.', 3) != std::string::npos;
}
}  // namespace

bool HasOldFrames(const std::string& folder) {
  std::error_code ec;
  // A folder that cannot be read yields no entries, so the result is false.
  for (const auto& f : fs::directory_iterator(folder, ec))
    if (IsFrame(f)) return true;
  return false;
}

int32_t DeleteOldFrames(const std::string& folder) {
  std::error_code ec;
  std::vector<fs::path> doomed;
  // Paths are collected first and removed afterwards, so the folder is not changed while it is
  // being listed. The result is the number that could not be removed.
  for (const auto& f : fs::directory_iterator(folder, ec))
    if (IsFrame(f)) doomed.push_back(f.path());
  int32_t failed = 0;
  for (const auto& p : doomed)
    if (!fs::remove(p, ec)) ++failed;
  return failed;
}

void RemoveFolderIfEmpty(const std::string& folder) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return;
  // Any regular file keeps the folder. Otherwise it is removed; removal fails quietly if a
  // subfolder is left.
  for (const auto& f : fs::directory_iterator(folder, ec))
    if (f.is_regular_file()) return;
  fs::remove(folder, ec);
}
