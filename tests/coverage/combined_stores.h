// A small network of two nets and five units for the combined coverage
// dialog's tests, with the stores it writes saved and put back.
//   net 1 "Noord": units 1 (Mobiel), 2 (Mast A), 3 (Mast B) members
//   net 2 "Zuid":  units 1, 4 (Mast C)
//   unit 5 "Mast A" again (a second unit of that name), in no net
#pragma once
#include <unistd.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "coverage/combinedsetup.h"
#include "coverage/engines.h"
#include "network/model.h"
#include "platform/vbnum.h"
#include "render/palette.h"

// Fixture that puts a five-unit, two-net network in place of the global model for each test and
// restores, in TearDown, the combined stores and settings it saved in SetUp, so a test may set any
// of them freely.
class CombinedStores : public ::testing::Test {
 protected:
  void SetUp() override {
    // The live model goes into savedModel_ before the test network is built, and the second
    // SwapModel in TearDown brings it back; both calls are needed.
    SwapModel(savedModel_);
    InitNetwork(2, 5, 2);
    const char* names[5] = {"Mobiel", "Mast A", "Mast B", "Mast C", "Mast A"};
    for (int16_t u = 1; u <= 5; ++u) {
      gUnits(u).name = FixedText(names[u - 1], kUnitNameLen);
      // Positions step 0.01 degrees per unit, so unit 1 is at 5.01 E 52.01 N and unit 5 at 5.05 E
      // 52.05 N, and no two units share a place; backColor likewise gives unit 3 the value 0x300.
      gUnits(u).lon = 5.0f + 0.01f * static_cast<float>(u);
      gUnits(u).lat = 52.0f + 0.01f * static_cast<float>(u);
      gUnits(u).backColor = 0x100 * u;
      gUnitCovAntenna(u) = "omni.ant";
    }
    gNets(1).name = FixedText("Noord", kNetNameLen);
    gNets(2).name = FixedText("Zuid", kNetNameLen);
    // Unit 1 is a member of both nets and unit 5 of none, which the settings tests rely on when
    // names are looked up again.
    for (int16_t u : {1, 2, 3}) gNetMember(1, u) = kMemberBit;
    for (int16_t u : {1, 4}) gNetMember(2, u) = kMemberBit;
    // The systems differ in gain (6 against 11), and only system 2 gets a pattern file, so a test
    // can tell which system an antenna came from.
    gSystems(1).antGain = 6;
    gSystems(2).antGain = 11;
    gSystemAntenna(2) = "yagi.ant";
    separator_ = vb::DecimalSeparator();
    // Numbers are written with a point whatever separator was in force; the old separator is kept
    // in separator_ and set back in TearDown.
    vb::SetDecimalSeparator('.');
    // The order here is the order TearDown reads saved_ by index 0 to 8; a new store needs the
    // array size, this list and TearDown changed together.
    saved_ = {gCombNet,  gCombMobile, gCombLevelUnit, gCombSize, gCombDir, gCombSav,
              gColorMode, gCombRainbow, gCovSelectionOnly};
    thresholds_ = gCombThresholds;
    color_ = gCovColor;
    levels_ = gRainbowLevels;
    covFile_ = gCovFile;
    covText_ = gCovTextFile;
    style_ = gStyle;
    intfSI_ = gIntfSI;
    // Start values come first, then the stores that choose net, mobile, level unit, direction,
    // save flags and colours are set explicitly, so every test starts with no net and no mobile
    // chosen.
    SetCombinedStartValues();
    gCombNet = 0;
    gCombMobile = 0;
    gCombLevelUnit = 1;
    gCombDir = 0;
    gCombSav = 32;
    gColorMode = 0;
    gCombRainbow = 0;
    // The folder name carries the process id and the test name so that concurrent runs and
    // separate tests never share files; anything left from an earlier run is removed first.
    dir_ = std::filesystem::temp_directory_path() /
           ("ksv_combined_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    gCombNet = saved_[0];
    gCombMobile = saved_[1];
    gCombLevelUnit = saved_[2];
    gCombSize = saved_[3];
    gCombDir = saved_[4];
    gCombSav = saved_[5];
    gColorMode = saved_[6];
    gCombRainbow = saved_[7];
    gCovSelectionOnly = saved_[8];
    gCombThresholds = thresholds_;
    gCovColor = color_;
    gRainbowLevels = levels_;
    gCovFile = covFile_;
    gCovTextFile = covText_;
    gStyle = style_;
    gIntfSI = intfSI_;
    vb::SetDecimalSeparator(separator_);
    SwapModel(savedModel_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;

 private:
  NetworkModel savedModel_;
  // The nine stores in the order SetUp lists them.
  std::array<int16_t, 9> saved_{};
  std::array<std::array<float, 2>, 4> thresholds_{};
  int32_t color_ = 0;
  std::array<float, 11> levels_{};
  std::string covFile_, covText_;
  CoverageStyle style_;
  float intfSI_ = 0;
  char separator_ = '.';
};
