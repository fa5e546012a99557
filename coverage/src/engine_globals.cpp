// Module-level inputs and outputs of the coverage engines, and their seams.
#include <utility>

#include "coverage/engines.h"

#include "core/text.h"

uint8_t gCovDir = 0;
uint8_t gCovDir2 = 0;
float gCovThresholdFrom = 0;
float gCovThresholdTo = 0;
int16_t gCovFlag = 0;

int16_t gCombMobile = 0;
int16_t gCombNet = 0;
// Starts at 1, while the other module values here start at 0.
int16_t gCombLevelUnit = 1;
int16_t gCombDir = 0;
std::array<std::array<float, 2>, 4> gCombThresholds{};
float gIntfSI = 0;
int16_t gCovSelectionOnly = 0;
int32_t gCovColor = 0;

namespace {
// Built on first use. SetCoveragePlotSeams replaces it whole and returns the previous set, so a
// caller can restore it.
CoveragePlotSeams& Installed() {
  static CoveragePlotSeams s;
  return s;
}
}  // namespace

CoveragePlotSeams SetCoveragePlotSeams(CoveragePlotSeams s) { return std::exchange(Installed(), std::move(s)); }
const CoveragePlotSeams& CurrentCoveragePlotSeams() { return Installed(); }

std::string EqualThresholdsMessage() { return Translate("De onderste en bovenste drempel zijn gelijk"); }
