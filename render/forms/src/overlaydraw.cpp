/*
 * Gathers range-ring and grid inputs from globals and settings and draws them on gPic; when gPic
 * is null, neither is drawn.
 */
#include "render/forms/overlaydraw.h"

#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "render/griddialog.h"
#include "render/latlongrid.h"
#include "render/rangerings.h"
#include "render/utmgrid.h"

int32_t OverlayColourSetting() {
  int32_t colour = kOverlayDefaultColour;
  // Reads the "ContourCol" setting, falling back to the default colour.
  ReadSettingNumber("ContourCol", std::to_string(kOverlayDefaultColour), colour);
  return colour;
}

void DrawRangeRings(int16_t unitCode, float step, int16_t options, int32_t colour, float maximum) {
  frmPic* pic = gPic;
  if (!pic) return;
  render::RangeRingInputs in;
  in.unitCode = unitCode;
  in.step = step;
  in.options = options;
  in.maximum = maximum;
  // Ring centres come from the current unit and the cursor position, with the given colour and
  // options.
  in.centres = render::RangeRingCentres(gCurUnit, gCursorLon, gCursorLat, colour, options);
  in.fontName = gUiFontName;
  in.fontSize = gUiFontSize;
  in.charset = gCharset;
  const render::RangeRingOutcome out = render::DrawRangeRings(in, *pic);
  if (!out.failure.empty()) MsgBoxU(out.failure, vbExclamation);
}

void DrawGridOnPicture(int16_t choice, int32_t colour, int16_t flags, float other) {
  frmPic* pic = gPic;
  if (!pic) return;
  // Choices from kGridChoiceUtmFirst upward are UTM grids indexed from 0, so kGridChoiceUtmFirst+2
  // gives index 2; lower choices are latitude/longitude codes.
  if (choice >= render::kGridChoiceUtmFirst) {
    render::UtmGridInputs in;
    in.index = static_cast<int16_t>(choice - render::kGridChoiceUtmFirst);
    in.colour = colour;
    in.other = other;
    render::DrawUtmGrid(in, *pic);  // says its own messages
    return;
  }
  render::LatLonGridInputs in;
  in.code = choice;
  in.colour = colour;
  in.flags = flags;
  in.fontName = gUiFontName;
  in.fontSize = gUiFontSize;
  in.charset = gCharset;
  render::DrawLatLonGrid(in, *pic);
}
