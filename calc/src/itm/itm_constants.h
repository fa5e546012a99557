// Constants of the Irregular Terrain Model (Longley-Rice 1.2.2, point to
// point), each with its value and where the model uses it. Units are in the
// names; the model's own wave number is f / 47.7 (m * MHz) everywhere.
#pragma once

namespace ksvcalc::itm {

// Wave number k = f__mhz / kWaveNumberDivisor (1/m).
inline constexpr double kWaveNumberDivisor__mhz_meter = 47.7;

// Input limits (validation).
inline constexpr double kHeightWarnLow__meter = 1.0;
inline constexpr double kHeightWarnHigh__meter = 1000.0;
inline constexpr double kHeightMin__meter = 0.5;
inline constexpr double kHeightMax__meter = 3000.0;
inline constexpr double kRefractivityMin__n = 250.0;
inline constexpr double kRefractivityMax__n = 400.0;
inline constexpr double kFreqWarnLow__mhz = 40.0;
inline constexpr double kFreqWarnHigh__mhz = 10000.0;
inline constexpr double kFreqMin__mhz = 20.0;
inline constexpr double kFreqMax__mhz = 20000.0;

// Surface refractivity and effective earth curvature.
inline constexpr double kRefractivityScaleHeight__meter = 9460.0;
inline constexpr double kCurvatureActual__per_meter = 157e-9;
inline constexpr double kCurvatureRefractivityFactor = 0.04665;
inline constexpr double kCurvatureRefractivityScale__n = 179.3;
inline constexpr double kSurfaceRefractivityErrLow__n = 150.0;
inline constexpr double kSurfaceRefractivityErrHigh__n = 400.0;
inline constexpr double kSurfaceRefractivityWarn__n = 250.0;
inline constexpr double kEarthRadiusMin__meter = 4000000.0;
inline constexpr double kEarthRadiusMax__meter = 13333333.0;

// Ground impedance.
inline constexpr double kConductivityFactor = 18000.0;  // eps_r = eps + j 18000 sigma / f

// Terrain irregularity.
inline constexpr double kDeltaHScale__meter = 50000.0;  // dh(x) = dh (1 - 0.8 exp(-x / 50 km))
inline constexpr double kDeltaHAsymptote = 0.8;
inline constexpr double kHorizonHeightFactor = 15.0;     // min(15 h, 0.1 d_L)
inline constexpr double kHorizonFraction = 0.1;

// Reference attenuation.
inline constexpr double kInvFourPi = 0.0795775;
inline constexpr double kEarthRadiusActual__meter = 6370000.0;
inline constexpr double kPointToPointQ = 10.0;          // Q = h1 h2 + 10
inline constexpr double kDiffractionVMax = 6283.2;
inline constexpr double kScatterD5Offset__meter = 200000.0;
inline constexpr double kScatterD6Offset__meter = 400000.0;
inline constexpr double kScatterFallbackDistance__meter = 10000000.0;
inline constexpr double kScatterNoResult__db = 1001.0;

// Variability.
inline constexpr double kEffectiveDistanceHeight__meter = 9000000.0;
inline constexpr double kEffectiveDistanceFreqTerm = 575.7e12;
inline constexpr double kEffectiveDistanceRef__meter = 130000.0;
inline constexpr double kDeviateWarnLimit = 3.1;

// Warning bits.
inline constexpr int kWarnTxHeight = 0x0001;
inline constexpr int kWarnRxHeight = 0x0002;
inline constexpr int kWarnFrequency = 0x0004;
inline constexpr int kWarnPathOver1000km = 0x0008;
inline constexpr int kWarnPathOver2000km = 0x0010;
inline constexpr int kWarnPathShortHeights = 0x0020;
inline constexpr int kWarnPathUnder1km = 0x0040;
inline constexpr int kWarnTxHorizonAngle = 0x0080;
inline constexpr int kWarnRxHorizonAngle = 0x0100;
inline constexpr int kWarnTxHorizonNear = 0x0200;
inline constexpr int kWarnRxHorizonNear = 0x0400;
inline constexpr int kWarnTxHorizonFar = 0x0800;
inline constexpr int kWarnRxHorizonFar = 0x1000;
inline constexpr int kWarnDeviate = 0x2000;
inline constexpr int kWarnSurfaceRefractivity = 0x4000;

// Error codes.
inline constexpr int kErrTxHeight = 1000;
inline constexpr int kErrRxHeight = 1001;
inline constexpr int kErrClimate = 1002;
inline constexpr int kErrTime = 1003;
inline constexpr int kErrLocation = 1004;
inline constexpr int kErrSituation = 1005;
inline constexpr int kErrRefractivity = 1008;
inline constexpr int kErrFrequency = 1009;
inline constexpr int kErrPolarization = 1010;
inline constexpr int kErrEpsilon = 1011;
inline constexpr int kErrSigma = 1012;
inline constexpr int kErrGroundImpedance = 1013;
inline constexpr int kErrVariabilityMode = 1014;
inline constexpr int kErrEarthRadius = 1016;
inline constexpr int kErrSurfaceRefractivityLow = 1021;
inline constexpr int kErrSurfaceRefractivityHigh = 1022;

}  // namespace ksvcalc::itm
