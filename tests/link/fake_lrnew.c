/* A stand-in calculation library for the link tests: LRnew records the block
   it was handed, answers a loss set by the test and, when asked, the losses to
   every point (point i gets i dB). */
#include <stdint.h>
#include <string.h>

#include "ksvcalc32/ksvcalc32.h"

static KsvLinkParams lastLink;
static double lastIntervals;
static double lastClutterHeight0;
static int32_t calls;
static int32_t answerCode;
static double answerLoss = 120;

int32_t callback(intptr_t value) { return value == 0 ? KSVCALC_VERSION : 1; }

int32_t LRnew(double* profile, double* profileLoss, double* clutterHeight, double* clutterCoef,
              uint8_t* profileCover, KsvLinkParams* link) {
  (void)clutterCoef;
  (void)profileCover;
  ++calls;
  memcpy(&lastLink, link, sizeof lastLink);
  lastIntervals = profile[1];
  lastClutterHeight0 = clutterHeight[0];
  link->LossTotal = answerCode != 0 ? 1000 : answerLoss;
  link->LossFreeSpace = 90;
  if (link->PointsWanted == 0) {
    int32_t n = (int32_t)profile[1];
    for (int32_t i = 1; i <= n && i < 2003; ++i) profileLoss[3 + i] = i;
  }
  return answerCode;
}

/* Test controls. */
void FakeAnswer(int32_t code, double loss) {
  answerCode = code;
  answerLoss = loss;
}
const KsvLinkParams* FakeLastLink(void) { return &lastLink; }
double FakeLastIntervals(void) { return lastIntervals; }
double FakeLastClutterHeight0(void) { return lastClutterHeight0; }
int32_t FakeCalls(void) { return calls; }
