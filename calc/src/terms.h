// The terms that this library adds to the Irregular Terrain Model: clutter
// (per land-cover class), urban and forest shares of the path, and the
// two-ray treatment of line-of-sight paths. Equations and sources are in
// calc/README.md; every term is exactly 0 when its inputs are 0.
#pragma once
#include <complex>

namespace ksvcalc {

// Constants with their sources.
inline constexpr double kSpeedOfLight__m_mhz = 299.792458;  // lambda = c / f
// Complex permittivity eps - j 60 lambda sigma = eps - j 17987.5 sigma / f.
inline constexpr double kConductivityFactorTwoRay = 60.0 * kSpeedOfLight__m_mhz;
// Terminal clutter loss (ITU-R P.2108, section 3.1).
inline constexpr double kClutterStreetWidth__meter = 27.0;
inline constexpr double kClutterFreqMin__ghz = 0.03;
inline constexpr double kClutterFreqMax__ghz = 3.0;
// Urban factor (Longley 1978): U = 16.5 + 15 log10(f / 100) - 0.12 d.
inline constexpr double kUrbanBase__db = 16.5;
inline constexpr double kUrbanFreqSlope__db = 15.0;
inline constexpr double kUrbanDistSlope__db_per_km = 0.12;
inline constexpr double kUrbanFreqMin__mhz = 20.0;
inline constexpr double kUrbanFreqMax__mhz = 3000.0;
// Vegetation (ITU-R P.833 terminal-in-woodland form, Weissberger rate).
inline constexpr double kForestMaxA1__db = 0.18;   // A_m = 0.18 f^0.752
inline constexpr double kForestMaxAlpha = 0.752;
inline constexpr double kForestRate__db_per_m = 0.45;  // gamma = 0.45 f_GHz^0.284
inline constexpr double kForestRateExp = 0.284;
inline constexpr double kForestFreqMin__mhz = 30.0;
inline constexpr double kForestFreqMax__mhz = 3000.0;
// Knife-edge (ITU-R P.526): J(nu) = 6.9 + 20 log10(sqrt((nu-0.1)^2+1) + nu - 0.1), nu > -0.78.
inline constexpr double kKnifeEdgeNuMin = -0.78;
// Shallow obstructions: between nu = 0 (grazing) and nu = sqrt(2) (the ray
// one first-Fresnel radius below the terrain) the two-ray result is blended
// linearly into the terrain model's.
inline constexpr double kTwoRayBlendNu = 1.4142135623730951;

// Land-cover classes handled as buildings or trees (diffraction over the
// clutter edge); the others as low vegetation or open ground.
bool IsUrbanClass(int cls);
bool IsTreeClass(int cls);

// Height (m) by which a profile point of this class is raised: the class's
// clutter height times its density, the density taken at most 1.
double PathClutterHeight(double height__meter, double density);

// Loss (dB) of a terminal whose antenna (h above ground) stands in clutter of
// the given class, height and density.
double TerminalClutterLoss(int cls, double clutterHeight__meter, double density, double h__meter,
                           double f__mhz);

// The parts of the urban and forest terms that depend on the frequency only:
// 16.5 + 15 log10(f / 100), A_m and gamma.
struct ShareFactors {
  double urbanBase__db = 0.0;
  double forestMax__db = 0.0;
  double forestRate__db_per_m = 0.0;
};
ShareFactors PathShareFactors(double f__mhz);

// Urban loss for a share (0..100 %) of the path in cities.
double UrbanLoss(double pct, const ShareFactors& factors, double d__meter);

// Forest loss for a share (0..100 %) of the path in forest.
double ForestLoss(double pct, const ShareFactors& factors, double d__meter);

// Knife-edge loss J(nu), 0 for nu <= -0.78.
double KnifeEdgeLoss(double nu);

// Two-ray loss relative to free space over a reflecting plane, effective
// heights he1, he2, path length d. interference = false gives the "normal"
// curve (free space until the two-ray loss exceeds it, no gains, no nulls
// inside the first lobe); true the full interference pattern.
double TwoRayLoss(double he1__meter, double he2__meter, double d__meter, double f__mhz,
                  double epsilon, double sigma, int pol, double sigmaH__meter, bool interference);

}  // namespace ksvcalc
