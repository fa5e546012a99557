// A label file drawn on the map (render::DrawLabelFile) from a file of
// arbitrary bytes, as a label file and as the program's own cities list.
// The input's first two bytes choose the line cap and the longest line (0:
// the program's), so that short inputs cross both. The drawing asks for the
// places of the records the file's bytes decode to under the same bounds
// (render::DecodeLabelFile, which fuzz_labelfile holds to a read without
// bounds), in their order, and names the same passed-over line, line too
// long or cut.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_gui.h"
#include "fuzz_support.h"
#include "picture/target.h"
#include "render/objects.h"

namespace {

// A picture that notes every place asked for and draws nothing there (every
// record lies outside it), so only the reading is exercised.
class PlacesPicture : public picture::MemoryPicture {
 public:
  PlacesPicture() : picture::MemoryPicture(32, 32, {}, "fuzz") {}
  bool LonLatToXY(float lon, float lat, float&, float&) const override {
    places.emplace_back(lon, lat);
    return false;
  }
  mutable std::vector<std::pair<float, float>> places;
};

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    fuzz::PrivateStores();
    fuzz::SilenceMessageBoxes();
    // The canvas takes a font.
    fuzz::OffscreenGuiApplication();
    return fuzz::ScratchDir();
  }();
  static PlacesPicture pic;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto maxLines = static_cast<int32_t>(fuzz::TakeBound(bytes, render::kObjectFileMaxLines, 1, 32));
  const size_t maxLineBytes = fuzz::TakeBound(bytes, kMaxTextLineBytes, 1, 96);
  const std::string path = dir + "labels.dat";
  fuzz::WriteFile(path, bytes);
  for (bool ownList : {false, true}) {
    pic.places.clear();
    const std::optional<render::SkippedRecord> skipped =
        render::DrawLabelFile(pic, path, ownList, render::LabelStyle{}, maxLines, maxLineBytes);
    const render::LabelFileContent want = render::DecodeLabelFile(bytes, ownList, maxLines, maxLineBytes);
    if (pic.places.size() != want.records.size()) std::abort();
    for (size_t i = 0; i < want.records.size(); ++i)
      if (!SameFloat(pic.places[i].first, want.records[i].lon) || !SameFloat(pic.places[i].second, want.records[i].lat))
        std::abort();
    std::optional<render::SkippedRecord> said;
    if (want.tooLongLine > 0)
      said = render::SkippedRecord{path, want.tooLongLine, true};
    else if (want.cutAfter > 0)
      said = render::SkippedRecord{path, want.cutAfter, false, true};
    else if (want.badLine > 0)
      said = render::SkippedRecord{path, want.badLine};
    if (skipped != said) std::abort();
    // The message of the status line names the file.
    if (skipped && render::SkippedRecordText(*skipped).find(path) == std::string::npos) std::abort();
  }
  return 0;
}
