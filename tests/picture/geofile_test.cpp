#include "picture/geofile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace picture;

namespace {

PicGeoRecord MapRecord() {
  PicGeoRecord r;
  r.geo.Pictype = 1;
  r.geo.lon = {-73.5f, -73.0f, -73.0f, -73.5f};
  r.geo.lat = {45.5f, 45.5f, 45.0f, 45.0f};
  r.Source = "montréal.map";
  r.values = {3, 1200, -5, 315, 50, 60, 5, 2, 1, 12.5f, 1021, 0.00001f};
  r.ObjDrive = "c:\\objects";
  return r;
}

void ExpectSame(const PicGeoRecord& a, const PicGeoRecord& b) {
  EXPECT_EQ(a.geo.Pictype, b.geo.Pictype);
  EXPECT_EQ(a.geo.lon, b.geo.lon);
  EXPECT_EQ(a.geo.lat, b.geo.lat);
  EXPECT_EQ(a.Source, b.Source);
  EXPECT_EQ(a.values, b.values);
  EXPECT_EQ(a.ObjDrive, b.ObjDrive);
}

}  // namespace

TEST(CompanionBase, ExtensionOfThreeOrFourCharacters) {
  EXPECT_EQ(CompanionBase("/m/kaart.bmp"), "/m/kaart.");
  EXPECT_EQ(CompanionBase("/m/kaart.tiff"), "/m/kaart.");
  EXPECT_EQ(CompanionBase("/m/kaart.jpeg"), "/m/kaart.");
  EXPECT_EQ(CompanionBase("/m/a.b.png"), "/m/a.b.");
  EXPECT_EQ(CompanionBase("ab"), "");
}

TEST(GeoFile, MapPictureWritesTheWriteForm) {
  const std::string s = EncodeGeoFile(MapRecord());
  EXPECT_EQ(s,
            "1\r\n-73.5,45.5\r\n-73,45.5\r\n-73,45\r\n-73.5,45\r\nmontr\xe9" "al.map\r\n"
            "3\r\n1200\r\n-5\r\n315\r\n50\r\n60\r\n5\r\n2\r\n1\r\n12.5\r\n1021\r\n1E-05\r\n\"c:\\objects\"\r\n");
}

TEST(GeoFile, RoundTripsPerType) {
  PicGeoRecord map = MapRecord();
  ExpectSame(DecodeGeoFile(EncodeGeoFile(map)).record, map);
  EXPECT_EQ(DecodeGeoFile(EncodeGeoFile(map)).error, "");

  PicGeoRecord view = MapRecord();
  view.geo.Pictype = 3;
  view.values = {1.5f, 30, 45, 2, 0.5f, 400, 10, -10, 513, 513, 0.25f, 320.5f};
  view.ObjDrive.clear();
  const std::string s3 = EncodeGeoFile(view);
  EXPECT_EQ(s3.find('"'), std::string::npos);  // no object folder
  ExpectSame(DecodeGeoFile(s3).record, view);

  PicGeoRecord image = MapRecord();
  image.geo.Pictype = 2;
  image.values = {};
  image.ObjDrive.clear();
  const std::string s2 = EncodeGeoFile(image);
  EXPECT_EQ(std::count(s2.begin(), s2.end(), '\n'), 6);
  ExpectSame(DecodeGeoFile(s2).record, image);
}

TEST(GeoFile, MapFileWithoutObjectFolderKeepsTheRest) {
  std::string s = EncodeGeoFile(MapRecord());
  s.erase(s.rfind("\"c:"));
  auto r = DecodeGeoFile(s);
  EXPECT_NE(r.error, "");
  EXPECT_EQ(r.record.ObjDrive, "");
  EXPECT_EQ(r.record.values, MapRecord().values);
}

TEST(GeoFile, EveryTruncationKeepsWhatWasReadAndSaysSo) {
  const std::string s = EncodeGeoFile(MapRecord());
  for (size_t n = 0; n + 2 < s.size(); ++n) {
    auto r = DecodeGeoFile(s.substr(0, n));
    // Cutting a line short can still leave a valid shorter number; cutting
    // whole lines always leaves something missing.
    if (n == 0 || s[n - 1] == '\n') {
      EXPECT_NE(r.error, "") << n;
    }
  }
}

TEST(GeoFile, UnreadableNumbersAreErrorsAndZero) {
  auto r = DecodeGeoFile("2\r\n-73.5,45.5\r\nx,45.5\r\n-73,45\r\n-73.5,45\r\nsrc\r\n");
  EXPECT_NE(r.error, "");
  EXPECT_EQ(r.record.geo.lon[1], 0);
  EXPECT_EQ(r.record.geo.lat[1], 45.5f);
  EXPECT_EQ(r.record.Source, "src");
  EXPECT_NE(DecodeGeoFile("2\r\n1e400,0\r\n").error, "");
  EXPECT_NE(DecodeGeoFile("99999\r\n").error, "");
}

TEST(GeoFile, RandomBytesNeverCrash) {
  const std::string s = EncodeGeoFile(MapRecord());
  std::mt19937 rng(3);
  for (int k = 0; k < 3000; ++k) {
    std::string b = s;
    for (int f = 0; f < 3; ++f) b[rng() % b.size()] = static_cast<char>(rng());
    (void)DecodeGeoFile(b);
    (void)DecodeAdrFile(b);
  }
}

TEST(AdrFile, OlderFormGivesFourCornersWithWestPositiveLongitudes) {
  auto r = DecodeAdrFile("scan\r\n73.5,45.5\r\n73.0,45.0\r\n");
  EXPECT_EQ(r.error, "");
  const PicGeo& g = r.record.geo;
  EXPECT_EQ(g.Pictype, 2);
  EXPECT_EQ(r.record.Source, "scan");
  EXPECT_EQ(g.lon, (std::array<float, 4>{-73.5f, -73.0f, -73.0f, -73.5f}));
  EXPECT_EQ(g.lat, (std::array<float, 4>{45.5f, 45.5f, 45.0f, 45.0f}));
  EXPECT_NE(DecodeAdrFile("scan\r\n73.5,45.5\r\n").error, "");
}
