#include "picture/companions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <QXmlStreamReader>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "FreeImage.h"
#include "common/captured_output.h"
#include "common/test_files.h"
#include "core/picfiles.h"
#include "platform/process.h"
#include "platform/seams.h"
#include "temp_dir.h"

using namespace picture;

namespace {

PicGeo NorthUp(int16_t type, float lonW, float lonE, float latN, float latS) {
  PicGeo g;
  g.Pictype = type;
  g.lon = {lonW, lonE, lonE, lonW};
  g.lat = {latN, latN, latS, latS};
  return g;
}

// The smallest TIFF the check takes whole: little-endian header, a first
// directory of one entry at byte 8, and its next-directory offset.
std::string SmallTiff() {
  std::string t("II*\0\x08\0\0\0\x01\0", 10);
  t += std::string("\x00\x01\x03\x00\x01\x00\x00\x00\x0a\x00\x00\x00", 12);
  t += std::string(4, '\0');
  return t;
}

struct Started {
  std::string program;
  std::vector<std::string> args;
  int calls = 0;
};

PictureSeams RecordingSeams(Started& s, std::string tool) {
  PictureSeams seams = CurrentPictureSeams();
  seams.findGeotifcp = [tool] { return tool; };
  seams.runProgram = [&s](const std::string& p, const std::vector<std::string>& a) {
    s.program = p;
    s.args = a;
    ++s.calls;
    // The copy the tool writes: a whole TIFF, as far as its first directory.
    if (a.size() == 4) WriteBytes(a[3], SmallTiff());
    return 0;
  };
  return seams;
}

// True when the program is found in one of PATH's folders.
bool HaveTool(const char* name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (!folders.substr(start, end - start).empty() && ::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs a program with an argument list (no shell) and returns what it wrote
// to its standard output.
std::string RunOutput(const std::string& program, const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return out;
}

}  // namespace

TEST(InfFile, CornerTexts) {
  EXPECT_EQ(InfCornerText(45.508333f, -73.5f), "45.30.50N, 073.30.00W");
  EXPECT_EQ(InfCornerText(-12.0f, 4.9f), "12.00.00S, 004.54.00E");
  EXPECT_EQ(InfCornerText(10.0f + 6.6f / 3600.0f, 0.0f), "10.00.11N, 000.00.00E");
  EXPECT_EQ(InfCornerText(95.0f, 190.0f), "90.00.00N, 170.00.00W");
  EXPECT_EQ(InfCornerText(45.5f, -190.0f), "45.30.00N, 170.00.00E");
  EXPECT_EQ(InfCornerText(45.5f, 359.5f), "45.30.00N, 000.30.00W");  // a corner written 0..360
  EXPECT_EQ(InfCornerText(45.5f, 180.0f), "45.30.00N, 180.00.00E");
}

TEST(InfFile, TitleLineIsCut) {
  const PicGeo g = NorthUp(1, 4, 5, 52, 51);
  std::string s = InfText(g, "Demo", "map1.bmp");
  EXPECT_EQ(s, "52.00.00N, 004.00.00E\r\n51.00.00N, 005.00.00E\r\nDemo - map1\r\n");
  const std::string name40(36, 'x');
  s = InfText(g, "Demo", name40 + ".bmp");
  EXPECT_NE(s.find("\r\nDemo - " + std::string(23, 'x') + "\r\n"), std::string::npos);
}

TEST(GeoTiepointFile, FourTabSeparatedLines) {
  EXPECT_EQ(GeoTiepointText(NorthUp(1, -73.5f, -73, 45.5f, 45), "k.bmp", 200, 100),
            "#FILENAME\tk.bmp\r\nURL\tk.bmp\r\nTIEPOINT\t0\t0\t-73.5\t 45.5\r\nTIEPOINT\t199\t99\t-73\t 45\r\n");
}

TEST(KmlFile, GroundOverlayIsKml22) {
  // 11 x 6 pixels whose corner centres span 0.5 degree each way: cells of
  // 0.05 by 0.1 degree, the box half a cell beyond the corners.
  const std::string s = KmlText(NorthUp(2, -73.5f, -73, 45.5f, 45), "a&b kaart.png", 11, 6);
  ASSERT_EQ(s.substr(0, 3), "\xEF\xBB\xBF");
  QXmlStreamReader xml(QByteArray::fromStdString(s.substr(3)));
  const std::set<std::string> leaves = {"name", "color", "href", "viewBoundScale", "north", "south", "east", "west"};
  std::vector<std::string> path;
  std::map<std::string, std::string> values;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    EXPECT_EQ(xml.namespaceUri().toString(), "http://www.opengis.net/kml/2.2");
    const std::string name = xml.name().toString().toStdString();
    path.push_back(name);
    if (leaves.count(name)) values[name] = xml.readElementText().toStdString();
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(path, (std::vector<std::string>{"kml", "GroundOverlay", "name", "color", "Icon", "href", "viewBoundScale",
                                            "LatLonBox", "north", "south", "east", "west"}));
  EXPECT_EQ(values["name"], "a&b kaart.png");
  EXPECT_EQ(values["href"], "a&b kaart.png");
  EXPECT_EQ(values["north"], " 45.55");
  EXPECT_EQ(values["south"], " 44.95");
  EXPECT_EQ(values["east"], "-72.975");
  EXPECT_EQ(values["west"], "-73.525");
}

TEST(KmlFile, OuterEdgesAreHalfACellBeyondTheCornerCentres) {
  struct Case {
    float west, east, north, south;
    int32_t W, H;
    double cellLon, cellLat;
  };
  // 90 m cells: 3 arc seconds; a picture across the 180th meridian; one pixel.
  const double arc3 = 3.0 / 3600;
  for (const Case& c : {Case{1, 2, 43, 42, 1201, 1201, arc3, arc3}, Case{170, 190, 10, -10, 41, 81, 0.5, 0.25},
                        Case{4, 4, 52, 52, 1, 1, 0, 0}}) {
    const PictureEdges e = OuterEdges(NorthUp(1, c.west, c.east, c.north, c.south), c.W, c.H);
    EXPECT_NEAR(e.cellLon, c.cellLon, 1e-12);
    EXPECT_NEAR(e.cellLat, c.cellLat, 1e-12);
    EXPECT_NEAR(e.west, c.west - c.cellLon / 2, 1e-9);
    EXPECT_NEAR(e.east, c.east + c.cellLon / 2, 1e-9);
    EXPECT_NEAR(e.north, c.north + c.cellLat / 2, 1e-9);
    EXPECT_NEAR(e.south, c.south - c.cellLat / 2, 1e-9);
  }
}

TEST(TagFile, SeventeenLines) {
  // 201 x 101 pixels whose corner centres span 1 and 0.5 degree: cells of
  // 0.005 degree; pixel (0, 0) reaches half a cell west and north of 4 E 52 N.
  const std::string s = GeoTiffTagText(NorthUp(2, 4, 5, 52, 51.5f), 201, 101);
  EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 17);
  EXPECT_EQ(s.find('\r'), std::string::npos);
  EXPECT_NE(s.find("\n0    0     0\n 3.9975     52.0025     0\nModelPixelScaleTag (1,3):\n .005     .005     0\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("GTRasterTypeGeoKey (Short,1): RasterPixelIsArea\n"), std::string::npos);
}

TEST(NorthUp, Test) {
  EXPECT_TRUE(IsNorthUp(NorthUp(2, 0, 0, 0, 0)));
  EXPECT_TRUE(IsNorthUp(NorthUp(1, 4, 5, 52, 51)));
  PicGeo turned = NorthUp(2, 4, 5, 52, 51);
  turned.lat[1] = 52.001f;
  EXPECT_FALSE(IsNorthUp(turned));
}

TEST(Companions, OutputPathsAndTiffNames) {
  EXPECT_EQ(GeoTiffOutputPath("/m/kaart.tag"), "/m/kaart_geo.tif");
  EXPECT_TRUE(IsTiffName("kaart.tiff"));
  EXPECT_TRUE(IsTiffName("kaart.TIF"));
  EXPECT_FALSE(IsTiffName("tiff.png"));
}

TEST(Companions, ImagePictureGetsDatSigAndKmlOnly) {
  TempDir dir;
  Started started;
  ksv::SeamGuard guard(SetPictureSeams, RecordingSeams(started, "/opt/geotifcp"));
  CompanionSave save;
  save.picturePath = dir.file("p.bmp");
  save.fileName = "p.bmp";
  save.record.geo = NorthUp(2, 4, 5, 52, 51);
  save.width = 10;
  save.height = 10;
  SigHeader h;
  h.GridW = 1;
  h.GridH = 1;
  h.CellSize = 5;
  SigGrid g(1, 1, 7);
  save.sigHeader = &h;
  save.sigGrid = &g;
  CompanionResult r = WriteCompanions(save);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_TRUE(dir.exists("p.dat"));
  EXPECT_TRUE(dir.exists("p.sig"));
  EXPECT_TRUE(dir.exists("p.kml"));
  EXPECT_FALSE(dir.exists("p.inf"));
  EXPECT_FALSE(dir.exists("p.geo"));
  EXPECT_FALSE(dir.exists("p.tag"));
  EXPECT_EQ(started.calls, 0);
}

TEST(Companions, NorthUpTiffStartsTheToolWithAnArgumentList) {
  TempDir dir;
  Started started;
  ksv::SeamGuard guard(SetPictureSeams, RecordingSeams(started, "/opt/geotifcp"));
  CompanionSave save;
  save.picturePath = dir.file("k a\"rt.tiff");
  save.fileName = "k a\"rt.tiff";
  save.record.geo = NorthUp(1, 4, 5, 52, 51);
  save.width = save.height = 10;
  dir.write("k a\"rt_geo.tif", "old");
  CompanionResult r = WriteCompanions(save);
  EXPECT_TRUE(r.errors.empty());
  for (const char* f : {"k a\"rt.dat", "k a\"rt.inf", "k a\"rt.geo", "k a\"rt.kml", "k a\"rt.tag"})
    EXPECT_TRUE(dir.exists(f)) << f;
  EXPECT_EQ(dir.read("k a\"rt_geo.tif"), SmallTiff());  // the tool's whole copy took the old one's place
  EXPECT_FALSE(dir.exists("k a\"rt.sig"));             // no raster given: none written
  ASSERT_EQ(started.calls, 1);
  EXPECT_EQ(started.program, "/opt/geotifcp");
  // The tool writes beside the copy, under a name of the program's own saves.
  ASSERT_EQ(started.args.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(started.args.begin(), started.args.begin() + 3),
            (std::vector<std::string>{"-g", dir.file("k a\"rt.tag"), dir.file("k a\"rt.tiff")}));
  EXPECT_EQ(started.args[3].rfind(dir.file(".k a\"rt_geo.tif.ksv.tmp"), 0), 0u) << started.args[3];
  EXPECT_EQ(started.args[3].size(), dir.file(".k a\"rt_geo.tif.ksv.tmp").size() + 6);
  EXPECT_FALSE(std::filesystem::exists(started.args[3]));
}

// A GeoTIFF copy the tool did not make whole leaves the old copy byte for
// byte and no file of its own, and is said: a tool that fails, one that
// does not start, one that ends well with a copy cut short (a full disk) or
// with no copy at all; and an old copy the user made read-only, which the
// tool is never run over.
TEST(Companions, AGeoTiffCopyThatFailedKeepsTheOldOne) {
  struct Case {
    const char* name;
    int exitCode;
    std::string written;  // what the tool leaves in its copy
    bool readOnly;
    const char* reason;
  };
  const std::string whole = SmallTiff();
  const Case cases[] = {
      {"tool fails", 1, whole, false, "(/opt/geotifcp eindigde met code 1)"},
      {"tool not started", -1, "", false, "(/opt/geotifcp kan niet gestart worden)"},
      {"cut short", 0, whole.substr(0, 20), false, "(geen volledig TIFF-bestand)"},
      {"header only", 0, whole.substr(0, 8), false, "(geen volledig TIFF-bestand)"},
      {"nothing written", 0, "", false, "(geen volledig TIFF-bestand)"},
      {"not a TIFF", 0, std::string(26, 'x'), false, "(geen volledig TIFF-bestand)"},
      {"old copy read-only", 0, whole, true, "(alleen-lezen)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    int runs = 0;
    PictureSeams seams = CurrentPictureSeams();
    seams.findGeotifcp = [] { return std::string("/opt/geotifcp"); };
    seams.runProgram = [&](const std::string&, const std::vector<std::string>& a) {
      ++runs;
      if (c.exitCode >= 0) WriteBytes(a.at(3), c.written);
      return c.exitCode;
    };
    ksv::SeamGuard guard(SetPictureSeams, seams);
    dir.write("k_geo.tif", "old copy");
    if (c.readOnly) ASSERT_EQ(::chmod(dir.file("k_geo.tif").c_str(), 0444), 0);
    CompanionSave save;
    save.picturePath = dir.file("k.tif");
    save.fileName = "k.tif";
    save.record.geo = NorthUp(1, 4, 5, 52, 51);
    save.width = save.height = 10;
    const CompanionResult r = WriteCompanions(save);
    EXPECT_EQ(r.errors, std::vector<std::string>{"GeoTIFF-kopie niet gemaakt: " + dir.file("k_geo.tif") + " " + c.reason});
    EXPECT_EQ(std::count(r.written.begin(), r.written.end(), dir.file("k_geo.tif")), 0);
    EXPECT_EQ(runs, c.readOnly ? 0 : 1);
    ::chmod(dir.file("k_geo.tif").c_str(), 0644);
    EXPECT_EQ(dir.read("k_geo.tif"), "old copy");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"k.dat", "k.geo", "k.inf", "k.kml", "k.tag", "k_geo.tif"}));
  }
}

// The real run: a GeoTIFF tool on the PATH (a script standing in for it)
// that writes a copy cut short and ends well, or ends with a failure. The
// old copy stays, and what the script says on standard error still shows.
TEST(Companions, AFakeGeoTiffToolOnThePathThatFailsLeavesTheOldCopy) {
  for (const char* script : {"#!/bin/sh\nprintf 'II*' > \"$4\"\nexit 0\n",
                             "#!/bin/sh\necho 'geotifcp: disk full' >&2\nhead -c 100 \"$3\" > \"$4\"\nexit 1\n"}) {
    SCOPED_TRACE(script);
    TempDir dir, tools;
    tools.write("geotifcp", script);
    ASSERT_EQ(::chmod(tools.file("geotifcp").c_str(), 0755), 0);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (tools.path() + ":" + savedPath).c_str(), 1);
    PictureSeams seams = CurrentPictureSeams();
    seams.findGeotifcp = nullptr;  // looked for on the PATH
    seams.runProgram = nullptr;    // really run
    ksv::SeamGuard guard(SetPictureSeams, seams);
    dir.write("k_geo.tif", "old copy");
    dir.write("k.tif", SmallTiff());
    CompanionSave save;
    save.picturePath = dir.file("k.tif");
    save.fileName = "k.tif";
    save.record.geo = NorthUp(1, 4, 5, 52, 51);
    save.width = save.height = 10;
    CompanionResult r;
    {
      CapturedOutput err(2);
      r = WriteCompanions(save);
      err.Take();
    }
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].rfind("GeoTIFF-kopie niet gemaakt: " + dir.file("k_geo.tif") + " (", 0), 0u) << r.errors[0];
    EXPECT_EQ(dir.read("k_geo.tif"), "old copy");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"k.dat", "k.geo", "k.inf", "k.kml", "k.tag", "k.tif", "k_geo.tif"}));
  }
}

TEST(Companions, NoToolNoTagFile) {
  TempDir dir;
  Started started;
  ksv::SeamGuard guard(SetPictureSeams, RecordingSeams(started, ""));
  CompanionSave save;
  save.picturePath = dir.file("k.tif");
  save.fileName = "k.tif";
  save.record.geo = NorthUp(2, 4, 5, 52, 51);
  WriteCompanions(save);
  EXPECT_FALSE(dir.exists("k.tag"));
  EXPECT_EQ(started.calls, 0);
}

TEST(Companions, UnwritableFolderGivesOneErrorPerFile) {
  CompanionSave save;
  save.picturePath = "/nonexistent-folder-ksv/k.bmp";
  save.fileName = "k.bmp";
  save.record.geo = NorthUp(1, 4, 5, 52, 51);
  CompanionResult r = WriteCompanions(save);
  EXPECT_EQ(r.errors.size(), 4u);  // dat, inf, geo, kml
  EXPECT_TRUE(r.written.empty());
}

TEST(Companions, GdalReadsTheGeoTiffCorners) {
  if (!HaveTool("geotifcp") || !HaveTool("gdalinfo"))
    GTEST_SKIP() << "geotifcp (geotiff-bin) or gdalinfo (gdal-bin) is not installed";
  TempDir dir;
  const std::string tif = dir.file("kaart.tif");
  FIBITMAP* bmp = NewBitmap24(201, 101);
  ASSERT_NE(bmp, nullptr);
  ASSERT_TRUE(SaveBitmapAsPictureFile(bmp, tif));
  FreeImage_Unload(bmp);
  PictureSeams seams = CurrentPictureSeams();
  seams.runProgram = nullptr;  // the real run, waited for
  ksv::SeamGuard guard(SetPictureSeams, seams);
  CompanionSave save;
  save.picturePath = tif;
  save.fileName = "kaart.tif";
  // Corner pixel centres at 4 E 52 N and 6 E 51 N, 201 x 101 pixels: cells of
  // 0.01 degree (2 degrees over 200 cells, 1 over 100), so the outer corners
  // lie 0.005 degree further out.
  save.record.geo = NorthUp(1, 4, 6, 52, 51);
  save.width = 201;
  save.height = 101;
  CompanionResult r = WriteCompanions(save);
  ASSERT_TRUE(r.geotiffStarted);
  ASSERT_TRUE(dir.exists("kaart_geo.tif"));
  const std::string info = RunOutput("gdalinfo", {dir.file("kaart_geo.tif")});
  EXPECT_NE(info.find("Upper Left  (   3.9950000,  52.0050000)"), std::string::npos) << info;
  EXPECT_NE(info.find("Lower Right (   6.0050000,  50.9950000)"), std::string::npos) << info;
  EXPECT_NE(info.find("Pixel Size = (0.010000000000000,-0.010000000000000)"), std::string::npos) << info;
  EXPECT_NE(info.find("Center      (   5.0000000,  51.5000000)"), std::string::npos) << info;
  EXPECT_NE(info.find("WGS 84"), std::string::npos) << info;
}
