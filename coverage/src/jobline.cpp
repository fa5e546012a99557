#include "coverage/jobline.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/decimalnumber.h"
#include "core/helpers.h"
#include "coverage/covlog.h"
#include "platform/constants.h"
#include "platform/vbnum.h"
#include "platform/codepage.h"

namespace {


bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A path that names its place in full: from the root ("/" or "\") or from a
// drive ("C:").
bool IsAbsolutePath(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  const unsigned char d = static_cast<unsigned char>(path[0]);
  return path.size() >= 2 && path[1] == ':' && ((d >= 'A' && d <= 'Z') || (d >= 'a' && d <= 'z'));
}

// A path of a job line as the run uses it: a relative one is taken in the
// job file's folder (so a job runs the same from any working folder and
// wherever the job file and its data are copied together, "." being that
// folder itself); an absolute or empty one stays as it is.
std::string InJobFolder(const std::string& path, const std::string& jobFile) {
  if (path.empty() || IsAbsolutePath(path)) return path;
  const std::string folder = PathOf(jobFile);
  if (path == "." || path == "./" || path == ".\\") return folder.empty() ? path : folder;
  return folder + path;
}

bool IsControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

// The path fields of a job line (1-based) with what each names.
struct PathField {
  int field;
  const char* what;
};
constexpr PathField kPathFields[] = {
    {1, "afbeelding"}, {3, "antenne"},        {15, "hoogtemap"},
    {16, "landgebruik"}, {18, "landhoogten"}, {20, "kleurenbestand"},
};

// Why a path field cannot be used, or empty when every one can.
std::string BadPathReason(const std::vector<std::string>& fields) {
  for (const PathField& p : kPathFields) {
    const std::string& f = fields[static_cast<size_t>(p.field - 1)];
    for (char c : f)
      if (IsControl(c))
        return "Stuurteken (code " + std::to_string(static_cast<unsigned char>(c)) + ") in veld " +
               std::to_string(p.field) + " (" + p.what + ")";
  }
  return {};
}

}  // namespace

std::string JobPathShown(const std::string& path) {
  std::string shown = path;
  for (char& c : shown)
    if (IsControl(c)) c = '?';
  return shown;
}

int ReadJobFields(const std::string& line, std::vector<std::string>& fields) {
  fields.assign(kJobFields, std::string());
  std::string text;
  for (char c : line)
    if (c != '\r') text += c;
  if (text.empty()) return 0;
  int count = 0;
  size_t start = 0;
  while (count < kJobFields) {
    const size_t tab = text.find('\t', start);
    fields[count++] = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return count;
}

JobLineResult ParseJobLine(std::vector<std::string> fields, int count, const std::string& jobFile) {
  JobLineResult result;
  fields.resize(kJobFields);
  if (count < kJobMinFields) return result;
  for (std::string& f : fields) CommaToPoint(f);
  auto num = [&fields](int field) { return PointOrCommaNumber(fields[field - 1]); };
  JobParams& j = result.job;

  j.picture = fields[0];
  if (PathOf(j.picture).empty())
    j.picture = PathOf(jobFile) + FileNameOf(j.picture);
  else
    j.picture = InJobFolder(j.picture, jobFile);
  j.logFile = (j.picture.size() >= 3 ? j.picture.substr(0, j.picture.size() - 3) : std::string()) + "log";
  j.threshold = num(2);
  j.antenna = fields[2];
  j.azimuth = num(4);
  j.tilt = num(5);
  j.antHeight1 = num(6);
  j.ground1 = num(7);
  j.antHeight2 = num(8);
  j.freqMHz = num(9);
  j.lat = num(10);
  j.lon = num(11);
  const double r = vb::RoundHalfEven(num(12));
  j.resolution = std::isfinite(r) && r < 2e9 && r > -2e9 ? static_cast<int32_t>(r) : 0;
  if ((j.lat == 0 && j.lon == 0) || j.resolution < 1) {
    result.status = JobLineStatus::Skip;
    return result;
  }
  if (std::string why = BadPathReason(fields); !why.empty()) {
    result.status = JobLineStatus::BadPath;
    result.reason = std::move(why);
    return result;
  }
  result.status = JobLineStatus::Refused;

  j.rangeKm = num(13);
  j.color = HexToInt(fields[13]);
  j.elevFolder = InJobFolder(fields[14], jobFile);
  j.landCover = InJobFolder(fields[15], jobFile);
  if (j.landCover.size() > 2 && !EndsWith(cp::Lower(j.landCover), "lcv") && !EndsWith(j.landCover, "\\")) {
    j.landCover += "\\";
  }
  const double upper = vb::RoundHalfEven(2 * j.rangeKm * 1000 / j.resolution - 1);
  if (!std::isfinite(upper) || upper < 1 || upper >= kJobMaxGridSide) {
    result.reason = "Kaart van " + std::to_string(kJobMaxGridSide) +
                    " cellen per zijde of meer, of zonder cellen: bereik " + fields[12] + " km, resolutie " +
                    std::to_string(j.resolution) + " m";
    return result;
  }
  j.gridUpper = static_cast<int32_t>(upper);
  j.powerW = num(17);
  j.landHeightFile = InJobFolder(fields[17], jobFile);
  j.percent = num(19);
  // A bare colour file name is one of the program's own (the program folder).
  j.colorFile = PathOf(fields[19]).empty() ? fields[19] : InJobFolder(fields[19], jobFile);
  j.hasSpan = !fields[20].empty();
  j.spanDb = num(21);
  if (!j.colorFile.empty() && j.hasSpan && j.spanDb == 0) {
    result.reason = "Kleurbereik van 0 dB: onder- en bovendrempel zijn gelijk";
    return result;
  }
  if (num(22) > 0) j.aztMin = num(22);
  if (num(23) > 0) {
    j.aztMax = num(23);
    j.aztInc = 360.0 / (j.gridUpper * kPi15);
    if (!(j.aztMax <= 360 && j.aztMax >= j.aztMin && j.aztMax - j.aztMin >= j.aztInc)) {
      result.reason = "Ongeldig azimutbereik " + fields[21] + " - " + fields[22];
      return result;
    }
  }
  if (num(24) > 0) {
    const double m = vb::RoundHalfEven(num(24) < 2 ? num(24) : 2);
    j.model = static_cast<int16_t>(m);
  }
  result.status = JobLineStatus::Job;
  return result;
}

std::string JobLogStamp(const std::string& tag, const std::string& id, const std::tm& when) {
  return tag + "\t" + id + "\t" + LogDateText(when) + "\t" + LogTimeText(when);
}
