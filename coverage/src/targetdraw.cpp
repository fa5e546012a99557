#include "coverage/targetdraw.h"

#include "linkdraw/antennaoutline.h"
#include "platform/passover.h"
#include "render/legend.h"

namespace coverage {

void DrawLegend(picture::PictureTarget& target) {
  ksv::PassOver("legend", [&] {
    const render::LegendBox box =
        render::DrawLegendOn(target.DrawingCanvas(), target.LegendBrightness(), target.LegendAreas());
    target.AddLegendArea(box.Area());
  });
}

void DrawAntennaPattern(picture::PictureTarget& target, int16_t unit, const std::string& file,
                        float azimuth, bool shade, bool large) {
  const PicturePlacer place = [&target](float lon, float lat, float& x, float& y) {
    return target.LonLatToXY(lon, lat, x, y);
  };
  ::DrawAntennaPattern(target.DrawingCanvas(), place, unit, file, azimuth, shade ? -1 : 0, large ? -1 : 0);
}

}  // namespace coverage
