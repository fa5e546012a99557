/*
 * Builds a plain-text height-above-average-terrain report around one centre point. Along radials
 * from azimuth 0 to kHaatLastAzimuth, spaced by the plan's azimuth step, it samples ground heights
 * at evenly spaced distances and lists each sample. Each radial gets a mean and a HAAT, and the
 * report ends with an overall mean taken over every valid sample. Heights come from a callback
 * that HaatElevationFromGlobals chooses. WriteHaatReport builds the report, writes it to Haat.txt
 * in the program folder, then opens it, and returns any failure as text.
 */
#include "analysis/haat.h"

#include <cmath>

#include "core/globals.h"
#include "core/postext.h"
#include "core/pixels.h"
#include "core/text.h"
#include "core/ui.h"
#include "platform/appdirs.h"
#include "platform/constants.h"
#include "platform/paths.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"
#include "core/helpers.h"

namespace analysis {
namespace {

const std::string kCrLf = "\r\n";
const std::string kRule(60, '-');

// A mean and the HAAT over it, or "?" for both without values.
void MeanAndHaat(double sum, int64_t count, int64_t needed, float antennaAsl, std::string& mean,
                 std::string& haat) {
  // A radial needs one valid sample and the overall result needs kHaatMinOverallPoints; below
  // that, both outputs read "?" and nothing is divided.
  if (count < needed) {
    mean = haat = "?";
    return;
  }
  // The mean is rounded to two decimals before subtracting, so HAAT is taken from the printed
  // mean: sum 301 over 3 points gives 100.33, and an antenna at 150 m gives HAAT 49.67m.
  const double m = vb::RoundHalfEven(sum / static_cast<double>(count), 2);
  mean = vb::CStrDouble(m) + "m";
  haat = vb::CStrDouble(static_cast<double>(antennaAsl) - m) + "m";
}

}  // namespace

HaatPresetTexts HaatUsaPreset() { return {"45", vb::CStrDouble(0.26), "51", "3"}; }
HaatPresetTexts HaatEuroPreset() { return {"10", "3", "5", "3"}; }
HaatPresetTexts HaatDefaultTexts() {
  return {"45", vb::CStrDouble(3.218688), "5", vb::CStrDouble(3.218688)};
}

// gSrtmUse is checked once, here, so the returned callback keeps its source even if the global
// changes later. Both callbacks take latitude first; the grid path swaps to longitude first and
// narrows both to float.
HaatElevation HaatElevationFromGlobals() {
  if (gSrtmUse != 0) {
    return [](double lat, double lon, float& h) { return SourceElevationAt(lat, lon, h) >= 0; };
  }
  return [](double lat, double lon, float& h) {
    return ElevationAt(static_cast<float>(lon), static_cast<float>(lat), h);
  };
}

std::string HaatRefusalText(const std::string& reason) {
  return Translate("Onmogelijk HAAT rapport te maken") + kCrLf + reason;
}

HaatReport BuildHaatReport(const HaatCentre& centre, const HaatPlan& plan, const HaatElevation& elevation,
                           const std::string& generated) {
  HaatReport r;
  // Written as a negated comparison so a NaN latitude is refused as well; near the poles the
  // cosine that scales longitude offsets tends to zero.
  if (!(std::fabs(centre.lat) < kHaatMaxCentreLat__deg)) {
    r.error = HaatRefusalText(Translate("Het centrum ligt te dicht bij een pool"));
    return r;
  }
  // A ground height made up (0) would give an antenna height and HAAT that
  // are simply wrong.
  if (!centre.ground) {
    r.error = HaatRefusalText(Translate("Het centrum heeft geen grondhoogte"));
    return r;
  }
  const float ground = *centre.ground;
  std::string& t = r.text;
  t += Translate("Hoogte boven gemiddeld terrein") + kCrLf;
  t += Translate("Rapport gegenereerd op ") + generated + kCrLf;
  t += kRule + kCrLf;
  t += Translate("Antenne coördinaten") + kCrLf;
  t += FormatLatDms(centre.lat) + "," + FormatLonDms(centre.lon) + kCrLf;
  t += FormatLocator(centre.lon, centre.lat) + kCrLf;
  t += Translate("Grondhoogte ") + vb::CStrSingle(ground) + "m" + kCrLf;
  t += kRule + kCrLf;
  t += Translate("Antennehoogte boven de grond ") + vb::CStrSingle(plan.antennaH) + "m" + kCrLf;
  t += kRule + kCrLf;
  t += "Azt(" + gDegText + ")\tD(km)\t" + Translate("Grondhoogte (m)") + kCrLf;

  const float antennaAsl = ground + plan.antennaH;
  const double cosLat = std::cos(centre.lat * kDegToRad);
  double totalSum = 0;
  int64_t totalCount = 0;
  // A zero or negative step falls back to one degree, so the azimuth loop always advances.
  const float step = plan.azimuthStep > 0 ? plan.azimuthStep : 1.0f;
  for (float az = 0; az <= kHaatLastAzimuth; az += step) {
    const std::string azText = FormatSigned(az, "000");
    double sum = 0;
    int64_t count = 0;
    // Sample k lies at startDistance + k * distanceStep km: with start 3 and step 0.5, k = 2 gives
    // 4 km.
    for (float k = 0; k < plan.points; k += 1) {
      const float d = k * plan.distanceStep + plan.startDistance;
      // Flat offsets in degrees: azimuth 0 moves only north, and azimuth 90 moves only east, with
      // the longitude offset widened by 1 / cos(latitude).
      const double lat = centre.lat + d / kHaatKmPerDegree * std::cos(az * kDegToRad);
      const double lon = centre.lon + d / kHaatKmPerDegree / cosLat * std::sin(az * kDegToRad);
      float h = 0;
      std::string field = "?";
      // With no callback or a failed lookup, the sample prints as "?" and stays out of both the
      // radial and the overall sums.
      if (elevation && elevation(lat, lon, h)) {
        sum += h;
        totalSum += h;
        ++count;
        ++totalCount;
        field = FormatSigned(h, "0000.0");
      }
      t += azText + "\t" + vb::FormatSingle(d, "00.00") + "\t" + field + kCrLf;
    }
    std::string mean, haat;
    MeanAndHaat(sum, count, 1, antennaAsl, mean, haat);
    t += azText + "\t" + Translate("Gemiddeld") + "\t" + mean + kCrLf;
    t += azText + "\tHAAT\t" + haat + kCrLf;
  }
  std::string mean, haat;
  // The overall mean weights each radial by its count of valid samples, not equally.
  MeanAndHaat(totalSum, totalCount, kHaatMinOverallPoints, antennaAsl, mean, haat);
  t += kRule + kCrLf;
  t += Translate("Antenne-hoogte boven zeeniveau ") + vb::CStrSingle(antennaAsl) + "m" + kCrLf;
  t += Translate("Gemiddelde grondHoogte boven zeeniveau ") + mean + kCrLf;
  t += kRule + kCrLf;
  t += "HAAT: " + haat + kCrLf;
  return r;
}

std::string HaatReportPath() { return appdirs::ProgramFolder() + "/Haat.txt"; }

std::string WriteHaatReport(const HaatCentre& centre, const HaatPlan& plan, const std::string& generated) {
  const HaatReport report = BuildHaatReport(centre, plan, HaatElevationFromGlobals(), generated);
  // Refusal text from BuildHaatReport is passed through unchanged and nothing is written.
  if (!report.ok()) return report.error;
  const std::string path = HaatReportPath();
  if (!paths::WriteFileAtomic(path, report.text))
    return WithWriteReason(Translate("Onmogelijk HAAT rapport te maken"), paths::LastWriteError());
  // The report stays written when no program can show it.
  return OpenDocumentOrWhy(path);
}

}  // namespace analysis
