/*
 * Binds the calculation library's functions at run time with dlopen and dlsym. Each wrapper below
 * looks up its symbol on its first call through Bound, which loads the library through Library and
 * keeps the pointer in the one static Binding. The library comes from KSV_CALC_LIB alone when that
 * is set; otherwise it is looked for beside the executable and then on the loader's search path. A
 * library that does not load, or a missing symbol, is thrown as CalcMissing, which
 * ProbeCalcLibrary and RegisterProgressCallback turn into a result. ResetCalcBinding closes the
 * library and clears every kept pointer, so the next call loads it again.
 */
#include "core/calcbind.h"

#include <dlfcn.h>

#include <cstdlib>
#include <vector>

#include "core/helpers.h"
#include "core/text.h"
#include "platform/appdirs.h"

namespace ksvcalc {
namespace {

constexpr const char* kLibraryName = "libksvcalc32.so";

struct Binding {
  // Null until a candidate loads; Library tests it so the library is opened only once.
  void* handle = nullptr;
  // The candidate that loaded, as it was given (the variable's value, a joined path or the bare
  // name), returned by LoadedLibraryPath; empty before any load.
  std::string path;
  // Bound functions by name, filled at each function's first call.
  void* fn[9] = {};
};

Binding& binding() {
  static Binding b;
  return b;
}

// Fn values index both fn and kNames, so the two lists must keep the same order and nine entries
// each.
enum Fn { kCallback, kLRnew, kFastdraw, kGetmapstat, kGettopo30, kGetdted, kGetadrg, kTop3d,
          kDrawpic3D };
const char* const kNames[] = {"callback", "LRnew",  "fastdraw", "getmapstat", "gettopo30",
                              "getdted",  "getadrg", "top3d",   "drawpic3D"};

// Loads the library when it is not loaded yet; throws CalcMissing when no
// candidate loads.
void* Library() {
  Binding& b = binding();
  if (b.handle) return b.handle;
  std::vector<std::string> candidates;
  // When KSV_CALC_LIB is set and not empty it is the only candidate: the executable's folder and
  // the search path are not tried.
  const char* env = std::getenv("KSV_CALC_LIB");
  if (env && *env) {
    candidates.push_back(env);
  } else {
    const std::string exeDir = appdirs::ExeFolder();
    if (!exeDir.empty()) candidates.push_back(JoinPath(exeDir, kLibraryName));
    candidates.push_back(kLibraryName);  // the loader's own search path
  }
  std::string errors;
  for (const std::string& c : candidates) {
    // The error state is cleared before each attempt so the message read after a failure belongs
    // to that attempt; when none is given, the candidate's own name goes into the joined text.
    dlerror();
    void* h = dlopen(c.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h) {
      b.handle = h;
      b.path = c;
      return h;
    }
    const char* e = dlerror();
    if (!errors.empty()) errors += "; ";
    errors += e ? e : c;
  }
  // Nothing is kept on failure, so the next call tries every candidate again.
  throw CalcMissing("KSVCALC32 library cannot be loaded: " + errors);
}

template <class F>
F Bound(Fn which) {
  Binding& b = binding();
  // A function once found is not looked up again; a missing one throws on each call.
  if (!b.fn[which]) {
    void* h = Library();
    dlerror();
    void* sym = dlsym(h, kNames[which]);
    if (!sym) throw CalcMissing(std::string("KSVCALC32 function missing: ") + kNames[which]);
    b.fn[which] = sym;
  }
  // The cast relies on F, the declared type of the global function of the same name, matching the
  // symbol in the library.
  return reinterpret_cast<F>(b.fn[which]);
}

}  // namespace

int32_t callback(intptr_t value) { return Bound<decltype(&::callback)>(kCallback)(value); }

int32_t LRnew(double* profile, double* profileLoss, double* clutterHeight, double* clutterCoef,
              uint8_t* profileCover, KsvLinkParams* link) {
  return Bound<decltype(&::LRnew)>(kLRnew)(profile, profileLoss, clutterHeight, clutterCoef,
                                           profileCover, link);
}

int32_t fastdraw(KsvMapRecord* map, const KsvGrid16* grid, const char* bmpPath, int32_t zero1,
                 int32_t zero2, int16_t nx, int16_t ny, const int16_t* elevSteps,
                 const int16_t* red, const int16_t* green, const int16_t* blue, int16_t blend,
                 float contourStep) {
  return Bound<decltype(&::fastdraw)>(kFastdraw)(map, grid, bmpPath, zero1, zero2, nx, ny,
                                                 elevSteps, red, green, blue, blend,
                                                 contourStep);
}

int32_t getmapstat(KsvMapRecord* map, const KsvGrid16* grid, int16_t noData) {
  return Bound<decltype(&::getmapstat)>(kGetmapstat)(map, grid, noData);
}

int32_t gettopo30(KsvGrid16* grid, const char* tilePath, double colOffset, double rowOffset,
                  double cellWidth, double cellHeight, uint8_t southern) {
  return Bound<decltype(&::gettopo30)>(kGettopo30)(grid, tilePath, colOffset, rowOffset,
                                                   cellWidth, cellHeight, southern);
}

int32_t getdted(KsvGrid16* grid, const char* cellPath, int32_t compactForm, int32_t colOffset,
                int32_t rowOffset, float xScale, float yScale) {
  return Bound<decltype(&::getdted)>(kGetdted)(grid, cellPath, compactForm, colOffset, rowOffset,
                                               xScale, yScale);
}

int32_t getadrg(const char* imagePath, KsvPixels32* pixels, int32_t tileIndex, int32_t x,
                int32_t y, float pixPerCellV, float pixPerCellH) {
  return Bound<decltype(&::getadrg)>(kGetadrg)(imagePath, pixels, tileIndex, x, y, pixPerCellV,
                                               pixPerCellH);
}

int32_t top3d(const KsvGrid16* grid, const KsvPixels32* src, KsvPixels32* dst, float scale,
              float minx) {
  return Bound<decltype(&::top3d)>(kTop3d)(grid, src, dst, scale, minx);
}

int32_t drawpic3D(const KsvGrid16* grid, const KsvPixels32* mapPic, KsvPixels32* out,
                  float sizeKm, float azimuth, float half, float obsX, float obsY, float obsH,
                  float tgtX, float tgtY, float tgtH, int32_t sky, int32_t ground, int32_t tint) {
  return Bound<decltype(&::drawpic3D)>(kDrawpic3D)(grid, mapPic, out, sizeKm, azimuth, half,
                                                   obsX, obsY, obsH, tgtX, tgtY, tgtH, sky,
                                                   ground, tint);
}

CalcProbe ProbeCalcLibrary() {
  CalcProbe probe;
  try {
    // A missing library or callback leaves answer 0 and error holding the exception's text, and
    // called is not set.
    probe.answer = callback(0);
    probe.called = true;
  } catch (const CalcMissing& e) {
    probe.answer = 0;
    probe.error = e.what();
  }
  return probe;
}

std::string CalcVersionMessage(int32_t answer) {
  // Example: an answer of 3 gives the translated text, CR LF, then "v3 <> v" followed by
  // kCalcVersion.
  return Translate("KSVCALC32.DLL ontbreekt") + "\r\n" + "v" + std::to_string(answer) + " <> " +
         "v" + std::to_string(kCalcVersion);
}

bool RegisterProgressCallback(KsvProgressFn fn) {
  try {
    // The function's address is passed as a whole number through callback; its answer is dropped.
    callback(reinterpret_cast<intptr_t>(fn));
    return true;
  } catch (const CalcMissing&) {
    return false;
  }
}

std::string LoadedLibraryPath() { return binding().path; }

void ResetCalcBinding() {
  Binding& b = binding();
  // Assigning a fresh Binding clears handle, path and every kept function, so no pointer into the
  // closed library is used again.
  if (b.handle) dlclose(b.handle);
  b = Binding{};
}

}  // namespace ksvcalc
