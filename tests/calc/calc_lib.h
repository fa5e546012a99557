// Test access to libksvcalc32.so exactly as the program gets it: dlopen by
// path and dlsym by name.
#pragma once
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ksvcalc32/ksvcalc32.h"

namespace calctest {

// Holds the dlopen handle and one pointer per entry point. Each pointer is typed with decltype of
// the header's declaration, so a changed signature in ksvcalc32.h changes the pointer type too.
// Lib() fills it once.
struct CalcLib {
  void* handle = nullptr;
  decltype(&::callback) callback = nullptr;
  decltype(&::LRnew) LRnew = nullptr;
  decltype(&::fastdraw) fastdraw = nullptr;
  decltype(&::getmapstat) getmapstat = nullptr;
  decltype(&::gettopo30) gettopo30 = nullptr;
  decltype(&::getdted) getdted = nullptr;
  decltype(&::getadrg) getadrg = nullptr;
  decltype(&::top3d) top3d = nullptr;
  decltype(&::drawpic3D) drawpic3D = nullptr;
};

// A KSV_BIN_DIR environment variable that is set and not empty wins; otherwise the KSV_BIN_DIR
// macro given at build time is used.
inline std::string LibraryPath() {
  const char* env = std::getenv("KSV_BIN_DIR");
  const std::string dir = env != nullptr && *env != '\0' ? env : KSV_BIN_DIR;
  return dir + "/libksvcalc32.so";
}

// Throws a runtime_error naming the entry point when dlsym finds nothing, so a missing export
// fails the test instead of leaving a null pointer to call.
template <typename F>
F Bind(void* handle, const char* name) {
  void* sym = dlsym(handle, name);
  if (sym == nullptr) throw std::runtime_error(std::string("missing entry point ") + name);
  return reinterpret_cast<F>(sym);
}

inline const CalcLib& Lib() {
  // A function-local static, so the library is loaded and bound on the first call only. If the
  // lambda throws, the static stays uninitialised and the next call tries again. RTLD_NOW resolves
  // every symbol at load time, and RTLD_LOCAL keeps the library's symbols from binding later
  // loads.
  static const CalcLib lib = [] {
    CalcLib l;
    l.handle = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (l.handle == nullptr) throw std::runtime_error(std::string("cannot load ") + LibraryPath());
    l.callback = Bind<decltype(l.callback)>(l.handle, "callback");
    l.LRnew = Bind<decltype(l.LRnew)>(l.handle, "LRnew");
    l.fastdraw = Bind<decltype(l.fastdraw)>(l.handle, "fastdraw");
    l.getmapstat = Bind<decltype(l.getmapstat)>(l.handle, "getmapstat");
    l.gettopo30 = Bind<decltype(l.gettopo30)>(l.handle, "gettopo30");
    l.getdted = Bind<decltype(l.getdted)>(l.handle, "getdted");
    l.getadrg = Bind<decltype(l.getadrg)>(l.handle, "getadrg");
    l.top3d = Bind<decltype(l.top3d)>(l.handle, "top3d");
    l.drawpic3D = Bind<decltype(l.drawpic3D)>(l.handle, "drawpic3D");
    return l;
  }();
  return lib;
}

// The program's profile buffers: element 0 unused, [1] intervals, [2]
// spacing, [3 + i] ground height of point i; 2006 elements as the program
// keeps them, more when a longer profile is given.
struct Buffers {
  std::vector<double> profile;
  std::vector<double> loss;
  std::vector<uint8_t> cover;
  std::vector<double> clutterHeight = std::vector<double>(16, 0.0);
  std::vector<double> clutterCoef = std::vector<double>(16, 0.0);

  Buffers(const std::vector<double>& z, double xi) {
    // Leaves room for the three header slots plus the heights, but never fewer than 2006 elements.
    // For example, 2001 heights give max(2006, 2005) = 2006, and 3000 heights give 3004.
    const size_t size = std::max<size_t>(2006, z.size() + 4);
    profile.assign(size, 0.0);
    loss.assign(size, 0.0);
    cover.assign(size, 0);
    // N heights span N - 1 intervals, so 2001 heights store 2000.
    profile[1] = static_cast<double>(z.size() - 1);
    profile[2] = xi;
    for (size_t j = 0; j < z.size(); ++j) profile[3 + j] = z[j];
  }
  // Returns LRnew's code, which the tests take as success when it is 0. The library writes its
  // results into link and loss.
  int32_t Call(KsvLinkParams& link) {
    return Lib().LRnew(profile.data(), loss.data(), clutterHeight.data(), clutterCoef.data(),
                       cover.data(), &link);
  }
};

inline KsvLinkParams DefaultLink(double f__mhz = 300.0) {
  // Value-initialised first, so every field not set below stays zero.
  KsvLinkParams link{};
  link.FreqMHz = f__mhz;
  link.Refractivity = 301.0;
  link.Permittivity = 15.0;
  link.Conductivity = 0.005;
  link.Polarization = 1;
  link.Climate = 5;
  link.StatMode = 1;
  link.HeightA = 10.0;
  link.HeightB = 2.0;
  link.PctTime = 50.0;
  link.PctLocations = 50.0;
  link.PctSituations = 50.0;
  link.ModelMode = 2;
  link.PointsWanted = 0;
  return link;
}

inline std::vector<std::vector<double>> ReadCsvRows(const std::string& path, bool skipHeader) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::vector<double>> rows;
  std::string line;
  if (skipHeader) std::getline(in, line);
  // Skips blank lines. std::stod throws on a cell that is not a number.
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<double> row;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, ',')) row.push_back(std::stod(cell));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace calctest
