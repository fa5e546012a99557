// The link details text: where the two units lie relative to each other
// (distance, true and magnetic azimuth, elevation angle), how much the
// terrain varies, the propagation mode with the worst Fresnel clearance, the
// frequency, the breakdown of the path loss, the system gains with the
// antennas' gains, the worst reception against the needed signal, the
// statistics and the model's warning.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "link/linkprofile.h"

// Four lines; a line may hold further breaks, each CR LF and one blank.
extern std::array<std::string, 4> gLinkLines;
// The loss terms 0 .. 4 (free space, obstruction with the model tag, urban,
// forest, statistics); element 5 is not used here.
extern std::array<std::string, 6> gLossTerms;

// Computes the link between the units in the net (ComputeLinkProfile) and
// composes the texts from it. No profile: the texts keep what they held.
// Without a common net (net below 1) line 0 says so and the other lines are
// empty. The magnetic azimuth is written only when a declination is known.
// A failed propagation call is returned for the caller to show once.
LinkProfileResult LinkDetails(int16_t unitA, int16_t unitB, int16_t net);

// The composing half, after the link has been computed (the profile drawing
// computes it itself): the texts from gLink, the profile and the link result
// values. A unit, net or system outside the tables ends the composition where
// it stands; what was composed stays.
void ComposeLinkDetails(int16_t unitA, int16_t unitB, int16_t net);
