// The offer to redraw the picture in grey before a coverage is drawn on it.
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "coverage/engines.h"
#include "platform/vbnum.h"

void OfferGreyMap() {
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  if (vb::Val(GetSettingValue("NotAskGray", "0")) != 0) return;
  const int16_t mode = sm.pictureMapMode ? sm.pictureMapMode() : 0;
  if (mode == 6 || mode == 0) return;
  const std::string question = Translate("Teken de afbeelding opnieuw in grijswaarden");
  if (MsgBoxU(question, vbYesNo | vbQuestion) == vbYes) {
    if (sm.redrawGrey) sm.redrawGrey();
    return;
  }
  if (MsgBoxU(question + "..." + "\r\n" + Translate("Nooit meer vragen?"), vbYesNo | vbQuestion) == vbYes)
    SaveSettingValue("NotAskGray", "1");
}
