// Includes the public interface with default visibility, so that exactly the
// functions declared there are exported from the library (everything else is
// built hidden).
#pragma once
#include <cstddef>

#pragma GCC visibility push(default)
#include "ksvcalc32/ksvcalc32.h"
#pragma GCC visibility pop

// These checks pin the record's size and every field's offset. The library and its callers share
// the struct through the C interface, so a change in member order, type or padding stops the build
// instead of silently shifting fields.
static_assert(sizeof(KsvMapRecord) == 56, "map record is 56 bytes");
static_assert(offsetof(KsvMapRecord, lon) == 0);
static_assert(offsetof(KsvMapRecord, lat) == 4);
static_assert(offsetof(KsvMapRecord, sizeKm) == 8);
static_assert(offsetof(KsvMapRecord, Mapmode) == 12);
static_assert(offsetof(KsvMapRecord, con) == 16);
static_assert(offsetof(KsvMapRecord, bri) == 20);
static_assert(offsetof(KsvMapRecord, minx) == 24);
static_assert(offsetof(KsvMapRecord, maxx) == 28);
static_assert(offsetof(KsvMapRecord, light) == 32);
static_assert(offsetof(KsvMapRecord, c1) == 36);
static_assert(offsetof(KsvMapRecord, adjust) == 37);
// A single byte, adjust, sits at 37, yet hmin starts at 40, so the layout depends on the gap the
// declaration leaves there.
static_assert(offsetof(KsvMapRecord, hmin) == 40);
static_assert(offsetof(KsvMapRecord, hmax) == 44);
static_assert(offsetof(KsvMapRecord, hmoy) == 48);
static_assert(offsetof(KsvMapRecord, spareByte) == 52);
static_assert(offsetof(KsvMapRecord, spareChar) == 53);

// The same pinning applies to the link block, whose fields are read and written in place by the
// calculations.
static_assert(sizeof(KsvLinkParams) == 208, "link block is 208 bytes");
static_assert(offsetof(KsvLinkParams, FreqMHz) == 0);
static_assert(offsetof(KsvLinkParams, Refractivity) == 8);
static_assert(offsetof(KsvLinkParams, Permittivity) == 16);
static_assert(offsetof(KsvLinkParams, Conductivity) == 24);
static_assert(offsetof(KsvLinkParams, Polarization) == 32);
static_assert(offsetof(KsvLinkParams, Climate) == 36);
static_assert(offsetof(KsvLinkParams, StatMode) == 40);
// From HeightA on, fields step by 8 from offset 44, which is not a multiple of 8, so any change to
// packing or alignment in the header is caught here.
static_assert(offsetof(KsvLinkParams, HeightA) == 44);
static_assert(offsetof(KsvLinkParams, HeightB) == 52);
static_assert(offsetof(KsvLinkParams, PctTime) == 60);
static_assert(offsetof(KsvLinkParams, PctLocations) == 68);
static_assert(offsetof(KsvLinkParams, PctSituations) == 76);
static_assert(offsetof(KsvLinkParams, ModelMode) == 84);
static_assert(offsetof(KsvLinkParams, PointsWanted) == 88);
static_assert(offsetof(KsvLinkParams, LossTotal) == 92);
static_assert(offsetof(KsvLinkParams, ModelResult1) == 100);
static_assert(offsetof(KsvLinkParams, ModelResult2) == 108);
static_assert(offsetof(KsvLinkParams, HorizonDistA) == 116);
static_assert(offsetof(KsvLinkParams, HorizonDistB) == 124);
static_assert(offsetof(KsvLinkParams, HorizonAngleA) == 132);
static_assert(offsetof(KsvLinkParams, HorizonAngleB) == 140);
static_assert(offsetof(KsvLinkParams, EarthCurvature) == 148);
static_assert(offsetof(KsvLinkParams, LossFreeSpace) == 156);
static_assert(offsetof(KsvLinkParams, LossObstruction) == 164);
static_assert(offsetof(KsvLinkParams, ModelResult3) == 172);
static_assert(offsetof(KsvLinkParams, Urban) == 180);
static_assert(offsetof(KsvLinkParams, Forest) == 188);
// The last three fields lie 4 bytes apart and end exactly at the 208-byte size.
static_assert(offsetof(KsvLinkParams, WarningCode) == 196);
static_assert(offsetof(KsvLinkParams, LosFlag) == 200);
static_assert(offsetof(KsvLinkParams, ScatterFlag) == 204);
