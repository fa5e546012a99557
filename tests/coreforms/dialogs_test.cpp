// The position entry, city list, unit conversion and About dialogs, driven
// offscreen: field linkage, clamps, the red-text rule, results handed back,
// and a screenshot of each.
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <stdlib.h>

#include "core/forms/frmAbout.h"
#include "core/forms/frmCity.h"
#include "core/forms/frmConversion.h"
#include "core/forms/frmDMS.h"
#include "core/forms/msgbox.h"
#include "core/forms/textbox.h"
#include "core/globals.h"
#include "core/grids.h"
#include "core/helpers.h"
#include "core/mapcentre.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "platform/appdirs.h"
#include "platform/process.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"
#include "common/message_boxes.h"

namespace fs = std::filesystem;

namespace {

// Used both as the degree text the program writes and as the expected caption, so the test and the
// form share one value.
constexpr const char* kDeg = "\xC2\xB0";

// A window with one text box, for the conversion pop-up to bind to.
class frmHost : public forms::Form {
 public:
  // A plain form whose only control is named Text1, so a conversion or range check has a text box
  // to bind to.
  frmHost() : Form("frmHost") {
    Move(0, 0, 3000, 1500);
    Text1.Move(120, 120, 1500, 315);
  }
  forms::TextBox Text1{*this, "Text1"};
};

// Checks a shown window as the user sees it and saves a picture of it.
void Screenshot(forms::Form& form, const std::string& name) {
  // The window is shown and events are processed before the check, so the layout being judged is
  // the one on screen.
  form.Show();
  forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(form)) << name;
  // Pictures go into coreforms-shots beside the folder named by KSV_BIN_DIR. Each is named after
  // the test's name argument.
  const fs::path dir = fs::path(KSV_BIN_DIR) / ".." / "coreforms-shots";
  fs::create_directories(dir);
  const QPixmap shot = form.Window()->grab();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString((dir / (name + ".png")).string())));
}

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hemisphere letters and degree text the dialogs use are set here, and tests compare
    // captions against these exact letters.
    gHemNorth = "N";
    gHemSouth = "Z";
    gHemEast = "O";
    gHemWest = "W";
    gDegText = kDeg;
    // The separator is saved because tests switch it to ',' and it must return to its earlier
    // value in TearDown.
    sep_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    SetGridSystem("QRA");
    gBusy = 0;
    // Default map centre seams for every test. OkHandsThePositionBackAndSetsBusy stacks its own on
    // top.
    ownCentre_.emplace(SetMapCentreSeams, MapCentreSeams{});
  }
  void TearDown() override {
    // Checked before unloading, so a form a test left open is still judged.
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    // The loop runs over a copy of the open-form list, so it does not depend on that list staying
    // the same while forms unload.
    for (forms::Form* f : std::vector<forms::Form*>(forms::Forms())) f->Unload();
    forms::DoEvents();
    vb::SetDecimalSeparator(sep_);
    // CityTest points the program folder at a temporary folder. It is cleared here so later tests
    // do not read from it.
    appdirs::SetProgramFolder("");
    SetGridSystem("QRA");
    gBusy = 0;
    ownCentre_.reset();
  }
  std::optional<ksv::SeamGuard<MapCentreSeams>> ownCentre_;
  char sep_ = '.';
};

// --- Position entry ----------------------------------------------------------

TEST_F(DialogsTest, PositionEntryStartsFromTheMapCentre) {
  // 4.9 degrees is 4°54'00" east, shown as "004", "54", "00.0", "O". 52.37 degrees is 52°22'12"
  // north, since 0.37 * 60 = 22.2 minutes and 0.2 * 60 = 12 seconds.
  SetMapEditCentre(4.9f, 52.37f);
  frmDMS& f = forms::Default<frmDMS>();
  EXPECT_EQ(f.Caption(), "Coördinaten");
  EXPECT_EQ(f.Text1[0].Text(), "004");
  EXPECT_EQ(f.Text1[1].Text(), "54");
  EXPECT_EQ(f.Text1[2].Text(), "00.0");
  EXPECT_EQ(f.Command1.Caption(), "O");
  EXPECT_EQ(f.Text1[3].Text(), "52");
  EXPECT_EQ(f.Text1[4].Text(), "22");
  EXPECT_EQ(f.Text1[5].Text(), "12.0");
  EXPECT_EQ(f.Command2.Caption(), "N");
  EXPECT_EQ(f.Text3[0].Text(), "4.9");
  EXPECT_EQ(f.Text3[1].Text(), "52.37");
  EXPECT_EQ(f.Text2.Text(), "JO22KI");
  EXPECT_EQ(f.Label3.Caption(), kDeg);
  EXPECT_EQ(f.Label9.Caption(), "QRA");
  Screenshot(f, "frmDMS");
}

TEST_F(DialogsTest, DecimalEntryFillsTheOtherForms) {
  // With ',' as separator, typed values are read with a comma and the seconds fields are written
  // with one ("00,0").
  vb::SetDecimalSeparator(',');
  SetMapEditCentre(0, 0);
  frmDMS& f = forms::Default<frmDMS>();
  f.Text3[0].SetText("4,9");
  f.Text3[1].SetText("52,37");
  EXPECT_EQ(f.Text1[0].Text(), "004");
  EXPECT_EQ(f.Text1[2].Text(), "00,0");
  EXPECT_EQ(f.Command1.Caption(), "O");
  EXPECT_EQ(f.Text1[5].Text(), "12,0");
  EXPECT_EQ(f.Command2.Caption(), "N");
  EXPECT_EQ(f.Text2.Text(), "JO22KI");
}

// A decimal longitude within 360 either way is the same place written within
// -180 .. 180 (359.95 is 0.05 W, as a track written 0..360 has it); beyond
// 360 it is held at 180. Before, 359.95 put the station at 180 W.
TEST_F(DialogsTest, DecimalEntryClampsAndIgnoresNonNumbers) {
  SetMapEditCentre(4.9f, 52.37f);
  frmDMS& f = forms::Default<frmDMS>();
  struct Row {
    const char* typed;
    float lon;
    const char* degrees;
    const char* minutes;
    const char* hemisphere;
  };
  // 359.95 becomes -0.05, and 0.05 * 60 = 3 minutes west. 180.5 becomes -179.5, which is 179°30'
  // west. -359.9 becomes 0.1, which is 0°06' east. 400 is held at 180 and shown as "W". -5100.5 is
  // held at -180.
  for (const Row& r : {Row{"359.95", -0.05f, "000", "03", "W"}, Row{"200", -160, "160", "00", "W"},
                       Row{"-200", 160, "160", "00", "O"}, Row{"180.5", -179.5f, "179", "30", "W"},
                       Row{"-359.9", 0.1f, "000", "06", "O"}, Row{"360", 0, "000", "00", "O"},
                       Row{"179.95", 179.95f, "179", "57", "O"}, Row{"400", 180, "180", "00", "W"},
                       Row{"-5100.5", -180, "180", "00", "W"}}) {
    SCOPED_TRACE(r.typed);
    f.Text3[0].SetText(r.typed);
    EXPECT_NEAR(f.Lon(), r.lon, 1e-4);
    EXPECT_EQ(f.Text1[0].Text(), r.degrees);
    EXPECT_EQ(f.Text1[1].Text(), r.minutes);
    EXPECT_EQ(f.Command1.Caption(), r.hemisphere);
    EXPECT_EQ(f.Text3[0].Text(), r.typed);  // the typed text stays
  }
  f.Text3[0].SetText("200");
  // -95 is held at -90, and the latitude button turns to the south letter.
  f.Text3[1].SetText("-95");
  EXPECT_FLOAT_EQ(f.Lat(), -90);
  EXPECT_EQ(f.Command2.Caption(), "Z");
  // Text that is no number leaves the longitude at the -160 from "200".
  f.Text3[0].SetText("abc");
  EXPECT_FLOAT_EQ(f.Lon(), -160);
}

TEST_F(DialogsTest, TypedLocatorGivesTheSubSquareCentre) {
  SetMapEditCentre(0, 0);
  frmDMS& f = forms::Default<frmDMS>();
  struct Case {
    const char* text;
    float lon, lat;
  } cases[] = {
      {"jo22ki", 4.875f, 52.3541667f},
      {"JO22", 4.0416667f, 52.0208333f},
      {"ZZ", 160.0416667f, 80.0208333f},
  };
  for (auto c : cases) {
    f.Text2.SetText(c.text);
    EXPECT_NEAR(f.Lon(), c.lon, 1e-5) << c.text;
    EXPECT_NEAR(f.Lat(), c.lat, 1e-5) << c.text;
    EXPECT_EQ(f.Text2.Text(), c.text);  // the typed text stays
  }
  f.Text2.SetText("jo22ki");
  EXPECT_EQ(f.Text3[0].Text(), "4.875");
  // 4.875 degrees is 4°52'30.0". Decimal latitudes are shown to five decimals.
  EXPECT_EQ(f.Text3[1].Text(), "52.35417");
  EXPECT_EQ(f.Text1[0].Text(), "004");
  EXPECT_EQ(f.Text1[1].Text(), "52");
  EXPECT_EQ(f.Text1[2].Text(), "30.0");
}

TEST_F(DialogsTest, DegreeFieldsAndHemisphereButtons) {
  SetMapEditCentre(4.9f, 52.37f);
  frmDMS& f = forms::Default<frmDMS>();
  // Each click turns the longitude button between "O" and "W" and negates the longitude. Command2
  // does the same for latitude with "N" and "Z".
  f.Command1.Click();
  EXPECT_EQ(f.Command1.Caption(), "W");
  EXPECT_NEAR(f.Lon(), -4.9f, 1e-5);
  EXPECT_EQ(f.Text3[0].Text(), "-4.9");
  f.Command1.Click();
  EXPECT_EQ(f.Command1.Caption(), "O");
  EXPECT_NEAR(f.Lon(), 4.9f, 1e-5);
  f.Command2.Click();
  EXPECT_EQ(f.Command2.Caption(), "Z");
  EXPECT_NEAR(f.Lat(), -52.37f, 1e-4);
  // Minutes and seconds typed into the fields.
  f.Text1[1].SetText("30");
  EXPECT_NEAR(f.Lon(), 4.5f, 1e-5);
  // 36 seconds is 36 / 3600 = 0.01 degree, giving 4.51.
  f.Text1[2].SetText("36");
  EXPECT_NEAR(f.Lon(), 4.51f, 1e-5);
  EXPECT_EQ(f.Text3[0].Text(), "4.51");
  // Clamps: 200 degrees of longitude, 95 of latitude.
  f.Text1[0].SetText("200");
  EXPECT_FLOAT_EQ(f.Lon(), 180);
  // 95 is held at 90, and with the southern letter still set the latitude becomes -90.
  f.Text1[3].SetText("95");
  EXPECT_FLOAT_EQ(f.Lat(), -90);
}

TEST_F(DialogsTest, GridReferenceRedTextRule) {
  SetGridSystem("UTM");
  SetMapEditCentre(0, 0);
  frmDMS& f = forms::Default<frmDMS>();
  EXPECT_EQ(f.Label9.Caption(), "UTM");
  f.Text2.SetText("31 E629352 N5803891");
  // The UTM reference is read back to about 4.9 and 52.37 in black (ForeColor 0).
  EXPECT_NEAR(f.Lon(), 4.89999f, 2e-5);
  EXPECT_NEAR(f.Lat(), 52.37001f, 2e-5);
  EXPECT_EQ(f.Text2.ForeColor(), 0);
  const float lon = f.Lon(), lat = f.Lat();
  f.Text2.SetText("31 629352 N5803891");  // the "E" deleted
  // A reference that no longer parses turns red and leaves the last good position unchanged.
  EXPECT_EQ(f.Text2.ForeColor(), forms::vbRed);
  EXPECT_EQ(f.Lon(), lon);
  EXPECT_EQ(f.Lat(), lat);
  Screenshot(f, "frmDMS-invalid-grid-reference");
  // Any other field writes the reference again in black.
  f.Text3[0].SetText("5");
  EXPECT_EQ(f.Text2.ForeColor(), 0);
  EXPECT_EQ(f.Text2.Text().substr(0, 4), "31 E");
}

TEST_F(DialogsTest, OkHandsThePositionBackAndSetsBusy) {
  float lon = 1, lat = 2;
  MapCentreSeams centre;
  // The seams copy the centre into the locals and back, so the test can see what OK hands over
  // without the real map.
  centre.get = [&](float& a, float& b) { a = lon; b = lat; };
  centre.set = [&](float a, float b) { lon = a; lat = b; };
  ksv::SeamGuard guard(SetMapCentreSeams, centre);
  frmDMS& f = forms::Default<frmDMS>();
  EXPECT_FLOAT_EQ(f.Lon(), 1);
  f.Text3[0].SetText("4.9");
  f.Text3[1].SetText("52.37");
  // Command3 is OK. It writes the position through the seam, sets gBusy to 1 and closes the form.
  f.Command3.Click();
  EXPECT_EQ(gBusy, 1);
  EXPECT_FLOAT_EQ(lon, 4.9f);
  EXPECT_FLOAT_EQ(lat, 52.37f);
  EXPECT_EQ(forms::FindForm("frmDMS"), nullptr);
}

TEST_F(DialogsTest, CancelAndEscapeTouchNothing) {
  SetMapEditCentre(3, 4);
  {
    // The braces keep each reference to the form inside the run that closes it. forms::Default is
    // asked again for the second run.
    frmDMS& f = forms::Default<frmDMS>();
    f.Text3[0].SetText("10");
    // Command4 is Cancel. The typed 10 must not reach the map centre and gBusy stays 0.
    f.Command4.Click();
  }
  forms::DoEvents();
  float lon = 0, lat = 0;
  GetMapEditCentre(lon, lat);
  EXPECT_FLOAT_EQ(lon, 3);
  EXPECT_FLOAT_EQ(lat, 4);
  EXPECT_EQ(gBusy, 0);
  {
    frmDMS& f = forms::Default<frmDMS>();
    f.Text3[0].SetText("10");
    int key = forms::vbKeyEscape;
    // Escape is sent straight to the form's key handler and must close it like Cancel.
    f.Form_KeyDown(key, 0);
    EXPECT_EQ(forms::FindForm("frmDMS"), nullptr);
  }
  GetMapEditCentre(lon, lat);
  EXPECT_FLOAT_EQ(lon, 3);
  EXPECT_EQ(gBusy, 0);
}

// --- City list ---------------------------------------------------------------

class CityTest : public DialogsTest {
 protected:
  void Write(const std::string& text) {
    // The folder name carries the process id, so runs in separate processes do not share a file.
    dir_ = fs::temp_directory_path() / ("ksv_city_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Binary mode keeps the "\r\n" line ends exactly as the test wrote them.
    std::ofstream(dir_ / "cities.dat", std::ios::binary) << text;
    // frmCity reads cities.dat from the program folder, which is pointed here.
    appdirs::SetProgramFolder(dir_.string());
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    // The base TearDown clears the program folder before that folder is removed.
    DialogsTest::TearDown();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(CityTest, WithoutHeaderLongitudesCountWest) {
  // Without a header line, longitudes are taken as west, so 4.9 becomes -4.9. A fifth field ("0")
  // and a four-field record without it are both accepted.
  Write("FF,52.37,4.9,Amsterdam,0\r\nFF0000,40.7,74,New York\r\n");
  SetMapEditCentre(0, 0);
  frmCity& f = forms::Default<frmCity>();
  EXPECT_EQ(f.Caption(), "Steden");
  ASSERT_EQ(f.List1.ListCount(), 2);
  EXPECT_EQ(f.Label1.Caption(), "2 Invoegingen");
  EXPECT_EQ(gBusy, 0);
  // Each list row is the name padded with 100 spaces, then a tab, the latitude, a tab and the
  // signed longitude.
  EXPECT_EQ(f.List1.List(0), "Amsterdam" + std::string(100, ' ') + "\t52.37\t-4.9");
  f.List1.SetListIndex(0);
  EXPECT_EQ(f.CityName(), "Amsterdam");
  EXPECT_FLOAT_EQ(f.Lon(), -4.9f);
  EXPECT_FLOAT_EQ(f.Lat(), 52.37f);
  // -4.9, 52.37 gives IO72NI. 175.1 / 20 gives I, the remainder 15.1 / 2 gives 7, and 1.1 * 12
  // gives N. 142.37 / 10 gives O, the remainder gives 2, and 0.37 * 24 gives I.
  EXPECT_EQ(f.Label1.Caption(), std::string("Amsterdam\n52") + kDeg + "22'12\"N 004" + kDeg +
                                    "54'00\"W\nIO72NI");
  f.Command3.Click();
  float lon = 0, lat = 0;
  GetMapEditCentre(lon, lat);
  EXPECT_FLOAT_EQ(lon, -4.9f);
  EXPECT_FLOAT_EQ(lat, 52.37f);
}

TEST_F(CityTest, HeaderLineMakesLongitudesEastPositive) {
  // After the header line, longitudes count east. Quoted fields may hold a comma, as in "Paris,
  // France".
  Write("kestavo Labels\nFF,52.37,4.9,Amsterdam\n\"FF\",\"48.85\",\"2.35\",\"Paris, France\"\n");
  frmCity& f = forms::Default<frmCity>();
  ASSERT_EQ(f.List1.ListCount(), 2);  // the header is not listed
  f.List1.SetListIndex(0);
  EXPECT_FLOAT_EQ(f.Lon(), 4.9f);
  f.List1.SetListIndex(1);
  EXPECT_EQ(f.CityName(), "Paris, France");
  EXPECT_FLOAT_EQ(f.Lon(), 2.35f);
  Screenshot(f, "frmCity");
}

TEST_F(CityTest, LateHeaderAndShortRecords) {
  // The header comes second, after a record has been read. Parijs still counts west, and the
  // three-field record is dropped.
  Write("FF,52.37,4.9,Amsterdam\nKestavo Labels\nFF,50,5\nFF,48.85,2.35,Parijs\n");
  frmCity& f = forms::Default<frmCity>();
  ASSERT_EQ(f.List1.ListCount(), 2);  // the three-field record is skipped
  f.List1.SetListIndex(1);
  EXPECT_EQ(f.CityName(), "Parijs");
  EXPECT_FLOAT_EQ(f.Lon(), -2.35f);  // the late header changes nothing
}

TEST_F(CityTest, OkBeforeAnyChoiceKeepsThePosition) {
  Write("FF,52.37,4.9,Amsterdam\n");
  SetMapEditCentre(5, 6);
  frmCity& f = forms::Default<frmCity>();
  // OK with no city chosen leaves the map centre at the 5, 6 set above.
  f.Command3.Click();
  float lon = 0, lat = 0;
  GetMapEditCentre(lon, lat);
  EXPECT_FLOAT_EQ(lon, 5);
  EXPECT_FLOAT_EQ(lat, 6);
}

TEST_F(CityTest, CancelKeepsThePosition) {
  Write("FF,52.37,4.9,Amsterdam\n");
  SetMapEditCentre(5, 6);
  frmCity& f = forms::Default<frmCity>();
  f.List1.SetListIndex(0);
  f.Command4.Click();
  float lon = 0, lat = 0;
  GetMapEditCentre(lon, lat);
  EXPECT_FLOAT_EQ(lon, 5);
}

// A line longer than the reader takes ends the list there, with a message
// naming the file and the line.
TEST_F(CityTest, ALineTooLongEndsTheListAndIsNamed) {
  Write("kestavo Labels\nFF,52.37,4.9,Amsterdam\n" + std::string(kMaxTextLineBytes + 1, 'x') + "\nFF,1,2,Na\n");
  testmsg::MessageBoxes boxes;
  frmCity& f = forms::Default<frmCity>();
  EXPECT_EQ(f.List1.ListCount(), 1);
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       LineTooLongText(JoinPath(appdirs::ProgramFolder(), "cities.dat"), 3, kMaxTextLineBytes)}));
  EXPECT_EQ(gBusy, 0);
}

// A city whose longitude is beyond 360 (5100.5 mistyped) is no position:
// it is not offered, and a message names its line; the others are listed.
TEST_F(CityTest, ACityBeyond360IsNotListedAndItsLineIsNamed) {
  Write("kestavo Labels\r\nFF,52.37,5100.5,Typo\r\nFF,48.85,2.35,Parijs\r\nFF,52.37,359.9,Ver\r\n");
  testmsg::MessageBoxes boxes;
  frmCity& f = forms::Default<frmCity>();
  ASSERT_EQ(f.List1.ListCount(), 2);
  EXPECT_EQ(f.Label1.Caption(), "2 Invoegingen");
  f.List1.SetListIndex(0);
  EXPECT_EQ(f.CityName(), "Parijs");
  EXPECT_EQ(boxes, (std::vector<std::string>{"Regel 2 van " + JoinPath(appdirs::ProgramFolder(), "cities.dat") +
                                             " overgeslagen (onleesbare waarde)"}));
  EXPECT_EQ(gBusy, 0);
}

TEST_F(CityTest, EmptyOrMissingFile) {
  // An empty file and, after the removal below, a missing file both give an empty list and "0
  // Invoegingen".
  Write("");
  {
    frmCity& f = forms::Default<frmCity>();
    EXPECT_EQ(f.List1.ListCount(), 0);
    EXPECT_EQ(f.Label1.Caption(), "0 Invoegingen");
    f.Command4.Click();
  }
  forms::DoEvents();
  fs::remove(dir_ / "cities.dat");
  frmCity& g = forms::Default<frmCity>();
  EXPECT_EQ(g.Label1.Caption(), "0 Invoegingen");
  EXPECT_EQ(gBusy, 0);
}

TEST_F(CityTest, ShippedCitiesFileReads) {
  const fs::path shipped = fs::path(KSV_SHIPPED_DIR) / "cities.dat";
  // The test is skipped when no shipped file is found.
  if (!fs::exists(shipped)) GTEST_SKIP() << "no shipped cities.dat";
  std::ifstream in(shipped, std::ios::binary);
  Write(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  frmCity& f = forms::Default<frmCity>();
  ASSERT_GT(f.List1.ListCount(), 10);
  for (int i = 0; i < f.List1.ListCount(); ++i) {
    f.List1.SetListIndex(i);
    EXPECT_FALSE(f.CityName().empty()) << i;
    // Every shipped city must read inside -90..90 and -180..180 after the sign rule.
    EXPECT_LE(std::abs(f.Lat()), 90) << f.CityName();
    EXPECT_LE(std::abs(f.Lon()), 180) << f.CityName();
    if (f.CityName() == "Amsterdam") {
      EXPECT_NEAR(f.Lon(), 4.9, 0.05);  // east of Greenwich after the sign rule
      EXPECT_NEAR(f.Lat(), 52.37, 0.05);
    }
  }
}

// --- Unit conversion ---------------------------------------------------------

TEST_F(DialogsTest, ConversionBoundToAHeightBox) {
  // forms::New makes a separate form instance, and Load creates it without showing it.
  frmHost* host = forms::New<frmHost>();
  host->Load();
  host->Text1.SetText("100");
  // Unit system 1 is the "Hoogte" frame, with feet on the left and meters on the right.
  gUnitSystem = 1;
  SetConversionTarget(&host->Text1);
  frmConversion& f = forms::Default<frmConversion>();
  EXPECT_EQ(f.Caption(), "Conversiegereedschap");
  EXPECT_EQ(f.Frame1.Caption(), "Hoogte");
  EXPECT_EQ(f.Label1.Caption(), "Voet");
  EXPECT_EQ(f.Label2.Caption(), "Meters");
  // 100 meters / 0.3048 = 328.083989501312 feet, shown in full.
  EXPECT_EQ(f.Text1.Text(), "328.083989501312");
  EXPECT_EQ(f.Text2.Text(), "100");
  // With a box bound, the button that changes kinds is hidden.
  EXPECT_FALSE(f.Command3.Visible());
  Screenshot(f, "frmConversion");
  f.Text1.SetText("1000");
  f.Command1.Click();
  EXPECT_EQ(f.Text2.Text(), "304.8");
  // OK writes the right-hand value back into the bound box.
  f.Command4.Click();
  EXPECT_EQ(host->Text1.Text(), "304.8");
}

TEST_F(DialogsTest, ConversionFactors) {
  SetConversionTarget(nullptr);
  struct Case {
    int16_t kind;
    const char* left;
    const char* right;
  } cases[] = {{0, "10", "16.093"}, {1, "1000", "304.8"}, {2, "6400", "360"}, {3, "1", "3.28084"}};
  for (auto c : cases) {
    gUnitSystem = c.kind;
    frmConversion& f = forms::Default<frmConversion>();
    EXPECT_EQ(f.Text1.Text(), "0");
    f.Text1.SetText(c.left);
    f.Command1.Click();
    EXPECT_EQ(f.Text2.Text(), c.right) << c.kind;
    f.Text1.SetText("0");
    f.Command2.Click();
    EXPECT_EQ(f.Text1.Text(), c.left) << c.kind;
    // Command5 followed by DoEvents ends this round, so the next forms::Default starts with Text1
    // at "0".
    f.Command5.Click();
    forms::DoEvents();
  }
}

TEST_F(DialogsTest, ConversionBackwardsEdgeCases) {
  SetConversionTarget(nullptr);
  gUnitSystem = 0;
  frmConversion& f = forms::Default<frmConversion>();
  f.Text1.SetText("7");
  f.Text2.SetText("0");
  // A right-hand value of 0 converts back to 0.
  f.Command2.Click();
  EXPECT_EQ(f.Text1.Text(), "0");
  f.Text1.SetText("7");
  f.Text2.SetText("abc");
  // A right-hand value that is no number leaves the left box at its old "7".
  f.Command2.Click();
  EXPECT_EQ(f.Text1.Text(), "7");
  // OK without a bound box writes nothing and closes.
  f.Command4.Click();
  EXPECT_EQ(forms::FindForm("frmConversion"), nullptr);
}

TEST_F(DialogsTest, FreeConversionCyclesItsKinds) {
  SetConversionTarget(nullptr);
  // -1 asks for free conversion. The form shows the kind button and stores kind 0.
  gUnitSystem = -1;
  frmConversion& f = forms::Default<frmConversion>();
  EXPECT_TRUE(f.Command3.Visible());
  EXPECT_EQ(gUnitSystem, 0);
  Screenshot(f, "frmConversion-free");
  const char* frames[] = {"Hoogte", "Hoek", "Verlies", "Afstand"};
  for (const char* frame : frames) {
    f.Text1.SetText("5");
    f.Text2.SetText("6");
    // Each click moves to the next kind and clears both boxes. Four clicks go through 1, 2 and 3
    // and back to 0.
    f.Command3.Click();
    EXPECT_EQ(f.Frame1.Caption(), frame);
    EXPECT_EQ(f.Text1.Text(), "0");
    EXPECT_EQ(f.Text2.Text(), "0");
    EXPECT_TRUE(f.Command3.Visible());
  }
  EXPECT_EQ(gUnitSystem, 0);
  EXPECT_EQ(f.Label1.Caption(), "Mijlen");
  EXPECT_EQ(f.Label2.Caption(), "Kilometers");
}

TEST_F(DialogsTest, ShowConversionForIsModalAndWritesBack) {
  frmHost* host = forms::New<frmHost>();
  host->Show();
  host->Text1.SetText("16.093");
  gUnitSystem = 0;
  bool seen = false;
  // The timer fires inside the modal loop of ShowConversionFor, once the form is open. It checks
  // that 16.093 km appears as 10 miles, enters 20 and presses OK.
  QTimer::singleShot(0, [&] {
    forms::Form* open = forms::FindForm("frmConversion");
    ASSERT_NE(open, nullptr);
    auto* f = static_cast<frmConversion*>(open);
    seen = f->Text1.Text() == "10";
    f->Text1.SetText("20");
    f->Command1.Click();
    f->Command4.Click();
  });
  ShowConversionFor(host->Text1);
  EXPECT_TRUE(seen);
  // 20 miles = 32.186 km, written back into the host's box after the modal call returns.
  EXPECT_EQ(host->Text1.Text(), "32.186");
}

TEST_F(DialogsTest, ConversionForgetsABoxWhoseWindowWentAway) {
  frmHost* host = forms::New<frmHost>();
  host->Load();
  SetConversionTarget(&host->Text1);
  EXPECT_EQ(ConversionTarget(), &host->Text1);
  // Unloading the host must clear the binding, so the dialog never writes into a box whose window
  // is gone.
  host->Unload();
  forms::DoEvents();
  EXPECT_EQ(ConversionTarget(), nullptr);
}

// --- About -------------------------------------------------------------------

std::string gOpened;
bool RecordOpen(const std::string& link) {
  gOpened = link;
  return true;
}

TEST_F(DialogsTest, AboutShowsTheSystemAndOpensLinks) {
  // The id appears in the description as " Id=1A2B".
  gAppId = "1A2B";
  frmAbout& f = forms::Default<frmAbout>();
  EXPECT_EQ(f.Caption(), "Over " + gTitle);
  EXPECT_EQ(f.lblTitle.Caption(), gTitle);
  const std::string v = f.lblVersion.Caption();
  EXPECT_EQ(v.rfind("Versie ", 0), 0u) << v;
  EXPECT_NE(v.find(about::OsName() + " OS"), std::string::npos) << v;
  EXPECT_NE(v.find("Qt "), std::string::npos) << v;
  EXPECT_NE(v.find("FreeImage 3."), std::string::npos) << v;
  EXPECT_NE(f.lblDescription.Caption().find(" Id=1A2B"), std::string::npos);
  EXPECT_NE(f.lblDescription.Caption().find("Free Memory:\n"), std::string::npos);
  EXPECT_EQ(f.Label1.Caption(), "-");
  EXPECT_EQ(f.Label2.Caption(), about::kWebPage);
  Screenshot(f, "frmAbout");
  // A mouse press on the link label changes its colour before the click.
  f.Label2.MouseDown(1, 0, 0, 0);
  EXPECT_EQ(f.Label2.ForeColor(), 255);
  ksv::SeamGuard guard(about::SetAboutSeams, about::AboutSeams{&RecordOpen});
  // Clicking the link hands it to the opener seam and closes the window.
  f.Label2.Click();
  EXPECT_EQ(gOpened, about::kWebPage);
  EXPECT_EQ(forms::FindForm("frmAbout"), nullptr);
}

// An opener that records the link and reports failure.
bool RefuseOpen(const std::string& link) {
  gOpened = link;
  return false;
}

// A link no program can open: the user is told which one.
TEST_F(DialogsTest, AboutSaysWhichLinkCouldNotBeOpened) {
  testmsg::MessageBoxes messages;
  ksv::SeamGuard guard(about::SetAboutSeams, about::AboutSeams{&RefuseOpen});
  frmAbout& f = forms::Default<frmAbout>();
  f.Label2.Click();
  // The message names the link that could not be opened, which RefuseOpen recorded in gOpened
  // during the click.
  EXPECT_EQ(messages, std::vector<std::string>{"Kan niet openen: " + gOpened});
  EXPECT_EQ(gOpened, about::kWebPage);
  EXPECT_EQ(forms::FindForm("frmAbout"), nullptr);
}

// The desktop's opener is not waited for: the About window closes at once,
// and a browser that fails afterwards is still said, by a message box that
// no longer has the window to belong to.
TEST_F(DialogsTest, AboutSaysALinkThatFailsAfterTheWindowClosed) {
  std::string dir = "/tmp/ksv-about-XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string done = dir + "/done";
  // A script placed first on PATH stands in for the desktop opener. It sleeps half a second,
  // creates the done file and exits with status 3.
  std::ofstream(dir + "/xdg-open") << "#!/bin/sh\nsleep 0.5\n: > \"" << done << "\"\nexit 3\n";
  // owner_all makes the script executable.
  fs::permissions(dir + "/xdg-open", fs::perms::owner_all);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir + ":" + savedPath).c_str(), 1);
  // The current process seams let the script really run as a child process.
  ksv::SeamGuard processes(proc::SetProcessSeams, proc::CurrentProcessSeams());
  InstallInterfaceThreadPost();
  testmsg::MessageBoxes messages;
  forms::Default<frmAbout>().Label2.Click();
  EXPECT_EQ(forms::FindForm("frmAbout"), nullptr);
  // No message has appeared right after the click, so the click did not wait for the opener.
  EXPECT_TRUE(messages.empty());
  // Up to 1000 rounds of 10 ms, about ten seconds, processing events until the late failure
  // message arrives.
  for (int i = 0; i < 1000 && messages.empty(); ++i) {
    forms::DoEvents();
    QThread::msleep(10);
  }
  EXPECT_EQ(messages, std::vector<std::string>{std::string("Kan niet openen: ") + about::kWebPage});
  // The done file shows the script ran to its end before the failure was reported.
  EXPECT_TRUE(fs::exists(done));
  ::setenv("PATH", savedPath.c_str(), 1);
  fs::remove_all(dir);
}

TEST(About, OsNameFromOsRelease) {
  // PRETTY_NAME is preferred over NAME. An unquoted NAME is taken as is, and empty input gives
  // "Linux".
  EXPECT_EQ(about::OsNameFrom("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(about::OsNameFrom("NAME=Fedora\n"), "Fedora");
  EXPECT_EQ(about::OsNameFrom(""), "Linux");
  // A dash is refused by the desktop opener: the "-" link opens nothing.
  EXPECT_FALSE(about::OpenLinkText("-"));
}

}  // namespace

namespace {

TEST_F(DialogsTest, CheckRangeColoursAndClampsButKeepsTheText) {
  frmHost& f = forms::Default<frmHost>();
  struct Case {
    const char* text;
    double value;
    bool red;
  };
  // "0.01" and "200" are clamped to the bounds and shown in red. Empty text and "abc" give the
  // lower bound in red. "100" is on the upper bound and stays black, so the bounds are inclusive.
  const Case cases[] = {
      {"5", 5, false}, {"0.01", 0.1, true}, {"", 0.1, true}, {"abc", 0.1, true}, {"200", 100, true}, {"100", 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    f.Text1.SetText(c.text);
    EXPECT_DOUBLE_EQ(CheckRange(0.1, 100, f.Text1), c.value);
    EXPECT_EQ(f.Text1.ForeColor(), c.red ? forms::RGB(255, 0, 0) : 0);
    // The box keeps what was typed even when the returned value was clamped.
    EXPECT_EQ(f.Text1.Text(), c.text);
  }
  f.Text1.SetText("7");
  EXPECT_DOUBLE_EQ(CheckRange(10, 5, f.Text1), 10);  // crossed bounds: the lower wins
}

}  // namespace
