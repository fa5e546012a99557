// Magnetic declination from the World Magnetic Model: the coefficient file
// codec, the field at a place and date, and the declination at a place for
// today's date from the coefficient files in the program folder.
//
// Coefficient file (".COF"): a header line (epoch as a decimal year, model
// name, release date), then one line per degree n and order m:
// n m g h g-dot h-dot (nT and nT per year), and two lines of nines at the
// end. A model is valid for the five years from its epoch.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr int kWmmDegree = 12;

struct WmmModel {
  double epoch = 0;   // decimal year
  std::string name;   // e.g. "WMM-2025"
  // Gauss coefficients and their yearly change, [n][m], n = 1 .. 12.
  std::array<std::array<double, kWmmDegree + 1>, kWmmDegree + 1> g{}, h{}, gDot{}, hDot{};
  // The years the model covers: epoch up to (not including) epoch + 5.
  bool Covers(double year) const { return year >= epoch && year < epoch + 5; }
};

struct WmmDecodeResult {
  WmmModel model;
  std::string error;  // empty when the file was read; else what is wrong
  bool ok() const { return error.empty(); }
};
// The largest coefficient file read: a header line, 90 coefficient lines
// (degrees 1 to 12) of about 50 bytes and the closing line: under 5 kB
// (the shipped WMM.COF is 4.5 kB). 64 kB leaves room for blank lines and
// wider spacing; a larger file is passed over unread.
inline constexpr unsigned long long kWmmFileMaxBytes = 64ULL << 10;
// Reads a coefficient file's bytes. Every coefficient of degrees 1 to 12 must
// be there once, followed by the closing line of nines.
WmmDecodeResult DecodeWmmCoefficients(std::string_view bytes);

// The field of a model at a place: geodetic latitude and longitude in
// degrees, height in km above the ellipsoid (WGS 84), decimal year.
struct MagneticField {
  double north__nt = 0;  // X
  double east__nt = 0;   // Y
  double down__nt = 0;   // Z
  double declination__deg = 0;  // east positive
  double inclination__deg = 0;  // down positive
};
MagneticField ComputeMagneticField(const WmmModel& model, double lat, double lon, double height__km,
                                   double year);

// A calendar date as a decimal year: the year plus the days gone before the
// date over the days of that year.
double DecimalYear(int year, int month, int day);

// What the declination lookup calls outside itself. Every member is optional.
struct GeoMagSeams {
  // Today's date as a decimal year (default: the local calendar date of the
  // system clock).
  std::function<double()> today;
};
GeoMagSeams SetGeoMagSeams(GeoMagSeams seams);
const GeoMagSeams& CurrentGeoMagSeams();

// The declination in degrees (east positive) at a place for today's date,
// from the model among the ".cof" files of the program folder whose five
// years cover today: latitude and longitude in degrees, height in m. 1000
// when no declination is known (no file, no model covering today, a file that
// cannot be read, a position that is not a number).
double GeoMagGetDecNow(double lat, double lon, double height__m);
