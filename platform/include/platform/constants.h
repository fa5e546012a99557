// The numbers that several folders share (angles, the Fresnel zone, signal
// levels and antenna gains, the status lamps' colours), each with where it comes from, and the two
// conversions between dBm and microvolts. Header only; the calculation
// library keeps its own constants, since it builds without this kit.
#pragma once
#include <cmath>
#include <cstdint>
#include <numbers>

// Pi to double precision (M_PI, std::numbers::pi).
inline constexpr double kPi = std::numbers::pi;
// Pi as the program's own angle code writes it, to 15 significant digits:
// 3.14159265358979 is another double than kPi, and results computed with it
// must keep it.
inline constexpr double kPi15 = 3.14159265358979;

// Degrees to radians, as the program multiplies throughout: five units in the
// last place below kPi / 180, so neither stands in for the other.
inline constexpr double kDegToRad = 0.017453292519943278;

// First Fresnel zone radius r = sqrt(t (1 - t) D / f) / kFresnelDivisor in m,
// for D in km and f in MHz, t the fraction of the path: 17.3 sqrt(t (1 - t) D
// / (f / 1000)) written with 1 / (17.3 sqrt(1000)) = 0.001827906.
inline constexpr double kFresnelDivisor = 0.001827906;

// The level of 1 microvolt across 50 ohm, dBm: dBm = 20 log10(uV) - 107.
inline constexpr double kMicrovolt__dbm = -107;
// The same in Single, for levels the program computes in Single.
inline constexpr float kMicrovoltSingle__dbm = -107.0f;

// Gain of the half-wave dipole over the isotropic antenna: dBd = dBi - 2.15.
inline constexpr double kDbiOverDbd = 2.15;

// A level in dBm of a voltage in microvolts across 50 ohm (1 uV = -107 dBm).
inline double DbmOfMicrovolts(double uv) { return 20 * std::log10(uv) + kMicrovolt__dbm; }
// The voltage in microvolts across 50 ohm of a level in dBm.
inline double MicrovoltsOfDbm(double dbm) { return std::pow(10.0, (dbm - kMicrovolt__dbm) / 20); }

// The fill colours of the main window's status lamps (GPS, Tx, Rx), RGB with
// red in the low byte: lit RGB(0,255,0), idle RGB(0,96,0), closed RGB(160,0,0).
inline constexpr uint32_t kLampLit = 0x00FF00;
inline constexpr uint32_t kLampDark = 0x006000;
inline constexpr uint32_t kLampClosed = 0x0000A0;
