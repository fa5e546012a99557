// The picture operations on picture windows.
#include "render/forms/pictureops.h"

#include "core/globals.h"
#include "core/ui.h"
#include "core/optionbits.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "render/forms/mapdraw.h"
#include "terrain/grid.h"

render::PixelOpOutcome DrawContours(float interval, int32_t colour, int16_t mode, int16_t thick) {
  // With no gPic, a default outcome is returned.
  if (!gPic) return {};
  render::ContourInputs in;
  in.grid = &gElevGrid;
  in.interval__m = interval;
  in.rgb = colour;
  // Any nonzero mode blends, and any nonzero thick draws thick lines.
  in.blend = mode != 0;
  in.thick = thick != 0;
  return render::DrawContours(in, *gPic);
}

render::PixelOpOutcome DrawFlood(int32_t colour, float height, int16_t action) {
  // Flood and shadow need a window showing the current map; EnsureMapPicture may ask the user,
  // then draw one and set gPic.
  if (!EnsureMapPicture() || !gPic) return {};
  render::FloodInputs in;
  in.grid = &gElevGrid;
  in.rgb = colour;
  in.height__m = height;
  in.action = action;
  // The flood is seeded at the cursor's grid column and row.
  in.seedCol = gCursorX;
  in.seedRow = gCursorY;
  return render::DrawFlood(in, *gPic);
}

render::PixelOpOutcome DrawShadowRelief(double elevation, double reduction) {
  if (!EnsureMapPicture() || !gPic) return {};
  render::ShadowInputs in;
  in.grid = &gElevGrid;
  in.mapSize__km = gMap.sizeKm;
  // The light azimuth comes from the window's light value, which map drawing copies from gMap.
  in.lightAzimuth__deg = gPic->light;
  in.elevation__deg = elevation;
  in.reduction__pct = reduction;
  return render::DrawShadowRelief(in, *gPic);
}

void GreyScalePicture() {
  frmPic* w = gPic;
  if (!w) return;
  const render::PixelOpOutcome o = render::GreyScalePicture(*w);
  // Mapmode becomes 0 only when the picture was drawn, the output stays, and gPic is still the
  // same window.
  if (o.status == render::PixelOpStatus::Drawn && o.output.stays && gPic == w) w->Mapmode = 0;
}

render::PixelOpOutcome DrawStrata(float minimum, float maximum, int32_t colour) {
  if (!gPic) return {};
  render::StrataInputs in;
  in.grid = &gElevGrid;
  in.min__m = minimum;
  in.max__m = maximum;
  in.rgb = colour;
  // Strata are solid when the solid area-style bit is set.
  in.solid = (gStyle.area & kStyleAreaSolid) != 0;
  return render::DrawStrata(in, *gPic);
}

render::PixelOpOutcome MergePictures(frmPic& target, int16_t mode) {
  render::MergeFolderInputs in;
  in.folder = gMergePath;
  in.filter = gMergeFilter;
  in.mode = mode;
  in.factor1 = gMergeFactor1;
  in.factor2 = gMergeFactor2;
  in.whiteTransparent = gPngWhiteTrans;
  return render::MergePictures(in, target);
}

render::PixelOpOutcome MergeIntoPicture(frmPic& source, frmPic& target, int16_t mode, bool useFactors,
                                        bool nearestAndWhite) {
  // A target without a dib gets one from PicSet before merging.
  if (!target.dib) target.PicSet();
  render::MergeIntoInputs in;
  in.mode = mode;
  // Without factors, both are 1.
  in.factor1 = useFactors ? gMergeFactor1 : 1.0f;
  in.factor2 = useFactors ? gMergeFactor2 : 1.0f;
  in.nearestAndWhite = nearestAndWhite;
  return render::MergeIntoPicture(source, target, in);
}

void ShowPixelOpMessage(const render::PixelOpOutcome& outcome) {
  // Only a refused outcome that carries text is shown.
  if (outcome.status == render::PixelOpStatus::Refused && !outcome.message.empty())
    MsgBoxU(outcome.message, vbExclamation);
}
