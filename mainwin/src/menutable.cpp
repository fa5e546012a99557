/*
 * Describes the main menu as one static table of rows, read in menu order: each top menu, then its
 * items, with submenu rows right after the item they belong to. Rows sharing a name but differing
 * in index form one control array. CommandKey turns a name and index into the text key of a row,
 * and FindMenu looks a row up by the same pair. OpensSubMenu uses the level of the following row
 * to tell whether a row opens a submenu.
 */
#include "mainwin/menutable.h"

namespace mainwin {

namespace {
// Short names for the levels keep each table row on one line.
constexpr MenuLevel T = MenuLevel::Top;
constexpr MenuLevel I = MenuLevel::Item;
constexpr MenuLevel S = MenuLevel::Sub;

// name, index, level, caption, shortcut, button, enabled, visible, checkable
#define ITEM(n, c, k, b) {n, -1, I, c, k, b, true, true, false}
// A separator is an item captioned "-" with no toolbar button. Rows built by ITEM and SEP carry
// index -1, start enabled and visible, and are not checkable.
#define SEP(n) {n, -1, I, "-", "", -1, true, true, false}

// The button column ties a row to a toolbar button number, -1 for none. mnuStop is a top-level row
// of its own with button 63 and starts disabled. mnuFileMRU 0, 1, 2 and 7 start hidden, as does
// mnuLang, while mnuFileMapPrev, mnuFileMapNext and mnuSwapWmap start disabled. Sub rows sit under
// their parent item: mnuObjects 1..5 under mnuObj, mnuShowNet 0..2 under mnuViewShowNet and mnuCov
// 0..6 under mnuRadioCoverage. mnuCov 4 is a separator at Sub level.
const std::vector<MenuDef> kTable = {
    {"menu", 1, T, "&Bestand", "", -1, true, true, false},
    ITEM("mnuFileNewNet", "&Nieuwe netwerken", "", 0),
    ITEM("mnuFileOpenNet", "&Open netwerken", "Ctrl+O", 1),
    ITEM("mnuFileSaveAll", "&Netwerken opslaan", "Ctrl+S", 2),
    ITEM("mnuFileSaveNet", "Netwerken opslaan als...", "", 3),
    ITEM("mnuFileNet", "&Eigenschappen netwerken", "Ctrl+N", 4),
    ITEM("mnuFileUnit", "&Eigenschappen stations", "Ctrl+U", 5),
    SEP("mnuFileBar1"),
    ITEM("mnuFileOpenMap", "Open kaart", "", 6),
    ITEM("mnuFileSaveMap", "Kaart opslaan als...", "", 7),
    ITEM("mnuFileMap", "Eigenschappen kaart", "F8", 8),
    {"mnuFileMapPrev", -1, I, "Vorige kaart", "", 9, false, true, false},
    {"mnuFileMapNext", -1, I, "Volgende kaart", "", 10, false, true, false},
    SEP("mnuFileBar2"),
    ITEM("mnuFileNewPic", "Nieuwe afbeelding", "", 11),
    ITEM("mnuFileOpenPic", "Open afbeelding", "", 12),
    ITEM("mnuFileSavePic", "Afbeelding opslaan als...", "", 13),
    ITEM("mnuFilePic", "Eigenschappen afbeelding", "Ctrl+I", 14),
    SEP("mnuFileBar3"),
    ITEM("mnuFilePrint", "&Afdrukken", "Ctrl+P", 15),
    SEP("mnuFileBar5"),
    {"mnuFileMRU", 0, I, "&1", "", -1, true, false, false},
    {"mnuFileMRU", 1, I, "&2", "", -1, true, false, false},
    {"mnuFileMRU", 2, I, "&3", "", -1, true, false, false},
    {"mnuFileMRU", 3, I, "&4", "", -1, true, true, false},
    {"mnuFileMRU", 4, I, "&5", "", -1, true, true, false},
    {"mnuFileMRU", 5, I, "&6", "", -1, true, true, false},
    {"mnuFileMRU", 6, I, "&7", "", -1, true, true, false},
    {"mnuFileMRU", 7, I, "&8", "", -1, true, false, false},
    SEP("mnuFileBar6"),
    ITEM("mnuFileExit", "&Exit", "", -1),

    {"menu", 2, T, "B&ewerken", "", -1, true, true, false},
    ITEM("mnuEditCopy", "&Kopiëren", "Ctrl+C", 16),
    ITEM("mnuEditPaste", "&plakken", "", 17),
    ITEM("mnuEditPasteNew", "Plakken als &Nieuwe afbeelding", "Ctrl+V", 18),
    SEP("mnuEditBar1"),
    ITEM("mnuEditMerge", "&Afbeeldingen samenvoegen...", "F7", 19),
    SEP("mnuEditBar3"),
    ITEM("mnuGRll", "Teken &raster...", "", 20),
    ITEM("mnuCircle", "Teken ringen...", "", 21),
    ITEM("mnuObj", "Teken &objecten", "", -1),
    {"mnuObjects", 1, S, "&Polygonen", "", -1, true, true, false},
    {"mnuObjects", 2, S, "&Lijnen", "", -1, true, true, false},
    {"mnuObjects", 3, S, "&Tekst Labels", "", -1, true, true, false},
    {"mnuObjects", 4, S, "&Stedenetiketten", "", -1, true, true, false},
    {"mnuObjects", 5, S, "&Alle", "", 22, true, true, false},
    SEP("mnuEditbar40"),
    ITEM("mnuImpTxt", "&Importeren uit tekstbestand", "", -1),
    SEP("mnuEditbar5"),
    ITEM("mnuFitpic", "Aanpassen aan een venster", "", -1),
    ITEM("mnuRot", "Draaien/Uitrekken", "", 23),
    ITEM("mnuFlood", "Overstroming", "", 24),
    ITEM("mnuStrat", "Gelaagdheid (Stratificatie)", "", 25),
    ITEM("mnuContour", "Hoogtelijn", "", 26),
    ITEM("mnuGrey", "Grijswaarden forceren", "", 27),
    ITEM("mnuShadow", "Schaduw", "", 28),
    SEP("mnuEditbar6"),
    ITEM("mnuLegend", "Legenda opnieuw tekenen", "", -1),
    ITEM("mnuPicScale", "Afstandenschaal", "", 29),
    ITEM("mnuCorners", "Hoekcoördinaten", "", 30),
    SEP("mnuEditbar7"),
    ITEM("mnuFixmap", "kaart aanpassen aan afbeelding/selektie", "F9", 31),
    ITEM("mnuFitMapUnits", "Kaart aanpassen aan stations", "", 32),
    ITEM("mnuOrtho", "Ortho aanpassing", "", -1),
    ITEM("mnuProject", "Projektie", "", -1),

    {"menu", 3, T, "&Zicht", "", -1, true, true, false},
    {"mnuViewGrid", -1, I, "Hoogte &raster", "", 33, true, true, true},
    ITEM("mnuViewWorld", "&Wereldkaart", "Ctrl+W", 34),
    {"mnuSwapWmap", -1, I, "Wissel wereldkaart", "", -1, false, true, false},
    SEP("mnuViewBar0"),
    ITEM("mnuPeak", "&Vind hoogste Hoogte", "Ctrl+F", 35),
    ITEM("mnuLow", "&Vind laagste Hoogte", "", 36),
    SEP("mnuViewBar1"),
    ITEM("mnuViewShowNet", "&Toon netwerken", "", -1),
    {"mnuShowNet", 0, S, "Alle", "", 37, true, true, false},
    {"mnuShowNet", 1, S, "Stations", "", 38, true, true, false},
    {"mnuShowNet", 2, S, "Lijnen", "", -1, true, true, false},
    ITEM("mnuViewHideNet", "&Verberg netwerken", "", 39),
    {"mnuViewAutoRedraw", -1, I, "&Netwerken autoHertekenen", "", -1, true, true, true},
    SEP("mnuViewBar2"),
    ITEM("mnuViewFlight", "Vlucht", "", 40),
    SEP("mnuViewBar3"),
    {"mnuViewToolbar", -1, I, "Toolbar", "", -1, true, true, true},
    {"mnuViewStatusBar", -1, I, "Status regel", "", -1, true, true, true},
    {"mnuMouseCoor", -1, I, "Muis coördinaten", "", -1, true, true, true},
    SEP("mnuViewBar4"),
    ITEM("mnuViewFull", "Volledig scherm", "", 41),

    {"menu", 4, T, "&Tools", "", -1, true, true, false},
    ITEM("mnuRadioLink", "Radio &Verbinding", "F2", 42),
    ITEM("mnuRadioCoverage", "&Radiodekking", "", -1),
    {"mnuCov", 0, S, "&Enkel polair", "F3", 43, true, true, false},
    {"mnuCov", 1, S, "&Gecombineerd Cartesiaans", "F4", 44, true, true, false},
    {"mnuCov", 2, S, "&Interferentie", "", 45, true, true, false},
    {"mnuCov", 3, S, "&Fresnel", "", 46, true, true, false},
    {"mnuCov", 4, S, "-", "", -1, true, true, false},
    {"mnuCov", 5, S, "&Vind beste locaties", "F5", 47, true, true, false},
    {"mnuCov", 6, S, "&Route", "F6", 48, true, true, false},
    ITEM("mnuVisualCoverage", "&Visueel bereik", "F11", 49),
    ITEM("mnuHorizon", "Visuele &Horizon", "F12", 50),
    ITEM("mnuFox", "ARDF", "", 51),
    ITEM("mnuHaat", "HAAT", "", 52),
    SEP("mnuToolBar0"),
    ITEM("mnuManager", "Netwerkbeheer", "", 53),
    ITEM("mnuObject", "Object editor", "", 54),
    ITEM("mnuAntenna", "Bekijken Antennediagram", "", 55),
    ITEM("mnuReport", "Netwerkbericht", "", 56),
    ITEM("mnuKSpath", "KSpath", "", -1),
    ITEM("mnuMonitor", "Multicast monitor", "", 57),
    SEP("mnuToolBar1"),
    ITEM("mnuMetric", "Metrische conversie", "Ctrl+M", 58),

    {"menu", 5, T, "&Opties", "", -1, true, true, false},
    ITEM("mnuGPS", "&GPS", "", 59),
    ITEM("mnuAPRS", "&APRS", "", 60),
    ITEM("mnuPreferences", "&Internet", "", 61),
    ITEM("mnuData", "&Hoogtegegevens", "", 62),
    ITEM("mnuSunit", "&S-Eenheid", "", -1),
    ITEM("mnuTool", "&Werktuigenlijn", "", -1),
    ITEM("mnuCoor", "&Coördinaten", "", -1),
    {"mnuLang", -1, I, "&Language", "", -1, true, false, false},
    {"mnuLanguage", 1, S, "eng", "", -1, true, true, true},

    {"menu", 6, T, "&Venster", "", -1, true, true, false},
    ITEM("mnuWindowCascade", "&Cascade", "", -1),
    ITEM("mnuWindowTileHorizontal", "Schikken &horizontaal", "", -1),
    ITEM("mnuWindowTileVertical", "Schikken &vertikaal", "", -1),
    ITEM("mnuWindowArrangeIcons", "&Iconen ordenen", "", -1),

    {"menu", 7, T, "&Help", "", -1, true, true, false},
    ITEM("mnuHelpContents", "&Inhoud", "", -1),
    ITEM("mnuHelpSearch", "&Zoek", "", -1),
    SEP("mnuHelpBar1"),
    ITEM("mnuHelpCheck", "Controleer voor web&Update", "", -1),
    ITEM("mnuDonate", "** Donate **", "", -1),
    SEP("mnuHelpBar2"),
    ITEM("mnuHelpAbout", "&Over", "", -1),

    {"mnuStop", -1, T, "&Stop", "", 63, false, true, false},
};
#undef ITEM
#undef SEP
}  // namespace

// Returns the same static table on every call, so pointers returned by FindMenu stay valid for the
// whole run.
const std::vector<MenuDef>& MainMenuTable() { return kTable; }

// Control-array rows get their index in brackets: ("mnuCov", 2) gives "mnuCov(2)". Index 0 still
// counts, so ("mnuFileMRU", 0) gives "mnuFileMRU(0)". A negative index gives the bare name.
std::string CommandKey(std::string_view name, int index) {
  std::string k(name);
  if (index >= 0) {
    k += '(';
    k += std::to_string(index);
    k += ')';
  }
  return k;
}

std::string CommandKey(const MenuDef& d) { return CommandKey(d.name, d.index); }

// Linear search for the first row with that name and exactly that index. Plain items need index
// -1, and since every top menu is named "menu", only its index 1..7 tells them apart.
const MenuDef* FindMenu(std::string_view name, int index) {
  for (const MenuDef& d : kTable)
    if (d.name == name && d.index == index) return &d;
  return nullptr;
}

// A row opens a submenu when the next row has a higher level value. The last row (mnuStop) never
// does, and an index past the end gives false.
bool OpensSubMenu(size_t i) {
  if (i + 1 >= kTable.size()) return false;
  return static_cast<int>(kTable[i + 1].level) > static_cast<int>(kTable[i].level);
}

}  // namespace mainwin
