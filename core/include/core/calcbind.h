// Binding to the calculation library libksvcalc32.so by name.
//
// The library is loaded at the first call of any of its functions and each
// function is looked up at its own first call, so a program without the
// library (or with an older one) starts and fails only where it calls it.
// Search order: the path in the environment variable KSV_CALC_LIB (when set,
// only that path is tried), then the executable's folder, then the default
// loader path. A library that cannot be loaded is tried again at the next
// call.
//
// Failure model: every wrapper below throws ksvcalc::CalcMissing (a
// std::runtime_error whose what() says which library or function is missing)
// when the library or the function cannot be bound. Callers catch it where
// they call, as the run-time failure of that statement; nothing else throws.
//
// The signatures and types are those of the library's C header.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "ksvcalc32/ksvcalc32.h"

namespace ksvcalc {

class CalcMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The interface version that start-up requires of callback(0).
inline constexpr int32_t kCalcVersion = KSVCALC_VERSION;

int32_t callback(intptr_t value);
int32_t LRnew(double* profile, double* profileLoss, double* clutterHeight, double* clutterCoef,
              uint8_t* profileCover, KsvLinkParams* link);
int32_t fastdraw(KsvMapRecord* map, const KsvGrid16* grid, const char* bmpPath, int32_t zero1,
                 int32_t zero2, int16_t nx, int16_t ny, const int16_t* elevSteps,
                 const int16_t* red, const int16_t* green, const int16_t* blue, int16_t blend,
                 float contourStep);
int32_t getmapstat(KsvMapRecord* map, const KsvGrid16* grid, int16_t noData);
int32_t gettopo30(KsvGrid16* grid, const char* tilePath, double colOffset, double rowOffset,
                  double cellWidth, double cellHeight, uint8_t southern);
int32_t getdted(KsvGrid16* grid, const char* cellPath, int32_t compactForm, int32_t colOffset,
                int32_t rowOffset, float xScale, float yScale);
int32_t getadrg(const char* imagePath, KsvPixels32* pixels, int32_t tileIndex, int32_t x,
                int32_t y, float pixPerCellV, float pixPerCellH);
int32_t top3d(const KsvGrid16* grid, const KsvPixels32* src, KsvPixels32* dst, float scale,
              float minx);
int32_t drawpic3D(const KsvGrid16* grid, const KsvPixels32* mapPic, KsvPixels32* out,
                  float sizeKm, float azimuth, float half, float obsX, float obsY, float obsH,
                  float tgtX, float tgtY, float tgtH, int32_t sky, int32_t ground, int32_t tint);

// The version probe: callback(0). answer is 0 when the call failed.
struct CalcProbe {
  bool called = false;   // the call reached the library
  int32_t answer = 0;    // what callback(0) returned
  std::string error;     // why the call failed
  bool ok() const { return called && answer == kCalcVersion; }
};
CalcProbe ProbeCalcLibrary();

// Start-up's message when the probe does not give the expected version:
// "KSVCALC32.DLL ontbreekt" (translated), CR LF, "v<answer> <> v37".
std::string CalcVersionMessage(int32_t answer);

// Registers the progress function through callback; false when the library
// or the function is missing (the failure is passed over).
bool RegisterProgressCallback(KsvProgressFn fn);

// The path the library was loaded from; empty while not loaded.
std::string LoadedLibraryPath();
// Forgets the loaded library and every bound function (tests switch
// libraries through KSV_CALC_LIB between cases).
void ResetCalcBinding();

}  // namespace ksvcalc
