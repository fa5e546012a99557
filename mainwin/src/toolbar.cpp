/*
 * Describes the toolbar's buttons, reads and writes which ones are shown as a string of digits,
 * and lays them out in wrapping pixel rows measured against a width in twips. LayoutToolbar fills
 * the button positions that ToolbarHitTest later searches. ComputeHoverFrame gives the outline
 * around a hovered button, and ChooserLayout places the cells of the button chooser whose colour
 * groups ChooserGroupColor supplies.
 */
#include "mainwin/toolbar.h"

std::array<bool, 65> gToolbarShown = [] {
  std::array<bool, 65> a;
  a.fill(true);
  return a;
}();

namespace mainwin {

namespace {
constexpr uint32_t Rgb(int r, int g, int b) {
  // Packs red into the low byte, green into the next byte and blue into the third.
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

const std::array<ButtonDef, kButtonCount> kButtons = {{
    {"Nieuwe netwerken", "mnuFileNewNet", -1, false},
    {"Open netwerken", "mnuFileOpenNet", -1, false},
    {"Bewaar netwerken", "mnuFileSaveAll", -1, false},
    {"Netwerken opslaan als...", "mnuFileSaveNet", -1, false},
    {"Netwerk eigenschappen", "mnuFileNet", -1, false},
    {"Eigenschappen stations", "mnuFileUnit", -1, false},
    {"Open kaart", "mnuFileOpenMap", -1, true},
    {"Kaart opslaan als...", "mnuFileSaveMap", -1, false},
    {"Eigenschappen kaart", "mnuFileMap", -1, false},
    {"Vorige kaart", "mnuFileMapPrev", -1, false},
    {"Volgende kaart", "mnuFileMapNext", -1, false},
    {"Nieuwe afbeelding", "mnuFileNewPic", -1, true},
    {"Open afbeelding", "mnuFileOpenPic", -1, false},
    {"Afbeelding opslaan als...", "mnuFileSavePic", -1, false},
    {"Eigenschappen afbeelding", "mnuFilePic", -1, false},
    {"Afdrukken", "mnuFilePrint", -1, true},
    {"Kopiëren", "mnuEditCopy", -1, true},
    {"Plakken", "mnuEditPaste", -1, false},
    {"Plakken als nieuwe afbeelding", "mnuEditPasteNew", -1, false},
    {"Voeg afbeeldingen samen...", "mnuEditMerge", -1, false},
    {"Raster tekenen", "mnuGRll", -1, false},
    {"Ringen tekenen", "mnuCircle", -1, false},
    {"Objecten tekenen", "mnuObjects", 5, false},
    {"Draaien/Uitrekken", "mnuRot", -1, false},
    {"Overstroming", "mnuFlood", -1, false},
    {"Gelaagdheid (Stratificatie)", "mnuStrat", -1, false},
    {"Hoogtelijnen", "mnuContour", -1, false},
    {"Forceer grijswaarden", "mnuGrey", -1, false},
    {"Schaduw", "mnuShadow", -1, false},
    {"Afstandenschaal", "mnuPicScale", -1, false},
    {"Hoekcoördinaten", "mnuCorners", -1, false},
    {"Pas kaart aan afbeelding/selektie aan", "mnuFixmap", -1, false},
    {"Kaart aanpassen aan stations", "mnuFitMapUnits", -1, false},
    {"Hoogteraster", "mnuViewGrid", -1, true},
    {"Wereldkaart", "mnuViewWorld", -1, false},
    {"Vind hoogste grondhoogte", "mnuPeak", -1, false},
    {"Vind laagste grondhoogte", "mnuLow", -1, false},
    {"Toon netwerken", "mnuShowNet", 0, false},
    {"Toon stations", "mnuShowNet", 1, false},
    {"Netwerken verbergen", "mnuViewHideNet", -1, false},
    {"Vlucht bekijken", "mnuViewFlight", -1, false},
    {"Volledig scherm", "mnuViewFull", -1, false},
    {"Radiolink", "mnuRadioLink", -1, true},
    {"Polaire radiodekking", "mnuCov", 0, false},
    {"Cartesiaanse radiodekking", "mnuCov", 1, false},
    {"Interferentie radiodekking", "mnuCov", 2, false},
    {"Fresnel Radiodekking", "mnuCov", 3, false},
    {"Vind beste locatie", "mnuCov", 5, false},
    {"Radiodekking langs route", "mnuCov", 6, false},
    {"Visuele dekking", "mnuVisualCoverage", -1, false},
    {"Optische horizon", "mnuHorizon", -1, false},
    {"ARDF", "mnuFox", -1, false},
    {"HAAT", "mnuHaat", -1, false},
    {"Netwerk beheer", "mnuManager", -1, false},
    {"Object bewerken", "mnuObject", -1, false},
    {"Antennediagram", "mnuAntenna", -1, false},
    {"Netwerk rapport", "mnuReport", -1, false},
    {"Multicast monitor", "mnuMonitor", -1, false},
    {"Metrische conversie", "mnuMetric", -1, false},
    {"GPS opties", "mnuGPS", -1, true},
    {"APRS opties", "mnuAPRS", -1, false},
    {"Internetopties", "mnuPreferences", -1, false},
    {"Gegevensopties", "mnuData", -1, false},
    {"Stop", "mnuStop", -1, true},
}};
}  // namespace

const char* const kDefaultActBut =
    "1110110010011110101101000001010111110101001100000000010100000111";

const std::array<ButtonDef, kButtonCount>& ToolbarButtons() { return kButtons; }

ToolbarChoice ParseActBut(std::string_view stored) {
  ToolbarChoice shown;
  shown.fill(true);
  std::string_view text = stored;
  // A stored string of the wrong length is replaced as a whole by the default, not merged with it.
  if (text.size() != static_cast<size_t>(kButtonCount)) text = kDefaultActBut;
  auto apply = [&](char c, int slot) {
    // Only a digit changes a slot, and any digit other than '1' hides it; other characters leave
    // the slot shown.
    if (c >= '0' && c <= '9') shown[slot] = (c == '1');
  };
  const int n = static_cast<int>(text.size());
  // Characters map to slots in order from 0, except the last one, which goes to the land-cover
  // slot; the Stop button ends up shown whatever the text says.
  for (int k = 1; k <= n - 1; ++k) apply(text[k - 1], k - 1);
  apply(text[n - 1], kLandCoverSlot);
  shown[kStopButton] = true;
  return shown;
}

std::string FormatActBut(const ToolbarChoice& shown) {
  std::string s;
  for (int k = 0; k <= kLandCoverSlot; ++k) {
    // Stop takes no character; ParseActBut forces it shown anyway.
    if (k == kStopButton) continue;
    s += shown[k] ? '1' : '0';
  }
  return s;
}

ToolbarLayoutOut LayoutToolbar(const ToolbarLayoutIn& in, std::array<int, kButtonCount>& buttonLeft,
                               std::array<int, kButtonCount>& buttonTop) {
  ToolbarLayoutOut out;
  // A non-positive pixel size falls back to kTwipsPerPixel so the width tests do not collapse to
  // zero.
  const int tpp = in.twipsPerPixel > 0 ? in.twipsPerPixel : kTwipsPerPixel;
  int x = 3, y = 4;
  for (int k = 0; k < kButtonCount; ++k) {
    // Separators and the wrap test apply even to hidden buttons, so a hidden button can still
    // start a new row; only shown buttons take 23 pixels.
    if (kButtons[k].separatorBefore) {
      x += 2;
      out.separators.push_back({x, y - 2, x, y + 18});
      x += 5;
    }
    // Wraps when a 14-pixel button would pass the inner width: at 15 twips per pixel and a width
    // of 3000, x 187 gives 201*15 = 3015 and moves to a new 21-pixel row.
    if ((x + 14) * tpp > in.innerWidthTw) {
      y += 21;
      x = 0;
    }
    if (in.shown[k]) {
      // Positions are stored one pixel inside the slot, and hidden buttons keep whatever positions
      // the arrays already held.
      buttonLeft[k] = x + 1;
      buttonTop[k] = y + 1;
      x += 23;
    }
    const bool last = (k == kStopButton);
    // The Stop button is visible only while busy, and every other shown button only while idle.
    out.visible[k] = in.shown[k] && ((!last && in.busy == 0) || (last && in.busy > 0));
  }
  out.labelBackColor = in.useLandCover ? Rgb(160, 255, 160) : Rgb(255, 160, 140);
  if (in.shown[kLandCoverSlot] && in.busy == 0) {
    out.labelLeft = x + 1;
    // Centres the label in the 21-pixel row: a height of 13 at y 4 gives a top of 7.
    out.labelTop = (21 - in.labelHeightPx) / 2 + y - 1;
    if ((out.labelLeft + in.labelWidthPx) * tpp > in.innerWidthTw) {
      out.labelTop += 21;
      out.labelLeft = 1;
      y += 21;
      x = 0;
    }
    out.labelVisible = true;
  }
  // One row (y 4) at 15 twips per pixel gives (4+22)*15 = 390 twips.
  out.stripHeightTw = (y + 22) * tpp;
  return out;
}

int ToolbarHitTest(int x, int y, const std::array<int, kButtonCount>& buttonLeft,
                   const std::array<int, kButtonCount>& buttonTop,
                   const std::array<bool, kButtonCount>* visible) {
  // Scans from the last button down, so a later button wins where boxes overlap; a left below 1
  // marks a button that was never placed.
  for (int k = kButtonCount - 1; k >= 0; --k) {
    const int l = buttonLeft[k], t = buttonTop[k];
    if (l < 1) continue;
    if (visible && !(*visible)[k]) continue;
    // The hit box is open, so a button at left 4 takes x from 1 to 23.
    if (l - 4 < x && x < l + 20 && t - 3 < y && y < t + 19) return k;
  }
  return -1;
}

bool PointerOnButton(int x, int y, int w, int h) {
  // Inclusive bounds give a margin of two pixels before the button and one after its size.
  return -2 <= x && x <= w + 1 && -2 <= y && y <= h + 1;
}

HoverFrame ComputeHoverFrame(int l, int t, int w, int h, bool pressed) {
  const StripLine left{l - 3, t - 3, l - 3, t + h + 3};
  const StripLine right{l + w + 3, t - 3, l + w + 3, t + h + 3};
  const StripLine top{l - 3, t - 3, l + w + 3, t - 3};
  const StripLine bottom{l - 3, t + h + 3, l + w + 3, t + h + 3};
  HoverFrame f;
  if (!pressed) {
    f.lines = {left, top, right, bottom};
    f.imageLeft = l;
    f.imageTop = t;
  } else {
    // When pressed, the same four lines come in the other order, and the image moves one pixel
    // right and down.
    f.lines = {right, bottom, left, top};
    f.imageLeft = l + 1;
    f.imageTop = t + 1;
  }
  return f;
}

uint32_t ChooserGroupColor(int i) {
  // Bands of button indices share a colour, and any index above 62 falls to the last colour.
  if (i <= 5) return Rgb(255, 220, 220);
  if (i <= 10) return Rgb(200, 255, 220);
  if (i <= 14) return Rgb(200, 200, 255);
  if (i == 15) return Rgb(200, 255, 255);
  if (i <= 32) return Rgb(255, 255, 200);
  if (i <= 41) return Rgb(200, 225, 255);
  if (i <= 58) return Rgb(255, 200, 200);
  if (i <= 62) return Rgb(200, 255, 255);
  return Rgb(200, 255, 200);  // the land-cover box
}

std::vector<ChooserCell> ChooserLayout(int innerHeightPx, int imageWidth, int checkWidth) {
  const int offset = imageWidth + 4;
  const int column = offset + checkWidth;
  int left = 2, top = 8;
  std::vector<ChooserCell> cells;
  for (int i = 0; i < kStopButton; ++i) {
    cells.push_back({left, top, left + offset});
    top += 20;
    // Starts a new column when another 20-pixel row would pass the inner height.
    if (top + 20 > innerHeightPx) {
      top = 8;
      left += column;
    }
  }
  // Adds one cell beyond the kStopButton entries, at the position the loop reached.
  cells.push_back({left, top, left + offset});
  return cells;
}

}  // namespace mainwin
