// The offer to redraw the picture in grey before a coverage is drawn on it.
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "coverage/engines.h"
#include "platform/vbnum.h"

namespace {

// Asks; on Yes redraw() runs. mode is the picture's drawing mode.
template <class Redraw>
void Offer(int16_t mode, Redraw&& redraw) {
  if (vb::Val(GetSettingValue("NotAskGray", "0")) != 0) return;
  if (mode == 6 || mode == 0) return;
  const std::string question = Translate("Teken de afbeelding opnieuw in grijswaarden");
  if (MsgBoxU(question, vbYesNo | vbQuestion) == vbYes) {
    redraw();
    return;
  }
  if (MsgBoxU(question + "..." + "\r\n" + Translate("Nooit meer vragen?"), vbYesNo | vbQuestion) == vbYes)
    SaveSettingValue("NotAskGray", "1");
}

}  // namespace

void OfferGreyMap(picture::PictureTarget& target) {
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  Offer(target.MapMode(), [&] {
    if (sm.redrawGreyMap) sm.redrawGreyMap(target);
  });
}
