// The merge dialog's choices: sources, sub-choices, factors, the zoom and
// resolution a target suggests, the setting keys and the calls of "Tekenen".
#include "imagery/mergechoice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/temp_dir.h"

namespace {

using namespace imagery;

// Builds a north-up box of type 1 with corners NW, NE, SE, SW.
picture::PicGeo Rectangle(float lonW, float lonE, float latN, float latS) {
  picture::PicGeo g;
  g.Pictype = 1;
  g.lon = {lonW, lonE, lonE, lonW};
  g.lat = {latN, latN, latS, latS};
  return g;
}

TEST(MergeChoice, MainSourceOfTheStoredValue) {
  struct Case {
    int32_t stored;
    int16_t source;
  } cases[] = {{500, 5}, {0, 0}, {1102, 11}, {1234, 11}, {-1, 0}, {-500, 0}, {99, 0}, {901, 9}};
  // The source is the hundreds of the stored value: 500 gives 5 and 99 gives 0. Negative values
  // give 0, and 1234 gives 11 rather than 12.
  for (const Case& c : cases) EXPECT_EQ(MainSourceOfSetting(c.stored), c.source) << c.stored;
}

TEST(MergeChoice, SubChoicesAreBroughtIntoTheirSourcesRange) {
  struct Case {
    int16_t source, in, out;
  } cases[] = {
      {kSourceTerraserver, 0, 0},   {kSourceTerraserver, 23, 23}, {kSourceTerraserver, 35, 25},
      {kSourceTerraserver, 14, 14}, {kSourceYahoo, 0, 1},         {kSourceYahoo, 7, 2},
      {kSourceNationalMap, 0, 1},   {kSourceGoogle, 2, 2},        {kSourceToporama, -3, 0},
      {kSourceToporama, 9, 4},      {kSourceVirtualEarth, 0, 1},  {kSourceVirtualEarth, 5, 3},
      {kSourceFile, 4, 0},          {kSourceLandCover, 1, 0},     {kSourceOpenStreetMap, 3, 0},
  };
  // Each source clamps into its own range. Terraserver 35 becomes 25, Yahoo 1..2, Toporama 0..4,
  // Virtual Earth 1..3. File, land cover and OpenStreetMap always give 0.
  for (const Case& c : cases) EXPECT_EQ(NormaliseSubChoice(c.source, c.in), c.out) << c.source << " " << c.in;
}

TEST(MergeChoice, SubChoiceOptionsAndTheResolutionDigit) {
  // A sub-choice maps to a list option (Google 2 is 1002, Terraserver 23 is 220). A sub-choice
  // with no option, such as Toporama 0 or Terraserver 3, gives -1.
  EXPECT_EQ(SubChoiceOptionIndex(kSourceGoogle, 2), 1002);
  EXPECT_EQ(SubChoiceOptionIndex(kSourceToporama, 0), -1);
  EXPECT_EQ(SubChoiceOptionIndex(kSourceTerraserver, 23), 220);
  EXPECT_EQ(SubChoiceOptionIndex(kSourceTerraserver, 3), -1);
  // Terraserver keeps its resolution digit when the map kind changes, and
  // its kind when the resolution changes.
  EXPECT_EQ(SubChoiceAfterOption(kSourceTerraserver, 13, 220), 23);
  EXPECT_EQ(SubChoiceAfterResolution(23, 5), 25);
  EXPECT_EQ(SubChoiceAfterOption(kSourceGoogle, 1, 1002), 2);
}

TEST(MergeChoice, SettingKeysCarryTwoDigits) {
  // The index is zero-padded to two digits after a space.
  EXPECT_EQ(ContrastKey(0), "MergeCon 00");
  EXPECT_EQ(ContrastKey(11), "MergeCon 11");
  EXPECT_EQ(BrightnessKey(5), "MergeBri 05");
}

TEST(MergeChoice, FactorsOnTheSliders) {
  // Factor 1 maps to 10 on the contrast slider and 20 on the brightness slider. Values past the
  // ends clamp to kContrastMax or 0. 0.25 * 10 = 2.5 rounds to even, giving 2.
  EXPECT_EQ(ContrastPosition(1), 10);
  EXPECT_EQ(BrightnessPosition(1), 20);
  EXPECT_EQ(ContrastPosition(25), kContrastMax);
  EXPECT_EQ(BrightnessPosition(-3), 0);
  EXPECT_EQ(ContrastPosition(0.25f), 2);  // halves to even
}

TEST(MergeChoice, ZoomFromTheLongitudeScale) {
  // 256 pixels over 1.40625 degrees: 360 / 1.40625 = 2^8.
  const TargetScale s = ScaleOfTarget(Rectangle(4, 4 + 1.40625f, 52.5f, 52), 257, 200);
  EXPECT_EQ(s.zoom, 8);
  const ZoomPositions p = ZoomPositionsFor(s.zoom);
  EXPECT_EQ(p.virtualEarth, 8);
  EXPECT_EQ(p.nationalMap, 8);
  // A very detailed picture: the National Map slider stops at 15.
  const ZoomPositions fine = ZoomPositionsFor(ScaleOfTarget(Rectangle(4, 4.0005f, 52.0005f, 52), 1001, 1001).zoom);
  EXPECT_EQ(fine.virtualEarth, 18);
  EXPECT_EQ(fine.google, 18);
  EXPECT_EQ(fine.openStreetMap, 18);
  EXPECT_EQ(fine.yahoo, 18);
  EXPECT_EQ(fine.nationalMap, kNationalMapZoomMax);
  // The whole world in a small picture: the lowest zoom.
  EXPECT_EQ(ZoomPositionsFor(ScaleOfTarget(Rectangle(-180, 180, 80, -80), 101, 101).zoom).virtualEarth, kZoomMin);
}

TEST(MergeChoice, ResolutionFromTheNorthSouthScale) {
  // Metres are turned into degrees of latitude on a sphere of radius 6367000 m.
  const double degreesPerMetre = 180 / 3.14159265358979323846 / 6367000;
  // 10 m per pixel: "8m".
  const float span10 = static_cast<float>(100 * 10 * degreesPerMetre);
  // 101 pixels give 100 intervals, so a span of 100 * 10 m is 10 m per pixel. That picks option 3,
  // the 8 m resolution.
  const TargetScale s10 = ScaleOfTarget(Rectangle(5, 5.02f, 52 + span10, 52), 101, 101);
  EXPECT_NEAR(s10.metresPerPixel, 10, 0.01);
  EXPECT_EQ(ResolutionOptionFor(s10.metresPerPixel), 3);
  EXPECT_EQ(kResolutionMetres[3], 8);
  // 0.5 m per pixel leaves the choice as it was.
  const float span05 = static_cast<float>(1000 * 0.5 * degreesPerMetre);
  const TargetScale s05 = ScaleOfTarget(Rectangle(5, 5.01f, 52 + span05, 52), 1001, 1001);
  EXPECT_NEAR(s05.metresPerPixel, 0.5, 0.01);
  // 0.5 m is finer than any option, so the result is -1. 40 m picks option 5 and 1 m picks option
  // 0.
  EXPECT_EQ(ResolutionOptionFor(s05.metresPerPixel), -1);
  EXPECT_EQ(ResolutionOptionFor(40), 5);
  EXPECT_EQ(ResolutionOptionFor(1), 0);
}

TEST(MergeChoice, PatternOfTheFilesInAFolder) {
  TempDir dir;
  const std::filesystem::path d = dir.path();
  // An empty folder gives "*.*", and so does a missing one. The extension is lower-cased ("a.JPG"
  // gives "*.jpg"). With several kinds present, bmp wins over png, which wins over jpg.
  EXPECT_EQ(PatternForFolder(d.string()), "*.*");
  std::ofstream(d / "a.JPG") << "x";
  EXPECT_EQ(PatternForFolder(d.string()), "*.jpg");
  std::ofstream(d / "b.png") << "x";
  EXPECT_EQ(PatternForFolder(d.string()), "*.png");
  std::ofstream(d / "c.bmp") << "x";
  EXPECT_EQ(PatternForFolder(d.string()), "*.bmp");
  EXPECT_EQ(PatternForFolder((d / "missing").string()), "*.*");
}

TEST(MergeChoice, TheCallOfEachSource) {
  struct Case {
    int16_t source, sub;
    bool cadrg;
    MergeCall call;
    int16_t service, kind;
  } cases[] = {
      {kSourceOtherPicture, 0, false, MergeCall::OtherPicture, 0, 0},
      {kSourceFile, 0, false, MergeCall::PictureFiles, 0, 0},
      {kSourceTerraserver, 23, false, MergeCall::InternetTiles, 15, 0},
      {kSourceYahoo, 1, false, MergeCall::InternetTiles, 8, 0},
      {kSourceYahoo, 2, false, MergeCall::InternetTiles, 7, 0},
      {kSourceToporama, 0, false, MergeCall::ToporamaSheets, 0, 2},
      {kSourceToporama, 1, false, MergeCall::ToporamaSheets, 0, 1},
      {kSourceToporama, 2, false, MergeCall::ToporamaSheets, 0, 0},
      {kSourceToporama, 3, false, MergeCall::InternetTiles, 9, 0},
      {kSourceToporama, 4, false, MergeCall::InternetTiles, 4, 0},
      {kSourceLandCover, 0, false, MergeCall::LandCover, 0, 0},
      {kSourceAdrg, 0, false, MergeCall::Adrg, 0, 0},
      {kSourceAdrg, 0, true, MergeCall::Cadrg, 0, 0},
      {7, 0, false, MergeCall::Nothing, 0, 0},
      {kSourceVirtualEarth, 2, false, MergeCall::InternetTiles, 2, 0},
      {kSourceNationalMap, 1, false, MergeCall::InternetTiles, 15, 0},
      {kSourceNationalMap, 2, false, MergeCall::InternetTiles, 16, 0},
      {kSourceGoogle, 1, false, MergeCall::InternetTiles, 17, 0},
      {kSourceGoogle, 2, false, MergeCall::InternetTiles, 5, 0},
      {kSourceOpenStreetMap, 0, false, MergeCall::InternetTiles, 6, 0},
  };
  for (const Case& c : cases) {
    // The service is checked only for internet tiles and the kind only for Toporama sheets. The
    // cadrg flag turns Adrg into Cadrg, and source 7 calls nothing.
    const MergeDispatch d = DispatchFor(c.source, c.sub, c.cadrg);
    EXPECT_EQ(d.call, c.call) << c.source << "/" << c.sub;
    if (c.call == MergeCall::InternetTiles) {
      EXPECT_EQ(d.service, c.service) << c.source << "/" << c.sub;
    }
    if (c.call == MergeCall::ToporamaSheets) {
      EXPECT_EQ(d.kind, c.kind) << c.source << "/" << c.sub;
    }
  }
  // These numbers are the zoom slider used by each source.
  EXPECT_EQ(ZoomSliderOf(kSourceYahoo), 6);
  EXPECT_EQ(ZoomSliderOf(kSourceNationalMap), 7);
  EXPECT_EQ(ZoomSliderOf(kSourceGoogle), 4);
  EXPECT_EQ(ZoomSliderOf(kSourceOpenStreetMap), 5);
  EXPECT_EQ(ZoomSliderOf(kSourceToporama), 3);
}

}  // namespace
