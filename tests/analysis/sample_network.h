// A small network of three units and two nets with a filled link-status
// matrix, shared by the report tests.
#pragma once
#include "core/optionbits.h"
#include "network/model.h"

namespace analysistest {

// Units: 1 "A&B", 2 "C<D> 'x'", 3 "Bravo", all enabled and placed.
// Net 1 "Noord & Zuid", a visible voice net: unit 1 command (antenna 10 m of
// its own), units 2 and 3 subordinates. Net 2 "Ster", a visible star net:
// unit 1 master, unit 3 slave with a directional antenna on system 2.
// Matrix: net 1 pair 1-2 direct (+3 dB), 1-3 through one relay (-3 dB), 2-3
// through two relays (-9 dB); net 2 pair 1-3 not reached (0 dB).
inline void SampleNetwork(NetworkModel& m, LinkMatrix& mx) {
  InitNetworkModel(m, 2, 3, 2);
  const struct {
    const char* name;
    float lon, lat, elev;
  } units[] = {{"A&B", 4.5f, 51.25f, 10.25f}, {"C<D> 'x'", 4.625f, 51.5f, 20}, {"Bravo", 4.75f, 51.125f, 5}};
  for (int16_t i = 1; i <= 3; ++i) {
    UnitRecord& u = m.units(i);
    u.name = FixedText(units[i - 1].name, kUnitNameLen);
    u.lon = units[i - 1].lon;
    u.lat = units[i - 1].lat;
    u.elev = units[i - 1].elev;
    u.flags = kUnitEnabled;
  }
  m.systems(1).name = FixedText("Portofoon", kSystemNameLen);
  m.systems(1).txPower = 5;
  m.systems(1).rxThreshold = -110;
  m.systems(1).lineLoss = 1.5f;
  m.systems(1).antGain = 2.15f;
  m.systems(1).antHeight = 25;
  m.systems(2).name = FixedText("Basis \"Noord\"", kSystemNameLen);
  m.systems(2).txPower = 25;
  m.systems(2).rxThreshold = -115;
  m.systems(2).lineLoss = 3;
  m.systems(2).antGain = 9;
  m.systems(2).antHeight = 12;
  m.systemAntenna(2) = "Yagi.ant";
  m.systemExtraLoss(2) = 0.05f;

  NetRecord& n1 = m.nets(1);
  n1.name = FixedText("Noord & Zuid", kNetNameLen);
  n1.topology = kNetVisible | 0;
  n1.fmin = n1.fmax = 145;
  NetRecord& n2 = m.nets(2);
  n2.name = FixedText("Ster", kNetNameLen);
  n2.topology = kNetVisible | 1;
  n2.fmin = 430;
  n2.fmax = 440;
  n2.statMode = 203;
  m.netClutterPct(2) = 30;

  m.netMember(1, 1) = kMemberBit | 0;
  m.netMember(1, 2) = kMemberBit | 1;
  m.netMember(1, 3) = kMemberBit | 1;
  m.netAntHeight(1, 1) = 10;
  m.netMember(2, 1) = kMemberBit | 0;
  m.netMember(2, 3) = kMemberBit | 1;
  m.netSystem(2, 3) = 2;
  m.netAntAzimuth(2, 3) = 450;
  m.netAntTilt(2, 3) = 25;

  mx.Redim(2, 3);
  mx(1, 1, 2) = 50;  // reach
  mx(1, 2, 1) = 53;  // margin + 50
  mx(1, 1, 3) = 49;
  mx(1, 3, 1) = 47;
  mx(1, 2, 3) = 48;
  mx(1, 3, 2) = 41;
  mx(2, 1, 3) = 0;
  mx(2, 3, 1) = 50;
}

}  // namespace analysistest
