// The internet preferences: the download mirrors of "internet.dat", the
// pages of the preferences window with what each edits, and what "OK" checks,
// moves into the globals and stores. No widgets: the window
// (mainwin/forms/frmPreferences.h) only moves values between its controls
// and these functions.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mainwin {

// The shipped list of download mirrors in the program folder.
inline constexpr const char* kInternetSourcesFile = "internet.dat";

// One mirror of a mirror list: the name shown and where it downloads from.
struct Mirror {
  std::string name;
  std::string location;
};
struct InternetSources {
  std::vector<Mirror> srtm;  // kind "srtm": SRTM elevation tiles
  std::vector<Mirror> land;  // kind "land": land-cover tiles
  // A line longer than kMaxTextLineBytes ended the read, or the file went on
  // past kInternetSourcesMaxBytes: the message naming the file and the line,
  // or the lines read (the mirrors before it are kept).
  std::string error;
};

// The bytes of the file that are read: a line that begins past them is not
// read, and the file is said to be cut there (FileCutText).
inline constexpr uint64_t kInternetSourcesMaxBytes = 9999999;

// The file's lines in order, through the line reader: comma-separated fields
// (a quoted field keeps its commas and loses its quotes), the first three
// used: the kind ("srtm" or "land", exactly, lower case), the name and the
// location. Shorter lines, other kinds and lines without a location are
// passed over. name stands for the file in the error.
InternetSources DecodeInternetSources(std::string_view bytes, std::string name = kInternetSourcesFile,
                                      uint64_t maxBytes = kInternetSourcesMaxBytes);
// The file at path, read line by line; no mirrors when it is missing, no
// ordinary file or unreadable.
InternetSources ReadInternetSources(const std::string& path, uint64_t maxBytes = kInternetSourcesMaxBytes);

// The page indexes of the window's list.
inline constexpr int kPrefPageProxy = 0;
inline constexpr int kPrefPageWebUpdate = 1;
inline constexpr int kPrefPageSrtm = 2;
inline constexpr int kPrefPageLandCover = 3;
inline constexpr int kPrefPageCount = 9;
// Pages 2..8 are download sources: a download mode and a local folder each.
inline constexpr int kPrefFirstSource = 2;
inline constexpr int kPrefSourceCount = 7;

// The nine page texts; "Virtual Earth" and "Google Map" are empty while the
// tile-host file has no host for them (gMapLink2, gMapLink4).
std::array<std::string, kPrefPageCount> PreferencePageTexts();

// The addresses the two update-site boxes name.
inline constexpr const char* kUpdateSiteCaption1 = "www.kestavo.net";
inline constexpr const char* kUpdateSiteCaption2 = "kestavo.net";

struct DownloadSource {
  int16_t mode = 0;    // 0..2: download when missing, and keep a copy, local files only
  std::string folder;  // local folder
};

// Everything the window edits.
struct InternetPreferences {
  bool useProxy = false;
  std::string proxyHost;
  std::string proxyPort;
  bool passiveFtp = false;
  bool directFtp = false;
  std::string userAgent;
  bool site1 = true;
  bool site2 = true;
  bool checkAtStart = false;
  std::array<DownloadSource, kPrefSourceCount> sources{};  // pages 2..8
  std::string srtmLocation;  // SRTM download location
  std::string lcvLocation;   // land-cover download location
};

// The preferences as the globals hold them; the proxy "host:port" split at
// its first ":" (without one, both boxes stay empty).
InternetPreferences InternetPreferencesFromGlobals();

// The mirror that a location selects: the first whose location is the same
// text, else the last entry ("Ander", after the mirrors).
int MirrorIndexFor(const std::vector<Mirror>& mirrors, const std::string& location);

// The proxy "OK" stores: "" without "Gebruik Proxy" or without a host,
// otherwise the trimmed host, ":" and the trimmed port. A host without a
// port is refused: error holds the message and nothing may be stored.
struct ProxyChoice {
  std::string name;
  std::string error;
};
ProxyChoice ChooseProxy(const InternetPreferences& p);

// "OK": refused (the message returned, nothing changed) for a proxy that
// cannot be used; otherwise the globals take the preferences and the
// settings are stored in their order (error: "" when everything was stored,
// else the message of the first setting that was not). An empty user agent
// is stored empty while the connection keeps the default one.
struct PreferencesSaved {
  bool applied = false;
  std::string error;
};
PreferencesSaved ApplyInternetPreferences(const InternetPreferences& p);

}  // namespace mainwin
