// The internet preferences' logic: the mirror file's lines (quotes, kinds,
// empty locations, line ends), the mirror a location selects, the proxy split
// and chosen, and what "OK" stores, in its order and forms, or refuses.
#include "mainwin/internetprefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/startup_settings.h"
#include "core/text.h"
#include "platform/appdirs.h"

namespace fs = std::filesystem;
using namespace mainwin;

namespace {

// Mirrors are flattened to "name=location" strings, so a single EXPECT_EQ checks both fields and
// their order.
std::vector<std::string> Names(const std::vector<Mirror>& m) {
  std::vector<std::string> out;
  for (const Mirror& x : m) out.push_back(x.name + "=" + x.location);
  return out;
}

TEST(InternetSources, LinesAndTheirEdges) {
  // Kept are Kestavo 1, the unquoted "Mirror, Europe", Laatste without a line end, Stoffering 1
  // with its extra fields ignored, and the doubled quotes made single. Dropped are the empty
  // location, the upper-case kind, the blank before the kind, the empty line, the line with two
  // fields and the unknown kind "water".
  const std::string bytes =
      "srtm,Kestavo 1,http://srtm1.example/srtm3/\r\n"
      "srtm,\"Mirror, Europe\",ftp://eu.example/srtm/\n"  // a quoted comma
      "srtm,Leeg,\n"                                       // no location
      "SRTM,Hoofdletters,http://upper.example/\n"          // the kind in upper case
      " srtm,Spatie,http://blank.example/\n"               // a blank before the kind
      "\n"                                                 // an empty line
      "srtm,Twee velden\n"
      "land,Stoffering 1,http://land1.example/Landcover/,extra,fields\n"
      "water,Ander soort,http://water.example/\n"
      "land,\"Zeg \"\"hallo\"\"\",/mnt/landcover/\r\n"    // doubled quotes
      "srtm,Laatste,\\\\server\\srtm";                      // no line end at the end
  const InternetSources s = DecodeInternetSources(bytes);
  EXPECT_EQ(Names(s.srtm), (std::vector<std::string>{"Kestavo 1=http://srtm1.example/srtm3/",
                                                     "Mirror, Europe=ftp://eu.example/srtm/",
                                                     "Laatste=\\\\server\\srtm"}));
  EXPECT_EQ(Names(s.land), (std::vector<std::string>{"Stoffering 1=http://land1.example/Landcover/",
                                                     "Zeg \"hallo\"=/mnt/landcover/"}));
}

TEST(InternetSources, EmptyOrMissingFileHasNoMirrors) {
  EXPECT_TRUE(DecodeInternetSources("").srtm.empty());
  // Empty lines and a line with empty fields give no land mirrors; a missing file gives empty
  // lists.
  EXPECT_TRUE(DecodeInternetSources("\n\r\n,,\n").land.empty());
  const InternetSources s = ReadInternetSources("/nonexistent/folder/internet.dat");
  EXPECT_TRUE(s.srtm.empty());
  EXPECT_TRUE(s.land.empty());
}

TEST(InternetSources, TheShippedFileListsMirrorsOfBothKinds) {
  const InternetSources s = ReadInternetSources(std::string(KSV_SHIPPED_DIR) + "/internet.dat");
  EXPECT_FALSE(s.srtm.empty());
  EXPECT_FALSE(s.land.empty());
  // The shipped file is read without an error message.
  EXPECT_TRUE(s.error.empty());
  for (const Mirror& m : s.srtm) EXPECT_FALSE(m.name.empty());
}

// A line longer than the reader takes ends the read; the mirrors before it
// stay and the message names the file and the line.
TEST(InternetSources, ALineTooLongEndsTheReadWithItsLine) {
  const std::string path = ::testing::TempDir() + "internet-long-" + std::to_string(getpid()) + ".dat";
  // The second line holds "srtm,Lang," plus kMaxTextLineBytes bytes, so it is longer than the
  // bound. The read stops there and the land line after it is never seen.
  std::ofstream(path, std::ios::binary) << "srtm,Een,http://one.example/\r\n"
                                        << "srtm,Lang," << std::string(kMaxTextLineBytes, 'x') << "\r\n"
                                        << "land,Na,http://after.example/\r\n";
  const InternetSources s = ReadInternetSources(path);
  fs::remove(path);
  EXPECT_EQ(Names(s.srtm), (std::vector<std::string>{"Een=http://one.example/"}));
  EXPECT_TRUE(s.land.empty());
  EXPECT_EQ(s.error, LineTooLongText(path, 2, kMaxTextLineBytes));
  EXPECT_EQ(DecodeInternetSources(std::string(kMaxTextLineBytes + 1, ',')).error,
            LineTooLongText(kInternetSourcesFile, 1, kMaxTextLineBytes));
}

// The file is read line by line up to its byte bound: a line that begins
// past the bound is not read, the mirrors before it stay, and the cut is said
// with the file's name and the lines read (before, a file past the bound read
// as empty without a word). The bound is lowered here; the file is ten lines
// of 33 bytes.
TEST(InternetSources, AFilePastTheBoundIsCutAndSaysSo) {
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += "srtm,M" + std::to_string(i) + ",http://m" + std::to_string(i) + ".example/srtm/\r\n";
  ASSERT_EQ(bytes.size(), 330u);
  const std::string path = ::testing::TempDir() + "internet-cut-" + std::to_string(getpid()) + ".dat";
  std::ofstream(path, std::ios::binary) << bytes;
  struct Case {
    uint64_t maxBytes;
    size_t mirrors;
    int64_t cutAfter;  // lines read when cut, -1 when read whole
  };
  const Case cases[] = {
      {330, 10, -1}, {329, 10, -1}, {298, 10, -1}, {297, 9, 9}, {34, 2, 2}, {33, 1, 1}, {1, 1, 1}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxBytes);
    const InternetSources fromFile = ReadInternetSources(path, c.maxBytes);
    // Decoding the same bytes under another name must give the same mirrors, with that name in the
    // cut message.
    const InternetSources fromBytes = DecodeInternetSources(bytes, "mirrors.dat", c.maxBytes);
    EXPECT_EQ(fromFile.srtm.size(), c.mirrors);
    EXPECT_EQ(Names(fromBytes.srtm), Names(fromFile.srtm));
    EXPECT_EQ(fromFile.error, c.cutAfter < 0 ? "" : FileCutText(path, c.cutAfter));
    EXPECT_EQ(fromBytes.error, c.cutAfter < 0 ? "" : FileCutText("mirrors.dat", c.cutAfter));
  }
  EXPECT_EQ(FileCutText(path, 9), "Bestand te lang: alleen de eerste 9 regels zijn gelezen: " + path);
  // The shipped bound reads the whole file; a folder of the name is no file.
  EXPECT_EQ(ReadInternetSources(path).srtm.size(), 10u);
  fs::remove(path);
  fs::create_directory(path);
  const InternetSources folder = ReadInternetSources(path);
  EXPECT_TRUE(folder.srtm.empty());
  EXPECT_TRUE(folder.error.empty());
  fs::remove(path);
}

TEST(InternetSources, TheLocationSelectsItsMirrorOrOther) {
  const std::vector<Mirror> m = {{"A", "http://a/"}, {"B", "http://b/"}, {"B2", "http://b/"}};
  // The first mirror with that exact location wins, so B (index 1) is chosen before B2.
  EXPECT_EQ(MirrorIndexFor(m, "http://b/"), 1);
  // No match, including an empty location, gives the mirror count (3 here), which is the index of
  // "Ander" after the mirrors; with no mirrors that is 0.
  EXPECT_EQ(MirrorIndexFor(m, "HTTP://B/"), 3);  // case counts
  EXPECT_EQ(MirrorIndexFor(m, ""), 3);
  EXPECT_EQ(MirrorIndexFor({}, "http://a/"), 0);
}

// The same setup as the window tests, without the window: globals and a temporary settings file
// only.
class InternetPrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ksv_internetprefs_" + std::to_string(::getpid()));
    // The folder is emptied first, so leftovers from an earlier run with the same process id
    // cannot change what is read.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::setenv("KSV_REGISTRY", (dir_ / "registry.ini").c_str(), 1);
    appdirs::SetProgramFolder(dir_.string());
    gSettingsPath = (dir_ / "ksv.ini").string();
    std::ofstream(gSettingsPath, std::ios::binary) << "First\tline";
    gProxyName = "proxy.example:3128";
    // Flag 3 opens with both passive and direct FTP ticked; clearing passive leaves 2, as
    // OkStoresEverythingInItsOrderAndForms shows.
    gProxyFlag = 3;
    gUserAgent = "Agent/1";
    gWwwSite1 = true;
    gWwwSite2 = false;
    gWwwStart = true;
    gSrtmInternet = 1;
    gSrtmLocalPath = "/srtm";
    gSrtmInternetPath = "http://srtm.example/";
    // Mode 2 for land shows as sources[1].mode, and gGoogleMapSave 2 shows as sources[6].mode.
    gLcvInternet = 2;
    gLcvLocalPath = "/land";
    gLcvInternetPath = "";
    gOpenStreetMapSave = 0;
    gOpenStreetMapPath = "/osm";
    gGoogleMapSave = 2;
    gGoogleMapPath = "";
  }
  void TearDown() override {
    gMapLink2.clear();
    gMapLink4.clear();
    gSettingsPath.clear();
    appdirs::SetProgramFolder("");
    ::unsetenv("KSV_REGISTRY");
    fs::remove_all(dir_);
  }
  std::string SettingsFile() const {
    std::ifstream in(gSettingsPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The stored lines as key=value, in file order (the seeded line left out).
  std::vector<std::string> Stored() const {
    std::vector<std::string> out;
    std::istringstream lines(SettingsFile());
    std::string line;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t tab = line.find('\t');
      if (line.substr(0, tab) == "First") continue;
      out.push_back(line.substr(0, tab) + "=" + (tab == std::string::npos ? "" : line.substr(tab + 1)));
    }
    return out;
  }
  fs::path dir_;
};

TEST_F(InternetPrefs, OpenWithTheGlobals) {
  const InternetPreferences p = InternetPreferencesFromGlobals();
  EXPECT_TRUE(p.useProxy);
  EXPECT_EQ(p.proxyHost, "proxy.example");
  EXPECT_EQ(p.proxyPort, "3128");
  EXPECT_TRUE(p.passiveFtp);
  EXPECT_TRUE(p.directFtp);
  EXPECT_EQ(p.userAgent, "Agent/1");
  EXPECT_FALSE(p.site2);
  EXPECT_TRUE(p.checkAtStart);
  EXPECT_EQ(p.sources[0].mode, 1);
  EXPECT_EQ(p.sources[0].folder, "/srtm");
  EXPECT_EQ(p.sources[1].mode, 2);
  EXPECT_EQ(p.sources[2].folder, "/osm");
  EXPECT_EQ(p.sources[6].mode, 2);
  EXPECT_EQ(p.srtmLocation, "http://srtm.example/");
}

TEST_F(InternetPrefs, TheStoredProxySplitsAtItsFirstColon) {
  struct Case {
    const char* stored;
    bool use;
    const char *host, *port;
  };
  // Splitting happens at the first colon, so "[::1]:8080" gives "[" and ":1]:8080". Any non-empty
  // stored name ticks the box, even when both halves come out empty.
  const Case cases[] = {{"", false, "", ""},
                        {"host", true, "", ""},  // no colon: both boxes empty, still ticked
                        {"host:8080", true, "host", "8080"},
                        {"[::1]:8080", true, "[", ":1]:8080"},
                        {":", true, "", ""}};
  for (const Case& c : cases) {
    gProxyName = c.stored;
    const InternetPreferences p = InternetPreferencesFromGlobals();
    EXPECT_EQ(p.useProxy, c.use) << c.stored;
    EXPECT_EQ(p.proxyHost, c.host) << c.stored;
    EXPECT_EQ(p.proxyPort, c.port) << c.stored;
  }
}

TEST_F(InternetPrefs, TheProxyChosen) {
  struct Case {
    bool use;
    const char *host, *port;
    const char* name;
    bool refused;
  };
  // ChooseProxy trims host and port and joins them with a colon. A blank host means no proxy and
  // no error, even with a port, while a host with a blank port is refused with an empty name.
  const Case cases[] = {
      {false, "proxy", "8080", "", false},         // not used
      {true, " proxy ", " 8080 ", "proxy:8080", false},
      {true, "", "", "", false},                   // ticked without a host: no proxy
      {true, "  ", "8080", "", false},
      {true, "proxy", "", "", true},               // a host without a port
      {true, "proxy", "   ", "", true},
  };
  for (const Case& c : cases) {
    InternetPreferences p;
    p.useProxy = c.use;
    p.proxyHost = c.host;
    p.proxyPort = c.port;
    const ProxyChoice r = ChooseProxy(p);
    EXPECT_EQ(r.name, c.name) << c.host << "|" << c.port;
    EXPECT_EQ(!r.error.empty(), c.refused) << c.host << "|" << c.port;
  }
}

TEST_F(InternetPrefs, OkStoresEverythingInItsOrderAndForms) {
  InternetPreferences p = InternetPreferencesFromGlobals();
  p.proxyHost = " cache.example ";
  p.proxyPort = "8080";
  p.passiveFtp = false;
  p.userAgent = " Mijn agent ";
  p.site1 = false;
  p.checkAtStart = false;
  // sources[2] is OpenStreetMap (page 4) and sources[0] is SRTM (page 2); mode 0 for SRTM is
  // stored as SRTMinternet " 0".
  p.sources[2] = {1, "/tiles/osm"};
  p.sources[0] = {0, "/srtm2"};
  p.srtmLocation = "ftp://mirror.example/srtm/";
  const PreferencesSaved r = ApplyInternetPreferences(p);
  EXPECT_TRUE(r.applied);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(gProxyName, "cache.example:8080");
  EXPECT_EQ(gProxyFlag, 2);
  EXPECT_EQ(gUserAgent, "Mijn agent");
  EXPECT_EQ(gOpenStreetMapSave, 1);
  EXPECT_EQ(gSrtmInternet, 0);
  EXPECT_EQ(gSrtmInternetPath, "ftp://mirror.example/srtm/");
  EXPECT_FALSE(gWwwSite1);
  // Numbers are stored with a leading blank and flags as True/False. The order runs from the tile
  // sources through SRTM, land and the update flags to the proxy, agent and flag; untouched
  // sources are written back with their global values.
  EXPECT_EQ(Stored(), (std::vector<std::string>{
                          "OpenStreetMapPath=/tiles/osm", "OpenStreetMapSave= 1",
                          "NationalMapPath=" + gNationalMapPath, "NationalMapSave= " + std::to_string(gNationalMapSave),
                          "ToporamaPath=" + gToporamaPath, "ToporamaSave= " + std::to_string(gToporamaSave),
                          "VirtualEarthPath=" + gVirtualEarthPath,
                          "VirtualEarthSave= " + std::to_string(gVirtualEarthSave), "GoogleMapPath=",
                          "GoogleMapSave= 2", "SRTMinternetPath=ftp://mirror.example/srtm/", "SRTMlocalPath=/srtm2",
                          "SRTMinternet= 0", "LCVinternetPath=", "LCVlocalPath=/land", "LCVinternet= 2",
                          "WWWsite1=False", "WWWsite2=False", "WWWstart=False", "Proxyname=cache.example:8080",
                          "UserAgent=Mijn agent", "ProxyFlag= 2"}));
}

TEST_F(InternetPrefs, AProxyWithoutAHostIsNoProxy) {
  InternetPreferences p = InternetPreferencesFromGlobals();
  p.useProxy = true;
  p.proxyHost = "";
  p.proxyPort = "3128";
  ASSERT_TRUE(ApplyInternetPreferences(p).applied);
  EXPECT_EQ(gProxyName, "");
  // The default "?" is not returned, which shows that Proxyname was written, and written empty.
  EXPECT_EQ(GetSettingValue("Proxyname", "?"), "");
}

TEST_F(InternetPrefs, AHostWithoutAPortIsRefusedAndNothingChanges) {
  // What a stored host without a port opens with: both boxes empty; the
  // user types a host and forgets the port.
  gProxyName = "host";
  InternetPreferences p = InternetPreferencesFromGlobals();
  p.proxyHost = "proxy.example";
  // The SRTM mode is changed as well, to show that the refusal comes before anything is applied:
  // gSrtmInternet stays 1.
  p.sources[0].mode = 2;
  const std::string before = SettingsFile();
  const PreferencesSaved r = ApplyInternetPreferences(p);
  EXPECT_FALSE(r.applied);
  EXPECT_EQ(r.error, "Geef ook de poort van de proxy");
  EXPECT_EQ(gProxyName, "host");
  EXPECT_EQ(gSrtmInternet, 1);
  EXPECT_EQ(SettingsFile(), before);
}

TEST_F(InternetPrefs, AnEmptyUserAgentIsStoredEmptyAndTheConnectionKeepsOne) {
  InternetPreferences p = InternetPreferencesFromGlobals();
  p.userAgent = "  ";
  ASSERT_TRUE(ApplyInternetPreferences(p).applied);
  // A blank agent is stored empty, while the global used for connections falls back to
  // kDefaultUserAgent.
  EXPECT_EQ(GetSettingValue("UserAgent", "?"), "");
  EXPECT_EQ(gUserAgent, kDefaultUserAgent);
}

TEST_F(InternetPrefs, PageTextsFollowTheTileHosts) {
  gMapLink2 = "";
  gMapLink4 = "http://tiles.example/";
  // Page 7's text follows gMapLink2: empty while it is empty, "Virtual Earth" once it is set.
  std::array<std::string, kPrefPageCount> t = PreferencePageTexts();
  EXPECT_EQ(t[0], "Proxy naam");
  EXPECT_EQ(t[3], "Stoffering");
  EXPECT_EQ(t[7], "");
  EXPECT_EQ(t[8], "Google Map");
  gMapLink2 = "http://ve.example/";
  t = PreferencePageTexts();
  EXPECT_EQ(t[7], "Virtual Earth");
}

}  // namespace
