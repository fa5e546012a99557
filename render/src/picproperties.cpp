/*
 * Prepares and applies a picture's properties. Inputs are snapshotted from the globals.
 * OpenPicProperties turns them into an editable copy of the map record, a caption, a summary text
 * and a verdict on whether the elevation grid in memory matches the picture. Single numeric fields
 * go into an edit record through StorePicPropertiesField. ApplyPicProperties folds the final
 * choice into gMapEdit, saves the contour step, and commits gMapEdit and gMapEditCorners to gMap
 * and gMapCorners as its last step.
 */
#include "render/picproperties.h"

#include <cmath>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/pixels.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/palette.h"

namespace render {

namespace {

// Corners closer than this (degrees) are the same corner.
constexpr float kCornerTolerance__deg = 0.0001f;
// A picture within this many pixels of the grid's upper bounds shows the grid.
constexpr int32_t kGridSizeTolerance__px = 2;

// Only the first six characters are lowered, so a source beginning with that word in any case
// matches.
std::string FirstSixLower(const std::string& s) { return cp::Lower(s.substr(0, 6)); }

}  // namespace

PicPropertiesInputs PicPropertiesInputsFromGlobals(std::optional<PicPropertiesWindow> window) {
  PicPropertiesInputs in;
  in.building = false;
  in.mapFile = gMapFile;
  in.map = gMap;
  in.corners = gMapCorners;
  // These are upper bounds (count minus one), compared later against the picture's pixel size.
  in.gridUpperX = gElevGrid.nx() - 1;
  in.gridUpperY = gElevGrid.ny() - 1;
  in.worldMapTitle = gWorldMapTitle;
  in.window = std::move(window);
  return in;
}

// The grid matches only a type-1 picture whose four corner values agree within the tolerance and
// whose size is within two pixels of the grid's. Stereo sources and the world map title are
// excluded.
bool GridMatchesWindow(const PicPropertiesInputs& in) {
  if (!in.window) return false;
  const PicPropertiesWindow& w = *in.window;
  if (w.pictype != 1) return false;
  // Because the tests are written as negated "<", a NaN corner fails them and rejects the match.
  if (!(std::fabs(w.lon1 - in.corners.lon1) < kCornerTolerance__deg)) return false;
  if (!(std::fabs(w.lon3 - in.corners.lon3) < kCornerTolerance__deg)) return false;
  if (!(std::fabs(w.lat1 - in.corners.lat1) < kCornerTolerance__deg)) return false;
  if (!(std::fabs(w.lat3 - in.corners.lat3) < kCornerTolerance__deg)) return false;
  if (FirstSixLower(w.source) == "stereo") return false;
  if (w.source == in.worldMapTitle) return false;
  // Example: a grid 1001 cells wide has upper bound 1000; a picture 999 px wide differs by 1 and
  // matches, while 998 px differs by 2 and does not.
  if (std::abs(in.gridUpperX - w.width__px) >= kGridSizeTolerance__px) return false;
  if (std::abs(in.gridUpperY - w.height__px) >= kGridSizeTolerance__px) return false;
  return true;
}

PicPropertiesOpening OpenPicProperties(const PicPropertiesInputs& in) {
  PicPropertiesOpening out;
  out.edit = in.map;
  out.editCorners = in.corners;
  std::string name;
  std::string source;
  bool ownStatistics = false;  // the picture carries the statistics it was drawn with
  if (in.building) {
    name = Translate("Nieuwe afbeelding");
    // A new picture is drawn from the map in memory: with none held, the
    // name of a map not found is no source of it.
    if (CornersSpanArea(in.corners)) source = in.mapFile;
  } else if (in.window) {
    const PicPropertiesWindow& w = *in.window;
    name = w.filename;
    source = w.source;
    // A picture that carries its statistics was drawn with its own values.
    ownStatistics = w.drawn.hmin != w.drawn.hmax;
    // The drawn values replace the held map's, so the edit shows what this picture was drawn with
    // rather than what memory holds.
    if (ownStatistics) {
      out.edit.Mapmode = w.drawn.Mapmode;
      out.edit.minx = w.drawn.minx;
      out.edit.maxx = w.drawn.maxx;
      out.edit.light = w.drawn.light;
      out.edit.con = w.drawn.con;
      out.edit.bri = w.drawn.bri;
      out.edit.c1 = w.drawn.c1;
      out.edit.adjust = w.drawn.adjust;
      out.edit.hmin = w.drawn.hmin;
      out.edit.hmax = w.drawn.hmax;
      out.edit.hmoy = w.drawn.hmoy;
      // The window's city setting becomes the -1/0 flag used by the corners record.
      out.editCorners.city = w.city != 0 ? -1 : 0;
    }
  }
  out.caption = "..\\" + FileNameOf(name) + Translate(" eigenschappen");
  out.gridMatches = GridMatchesWindow(in);
  // Without a window there is no summary, and gridMatches is already false.
  if (!in.window) return out;
  const PicPropertiesWindow& w = *in.window;
  const std::string verdict = Translate(out.gridMatches ? "Past" : "Past niet");
  // The statistics are the picture's own, else the held map's: with neither
  // (no map held, the blank grid's zeros) they are left empty.
  const bool known = ownStatistics || CornersSpanArea(in.corners);
  // Each statistic is formatted with the "0.0 m" pattern, or left blank when neither source is
  // known.
  const auto value = [known](float v) { return known ? FormatSigned(v, "0.0 m") : std::string(); };
  out.summary = Translate("Hoogte gegevensbron: ") + source + "\r\n" + Translate("Gegevens van de kaart: ") +
                "Minimum " + value(out.edit.hmin) + " - Maximum " + value(out.edit.hmax) +
                Translate(" - Gemiddeld ") + value(out.edit.hmoy) + "\r\n" + verdict +
                Translate(" hoogtegegevens in geheugen") + "\r\n" + Translate("Breedte=") +
                std::to_string(w.width__px) + " Pixels" + Translate("  Hoogte=") + std::to_string(w.height__px) +
                " Pixels" + "\r\n" + Translate("Pad: ") + PathOf(name);
  return out;
}

// Field indexes 0 to 4 select which value is set; any other index is ignored. The value is
// narrowed to float.
void StorePicPropertiesField(MapRecord& edit, int field, double value) {
  const float v = static_cast<float>(value);
  switch (field) {
    case 0: edit.minx = v; break;
    case 1: edit.maxx = v; break;
    case 2: edit.con = v; break;
    case 3: edit.bri = v; break;
    case 4: edit.light = v; break;
    default: break;
  }
}

// Modes 3 and 4 turn shading off, colour choices are offered only for the rainbow mode, and the
// heights frame for every mode but white.
PicModeEnabling PicPropertiesModeEnabling(int16_t mode) {
  PicModeEnabling e;
  e.shading = mode != 3 && mode != 4;
  e.colours = mode == kPicModeRainbow;
  e.heightsFrame = mode != kPicModeWhite;
  return e;
}

PicPropertiesApplied ApplyPicProperties(const PicPropertiesChoice& choice, bool draw) {
  PicPropertiesApplied out;
  uint8_t c1 = 0;
  for (int i = 0; i < 4; ++i)
    if (choice.contours[i]) c1 = static_cast<uint8_t>(c1 | (1 << i));
  gMapEdit.c1 = c1;
  // Steps are respread from the edited range only when a draw follows, and only for absolute
  // rainbow colours.
  if (draw && gElevColorRelative == 0 && gMapEdit.Mapmode == kPicModeRainbow)
    SpreadElevationSteps(gMapEdit.minx, gMapEdit.maxx);
  // Text that does not parse, or does not fit a float, keeps the previous gContourStep, and that
  // previous value is what gets saved.
  if (const auto step = vb::ParseLocaleNumber(str::Trim(choice.contourText)))
    if (const auto s = vb::ToSingle(*step)) gContourStep = *s;
  out.error = SaveSettingValue("Contour", vb::CStrSingle(gContourStep));
  gMapEditCorners.city = choice.cities ? -1 : 0;
  gDrawObject = choice.objects;
  gObjectDrive = str::Trim(choice.objectDrive);  // as spelled: case tells folders apart
  out.objectDrive = gObjectDrive;
  // gBusy is set to 1 for a pending draw; the stop tests read 0 as stopped.
  if (draw) gBusy = 1;
  // The commit comes last, so gMap receives the contour, city, object and step changes made above.
  gMap = gMapEdit;
  gMapCorners = gMapEditCorners;
  return out;
}

}  // namespace render
