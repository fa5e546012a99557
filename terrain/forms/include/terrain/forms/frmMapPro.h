// The map properties dialog "Eigenschappen van ..\<map>": proposes a new map
// (centre, grid size in pixels, north-south size in km, five layered
// elevation sources, the no-data elevation and three build options), shows
// the proposed corners and resolution while the user edits, and builds the
// map with "Extraheren". Edits change only gMapEdit, gMapEditCorners and the
// dialog's own state; the map in memory, the source slots, the no-data
// elevation and the settings change only when the build starts.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "forms/controls.h"
#include "forms/form.h"

// What the build calls in windows that live above the terrain. Every member
// is optional; an empty one is passed over.
struct MapBuildSeams {
  // The preferences dialog on its SRTM page, shown modally after the user
  // cancelled the SRTM folder warning. Empty: the warning offers OK alone
  // and the build goes on.
  std::function<void()> showSrtmPreferences;
  // Where the user finds the SRTM download folder, as the head of the folder
  // warning names it: the captions of the options menu and of its internet
  // preferences item without their "&" ("Opties - Internet"). Empty: those
  // two texts translated.
  std::function<std::string()> srtmPreferencesPath;
  // Build option 2: the picture-merge dialog, modal over the main window.
  std::function<void()> mergePictures;
  // Build option 4: the active picture window turned to grey.
  std::function<void()> greyScalePicture;
  // Whether the networks are redrawn after a map ("&Netwerken
  // autoHertekenen" checked); empty: never.
  std::function<bool()> autoRedrawNetworks;
  // DrawNetworks(0).
  std::function<void()> drawNetworks;
};
MapBuildSeams SetMapBuildSeams(MapBuildSeams seams);
const MapBuildSeams& CurrentMapBuildSeams();

class frmMapPro : public forms::Form {
 public:
  frmMapPro();

  forms::Label Label3{*this, "Label3"};  // "Longitude"
  forms::Label Label4{*this, "Label4"};  // "Latitude"
  forms::TextBox Text1{*this, "Text1"};  // centre longitude
  forms::TextBox Text2{*this, "Text2"};  // centre latitude
  forms::Label Label1{*this, "Label1"};  // centre as degree texts
  forms::Label Label2{*this, "Label2"};  // centre as locator
  forms::ComboBox Combo2{*this, "Combo2"};  // station picker
  forms::CommandButton Command1{*this, "Command1"};  // "Wereldkaart"
  forms::CommandButton Command2{*this, "Command2"};  // city list
  forms::CommandButton Command3{*this, "Command3"};  // map cursor position
  forms::CommandButton Command4{*this, "Command4"};  // position entry
  forms::Frame Frame1{*this, "Frame1"};  // "Afmetingen (pixel)"
  forms::Label Label5{Frame1, "Label5"};  // "Breedte (pixels)"
  forms::Label Label6{Frame1, "Label6"};  // "Hoogte (pixels)"
  forms::TextBox Text3{Frame1, "Text3"};
  forms::TextBox Text4{Frame1, "Text4"};
  forms::Label Label14{*this, "Label14"};  // "OPGELET > 2000 !"
  forms::Frame Frame2{*this, "Frame2"};  // "Afmetingen (Km)"
  forms::Label Label7{Frame2, "Label7"};  // "Breedte (Km)"
  forms::Label Label8{Frame2, "Label8"};  // "Hoogte (Km)"
  forms::TextBox Text5{Frame2, "Text5"};
  forms::TextBox Text6{Frame2, "Text6"};
  forms::Frame Frame3{*this, "Frame3"};  // "Hoogte gegevensbron"
  forms::Label Label12{Frame3, "Label12"};  // "Bovenste laag"
  forms::Label Label11{Frame3, "Label11"};  // "Apparaat of pad", head of the folder column
  forms::Label Label13{Frame3, "Label13"};  // "Onderste laag"
  forms::ControlArray<forms::ComboBox> Combo1{Frame3, "Combo1", 5};
  forms::ControlArray<forms::TextBox> Text7{Frame3, "Text7", 5};
  forms::ControlArray<forms::CommandButton> Command7{Frame3, "Command7", 5};
  forms::CheckBox Check2{*this, "Check2"};  // skip missing tiles
  forms::Label Label9{*this, "Label9"};    // "Initialiseer matrix met hoogte(m)"
  forms::TextBox Text8{*this, "Text8"};
  forms::CheckBox Check1{*this, "Check1"};  // build option 1
  // Build options 2 and 4 are offered (enabled) only while the window that
  // carries them out is installed (MapBuildSeams::mergePictures,
  // greyScalePicture); without it they are disabled and unticked.
  forms::CheckBox Check3{*this, "Check3"};  // build option 2
  forms::CheckBox Check4{*this, "Check4"};  // build option 4
  forms::Label Label10{*this, "Label10"};  // corners and resolution
  forms::CommandButton Command5{*this, "Command5"};  // "Extraheren"
  forms::CommandButton Command6{*this, "Command6"};  // "Annuleren"

  void Form_Load() override;
  // Puts the proposed centre, pixel sizes and km size into their boxes.
  void updatefields();
  // The east-west extent, the warning, the centre texts and the corner and
  // resolution preview.
  void updatesize();

  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Text4_Change();
  void Text6_Change();
  void Text8_Change();
  void Text6_MouseUp(int Button, int Shift, double X, double Y);
  void Text8_MouseUp(int Button, int Shift, double X, double Y);
  void Combo2_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click(int Index);

  int16_t PixelWidth() const { return mPixelWidth; }
  int16_t PixelHeight() const { return mPixelHeight; }
  // The no-data elevation typed in Text8, taken over by the build.
  int16_t NoDataElevation() const { return mNoData; }

 private:
  int16_t mPixelWidth = 10;
  int16_t mPixelHeight = 10;
  int16_t mNoData = 0;
};

// The map build of "Extraheren" on the dialog's choices (the dialog is
// hidden at once and unloaded before the sources are read). A grid of the
// chosen size that cannot be had is refused first with "Onvoldoende geheugen
// voor een kaart van <w> x <h>": the dialog stays and the map in memory is
// left as it was. A map picture that cannot be had is said as well.
void BuildMapFromDialog(frmMapPro& dialog);
// Shows the map properties dialog modeless and gives it the focus.
void ShowMapProperties();
// Loads the dialog with its centre at a position and shows it modeless.
void ShowMapPropertiesAt(float lon, float lat);
// Loads the dialog with the caption and a history entry and shows it modeless.
struct MapHistoryEntry;
void ShowMapPropertiesFor(const std::string& caption, const MapHistoryEntry& entry);
