// Network queries and unit geometry.
#include "network/queries.h"

#include <cmath>

#include "bridge.h"
#include "network/model.h"
#include "network/seams.h"
#include "platform/constants.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"
#include "terrain/profile.h"

namespace {


// Central angle in radians between two units (haversine).
double CentralAngle(const UnitRecord& a, const UnitRecord& b) {
  double pa = a.lat * kDegToRad, pb = b.lat * kDegToRad;
  double la = a.lon * kDegToRad, lb = b.lon * kDegToRad;
  double s1 = std::sin((pa - pb) / 2), s2 = std::sin((la - lb) / 2);
  return 2 * ArcSin(std::sqrt(s1 * s1 + std::cos(pb) * std::cos(pa) * s2 * s2));
}

// Quotient that fails like the program's floating division: by zero, or to a
// value that is not finite.
bool Div(double a, double b, double& out) {
  if (b == 0) return false;
  out = a / b;
  return std::isfinite(out);
}

}  // namespace

std::string NetRoleNames() {
  switch (gTopology) {
    case 0:
      gRoleNames = {Translate("Commando"), Translate("Ondergeschikt"), Translate("Heruitzending")};
      return Translate("Stem");
    case 1:
      gRoleNames = {Translate("`Master`"), Translate("`Slave`"), std::string()};
      return Translate("Ster");
    default:
      gRoleNames = {"Node", Translate("Eindstation"), std::string()};
      return "Cluster";
  }
}

float UnitAntennaHeight(int16_t net, int16_t unit) {
  if (net <= 0 || unit <= 0) return 0;
  if (!gNetAntHeight.InRange(net, unit) || !gNetSystem.InRange(net, unit)) return 0;
  float own = gNetAntHeight(net, unit);
  if (own != 0) return own;
  int16_t s = gNetSystem(net, unit);
  if (!gSystems.InRange(s)) return 0;
  return gSystems(s).antHeight;
}

float UnitLineLoss(int16_t net, int16_t unit) {
  float loss = 0;
  if (!gNetSystem.InRange(net, unit)) return loss;
  int16_t s = gNetSystem(net, unit);
  if (!gSystems.InRange(s)) return loss;
  loss = gSystems(s).lineLoss;
  float own = gNetAntHeight(net, unit);
  if (own > 0) {
    if (!gSystemExtraLoss.InRange(s)) return loss;
    float extra = (own - gSystems(s).antHeight) * gSystemExtraLoss(s) + loss;
    loss = extra > 0 ? extra : 0;
  }
  return loss;
}

void UnitBearings(int16_t a, int16_t b, double& azimuthAB, double& azimuthBA) {
  azimuthAB = -1;
  azimuthBA = -1;
  if (!gUnits.InRange(a) || !gUnits.InRange(b)) return;
  PositionBearings(gUnits(a), gUnits(b), azimuthAB, azimuthBA);
}

void PositionBearings(const UnitRecord& ua, const UnitRecord& ub, double& azimuthAB,
                      double& azimuthBA) {
  azimuthAB = -1;
  azimuthBA = -1;
  double r = CentralAngle(ua, ub);
  double pa = ua.lat * kDegToRad, pb = ub.lat * kDegToRad;
  double la = ua.lon * kDegToRad, lb = ub.lon * kDegToRad;
  double sr = std::sin(r), cr = std::cos(r);
  double x, y, t;
  if (!Div(std::sin(pb) - cr * std::sin(pa), std::cos(pa), t) || !Div(t, sr, x)) return;
  if (!Div(std::cos(pb), sr, t)) return;
  y = t * std::sin(lb - la);
  azimuthAB = AngleDeg(x, y);
  if (!Div(std::sin(pa) - cr * std::sin(pb), std::cos(pb), t) || !Div(t, sr, x)) return;
  if (!Div(std::cos(pa), sr, t)) return;
  y = t * std::sin(la - lb);
  azimuthBA = AngleDeg(x, y);
}

double UnitElevationAngle(int16_t net, int16_t a, int16_t b) {
  if (!gUnits.InRange(a) || !gUnits.InRange(b)) return 0;
  const UnitRecord& ua = gUnits(a);
  const UnitRecord& ub = gUnits(b);
  double r = CentralAngle(ua, ub);
  // Both ends on one sphere: the ellipsoid's radius changes along the path,
  // and that change is no height difference between the antennas.
  const double R = kEarthRadius__km * 1000;
  double w = ua.elev + R + UnitAntennaHeight(net, a);
  double u = ub.elev + R + UnitAntennaHeight(net, b);
  double d = std::sqrt(u * u + w * w - 2 * u * w * std::cos(r));
  double x, y;
  if (!Div((w * w + d * d - u * u) / 2, w * d, x) || !Div(u * std::sin(r), d, y)) return 0;
  // The angle at a in the triangle centre-a-b, less the right angle of the
  // local horizontal.
  return AngleDeg(x, y) - 90;
}

std::string FormatAzimuth(double angle) {
  if (!std::isfinite(angle)) angle = 0;
  if (angle < -3600 || angle > 3600) angle = std::fmod(angle, 360.0);
  while (angle < 0) angle += 360;
  while (angle >= 360) angle -= 360;
  // Two decimals, a half going to the even neighbour (12.345 reads 12.34).
  return vb::Format(vb::RoundHalfEven(angle, 2), "0.00") + gDegText;
}

void EncodeUnitIcon(int16_t icon, int16_t& flags, uint8_t& iconByte) {
  int high, low;
  if (icon == 0) {
    low = 255;
    high = 0;
  } else {
    int c = icon - 1;
    high = c / 256;
    low = c % 256;
    if (high == 0 && low == 255) high = 3;  // (0, 255) means no icon
  }
  flags = static_cast<int16_t>((flags & kUnitEnabled) + 2 * high);
  // A byte cannot hold a negative remainder: that step is skipped.
  if (low >= 0 && low <= 255) iconByte = static_cast<uint8_t>(low);
}

int16_t DecodeUnitIcon(int16_t flags, uint8_t iconByte) {
  if (flags == -1) flags = 1;
  int high = (flags / 2) & 3;
  int low = iconByte;
  if (low == 255 && high == 0) return 0;
  if (high == 3 && low == 255) return 256;
  return static_cast<int16_t>(high * 256 + low + 1);
}

int16_t GetUnitIcon(int16_t unit) {
  int16_t flags = 0;
  uint8_t low = 0;
  if (gUnits.InRange(unit)) {
    if (gUnits(unit).flags == -1) gUnits(unit).flags = 1;
    flags = gUnits(unit).flags;
  }
  if (gUnitIcon.InRange(unit)) low = gUnitIcon(unit);
  return DecodeUnitIcon(flags, low);
}

void SetUnitIcon(int16_t unit, int16_t icon) {
  if (!gUnits.InRange(unit)) return;
  int16_t flags = gUnits(unit).flags;
  uint8_t b = gUnitIcon.InRange(unit) ? gUnitIcon(unit) : 0;
  EncodeUnitIcon(icon, flags, b);
  gUnits(unit).flags = flags;
  if (gUnitIcon.InRange(unit)) gUnitIcon(unit) = b;
}

void SetUnitPosition(float lon, float lat) {
  UnitRecord& u = gUnits(gCurUnit);  // throws before anything changes
  u.lon = lon;
  u.lat = lat;
  float h = 0;
  bool found;
  if (gSrtmUse != 0)
    found = SourceElevationAt(lat, lon, h) >= 0;
  else
    found = ElevationAt(lon, lat, h);
  // Off the map (or without a tile) nothing is known about the ground there:
  // the elevation the unit has, perhaps typed by hand, stays.
  if (found) u.elev = h;
  if (CurrentNetworkSeams().drawUnits) CurrentNetworkSeams().drawUnits(gCurUnit, 1);
  if (CurrentNetworkSeams().unitMoved) CurrentNetworkSeams().unitMoved(gCurUnit);
}

