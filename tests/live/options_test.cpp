// The GPS options as the options window fills and stores them, and the
// multicast monitor's channels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/optionbits.h"
#include "core/settings.h"
#include "live/gps.h"
#include "live/monitor.h"
#include "live/options.h"
#include "platform/vbnum.h"

namespace {

// The GPS settings of one test, put back afterwards.
class GpsOptions : public ::testing::Test {
 protected:
  // Snapshot runs before any global is set, so TearDown puts back what the process held before
  // this test and not the test's own values. The fixed values afterwards (unit 2, port 3500, play
  // 0.3 and so on) are what every test in this fixture starts from.
  void SetUp() override {
    saved_ = Snapshot();
    gGpsStatus = kGpsLiveInput | kGpsShareUdp | kGpsUseGga | kGpsDrawMode2;
    gGpsSerial = 3;
    gGpsSpeed = 9600;
    gGpsUnit = 2;
    gGpsLog = "GPS.TXT";
    gGpsUdp = "231.31.31.31";
    gGpsPort = 3500;
    gGpsTtl = 1;
    gGpsTx = 60;
    gGpsDraw = 10;
    gGpsPlay = 0.3f;
    gLocalGpsHost = "127.0.0.1";
    gLocalGpsPort = 2222;
  }
  // The decimal separator is process-wide state that some tests change, so it is put back along
  // with the GPS globals.
  void TearDown() override {
    Restore(saved_);
    vb::SetDecimalSeparator(separator_);
  }
  // The defaulted == compares every field, which lets a test check in one step that opening and
  // storing the options changed nothing.
  struct Values {
    int32_t status;
    int16_t serial, speed, unit, ttl;
    std::string log, udp, host;
    int32_t port, hostPort;
    float tx, draw, play;
    bool operator==(const Values&) const = default;
  };
  // The braces fill the fields in declaration order, so gGpsPort lands in port and gLocalGpsPort
  // in hostPort. Moving a member or a value here would silently pair the wrong globals wherever
  // the types still convert.
  static Values Snapshot() {
    return {gGpsStatus, gGpsSerial, gGpsSpeed, gGpsUnit, gGpsTtl, gGpsLog, gGpsUdp, gLocalGpsHost,
            gGpsPort,   gLocalGpsPort, gGpsTx, gGpsDraw, gGpsPlay};
  }
  // Each assignment mirrors one field of Snapshot, so a snapshot that is restored leaves every
  // global as it was.
  static void Restore(const Values& v) {
    gGpsStatus = v.status, gGpsSerial = v.serial, gGpsSpeed = v.speed, gGpsUnit = v.unit, gGpsTtl = v.ttl;
    gGpsLog = v.log, gGpsUdp = v.udp, gLocalGpsHost = v.host, gGpsPort = v.port, gLocalGpsPort = v.hostPort;
    gGpsTx = v.tx, gGpsDraw = v.draw, gGpsPlay = v.play;
  }
  Values saved_{};
  // This is captured when the fixture is constructed, which happens before SetUp and before any
  // test changes the separator.
  char separator_ = vb::DecimalSeparator();
};

// With either separator the form shows play as "0.3", and storing the unedited form gives back
// exactly the same globals.
TEST_F(GpsOptions, OpenedAndStoredUnchangedEvenWithADecimalComma) {
  for (const char sep : {'.', ','}) {
    vb::SetDecimalSeparator(sep);
    const Values before = Snapshot();
    const live::GpsOptionsForm f = live::GpsOptionsFromSettings(5);
    EXPECT_EQ(f.play, "0.3");
    EXPECT_EQ(f.tx, "60");
    EXPECT_TRUE(f.useGga && f.liveInput && f.shareUdp && f.drawTrack && f.speed9600);
    EXPECT_FALSE(f.tcpSource || f.logOn || f.sendOwn);
    live::ApplyGpsOptions(f);
    EXPECT_EQ(Snapshot(), before) << sep;
  }
}

// The argument to GpsOptionsFromSettings caps the unit: 9 becomes 5 and -3 becomes 0, and with a
// cap of 0 the unit 4 gives 0. The clamped unit is also written back to gGpsUnit.
TEST_F(GpsOptions, OpeningClampsTheGpsUnit) {
  gGpsUnit = 9;
  EXPECT_EQ(live::GpsOptionsFromSettings(5).unit, 5);
  EXPECT_EQ(gGpsUnit, 5);
  gGpsUnit = -3;
  EXPECT_EQ(live::GpsOptionsFromSettings(5).unit, 0);
  gGpsUnit = 4;
  EXPECT_EQ(live::GpsOptionsFromSettings(0).unit, 0);
}

// Storing clears only kGpsReplay, and the four bits set in SetUp stay.
TEST_F(GpsOptions, StoringClearsTheReplayBit) {
  gGpsStatus |= kGpsReplay;
  live::ApplyGpsOptions(live::GpsOptionsFromSettings(5));
  EXPECT_EQ(gGpsStatus & kGpsReplay, 0);
  EXPECT_EQ(gGpsStatus, kGpsLiveInput | kGpsShareUdp | kGpsUseGga | kGpsDrawMode2);
}

TEST_F(GpsOptions, NumbersAreClampedToTheirRanges) {
  struct Case {
    // field points at the text member of the form to overwrite, and read returns the global that
    // the text is stored into.
    std::string live::GpsOptionsForm::*field;
    const char* text;
    double want;
    double (*read)();
  };
  // Out-of-range values are clamped: a port of 70000 gives 65535, 0 gives 1, and a tx of 1 gives
  // 2. "0,5" reads as 0 and is raised to the minimum play of 0.2, while "0.5 s" reads its leading
  // number, 0.5.
  const Case cases[] = {
      {&live::GpsOptionsForm::port, "70000", 65535, [] { return double(gGpsPort); }},
      {&live::GpsOptionsForm::port, "0", 1, [] { return double(gGpsPort); }},
      {&live::GpsOptionsForm::port, "1E999", 65535, [] { return double(gGpsPort); }},
      {&live::GpsOptionsForm::ttl, "40", 31, [] { return double(gGpsTtl); }},
      {&live::GpsOptionsForm::ttl, "-2", 0, [] { return double(gGpsTtl); }},
      {&live::GpsOptionsForm::tx, "1", 2, [] { return double(gGpsTx); }},
      {&live::GpsOptionsForm::tx, "5000", 3600, [] { return double(gGpsTx); }},
      {&live::GpsOptionsForm::draw, "2.5", 2.5, [] { return double(gGpsDraw); }},
      {&live::GpsOptionsForm::play, "0", 0.2f, [] { return double(gGpsPlay); }},
      {&live::GpsOptionsForm::play, "0,5", 0.2f, [] { return double(gGpsPlay); }},  // reads as 0
      {&live::GpsOptionsForm::play, "0.5 s", 0.5, [] { return double(gGpsPlay); }},
      {&live::GpsOptionsForm::hostPort, "99999", 65535, [] { return double(gLocalGpsPort); }},
      {&live::GpsOptionsForm::hostPort, "abc", 1, [] { return double(gLocalGpsPort); }},
      {&live::GpsOptionsForm::serial, "2.5", 2, [] { return double(gGpsSerial); }},
      {&live::GpsOptionsForm::serial, "12", 12, [] { return double(gGpsSerial); }},
      {&live::GpsOptionsForm::serial, "70000", 3, [] { return double(gGpsSerial); }},  // unchanged
  };
  for (const Case& c : cases) {
    // This is reset on each pass because the last case expects 3 to survive, and the earlier "12"
    // case would otherwise leave 12 behind.
    gGpsSerial = 3;
    live::GpsOptionsForm f = live::GpsOptionsFromSettings(5);
    f.*c.field = c.text;
    live::ApplyGpsOptions(f);
    // The values are compared as float because gGpsPlay and the other targets are floats, and a
    // want of 0.2f read back through a double would not match exactly.
    EXPECT_FLOAT_EQ(static_cast<float>(c.read()), static_cast<float>(c.want)) << c.text;
  }
}

// The address and the host are trimmed, but the log name is kept as typed. Clearing speed9600
// gives 4800, setting tcpSource adds kGpsTcpSource, and clearing useGga drops kGpsUseGga.
TEST_F(GpsOptions, TextsTrimmedWhereTheWindowTrimsThem) {
  live::GpsOptionsForm f = live::GpsOptionsFromSettings(5);
  f.udp = "  239.1.2.3 ";
  f.host = " gps.local ";
  f.log = " my log.txt ";
  f.speed9600 = false;
  f.unit = 3;
  f.tcpSource = true;
  f.useGga = false;
  live::ApplyGpsOptions(f);
  EXPECT_EQ(gGpsUdp, "239.1.2.3");
  EXPECT_EQ(gLocalGpsHost, "gps.local");
  EXPECT_EQ(gGpsLog, " my log.txt ");  // as typed
  EXPECT_EQ(gGpsSpeed, 4800);
  EXPECT_EQ(gGpsUnit, 3);
  EXPECT_EQ(gGpsStatus, kGpsTcpSource | kGpsLiveInput | kGpsShareUdp | kGpsDrawMode2);
}

TEST(Monitor, ChannelsCountAndShowTheLastLine) {
  live::MonitorChannels m(4);
  ASSERT_EQ(m.Lines(), (std::vector<std::string>{"", "0001", "0002", "0003", "0004"}));
  EXPECT_TRUE(m.Change(3, "0003 a "));
  EXPECT_EQ(m.Lines()[3], "0003 a 1");
  EXPECT_TRUE(m.Change(3, "0003 b "));
  EXPECT_EQ(m.Lines()[3], "0003 b 2");
  EXPECT_TRUE(m.Change(0, "$GPRMC,x "));  // a line without an index
  EXPECT_EQ(m.Lines()[0], "$GPRMC,x 1");
  // Channels outside 0 to 4 are refused, and no line is added for them.
  for (const int channel : {5, -1, 9999}) EXPECT_FALSE(m.Change(channel, "x")) << channel;
  EXPECT_EQ(m.Lines().size(), 5u);
  // The count wraps after 2^20 - 1.
  for (int i = 1; i < (1 << 20); ++i) m.Change(1, "");  // the 1048575th line
  EXPECT_EQ(m.Lines()[1], "1048575");
  m.Change(1, "z ");
  EXPECT_EQ(m.Lines()[1], "z 0");  // the 1048576th
  m.Change(1, "z ");
  EXPECT_EQ(m.Lines()[1], "z 1");
}

TEST(Monitor, SavedPlacementUsedOnlyWhenPlausible) {
  struct Case {
    double left, top, width, height;
    bool usable;
  };
  const double sw = 28800, sh = 16200;
  // A placement is refused when its size is zero, its left or top is negative, its left is at the
  // screen width or beyond, or its height equals the screen height. A top of 16000 with a height
  // of 3000 is still accepted, so the window need not fit on the screen.
  const Case cases[] = {
      {100, 200, 5000, 3000, true}, {0, 0, 0, 0, false},       {100, 200, 0, 3000, false},
      {-15, 200, 5000, 3000, false}, {100, -1, 5000, 3000, false}, {28800, 0, 5000, 3000, false},
      {100, 0, 5000, 16200, false},  {28785, 16000, 5000, 3000, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(live::MonitorPlacementUsable(c.left, c.top, c.width, c.height, sw, sh), c.usable) << c.left << c.width;
}

TEST(Monitor, FirstOpensInsideTheMainWindowsChildArea) {
  struct Case {
    double areaLeft, areaTop, width, height;
    double left, top;
  };
  const double sw = 28800, sh = 16200;
  // The monitor opens 240 in from the area's corner. It is pulled left to keep it on the screen:
  // 28800 - 9000 = 19800. It is pulled up to no higher than the area's top: 16200 - 4200 = 12000.
  // When it is larger than the screen it sits at the area's corner.
  const Case cases[] = {
      {0, 1200, 9000, 4200, 240, 1440},         // a maximized main window: below its toolbar
      {3000, 2000, 9000, 4200, 3240, 2240},     // a step in from the area's corner
      {25000, 2000, 9000, 4200, 19800, 2240},   // kept on the screen at the right
      {0, 12000, 9000, 4200, 240, 12000},       // up to the area's top, never over the toolbar
      {0, 1200, 30000, 20000, 0, 1200},         // larger than the screen: at the area's corner
  };
  for (const Case& c : cases) {
    const live::MonitorPosition p = live::MonitorFirstPosition(c.areaLeft, c.areaTop, c.width, c.height, sw, sh);
    EXPECT_EQ(p.left, c.left) << c.areaLeft << "," << c.areaTop;
    EXPECT_EQ(p.top, c.top) << c.areaLeft << "," << c.areaTop;
  }
}

TEST(LiveSettings, SerialDeviceAndAllowedSendersReadAtStartUp) {
  std::string dir = ::testing::TempDir() + "ksvlivesettings-XXXXXX";
  // mkdtemp replaces the trailing XXXXXX in the string itself, so dir names a fresh directory
  // afterwards.
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  ::setenv("KSV_REGISTRY", (dir + "/registry.ini").c_str(), 1);
  // The registry and the settings file both point into the temporary directory, so nothing here
  // reads or writes the user's own settings.
  gSettingsPath = dir + "/ksv.ini";
  live::ReadLiveSettings();
  EXPECT_EQ(live::gGpsSerialDevice, "");
  EXPECT_EQ(live::gGpsUdpAllowed, "");
  SaveSettingValue(live::kGpsSerialDeviceKey, " /dev/ttyACM%d ");
  SaveSettingValue(live::kGpsUdpAllowedKey, "10.0.0.7, 10.0.0.8");
  live::ReadLiveSettings();
  // The serial device is trimmed when it is read, while the list of allowed senders is kept as
  // saved.
  EXPECT_EQ(live::gGpsSerialDevice, "/dev/ttyACM%d");
  EXPECT_EQ(live::gGpsUdpAllowed, "10.0.0.7, 10.0.0.8");
  // These globals outlive the test, so they are cleared to keep later tests from seeing them.
  live::gGpsSerialDevice.clear();
  live::gGpsUdpAllowed.clear();
  gSettingsPath.clear();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
