/*
 * Reads the mirror lists for SRTM and land-cover downloads. It also moves the internet preferences
 * between the program's globals, an InternetPreferences value and the stored settings.
 * InternetPreferencesFromGlobals fills the value, ChooseProxy checks the proxy fields, and
 * ApplyInternetPreferences writes the value back to the globals and saves every key through one
 * Saver. Sources() is the one list tying each source page's mode and folder globals to their
 * setting keys, in page order.
 */
#include "mainwin/internetprefs.h"

#include <utility>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/startup_settings.h"
#include "core/text.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "saver.h"

namespace mainwin {

namespace {

// The first three fields of a line, as ReadFields splits them in comma mode.
constexpr size_t kUsedFields = 3;

// The mirrors of an opened file; name stands for it in the messages.
InternetSources DecodeSourceLines(TextFile& file, const std::string& name, uint64_t maxBytes) {
  // Collects the second and third fields of each usable line into the srtm or land list, keeping
  // file order.
  InternetSources out;
  std::vector<std::string> fields(kUsedFields);
  while (!file.AtEnd()) {
    // Reading stops once maxBytes are consumed, with an error naming the line reached. The mirrors
    // found up to that point are kept.
    if (file.Position() >= maxBytes) {
      out.error = FileCutText(name, file.LineNumber());
      return out;
    }
    // Lines with fewer than three fields, or with an empty third field, are skipped. Lines whose
    // first field is neither "srtm" nor "land" are ignored.
    if (ReadFields(file, fields, 0) < static_cast<int16_t>(kUsedFields)) continue;
    if (fields[2].empty()) continue;
    if (fields[0] == "srtm")
      out.srtm.push_back({fields[1], fields[2]});
    else if (fields[0] == "land")
      out.land.push_back({fields[1], fields[2]});
  }
  out.error = file.LineError();
  return out;
}

}  // namespace

InternetSources DecodeInternetSources(std::string_view bytes, std::string name, uint64_t maxBytes) {
  TextFile file;
  file.OpenBuffer(std::string(bytes), TextFile::Decoding::Cp1252, name);
  return DecodeSourceLines(file, name, maxBytes);
}

InternetSources ReadInternetSources(const std::string& path, uint64_t maxBytes) {
  TextFile file;
  // A missing path, anything other than an ordinary file, or a failed open gives default sources
  // without reading anything.
  if (!FileExists(path) || !paths::IsOrdinaryFile(paths::ResolvePath(path)) || !OpenForRead(file, path)) return {};
  return DecodeSourceLines(file, path, maxBytes);
}

std::array<std::string, kPrefPageCount> PreferencePageTexts() {
  // The last two pages get an empty caption while their map link global is empty.
  return {"Proxy naam",
          "Web update",
          "SRTM",
          "Stoffering",
          "OpenStreetMap",
          "NationalMap",
          "Toporama",
          gMapLink2.empty() ? std::string() : std::string("Virtual Earth"),
          gMapLink4.empty() ? std::string() : std::string("Google Map")};
}

namespace {

// The globals of the source pages 2..8, in page order.
struct SourceGlobals {
  int16_t* mode;
  std::string* folder;
  const char* modeKey;
  const char* folderKey;
};
// Index 0 is SRTM and index 1 is land cover. ApplyInternetPreferences relies on this order when it
// saves those two apart from the map-tile pages 2 and up.
std::array<SourceGlobals, kPrefSourceCount> Sources() {
  return {{{&gSrtmInternet, &gSrtmLocalPath, "SRTMinternet", "SRTMlocalPath"},
           {&gLcvInternet, &gLcvLocalPath, "LCVinternet", "LCVlocalPath"},
           {&gOpenStreetMapSave, &gOpenStreetMapPath, "OpenStreetMapSave", "OpenStreetMapPath"},
           {&gNationalMapSave, &gNationalMapPath, "NationalMapSave", "NationalMapPath"},
           {&gToporamaSave, &gToporamaPath, "ToporamaSave", "ToporamaPath"},
           {&gVirtualEarthSave, &gVirtualEarthPath, "VirtualEarthSave", "VirtualEarthPath"},
           {&gGoogleMapSave, &gGoogleMapPath, "GoogleMapSave", "GoogleMapPath"}}};
}

}  // namespace

InternetPreferences InternetPreferencesFromGlobals() {
  InternetPreferences p;
  p.useProxy = !gProxyName.empty();
  // Split at the first ':'. Example: "host:8080" gives host "host" and port "8080". A name with no
  // ':' leaves both fields empty while useProxy is still true.
  const size_t colon = gProxyName.find(':');
  if (colon != std::string::npos) {
    p.proxyHost = gProxyName.substr(0, colon);
    p.proxyPort = gProxyName.substr(colon + 1);
  }
  p.passiveFtp = (gProxyFlag & kProxyPassiveFtp) != 0;
  p.directFtp = (gProxyFlag & kProxyDirectFtp) != 0;
  p.userAgent = gUserAgent;
  p.site1 = gWwwSite1;
  p.site2 = gWwwSite2;
  p.checkAtStart = gWwwStart;
  const auto globals = Sources();
  for (int i = 0; i < kPrefSourceCount; ++i) p.sources[i] = {*globals[i].mode, *globals[i].folder};
  p.srtmLocation = gSrtmInternetPath;
  p.lcvLocation = gLcvInternetPath;
  return p;
}

// Returns mirrors.size(), one past the last index, when no mirror has that location.
int MirrorIndexFor(const std::vector<Mirror>& mirrors, const std::string& location) {
  for (size_t i = 0; i < mirrors.size(); ++i)
    if (mirrors[i].location == location) return static_cast<int>(i);
  return static_cast<int>(mirrors.size());
}

ProxyChoice ChooseProxy(const InternetPreferences& p) {
  ProxyChoice c;
  const std::string host = str::Trim(p.proxyHost);
  const std::string port = str::Trim(p.proxyPort);
  // Without a host there is no proxy to go through.
  if (!p.useProxy || host.empty()) return c;
  // A host without a port is refused with a message rather than stored.
  if (port.empty()) {
    c.error = Translate("Geef ook de poort van de proxy");
    return c;
  }
  c.name = host + ":" + port;
  return c;
}

PreferencesSaved ApplyInternetPreferences(const InternetPreferences& p) {
  PreferencesSaved out;
  const ProxyChoice proxy = ChooseProxy(p);
  // On a proxy error nothing changes, because the check runs before any global is written.
  if (!proxy.error.empty()) {
    out.error = proxy.error;
    return out;
  }
  // applied stays true even if saving fails below, because the globals already hold the new
  // values.
  out.applied = true;
  gProxyName = proxy.name;
  // An empty box is stored empty; the connection keeps a user agent, as
  // after start-up.
  const std::string userAgent = str::Trim(p.userAgent);
  gUserAgent = userAgent.empty() ? std::string(kDefaultUserAgent) : userAgent;
  int16_t flag = gProxyFlag;
  // Only the two FTP bits follow the preferences; every other bit of gProxyFlag is kept.
  flag = static_cast<int16_t>(p.passiveFtp ? flag | kProxyPassiveFtp : flag & ~kProxyPassiveFtp);
  flag = static_cast<int16_t>(p.directFtp ? flag | kProxyDirectFtp : flag & ~kProxyDirectFtp);
  gProxyFlag = flag;
  const auto globals = Sources();
  for (int i = 0; i < kPrefSourceCount; ++i) {
    *globals[i].mode = p.sources[i].mode;
    *globals[i].folder = p.sources[i].folder;
  }
  gSrtmInternetPath = p.srtmLocation;
  gLcvInternetPath = p.lcvLocation;
  gWwwSite1 = p.site1;
  gWwwSite2 = p.site2;
  gWwwStart = p.checkAtStart;

  Saver s;
  // The map-tile sources first, then SRTM and land cover with their
  // download locations.
  for (int i = 2; i < kPrefSourceCount; ++i) {
    s.Text(globals[i].folderKey, *globals[i].folder);
    s.Str(globals[i].modeKey, *globals[i].mode);
  }
  s.Text("SRTMinternetPath", gSrtmInternetPath);
  s.Text(globals[0].folderKey, *globals[0].folder);
  s.Str(globals[0].modeKey, *globals[0].mode);
  s.Text("LCVinternetPath", gLcvInternetPath);
  s.Text(globals[1].folderKey, *globals[1].folder);
  s.Str(globals[1].modeKey, *globals[1].mode);
  s.Bool("WWWsite1", gWwwSite1);
  s.Bool("WWWsite2", gWwwSite2);
  s.Bool("WWWstart", gWwwStart);
  s.Text("Proxyname", gProxyName);
  s.Text("UserAgent", userAgent);
  s.Str("ProxyFlag", gProxyFlag);
  // Only the first failure the saver met is reported.
  out.error = s.FirstFailure();
  return out;
}

}  // namespace mainwin
