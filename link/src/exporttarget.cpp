/*
 * Helpers around an export file: parsing the profile point limit, offering a free file name,
 * picking the file type for a destination, swapping the extension, and opening the written file.
 */
#include "link/exporttarget.h"

#include <algorithm>
#include <vector>

#include "core/helpers.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/vbnum.h"

namespace {

constexpr double kFewestProfilePoints = 3;
constexpr double kMostProfilePoints = 2000;
constexpr const char* kPathViewer = "kspathned";

}  // namespace

int16_t ProfileLimitFromText(std::string_view text) {
  // Clamps the parsed value to 3..2000 before rounding half to even: "10.5" gives 10 and "5000"
  // gives 2000.
  const double v = std::max(kFewestProfilePoints, std::min(kMostProfilePoints, vb::Val(text)));
  return static_cast<int16_t>(vb::RoundHalfEven(v));
}

// The folder is joined to the stem with no separator, so it must already end in one. Any extension
// takes a number: with profile0.txt and profile1.dat present the result is profile2.txt, and
// "profile1.*" does not match profile10.txt.
std::string NextFreeProfileName(const std::string& folder) {
  // One look at the folder; then the first number no file name takes.
  const std::vector<std::string> taken = paths::MatchFiles(folder, "profile*.*");
  for (long k = 0;; ++k) {
    const std::string stem = "profile" + std::to_string(k);
    const std::string pattern = stem + ".*";
    const bool used = std::any_of(taken.begin(), taken.end(),
                                  [&](const std::string& name) { return paths::WildcardMatch(pattern, name); });
    if (!used) return folder + stem + ".txt";
  }
}

std::string OfferedProfileName() {
  // Offers a free name beside the loaded coverage file when there is one, else the stored
  // "profile" setting.
  if (!gCovFile.empty()) {
    const std::string folder = PathOf(gCovFile);
    if (!folder.empty()) return NextFreeProfileName(folder);
  }
  return GetSettingValue("profile", JoinPath(appdirs::ProgramFolder(), "profile.txt"));
}

ExportFileType ExportFileTypeFor(int16_t destination) {
  if (destination == kExportGlobe) return {Translate("Kml bestand (KML)"), "kml"};
  return {Translate("Tekstbestand (TXT)"), "txt"};
}

std::optional<std::string> WithExportExtension(const std::string& name, const std::string& extension) {
  // Drops the last three characters whatever they are, so "link.txt" with "kml" gives "link.kml";
  // names shorter than 3 give nothing.
  if (name.size() < 3) return std::nullopt;
  return name.substr(0, name.size() - 3) + extension;
}

bool OpenExportedFile(int16_t destination, const std::string& path) {
  // The path viewer is started from the executable folder with the path as its only argument;
  // unknown destinations give false.
  switch (destination) {
    case kExportPathViewer:
      return proc::Start(JoinPath(appdirs::ExeFolder(), kPathViewer), {path});
    case kExportTextEditor:
    case kExportGlobe:
      return StartOpening(path);
    default:
      return false;
  }
}
