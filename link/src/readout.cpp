/*
 * Builds the text rows shown for a cursor point on the link profile: distance, height, clearance,
 * elevation angle, path loss, received levels and S-units. It reads the globals left by profile
 * extraction, SetLinkParameters and the path-loss run. The link's end points show the link summary
 * instead of point values. A lookup that fails inside a Step leaves its cells empty and the rest
 * still filled.
 */
#include "link/readout.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/pixels.h"
#include "core/text.h"
#include "link/antenna.h"
#include "link/details.h"
#include "link/linkprofile.h"
#include "link/pathloss.h"
#include "link/profile.h"
#include "link/sunits.h"
#include "network/model.h"
#include "network/netedit.h"
#include "network/queries.h"
#include "platform/passover.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

namespace {

template <class F>
void Step(F&& f) {
  ksv::PassOver("profile read-out", f);
}

std::string T(const char* dutch) { return Translate(dutch); }

}  // namespace

// Rows beyond the distance stay empty for an invalid point. Rows beyond the path loss stay empty
// when the loss is not positive or net is below 1.
LinkReadOut ComposeLinkReadOut(int16_t unitA, int16_t unitB, int16_t net, int point, double requiredField__dbuvm) {
  LinkReadOut r;
  const int n = static_cast<int>(gProfile[1]);
  const bool extraRow = gLink.Urban > 0 || gUseLandCover || gLink.Forest > 0;
  r.rows = extraRow ? 3 : 2;
  if (n < 1 || point < 0 || point > n || 3 + point >= kProfileSize) return r;
  const int i = point;
  const double t = static_cast<double>(i) / n, u = 1 - t;
  // For example, 100 intervals of 250 m give D = 25 km, and point 40 gives t = 0.4 and
  // "Afstand=10.00km".
  const double D = n * gProfile[2] / 1000;
  r.cells[0][4] = T("Afstand=") + vb::Format(t * D, "0.00km ");
  const double L = gProfileLoss[3 + i];
  if (!(L > 0) || net < 1) return r;
  r.loss = true;

  std::array<std::string, 5>& first = r.cells[0];
  Step([&] {
    double a = 0;
    // Interior points describe the point itself. Either end (t or u zero) shows the link azimuth,
    // the worst clearance and the link's elevation angle.
    if (t > 0 && u > 0) {
      a = ProfileElevationAngle(static_cast<int16_t>(i), 0);
      first[0] = T("Hoogte=") + FormatSigned(gProfile[3 + i], "0.0m");
      // The height of the straight ray at this point above the curved terrain; a positive value
      // means the ray clears it.
      const double z = u * gRayHeightA + t * gRayHeightB - gProfileCurved[3 + i];
      const std::string word = z > 0 ? T("Vrije ruimte") : T("Obstructies");
      // The clearance in first Fresnel radii, as the worst clearance is measured.
      const double f = z / FirstFresnelRadius(t, D, gLink.FreqMHz);
      first[2] = word + "=" +
                 (std::fabs(z) >= 1000 ? vb::Format(std::fabs(z) / 1000, "0.00km") : vb::Format(std::fabs(z), "0.00m"));
      // The point is labelled as the worst when its Fresnel value matches gWorstClearance to three
      // decimals.
      first[3] = (vb::RoundHalfEven(f, 3) == vb::RoundHalfEven(gWorstClearance, 3) ? T("Slechtste ") : std::string()) +
                 "Fresnel=" + FormatSigned(f, "0.0") + "F1";
    } else {
      a = gElevAngleAB;
      first[0] = "Azimuth=" + FormatAzimuth(gAzimuthAB);
      first[2] = (gWorstClearance > 0 ? T("Vrije ruimte") : T("Obstructies")) + T(" bij ") +
                 FormatSigned(gWorstClearanceKm, "0.00km");
      first[3] = T("Slechtste Fresnel=") + FormatSigned(gWorstClearance, "0.0") + "F1";
    }
    first[1] = T("Elev. Hoek=") + FormatSigned(a, "0.000") + gDegText;
  });
  // The loss terms appear only at the far end and only when the extra row exists; " = " is
  // shortened to "=".
  if (extraRow && u == 0) {
    for (int k = 0; k < 5; ++k) {
      std::string term = gLossTerms[static_cast<size_t>(k)];
      const size_t eq = term.find(" = ");
      if (eq != std::string::npos) term.replace(eq, 3, "=");
      r.cells[1][static_cast<size_t>(k)] = term;
    }
  }

  std::array<std::string, 5>& last = r.cells[2];
  last[0] = T("Padverlies=") + vb::Format(L, "0.0dB");  // empty when not computed
  if (u == 0 && gLink.WarningCode > 0) {
    // warningAt is the offset where the appended warning code starts.
    r.warningAt = last[0].size();
    last[0] += " (" + std::to_string(gLink.WarningCode) + ")";
  }
  if (!gLinkBudget.ok) {
    // No levels from gains that are not known: say why instead.
    last[1] = NoLinkBudgetText(gLinkBudget);
    return r;
  }
  Step([&] {
    // Pattern gains toward this point's elevation, seen from A and, via a nonzero fromPoint, from
    // B.
    const double gA = UnitAntennaGain(net, unitA, static_cast<float>(gAzimuthAB),
                                      static_cast<float>(ProfileElevationAngle(static_cast<int16_t>(i), 0)));
    const double gB = UnitAntennaGain(net, unitB, static_cast<float>(gAzimuthBA),
                                      static_cast<float>(ProfileElevationAngle(static_cast<int16_t>(i), -1)));
    const SystemRecord& sA = gSystems(gNetSystem(net, unitA));
    const SystemRecord& sB = gSystems(gNetSystem(net, unitB));
    // Received power: threshold plus allowed loss minus actual loss. For example, gNominalGainAB
    // 154 dB, no pattern gain and L = 140 dB give rel = 14 and P = -110 + 14 = -96 dBm.
    const double P = sB.rxThreshold + gNominalGainAB + gA + gB - L;
    const double V = MicrovoltsOfDbm(P);
    const double rel = gNominalGainAB - L + gA + gB;
    // The reverse level uses gGainBA, which already holds the pattern gains at the link angles.
    const double relA = gGainBA - L;
    const double PA = sA.rxThreshold + relA;
    last[2] = T("Rx niveau=") + FormatSigned(P, "0.0dBm");
    last[3] = T("Rx niveau=") + ValueWithUnit(vb::Format(V, V >= 10000 ? "0.00E+0" : "0.00"), gMicroVoltText);
    last[4] = T("Rx relatief=") + FormatSigned(rel, "0.0dB");
    last[1] = T("E veld=") + ValueWithUnit(FormatSigned(requiredField__dbuvm + rel, "0.0"), "dB" + gMicroVoltText + "/m");
    r.relativeNegative = rel < 0;
    const double GA = sA.antGain + gA, GB = sB.antGain + gB;
    const auto shortForm = [](double v) { return vb::CStrDouble(vb::RoundHalfEven(v, 1)); };
    r.gainLabels = {ValueWithUnit(shortForm(GA), " dBi"), ValueWithUnit(shortForm(GA - kDbiOverDbd), " dBd"),
                    ValueWithUnit(shortForm(GB), " dBi"), ValueWithUnit(shortForm(GB - kDbiOverDbd), " dBd")};
    const float f = static_cast<float>(gLink.FreqMHz);
    r.sUnitsB = LevelToSUnits(static_cast<float>(P), static_cast<float>(rel), f);
    r.sUnitsA = LevelToSUnits(static_cast<float>(PA), static_cast<float>(relA), f);
    r.levels = true;
    r.onMap = last[4];
  });
  return r;
}

// Shift alone jumps to the start on the left button, otherwise to the end. Any other x is rounded
// and clamped to 0..n. For example, 3.4 gives 3, and a negative n gives 0.
int LinkCursorPoint(double x, int n, bool shiftAlone, bool leftButton) {
  if (shiftAlone) return leftButton ? 0 : std::max(n, 0);
  const double p = std::round(x);
  if (!(p > 0)) return 0;
  if (p >= n) return std::max(n, 0);
  return static_cast<int>(p);
}

LinkMapPoint LinkPointOnMap(double lonA, double latA, double lonB, double latB, int point, int n,
                            const MapCorners& map) {
  constexpr double kDateLine = 180, kTurn = 360;
  // When the map extends past ±180, both longitudes are moved to the same side, so the
  // interpolation does not cross the whole globe.
  if (map.lon2 > kDateLine) {
    if (lonA < 0) lonA += kTurn;
    if (lonB < 0) lonB += kTurn;
  }
  if (map.lon1 < -kDateLine) {
    if (lonA > 0) lonA -= kTurn;
    if (lonB > 0) lonB -= kTurn;
  }
  // Interpolates linearly in longitude and latitude, not along a great circle.
  const double t = static_cast<double>(point) / n, u = 1 - t;
  return {static_cast<float>(u * lonA + t * lonB), static_cast<float>(u * latA + t * latB)};
}
