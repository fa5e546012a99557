// Constants of the radio link computations, with where they come from. The
// ones other folders share (degrees to radians, the Fresnel divisor, the
// microvolt level) are in platform/constants.h.
#pragma once

#include "platform/constants.h"

namespace linkc {

// Earth radius of the elevation angles along a profile, m (the true radius,
// no refraction factor).
inline constexpr double kProfileEarthRadius__m = 6.367e6;
// Earth bulge b = t (1 - t) D^2 / (12.75 k) m with D in km: 12.75 = 2 R / 1000
// for R = 6375 km, and the effective earth-radius factor
// k = 1 / (1 - 0.04665 exp(Ns / 179.3)) (Ns in N-units).
inline constexpr double kBulgeDivisor = 12.75;
inline constexpr double kRefractivityA = 0.04665;
inline constexpr double kRefractivityB = 179.3;
// Surface refractivity used without a common net, N-units.
inline constexpr double kDefaultRefractivity = 301;
// The loss the propagation call stands for when it fails, dB.
inline constexpr double kFailedLoss__db = 1000;
// An antenna height at or above the fixed-elevation threshold travels to the
// model with this added (an elevation above sea level, not above ground).
inline constexpr double kFixedElevationMark = 100000;
// Power of a transmitter of 0 W, W (10 log10 gives -120 dBW).
inline constexpr double kMinPower__w = 1e-12;
// Field strength of a level at the receiver input: E (dBuV/m) = P (dBm) +
// 20 log10(f MHz) + 77.21 - G (dBi) + line loss (dB), for 50 ohm.
inline constexpr double kFieldStrengthConst__db = 77.21;

// Pattern files: gains are held to +/-100 dB; a value past +/-1000 dB is no
// antenna's gain and makes the file invalid, as does a file larger than any
// pattern (720 lines of a few characters each) could be.
inline constexpr double kPatternGainLimit__db = 100;
inline constexpr double kAbsurdPatternGain__db = 1000;
inline constexpr long long kMaxPatternFile__bytes = 1 << 20;

}  // namespace linkc
