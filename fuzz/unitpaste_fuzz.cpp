// The unit paste (a position pasted into the station editor: the program's
// own TAB text, a comma text or a KML placemark) on arbitrary text, applied
// to a unit over a small map. Only a text with a position is applied; the
// elevation the unit gets is one the editor could store (-999..9999) unless
// a named placemark keeps the elevation found on the map.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "network/clipboard.h"
#include "network/model.h"
#include "terrain_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::PrivateStores(), fuzz::SilenceMessageBoxes(), InitNetwork(1, 2, 1), true);
  (void)ready;
  FuzzedDataProvider in(data, size);
  fuzz::SetMapNear(in, 52.0, 5.0);
  const std::string text(reinterpret_cast<const char*>(data), size);

  const UnitPaste p = ParseUnitPaste(text);
  if (p.count < 0 || (p.form == PasteForm::None && (p.count != 0 || !text.empty()))) std::abort();
  if (p.form != PasteForm::Placemark && !p.name.empty()) std::abort();

  gCurUnit = 1;
  gUnits(1) = UnitRecord{};
  const bool applied = ApplyUnitPaste(p);
  if (applied != (p.count > 0)) std::abort();
  const float e = gUnits(1).elev;
  if (applied && p.name.empty() && !(e >= -999 && e <= 9999)) std::abort();
  return 0;
}
