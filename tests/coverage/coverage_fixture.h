// Shared set-up of the coverage engine tests: the link fixture's network and
// folders, a hilly grid of 121 x 121 nodes (0.3 degrees, 33 km), the built
// calculation library, and picture seams that map grid cells to pixels and
// record what is drawn.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "coverage/engines.h"
#include "link_fixture.h"
#include "platform/seams.h"

struct DrawnShape {
  std::vector<CovPoint> pts;
  int32_t rgb = 0;
  bool operator==(const DrawnShape&) const = default;
};

class CoverageTest : public LinkTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The seams as installed by SetUp; tests change members and install again.
  CoveragePlotSeams Seams();
  void Install(CoveragePlotSeams s);
  // Writes a directional pattern (0 dB ahead, -18 dB behind) into the
  // antenna folder and returns its file name.
  std::string DirectionalPattern();
  // What the plots wrote into the coverage log ("" when nothing).
  std::string LogText();

  std::vector<DrawnShape> drawn;   // polygons and boxes, in drawing order
  std::vector<std::string> shown;  // messages for the user
  int refreshes = 0;

 private:
  std::vector<std::unique_ptr<ksv::SeamGuard<CoveragePlotSeams>>> guards_;
};
