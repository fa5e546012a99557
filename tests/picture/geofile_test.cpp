/*
 * Exercises the picture geo-reference files. EncodeGeoFile writes a record as CRLF-separated text
 * whose line count depends on the picture type and the fields filled. DecodeGeoFile and
 * DecodeAdrFile read the current and older forms into a GeoFileResult that holds the record, an
 * error text and a geoDamaged flag. ReadGeoReference finds a picture's companion file on disk and
 * reports None, Read or Damaged. Decoding goes on past bad lines so everything readable survives,
 * while geoDamaged separates damage to the type or corners from damage to the display values or
 * object folder.
 */
#include "picture/geofile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

using namespace picture;

namespace {

// A type 1 record that fills every line of the file: corners clockwise from the north-west, a
// source name with a non-ASCII letter, twelve display values (one small enough to be written in
// exponent form) and an object folder.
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

// Floats are compared with exact equality, so a round trip must reproduce each value exactly, not
// just closely.
void ExpectSame(const PicGeoRecord& a, const PicGeoRecord& b) {
  EXPECT_EQ(a.geo.Pictype, b.geo.Pictype);
  EXPECT_EQ(a.geo.lon, b.geo.lon);
  EXPECT_EQ(a.geo.lat, b.geo.lat);
  EXPECT_EQ(a.Source, b.Source);
  EXPECT_EQ(a.values, b.values);
  EXPECT_EQ(a.ObjDrive, b.ObjDrive);
}

// Lines of the type 1 file: type, four corners, source, twelve values,
// object folder.
constexpr size_t kGeoFileLines = 19;

// What line n (from 0) of a type 1 file gave the record, as text.
std::string LineField(const PicGeoRecord& r, size_t n) {
  // Nine significant digits are enough to tell any two floats apart, so equal text means equal
  // values. The index picks the field the decoder filled from that line, with corners written as
  // lon,lat.
  std::ostringstream t;
  t << std::setprecision(9);
  if (n == 0) t << r.geo.Pictype;
  else if (n <= 4) t << r.geo.lon[n - 1] << "," << r.geo.lat[n - 1];
  else if (n == 5) t << r.Source;
  else if (n <= 17) t << r.values[n - 6];
  else t << r.ObjDrive;
  return t.str();
}

}  // namespace

// Only the final extension is cut, keeping its dot, when it has three or four characters; a name
// with no such extension gives an empty base.
TEST(CompanionBase, ExtensionOfThreeOrFourCharacters) {
  EXPECT_EQ(CompanionBase("/m/kaart.bmp"), "/m/kaart.");
  EXPECT_EQ(CompanionBase("/m/kaart.tiff"), "/m/kaart.");
  EXPECT_EQ(CompanionBase("/m/kaart.jpeg"), "/m/kaart.");
  EXPECT_EQ(CompanionBase("/m/a.b.png"), "/m/a.b.");
  EXPECT_EQ(CompanionBase("ab"), "");
}

// The exact bytes: CRLF after each line, floats in shortest form (-73, not -73.0), the tiny value
// as 1E-05, the é stored as the single byte 0xE9, and the object folder in double quotes.
TEST(GeoFile, MapPictureWritesTheWriteForm) {
  const std::string s = EncodeGeoFile(MapRecord());
  EXPECT_EQ(s,
            "1\r\n-73.5,45.5\r\n-73,45.5\r\n-73,45\r\n-73.5,45\r\nmontr\xe9" "al.map\r\n"
            "3\r\n1200\r\n-5\r\n315\r\n50\r\n60\r\n5\r\n2\r\n1\r\n12.5\r\n1021\r\n1E-05\r\n\"c:\\objects\"\r\n");
}

// With the folder cleared, the type 3 file has no quoted line. With values and folder emptied, the
// type 2 file stops after six lines: type, four corners and source.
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

// Erasing from the opening quote to the end drops the last line. The decoder reports this but
// still returns the twelve values read before it, with an empty folder.
TEST(GeoFile, MapFileWithoutObjectFolderKeepsTheRest) {
  std::string s = EncodeGeoFile(MapRecord());
  s.erase(s.rfind("\"c:"));
  auto r = DecodeGeoFile(s);
  EXPECT_NE(r.error, "");
  EXPECT_EQ(r.record.ObjDrive, "");
  EXPECT_EQ(r.record.values, MapRecord().values);
}

// Tries every prefix that is at least three bytes short of the whole file. Only cuts that end
// right after a line break must report an error, because a cut mid-line can still parse (1200 cut
// to 12).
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

// The bad longitude x is stored as 0 and flagged, but reading goes on: the same corner's latitude
// and the source line after it are still filled.
TEST(GeoFile, UnreadableNumbersAreErrorsAndZero) {
  auto r = DecodeGeoFile("2\r\n-73.5,45.5\r\nx,45.5\r\n-73,45\r\n-73.5,45\r\nsrc\r\n");
  EXPECT_NE(r.error, "");
  EXPECT_EQ(r.record.geo.lon[1], 0);
  EXPECT_EQ(r.record.geo.lat[1], 45.5f);
  EXPECT_EQ(r.record.Source, "src");
  // 1e400 does not fit a float and 99999 is no known type; both count as errors.
  EXPECT_NE(DecodeGeoFile("2\r\n1e400,0\r\n").error, "");
  EXPECT_NE(DecodeGeoFile("99999\r\n").error, "");
}

// Runs 3000 damaged copies from a fixed seed, so a failure repeats. Lines before the first damaged
// one must decode unchanged. When decoding still succeeds and the type line is intact, every
// undamaged later line must match too.
TEST(GeoFile, DamageInOneLineSparesTheLinesBeforeIt) {
  const PicGeoRecord original = MapRecord();
  const std::string s = EncodeGeoFile(original);
  std::mt19937 rng(3);
  int damaged = 0;
  for (int k = 0; k < 3000; ++k) {
    // Up to three bytes replaced by anything but a line break, so that the
    // lines stay where they were.
    std::string b = s;
    std::set<size_t> lines;  // the damaged ones
    for (int f = 0; f < 3; ++f) {
      const size_t at = rng() % b.size();
      const char c = static_cast<char>(rng());
      // Skipping line breaks on either side, and swaps that change nothing, keeps the line layout.
      // Line numbers counted in s therefore hold for b, and a trial whose picks were all skipped
      // must decode cleanly.
      if (b[at] == '\r' || b[at] == '\n' || c == '\r' || c == '\n' || b[at] == c) continue;
      b[at] = c;
      lines.insert(static_cast<size_t>(std::count(s.begin(), s.begin() + at, '\n')));
    }
    SCOPED_TRACE(b);
    const GeoFileResult r = DecodeGeoFile(b);
    if (lines.empty()) {
      EXPECT_EQ(r.error, "");
      ExpectSame(r.record, original);
      continue;
    }
    ++damaged;
    const size_t first = *lines.begin();
    for (size_t n = 0; n < first; ++n) EXPECT_EQ(LineField(r.record, n), LineField(original, n)) << "line " << n;
    // Damaged lines that still read as values change those lines alone (the
    // type line decides what follows it).
    if (r.error.empty() && first > 0) {
      for (size_t n = first + 1; n < kGeoFileLines; ++n)
        if (!lines.count(n)) EXPECT_EQ(LineField(r.record, n), LineField(original, n)) << "line " << n;
    }
    // The older form read from the same bytes is always a rectangle of type 2.
    const PicGeo a = DecodeAdrFile(b).record.geo;
    EXPECT_EQ(a.Pictype, 2);
    EXPECT_EQ(a.lon[0], a.lon[3]);
    EXPECT_EQ(a.lon[1], a.lon[2]);
    EXPECT_EQ(a.lat[0], a.lat[1]);
    EXPECT_EQ(a.lat[2], a.lat[3]);
  }
  // Skipped picks must stay rare, so most trials really test damaged input.
  EXPECT_GT(damaged, 2500);
}

// The older form is a source line and two lon,lat pairs (north-west, then south-east) with west
// longitudes written positive. 73.5 becomes -73.5, and the pairs spread into four corners
// clockwise from the north-west. A missing second pair is an error.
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

// --- Damaged geo-references ---------------------------------------------------

TEST(GeoFile, DamageInTheGeoReferenceIsToldApartFromDamageInTheDisplayValues) {
  // replaced changes the first occurrence only, so "-73,45.5" hits corner 2, "-73,45\r\n" corner
  // 3, "-73.5,45\r\n" corner 4, and "\r\n1200\r\n" the second display value.
  const std::string good = EncodeGeoFile(MapRecord());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool geoDamaged;
  };
  // geoDamaged stays false for a missing folder or an unreadable display value. It is set for a
  // bad type or corner (unreadable, no latitude, NaN, infinite, latitude 95, longitude -473.5),
  // for an oversized line anywhere and for binary bytes. Every geoDamaged case also carries an
  // error text.
  const std::vector<Case> cases = {
      {"complete", good, false},
      {"no object folder", good.substr(0, good.rfind("\"c:")), false},
      {"a display value unreadable", replaced("\r\n1200\r\n", "\r\nx\r\n"), false},
      {"corner given as x,y", replaced("-73,45.5", "x,y"), true},
      {"corner without latitude", replaced("-73,45.5", "-73"), true},
      {"NaN corner", replaced("-73,45\r\n", "NaN,45\r\n"), true},
      {"infinite corner", replaced("-73,45\r\n", "-73,inf\r\n"), true},
      {"latitude beyond the pole", replaced("-73,45\r\n", "-73,95\r\n"), true},
      {"longitude more than a turn away", replaced("-73.5,45\r\n", "-473.5,45\r\n"), true},
      {"unknown picture type", "9" + good.substr(1), true},
      {"type missing", "\r\n" + good.substr(3), true},
      {"20 MB line", replaced("montr", std::string(20 * 1024 * 1024, ' ') + "montr"), true},
      {"long line in the values", replaced("\r\n1200\r\n", "\r\n" + std::string(9000, '1') + "\r\n"), true},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
  };
  for (const Case& c : cases) {
    const GeoFileResult r = DecodeGeoFile(c.bytes);
    EXPECT_EQ(r.geoDamaged, c.geoDamaged) << c.what << ": " << r.error;
    if (c.geoDamaged) {
      EXPECT_NE(r.error, "") << c.what;
    }
  }
  // A picture across the 180th meridian keeps its corners beyond 180.
  PicGeoRecord across = MapRecord();
  across.geo.lon = {170, 190, 190, 170};
  EXPECT_FALSE(DecodeGeoFile(EncodeGeoFile(across)).geoDamaged);
}

TEST(GeoFile, EveryCutBeforeTheSourceLineDamagesTheGeoReference) {
  // A cut inside a corner line can leave a shorter valid number ("45.5" ->
  // "45."): only the source line that follows proves the corners whole.
  const std::string s = EncodeGeoFile(MapRecord());
  const size_t sourceStart = s.find("montr");
  for (size_t n = 0; n < s.size(); ++n) {
    const GeoFileResult r = DecodeGeoFile(s.substr(0, n));
    // A cut exactly at sourceStart still lacks the whole source line, hence <=. Once any byte of
    // the source is present, geoDamaged stays false for all longer cuts.
    EXPECT_EQ(r.geoDamaged, n <= sourceStart) << n;
  }
}

TEST(AdrFile, DamagedOlderFormsAreGeoDamage) {
  // A missing second corner, x,y, NaN, latitude 145.5 and plain garbage each set geoDamaged and an
  // error; the complete form does not.
  for (const char* bytes : {"scan\r\n73.5,45.5\r\n", "scan\r\nx,y\r\n73.0,45.0\r\n", "scan\r\n73.5,NaN\r\n73.0,45.0\r\n",
                            "scan\r\n73.5,145.5\r\n73.0,45.0\r\n", "\x01\x02\xff\xfe garbage\n\x7f,\x80\n"}) {
    const GeoFileResult r = DecodeAdrFile(bytes);
    EXPECT_TRUE(r.geoDamaged) << bytes;
    EXPECT_NE(r.error, "") << bytes;
  }
  EXPECT_FALSE(DecodeAdrFile("scan\r\n73.5,45.5\r\n73.0,45.0\r\n").geoDamaged);
}

// No companion gives None with an empty file name, and a lone .adr is read. Once a .dat exists it
// wins over the .adr: a damaged .dat gives Damaged even though the readable .adr is still beside
// it.
TEST(GeoReference, FoundReadOrDamagedWithTheFileNamed) {
  TempDir dir;
  const std::string picture = dir.file("kaart.png");
  // No companion: nothing read, no message.
  GeoReferenceRead r = ReadGeoReference(picture);
  EXPECT_EQ(r.status, GeoReferenceStatus::None);
  EXPECT_EQ(r.file, "");
  // The older form when it is the only one.
  dir.write("kaart.adr", "scan\r\n73.5,45.5\r\n73.0,45.0\r\n");
  r = ReadGeoReference(picture);
  EXPECT_EQ(r.status, GeoReferenceStatus::Read);
  EXPECT_EQ(r.file, dir.file("kaart.adr"));
  EXPECT_EQ(r.record.geo.lon[0], -73.5f);
  // The geo-reference file before it.
  dir.write("kaart.dat", EncodeGeoFile(MapRecord()));
  r = ReadGeoReference(picture);
  EXPECT_EQ(r.status, GeoReferenceStatus::Read);
  EXPECT_EQ(r.record.geo.Pictype, 1);
  EXPECT_EQ(r.record.Source, "montréal.map");
  // Damaged: an empty record and the file named in the message.
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string good = EncodeGeoFile(MapRecord());
  const std::vector<Case> cases = {
      {"cut short", good.substr(0, good.find("-73,45\r\n") + 4)},
      {"x,y corner", "2\r\nx,y\r\n1,2\r\n1,2\r\n1,2\r\nscan\r\n"},
      {"NaN corner", "2\r\nNaN,NaN\r\n1,2\r\n1,2\r\n1,2\r\nscan\r\n"},
  };
  for (const Case& c : cases) {
    dir.write("kaart.dat", c.bytes);
    r = ReadGeoReference(picture);
    EXPECT_EQ(r.status, GeoReferenceStatus::Damaged) << c.what;
    // A damaged read clears the record (type 0, zero corners) and does not hand back partly read
    // corners. The message is the full path, a colon and a space, then a reason.
    EXPECT_EQ(r.record.geo.Pictype, 0) << c.what;
    EXPECT_EQ(r.record.geo.lon, (std::array<float, 4>{})) << c.what;
    EXPECT_EQ(r.message.rfind(dir.file("kaart.dat") + ": ", 0), 0u) << c.what << ": " << r.message;
    EXPECT_GT(r.message.size(), dir.file("kaart.dat").size() + 2) << c.what;
  }
  // Over its bound: refused unread with the one text of a file too large.
  for (const size_t size : {kGeoFileMaxBytes + 1, good.size() + kGeoFileMaxBytes}) {
    SCOPED_TRACE(size);
    // Both sizes pad a good file with line breaks. Both are refused with the same fixed message,
    // giving the actual size and kGeoFileMaxBytes.
    dir.write("kaart.dat", good + std::string(size - good.size(), '\n'));
    r = ReadGeoReference(picture);
    EXPECT_EQ(r.status, GeoReferenceStatus::Damaged);
    EXPECT_EQ(r.record.geo.Pictype, 0);
    EXPECT_EQ(r.message, "Bestand te groot: " + dir.file("kaart.dat") + " (" + std::to_string(size) +
                             " bytes, ten hoogste " + std::to_string(kGeoFileMaxBytes) + " bytes)");
  }
  // Exactly at the bound it is read.
  dir.write("kaart.dat", good + std::string(kGeoFileMaxBytes - good.size(), '\n'));
  EXPECT_EQ(ReadGeoReference(picture).status, GeoReferenceStatus::Read);
}
