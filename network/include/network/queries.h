// Small questions about the network model and fixed changes of one unit:
// effective antenna height and line loss in a net, bearings and elevation
// angle between units, the azimuth text, role names, the icon encoding and the
// position setter of the current unit.
#pragma once
#include <cstdint>

#include "network/model.h"
#include <string>

// Loads gRoleNames for gTopology (0 voice net, 1 star, else cluster) and
// returns the topology's name.
std::string NetRoleNames();

// Antenna height in m of the unit in the net: the unit's own height when not
// 0, else its system's; 0 for indices outside the arrays.
float UnitAntennaHeight(int16_t net, int16_t unit);
// Line loss in dB of the unit in the net, with the extra loss of an own
// antenna height above 0.
float UnitLineLoss(int16_t net, int16_t unit);
// Initial great-circle bearings in degrees between two units; -1 where they
// cannot be computed.
void UnitBearings(int16_t a, int16_t b, double& azimuthAB, double& azimuthBA);
// The same for two positions (only lon and lat are read).
void PositionBearings(const UnitRecord& ua, const UnitRecord& ub, double& azimuthAB,
                      double& azimuthBA);
// Elevation angle in degrees at which the antenna of a sees the antenna of b
// in the net: the angle above the local horizontal at a, over a sphere of the
// program's earth radius (kEarthRadius__km); 0 on failure.
double UnitElevationAngle(int16_t net, int16_t a, int16_t b);
// The angle brought into 0 to below 360, two decimals (a half to the even
// neighbour, in the user's number format) and the degree text.
std::string FormatAzimuth(double angle);

// Icon number 0 (none) .. 1023 of a unit, split over bits 1-2 of the flags
// and the icon byte. A flags value of -1 becomes 1 first.
int16_t GetUnitIcon(int16_t unit);
void SetUnitIcon(int16_t unit, int16_t icon);
// The encoding itself: flags (bit 0 kept) and icon byte for an icon number,
// and the number for a (flags, byte) pair.
void EncodeUnitIcon(int16_t icon, int16_t& flags, uint8_t& iconByte);
int16_t DecodeUnitIcon(int16_t flags, uint8_t iconByte);

// Moves the current unit to the position, with the ground elevation found
// there (the unit keeps its elevation where none is found: off the loaded
// map, or no tile), redraws it and tells the live-position layer. A
// gCurUnit outside the table throws std::out_of_range before anything changes.
void SetUnitPosition(float lon, float lat);
