// The station import dialog, driven offscreen: the remembered list read at
// opening, the fit rule and its warning, "<-" copying in list order, "&OK"
// writing the slots back with everything else kept per unit, "&Annuleren",
// Escape and the close box leaving the network, and "&Laden".
#include <QAction>
#include <QTimer>

#include <fstream>
#include <iterator>

#include "core/helpers.h"
#include "core/settings.h"
#include "dialogs_fixture.h"
#include "network/forms/frmUnitEx.h"
#include "network/model.h"
#include "network/stationlist.h"

namespace {

class UnitExTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Three stations exported from another network.
    InitNetwork(1, 3, 1);
    const char* names[] = {"Alpha", "Bravo", "Charlie"};
    for (int k = 1; k <= 3; ++k) {
      gUnits(k).name = FixedText(names[k - 1], kUnitNameLen);
      gUnits(k).lat = 50.0f + k;
      gUnits(k).lon = 4.0f + k;
      gUnitText(k) = std::string("about ") + names[k - 1];
    }
    list = dir + "stations.txt";
    ASSERT_EQ(ExportStations(list, {true, true, true}), StationExportResult::Written);
    // The network the stations go into.
    InitNetwork(2, 12, 3);
    gNetMember(2, 11) = kMemberBit | 1;
    gNetAntHeight(2, 11) = 40;
  }
  frmUnitEx& Open() {
    frmUnitEx& f = forms::Default<frmUnitEx>();
    f.Show();
    forms::DoEvents();
    return f;
  }
  std::string list;
};

TEST_F(UnitExTest, OpensWithTheRememberedList) {
  frmUnitEx& f = Open();
  EXPECT_EQ(f.Caption(), "Importeer stations");
  ASSERT_EQ(f.List1.ListCount(), 12);
  EXPECT_EQ(f.List1.List(0), gUnits(1).name);
  EXPECT_EQ(f.List1.ListIndex(), 0);
  ASSERT_EQ(f.List2.ListCount(), 3);
  EXPECT_EQ(f.List2.List(0).substr(0, 5), "Alpha");
  EXPECT_NE(f.Label2.Caption().find("stations.txt"), std::string::npos);
  EXPECT_EQ(f.Label3.Caption(), "Overschrijven vanaf\r\n" + gUnits(1).name);
  EXPECT_EQ(f.Label4.Caption(), "0 voor importeren geselecteerde stations");
  EXPECT_TRUE(f.Command2.Enabled());
  EXPECT_EQ(f.Label1.Caption().substr(0, 23), "Lijst van stations van ");
  Screenshot(f, "frmUnitEx");
}

TEST_F(UnitExTest, TooManySelectedStationsDisableTheCopy) {
  frmUnitEx& f = Open();
  for (int r = 0; r < 3; ++r) f.List2.SetSelected(r, true);
  f.List1.SetListIndex(9);  // units 10, 11, 12
  EXPECT_TRUE(f.Command2.Enabled());
  f.List1.SetListIndex(10);
  EXPECT_FALSE(f.Command2.Enabled());
  EXPECT_EQ(f.Label4.Caption(),
            "3 voor importeren geselecteerde stations\r\n**Teveel stations geselecteerd !**");
  // The warning is read whole, under the count, beside a disabled "<-".
  Screenshot(f, "frmUnitEx-too-many");
}

TEST_F(UnitExTest, CopyThenOkWritesTheSlots) {
  frmUnitEx& f = Open();
  f.List2.SetSelected(2, true);
  f.List2.SetSelected(0, true);
  f.List1.SetListIndex(10);
  f.Command2.SetValue(true);
  EXPECT_EQ(f.List1.List(10).substr(0, 5), "Alpha");  // in the order of the import list
  EXPECT_EQ(f.List1.List(11).substr(0, 7), "Charlie");
  EXPECT_EQ(gUnits(11).name.substr(0, 7), "Station");  // nothing written yet
  f.mnuApply.Action()->trigger();
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmUnitEx"), nullptr);
  EXPECT_EQ(gUnits(11).name.substr(0, 5), "Alpha");
  EXPECT_FLOAT_EQ(gUnits(11).lat, 51.0f);
  EXPECT_EQ(gUnitText(12), "about Charlie");
  EXPECT_EQ(gNetMember(2, 11), kMemberBit | 1);  // stays with the slot
  EXPECT_EQ(gNetAntHeight(2, 11), 40);
  EXPECT_EQ(gUnits(10).name.substr(0, 7), "Station");
}

TEST_F(UnitExTest, CancelEscapeAndCloseBoxLeaveTheNetwork) {
  const NetworkModel before = gModel;
  for (const char* how : {"Annuleren", "Escape", "close box"}) {
    SCOPED_TRACE(how);
    frmUnitEx& f = Open();
    f.List2.SetSelected(1, true);
    f.Command2.SetValue(true);
    const std::string h = how;
    if (h == "Annuleren")
      f.mnuCancel.Action()->trigger();
    else if (h == "Escape")
      PressKey(f.List1.Widget(), Qt::Key_Escape);
    else
      f.Window()->close();
    forms::DoEvents();
    EXPECT_EQ(forms::FindForm("frmUnitEx"), nullptr);
    EXPECT_EQ(gModel, before);
  }
}

TEST_F(UnitExTest, LoadAnotherList) {
  frmUnitEx& f = Open();
  // Cancelled: the list stays; the remembered path keeps its part before the dot.
  f.mnuLoad.Action()->trigger();
  ASSERT_EQ(fileRequests.size(), 1u);
  EXPECT_EQ(fileRequests[0].title, "Importeer stations");
  EXPECT_EQ(fileRequests[0].defaultExtension, "txt");
  EXPECT_EQ(fileRequests[0].filters[0].second, "*.txt");
  EXPECT_EQ(f.List2.ListCount(), 3);
  EXPECT_EQ(f.ImportPath(), dir + "stations");
  f.mnuLoad.Action()->trigger();
  EXPECT_EQ(fileRequests[1].filters[0].second, "*.kml");  // no dot left: KML first
  // A KML list chosen.
  for (int k = 1; k <= 2; ++k) {
    gUnits(k).lat = 45.0f + k;
    gUnits(k).lon = 7.0f;
  }
  std::ofstream(dir + "two.kml") << StationKmlDocument({1, 2});
  answerFile = [this](const commondlg::Request&) { return std::optional<std::string>(dir + "two.kml"); };
  f.mnuLoad.Action()->trigger();
  EXPECT_EQ(f.List2.ListCount(), 2);
  EXPECT_EQ(GetSettingValue("UnitFile", ""), dir + "two.kml");
  // A list with a line longer than the reader takes: the stations before it,
  // and the message names the file and the line.
  std::ofstream(dir + "long.txt", std::ios::binary)
      << "unit\r\nA\t1\t1\t1\t0\t1\tFF\t0\t0\t\r\n" << std::string(kMaxNetworkLineBytes + 1, 'x');
  answerFile = [this](const commondlg::Request&) { return std::optional<std::string>(dir + "long.txt"); };
  messages.clear();
  f.mnuLoad.Action()->trigger();
  EXPECT_EQ(f.List2.ListCount(), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], LineTooLongText(dir + "long.txt", 3, kMaxNetworkLineBytes));
  Screenshot(f, "frmUnitEx-long-line");
  // A KML list whose second name is longer than any name: the station
  // before it, and the message names the file and the element.
  std::ofstream(dir + "long.kml", std::ios::binary)
      << "<Placemark><name>A</name><coordinates>5,52</coordinates></Placemark><Placemark><name>"
      << std::string(kStationKmlMaxTextBytes + 1, 'n') << "</name><coordinates>6,53</coordinates></Placemark>";
  answerFile = [this](const commondlg::Request&) { return std::optional<std::string>(dir + "long.kml"); };
  messages.clear();
  f.mnuLoad.Action()->trigger();
  EXPECT_EQ(f.List2.ListCount(), 1);
  EXPECT_EQ(f.Label2.Caption(), "long.kml ( 1 entries)");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], KmlElementTooLongText(dir + "long.kml", "name", kStationKmlMaxTextBytes));
  Screenshot(f, "frmUnitEx-long-kml-name");
  // A zipped KMZ file chosen: no station, and the message says it is a zip
  // archive.
  std::ofstream(dir + "places.kmz", std::ios::binary)
      << std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) << "doc.kml\x8d\x92\xc1";
  answerFile = [this](const commondlg::Request&) { return std::optional<std::string>(dir + "places.kmz"); };
  messages.clear();
  f.mnuLoad.Action()->trigger();
  EXPECT_EQ(f.List2.ListCount(), 0);
  EXPECT_EQ(f.Label2.Caption(), "places.kmz ( 0 regels)");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], ZippedStationListText(dir + "places.kmz"));
  EXPECT_EQ(messages[0], dir + "places.kmz is een gecomprimeerd bestand (zip, zoals KMZ); pak het uit en lees het "
                               "KML-bestand daarin");
  // A label list under another extension than "dat", as the export writes
  // it for such a name: read by its header, without a message.
  std::ofstream(dir + "labels.csv", std::ios::binary) << "Kestavo Labels\r\nFF,52.1,5.25,Mast A,0,FFFFFF\r\n";
  answerFile = [this](const commondlg::Request&) { return std::optional<std::string>(dir + "labels.csv"); };
  messages.clear();
  f.mnuLoad.Action()->trigger();
  ASSERT_EQ(f.List2.ListCount(), 1);
  EXPECT_EQ(f.List2.List(0), "Mast A");
  EXPECT_EQ(f.Label2.Caption(), "labels.csv ( 1 regels)");
  EXPECT_TRUE(messages.empty());
  // A label mistyped beyond 360 longitude is no station: the list keeps the
  // others, and the message names the file and its line.
  std::ofstream(dir + "typo.dat", std::ios::binary)
      << "Kestavo Labels\r\nFF,52.1,5100.5,Mast B,0,-1\r\nFF,52.1,5.25,Mast A,0,FFFFFF\r\n";
  answerFile = [this](const commondlg::Request&) { return std::optional<std::string>(dir + "typo.dat"); };
  messages.clear();
  f.mnuLoad.Action()->trigger();
  ASSERT_EQ(f.List2.ListCount(), 1);
  EXPECT_EQ(f.List2.List(0), "Mast A");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Regel 2 van " + dir + "typo.dat overgeslagen (onleesbare waarde)");
  // A KML list under an upper-case name, as other systems name it, is KML
  // to the export, when chosen, and when remembered at the next opening.
  for (int k = 1; k <= 2; ++k) {
    gUnits(k).lat = 45.0f + k;
    gUnits(k).lon = 7.0f;
  }
  ASSERT_EQ(ExportStations(dir + "STATIONS.KML", {true, true}), StationExportResult::Written);
  std::ifstream written(dir + "STATIONS.KML", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), StationKmlDocument({1, 2}));
  answerFile = [this](const commondlg::Request&) { return std::optional<std::string>(dir + "STATIONS.KML"); };
  messages.clear();
  f.mnuLoad.Action()->trigger();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(f.List2.ListCount(), 2);
  EXPECT_EQ(f.Label2.Caption(), "STATIONS.KML ( 2 entries)");
  EXPECT_EQ(GetSettingValue("UnitFile", ""), dir + "STATIONS.KML");
  f.Unload();
  forms::DoEvents();
  frmUnitEx& again = Open();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(again.List2.ListCount(), 2);
  EXPECT_EQ(again.Label2.Caption(), "STATIONS.KML ( 2 entries)");
  Screenshot(again, "frmUnitEx-upper-case-kml");
}

}  // namespace
