// The link-status matrix by role and topology, the relay search, the margin
// rounding, and the computation in the task frame with its stop and failure.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/skipping_clock.h"
#include "core/globals.h"
#include "core/task.h"
#include "network/model.h"
#include "platform/seams.h"
#include "render/linkmatrix.h"
#include "render/seams.h"
#include "terrain/profile.h"

using render::BuildLinkMatrix;
using render::LinkMatrixInputs;
using render::LinkMatrixOutcome;

namespace {

constexpr int kNoMember = -1;
constexpr int kVoice = 0, kStar = 1, kCluster = 2;

// One net of the given topology whose members have these roles (unit i + 1
// gets roles[i]; kNoMember leaves it out).
NetworkModel OneNet(int topology, int16_t maxRelays, const std::vector<int>& roles) {
  NetworkModel m;
  InitNetworkModel(m, 1, static_cast<int16_t>(roles.size()), 2);
  m.nets(1).topology = static_cast<int16_t>(kNetVisible | topology);
  m.nets(1).maxRelays = maxRelays;
  for (size_t i = 0; i < roles.size(); ++i)
    if (roles[i] != kNoMember) m.netMember(1, static_cast<int16_t>(i + 1)) = static_cast<uint8_t>(kMemberBit | roles[i]);
  return m;
}

using Pair = std::pair<int, int>;

// Margins of the direct links by pair (a < b); every other pair is 30 dB short.
LinkMatrixInputs Margins(std::map<Pair, double> margins, bool setSlave = false) {
  LinkMatrixInputs in;
  in.setSlave = setSlave;
  in.profile = [](int16_t, int16_t, int16_t) -> int16_t { return 40; };
  in.margin = [margins](int16_t, int16_t a, int16_t b) {
    auto it = margins.find({a, b});
    return it == margins.end() ? -30.0 : it->second;
  };
  return in;
}

struct Entry {
  int a, b;
  int margin, reach;  // the entries (k, b, a) and (k, a, b)
};

struct Case {
  const char* name;
  int topology;
  int16_t maxRelays;
  std::vector<int> roles;
  std::map<Pair, double> margins;
  bool setSlave;
  std::vector<Entry> expected;  // every pair not listed: 0 and 0
};

// Voice net: roles 0 command, 1 subordinate, 2 retransmission (the relay), one
// relay at most. Star: 0 master, 1 slave, no relays. Cluster: 0 node (the
// relay), 1 terminal, the net's maximum relays.
const Case kCases[] = {
    {"voice: subordinates meet through the retransmission unit",
     kVoice, 0, {0, 1, 1, 2},
     {{{1, 2}, 5}, {{1, 3}, -10}, {{1, 4}, 8}, {{2, 4}, 2}, {{3, 4}, 0}}, false,
     {{1, 2, 55, 50}, {1, 3, 40, 49}, {1, 4, 58, 50}, {2, 3, 0, 49}, {2, 4, 52, 50}, {3, 4, 50, 50}}},
    {"voice: one relay only",
     kVoice, 5, {1, 2, 2, 1},
     {{{1, 2}, 3}, {{2, 3}, 3}, {{3, 4}, 3}}, false,
     {{1, 2, 53, 50}, {1, 3, 20, 49}, {2, 3, 53, 50}, {2, 4, 20, 49}, {3, 4, 53, 50}}},
    {"star: master and slaves, two slaves never",
     kStar, 3, {0, 1, 1},
     {{{1, 2}, 4}, {{1, 3}, -2}, {{2, 3}, 10}}, false,
     {{1, 2, 54, 50}, {1, 3, 48, 0}}},
    {"cluster: terminals two nodes apart with two relays",
     kCluster, 2, {1, 0, 0, 1},
     {{{1, 2}, 6}, {{2, 3}, 6}, {{3, 4}, 6}}, false,
     {{1, 2, 56, 50}, {1, 3, 20, 49}, {1, 4, 0, 48}, {2, 3, 56, 50}, {2, 4, 20, 49}, {3, 4, 56, 50}}},
    {"cluster: the same with one relay",
     kCluster, 1, {1, 0, 0, 1},
     {{{1, 2}, 6}, {{2, 3}, 6}, {{3, 4}, 6}}, false,
     {{1, 2, 56, 50}, {1, 3, 20, 49}, {2, 3, 56, 50}, {2, 4, 20, 49}, {3, 4, 56, 50}}},
    {"cluster: no relays at 0",
     kCluster, 0, {1, 0, 0, 1},
     {{{1, 2}, 6}, {{2, 3}, 6}, {{3, 4}, 6}}, false,
     {{1, 2, 56, 50}, {1, 3, 20, 0}, {2, 3, 56, 50}, {2, 4, 20, 0}, {3, 4, 56, 50}}},
    {"cluster: no relays above 40",
     kCluster, 41, {1, 0, 0, 1},
     {{{1, 2}, 6}, {{2, 3}, 6}, {{3, 4}, 6}}, false,
     {{1, 2, 56, 50}, {1, 3, 20, 0}, {2, 3, 56, 50}, {2, 4, 20, 0}, {3, 4, 56, 50}}},
    {"cluster: two members get no relay entries",
     kCluster, 3, {0, kNoMember, 1},
     {{{1, 3}, -4}}, false,
     {{1, 3, 46, 0}}},
    {"non-members get nothing",
     kVoice, 0, {0, kNoMember, 1},
     {{{1, 2}, 9}, {{1, 3}, 9}}, false,
     {{1, 3, 59, 50}}},
    {"margins round half to even and are held to 1..99",
     kVoice, 0, {0, 0, 0, 0, 0, 0},
     {{{1, 2}, -0.5}, {{1, 3}, -0.6}, {{1, 4}, 60}, {{1, 5}, -950}, {{1, 6}, 1.5},
      {{2, 3}, 0.5}, {{2, 4}, 48.6}, {{2, 5}, -49.5}, {{2, 6}, -48.5}},
     false,
     {{1, 2, 50, 50}, {1, 3, 49, 0}, {1, 4, 99, 50}, {1, 5, 1, 0}, {1, 6, 52, 50},
      {2, 3, 50, 50}, {2, 4, 99, 50}, {2, 5, 1, 0}, {2, 6, 2, 0},
      {3, 4, 20, 0}, {3, 5, 20, 0}, {3, 6, 20, 0}, {4, 5, 20, 0}, {4, 6, 20, 0}, {5, 6, 20, 0}}},
};

class LinkMatrixTable : public ::testing::TestWithParam<Case> {};

TEST_P(LinkMatrixTable, EntriesByRoleAndTopology) {
  const Case& c = GetParam();
  NetworkModel m = OneNet(c.topology, c.maxRelays, c.roles);
  LinkMatrix x;
  ASSERT_EQ(BuildLinkMatrix(m, x, Margins(c.margins, c.setSlave)), LinkMatrixOutcome::Complete);
  const int n = static_cast<int>(c.roles.size());
  ASSERT_EQ(x.Units(), n);
  std::map<Pair, Entry> want;
  for (const Entry& e : c.expected) want[{e.a, e.b}] = e;
  for (int a = 1; a <= n; ++a) {
    EXPECT_EQ(x(1, a, a), 0);
    for (int b = a + 1; b <= n; ++b) {
      const auto it = want.find({a, b});
      const int margin = it == want.end() ? 0 : it->second.margin;
      const int reach = it == want.end() ? 0 : it->second.reach;
      EXPECT_EQ(x(1, b, a), margin) << "margin entry of " << a << "-" << b;
      EXPECT_EQ(x(1, a, b), reach) << "reach entry of " << a << "-" << b;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkMatrixTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return "case" + std::to_string(i.index); });

// Star net with the slave-aiming rule: units 1 and 2 masters; 3 a slave aimed
// at 1; 4 a slave aimed at 3; 5 a slave aimed at 1 without a pattern file.
TEST(LinkMatrix, StarNetSlavesMustAimAtTheirMaster) {
  NetworkModel m = OneNet(kStar, 0, {0, 0, 1, 1, 1});
  m.systemAntenna(1) = "yagi.ant";
  m.systemAntenna(2) = "";
  for (int16_t u = 1; u <= 5; ++u) m.netSystem(1, u) = u == 5 ? 2 : 1;
  m.netAntAzimuth(1, 3) = kAimedAtUnit + 1;
  m.netAntAzimuth(1, 4) = kAimedAtUnit + 3;
  m.netAntAzimuth(1, 5) = kAimedAtUnit + 1;
  LinkMatrix x;
  ASSERT_EQ(BuildLinkMatrix(m, x, Margins({}, true)), LinkMatrixOutcome::Complete);
  std::vector<Pair> evaluated;
  for (int a = 1; a <= 5; ++a)
    for (int b = a + 1; b <= 5; ++b)
      if (x(1, b, a) != 0) evaluated.push_back({a, b});
  // Master 1 with its aimed slave 3; slave 4 aimed at slave 3. Two masters,
  // a slave aimed elsewhere and a slave without a pattern file get nothing.
  EXPECT_EQ(evaluated, (std::vector<Pair>{{1, 3}, {3, 4}}));
  // Without the rule every pair but two slaves is evaluated.
  ASSERT_EQ(BuildLinkMatrix(m, x, Margins({}, false)), LinkMatrixOutcome::Complete);
  EXPECT_NE(x(1, 2, 1), 0);
  EXPECT_NE(x(1, 5, 1), 0);
  EXPECT_EQ(x(1, 4, 3), 0);
}

TEST(LinkMatrix, DisabledUnitsAndHiddenNets) {
  NetworkModel m;
  InitNetworkModel(m, 2, 3, 1);
  for (int16_t k = 1; k <= 2; ++k)
    for (int16_t u = 1; u <= 3; ++u) m.netMember(k, u) = kMemberBit;
  m.nets(1).topology = kNetVisible;
  m.nets(2).topology = 0;  // hidden voice net
  m.units(2).flags = 0;    // disabled
  LinkMatrixInputs in = Margins({{{1, 2}, 5}, {{1, 3}, 5}, {{2, 3}, 5}});
  LinkMatrix x;
  ASSERT_EQ(BuildLinkMatrix(m, x, in), LinkMatrixOutcome::Complete);
  EXPECT_EQ(x(1, 3, 1), 55);
  EXPECT_EQ(x(2, 3, 1), 0) << "hidden net evaluated";
  for (int16_t k = 1; k <= 2; ++k)
    for (int16_t u = 1; u <= 3; ++u) {
      EXPECT_EQ(x(k, 2, u), 0);
      EXPECT_EQ(x(k, u, 2), 0);
    }
  in.allNets = true;
  ASSERT_EQ(BuildLinkMatrix(m, x, in), LinkMatrixOutcome::Complete);
  EXPECT_EQ(x(2, 3, 1), 55);
  EXPECT_EQ(x(2, 1, 3), 50);
  EXPECT_EQ(x(2, 1, 2), 0);
}

// One profile per pair serves every net; a pair without a profile stays 0
// everywhere, and the profile's ends carry the units' ground elevations.
TEST(LinkMatrix, OneProfilePerPairForAllNets) {
  NetworkModel m;
  InitNetworkModel(m, 3, 3, 1);
  for (int16_t k = 1; k <= 3; ++k)
    for (int16_t u = 1; u <= 3; ++u) m.netMember(k, u) = kMemberBit;
  m.units(1).elev = 812;
  m.units(3).elev = 1204;
  std::vector<std::tuple<int, int, int>> profiles;
  int margins = 0;
  LinkMatrixInputs in;
  in.profile = [&](int16_t a, int16_t b, int16_t net) -> int16_t {
    profiles.emplace_back(a, b, net);
    return a == 2 ? 0 : 10; 
  };
  in.margin = [&](int16_t, int16_t a, int16_t b) {
    ++margins;
    if (a == 1 && b == 3) {
      EXPECT_EQ(gProfile[3], 812);
      EXPECT_EQ(gProfile[13], 1204);
    }
    return 3.0;
  };
  LinkMatrix x;
  ASSERT_EQ(BuildLinkMatrix(m, x, in), LinkMatrixOutcome::Complete);
  EXPECT_EQ(profiles, (std::vector<std::tuple<int, int, int>>{{1, 2, 1}, {1, 3, 1}, {2, 3, 1}}));
  EXPECT_EQ(margins, 6);  // pairs 1-2 and 1-3 in three nets
  for (int16_t k = 1; k <= 3; ++k) {
    EXPECT_EQ(x(k, 3, 1), 53);
    EXPECT_EQ(x(k, 3, 2), 0);
    EXPECT_EQ(x(k, 2, 3), 0);
  }
}

// The program's computation: the task frame, the progress total, Stop, and a
// failure that leaves no partial matrix behind as if it were complete.
class ComputeLinkMatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTaskState();
    NetworkModel m = OneNet(kVoice, 0, {0, 1, 1, 2, 0});
    SwapModel(m);
    saved_ = std::move(m);
    gSrtmUse = 0;
    gSetSlave = false;
  }
  void TearDown() override {
    ResetTaskState();
    gBusy = 0;
    SwapModel(saved_);
    gLinkMatrix.Redim(1, 1);
  }
  static RenderSeams Seams(std::function<double(int16_t, int16_t, int16_t)> margin) {
    RenderSeams s;
    s.gridProfile = [](int16_t, int16_t) -> int16_t { return 25; };
    s.linkMargin = std::move(margin);
    return s;
  }
  NetworkModel saved_;
  SkippingClock clock_;
};

TEST_F(ComputeLinkMatrixTest, RunsInTheTaskFrameAndLeavesItOpen) {
  ksv::SeamGuard<RenderSeams> guard(SetRenderSeams, Seams([](int16_t, int16_t, int16_t) { return 2.0; }));
  const render::LinkMatrixResult r = render::ComputeLinkMatrix(0);
  EXPECT_TRUE(r.Complete());
  EXPECT_EQ(gBusy, kTaskNetworkLinks);
  EXPECT_EQ(gProgressMax, 20);  // 10 pairs, counted twice for the drawing after it
  EXPECT_EQ(gLinkMatrix.Units(), 5);
  EXPECT_EQ(gLinkMatrix(1, 4, 1), 52);
  EXPECT_EQ(gLinkMatrix(1, 2, 3), 49);  // two subordinates through the retransmission unit
  EndTask();
  render::ComputeLinkMatrix(-1);
  EXPECT_EQ(gProgressMax, 10);
}

TEST_F(ComputeLinkMatrixTest, AFailureIsReportedAndLeavesNoPartialMatrix) {
  int calls = 0;
  ksv::SeamGuard<RenderSeams> guard(SetRenderSeams, Seams([&](int16_t, int16_t, int16_t) -> double {
    if (++calls == 3) throw std::runtime_error("profile buffers exhausted");
    return 2.0;
  }));
  const render::LinkMatrixResult r = render::ComputeLinkMatrix(-1);
  EXPECT_EQ(r.outcome, LinkMatrixOutcome::Failed);
  EXPECT_FALSE(r.Complete());
  EXPECT_EQ(r.error, "profile buffers exhausted");
  // The two pairs done before the failure are not left to be read as a result.
  EXPECT_EQ(gLinkMatrix.Nets(), 1);
  EXPECT_EQ(gLinkMatrix.Units(), 1);
  EXPECT_EQ(gLinkMatrix(1, 1, 1), 0);
}

TEST_F(ComputeLinkMatrixTest, WithoutAPropagationModelNothingPassesAsComplete) {
  ksv::SeamGuard<RenderSeams> guard(SetRenderSeams, Seams(nullptr));
  const render::LinkMatrixResult r = render::ComputeLinkMatrix(-1);
  EXPECT_EQ(r.outcome, LinkMatrixOutcome::Failed);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(ComputeLinkMatrixTest, StopKeepsWhatWasFilled) {
  int calls = 0;
  ksv::SeamGuard<RenderSeams> guard(SetRenderSeams, Seams([&](int16_t, int16_t, int16_t) {
    if (++calls == 2) {
      gBusy = 0;     // Stop
      SleepMs(600);  // the next check comes after it
    }
    return 4.0;
  }));
  const render::LinkMatrixResult r = render::ComputeLinkMatrix(-1);
  EXPECT_EQ(r.outcome, LinkMatrixOutcome::Stopped);
  EXPECT_EQ(gLinkMatrix(1, 2, 1), 54);
  EXPECT_EQ(gLinkMatrix(1, 3, 1), 54);
  EXPECT_EQ(gLinkMatrix(1, 4, 1), 0);
}

}  // namespace
