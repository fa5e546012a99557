// The new-network dialog, driven offscreen: the stored numbers and their
// limits, the estimate, "Standaard", "Gebruik kaart", "OK" applying the sizes,
// and Escape and the close box cancelling.
#include <QTimer>

#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "dialogs_fixture.h"
#include "network/forms/frmNewNet.h"
#include "network/model.h"
#include "terrain/grid.h"

namespace {

// Foreground colour value the dialog gives a field whose number it had to clamp; the tests compare
// ForeColor against it.
constexpr int32_t kRed = 255;

class NewNetTest : public DialogTest {
 protected:
  frmNewNet& Open() { return forms::Default<frmNewNet>(); }
  // Returns "-" for a key that was never saved, so a test can tell "nothing stored" apart from any
  // stored number.
  std::string Stored(const char* key) { return GetSettingValue(key, "-"); }
};

TEST_F(NewNetTest, OpensWithTheDefaults) {
  frmNewNet& f = Open();
  EXPECT_EQ(f.Caption(), "Initialiseren nieuw net");
  EXPECT_EQ(f.Text1.Text(), "25");
  EXPECT_EQ(f.Text2.Text(), "50");
  EXPECT_EQ(f.Text3.Text(), "25");
  EXPECT_EQ(f.Label5.Caption(), "80K");
  EXPECT_EQ(f.Nets(), 25);
  EXPECT_EQ(f.Units(), 50);
  EXPECT_EQ(f.Systems(), 25);
  Screenshot(f, "frmNewNet");
}

// The stored 2, 3 and 4 are raised to 5, 10 and 10 when the form loads.
TEST_F(NewNetTest, StoredNumbersBelowTheLimitsAreRaised) {
  SaveSettingValue("NbNet", "2");
  SaveSettingValue("NbUnit", "3");
  SaveSettingValue("NbSystem", "4");
  frmNewNet& f = Open();
  EXPECT_EQ(f.Nets(), 5);
  EXPECT_EQ(f.Units(), 10);
  EXPECT_EQ(f.Systems(), 10);
  EXPECT_EQ(f.Text2.Text(), "5");
  EXPECT_EQ(f.Text2.ForeColor(), kRed);
  EXPECT_EQ(f.Text3.ForeColor(), kRed);
  EXPECT_NE(f.Text1.ForeColor(), kRed);
}

// Two billion units clamps to 2000, and the estimate in Label5 is computed from the clamped
// numbers, not from the stored text.
TEST_F(NewNetTest, StoredNumbersFarAboveTheLimitsGiveAnEstimate) {
  SaveSettingValue("NbNet", "50");
  SaveSettingValue("NbUnit", "2000000000");
  SaveSettingValue("NbSystem", "2000");
  frmNewNet& f = Open();
  EXPECT_EQ(f.Units(), 2000);
  EXPECT_EQ(f.Label5.Caption(), "201023K");
}

TEST_F(NewNetTest, TypedNumbersAreClampedAndShownRed) {
  frmNewNet& f = Open();
  // Typing 0 makes Nets() report 1 and turns the field red, while the field keeps showing what was
  // typed.
  f.Text1.SetText("0");
  EXPECT_EQ(f.Nets(), 1);
  EXPECT_EQ(f.Text1.ForeColor(), kRed);
  EXPECT_EQ(f.Text1.Text(), "0");  // the typed text stays
  f.Text2.SetText("3000");
  EXPECT_EQ(f.Units(), 2000);
  EXPECT_EQ(f.Text2.ForeColor(), kRed);
  // A value back inside the limits drops the red colour again.
  f.Text2.SetText("100");
  EXPECT_NE(f.Text2.ForeColor(), kRed);
  EXPECT_EQ(f.Label5.Caption(), "20K");  // 1 net, 100 units, 25 systems: 20,404 bytes
  // Restores 25, 50 and 25, so the estimate returns to the opening 80K.
  f.Command2.SetValue(true);              // "Standaard"
  EXPECT_EQ(f.Text1.Text(), "25");
  EXPECT_EQ(f.Label5.Caption(), "80K");
}

TEST_F(NewNetTest, UseMapTakesTheHomeFromTheMap) {
  // The map globals are set before Open, so "Gebruik kaart" has known values to copy.
  gMap.lon = 4.9f;
  gMap.lat = 52.37f;
  gMap.sizeKm = 30;
  frmNewNet& f = Open();
  // "Gebruik kaart" copies the map's longitude, latitude and size into the home globals.
  f.Command3.SetValue(true);
  EXPECT_EQ(gHomeLon, 4.9f);
  EXPECT_EQ(gHomeLat, 52.37f);
  EXPECT_EQ(gHomeSize, 30.0f);
  // Only the start (latitude first) and the end (size with two decimals and " Km") are checked, so
  // the exact degree format is left open.
  const std::string home = f.Label6.Caption();
  EXPECT_EQ(home.substr(0, 2), "52");
  EXPECT_EQ(home.substr(home.size() - 9), " 30.00 Km");
}

TEST_F(NewNetTest, OkAppliesAndStoresTheSizes) {
  bool shown = false;
  // ShowNewNetDialog blocks while the dialog is up, so the zero-delay timer drives the form from
  // inside that event loop.
  QTimer::singleShot(0, [&] {
    auto* f = static_cast<frmNewNet*>(forms::FindForm("frmNewNet"));
    // If no form is found, shown stays false and the check after the call fails.
    if (!f) return;
    shown = f->Visible();
    f->Text1.SetText("7");
    f->Text2.SetText("120");
    f->Text3.SetText("33");
    f->Command1.SetValue(true);
  });
  EXPECT_TRUE(ShowNewNetDialog());
  EXPECT_TRUE(shown);
  // After OK the three arrays are resized to the typed 7, 120 and 33.
  EXPECT_EQ(gNets.UBound(), 7);
  EXPECT_EQ(gUnits.UBound(), 120);
  EXPECT_EQ(gSystems.UBound(), 33);
  EXPECT_EQ(Stored("NbNet"), "7");
  EXPECT_EQ(Stored("NbUnit"), "120");
  EXPECT_EQ(Stored("NbSystem"), "33");
  // The dialog leaves gBusy at 0 once it has finished.
  EXPECT_EQ(gBusy, 0);
}

TEST_F(NewNetTest, EscapeAndTheCloseBoxCancel) {
  // Both cancel routes run through one body, and SCOPED_TRACE names the route that failed.
  for (const char* how : {"Escape", "close box"}) {
    SCOPED_TRACE(how);
    // This unit name must survive, which shows the arrays were not reinitialised.
    gUnits(2).name = FixedText("Kept", kUnitNameLen);
    QTimer::singleShot(0, [&, how] {
      auto* f = static_cast<frmNewNet*>(forms::FindForm("frmNewNet"));
      if (!f) return;
      f->Text1.SetText("9");
      if (std::string(how) == "Escape")
        PressKey(f->Text2.Widget(), Qt::Key_Escape);
      else
        f->Window()->close();
    });
    // A cancel returns false, keeps 3 nets, stores no NbNet and unloads the form.
    EXPECT_FALSE(ShowNewNetDialog());
    EXPECT_EQ(gNets.UBound(), 3);
    EXPECT_EQ(gUnits(2).name.substr(0, 4), "Kept");
    EXPECT_EQ(Stored("NbNet"), "-");
    EXPECT_EQ(forms::FindForm("frmNewNet"), nullptr);
    EXPECT_EQ(gBusy, 0);
  }
}

}  // namespace
