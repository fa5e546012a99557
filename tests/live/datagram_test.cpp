/*
 * Checks the position datagram and its neighbours: encoding a unit number, longitude, latitude,
 * name and time into one fixed-size Windows-1252 record, reading it back from a received line,
 * escaping of log text, the layout of a received line and the cleaned name of a multicast log
 * file. The round trip goes EncodePositionDatagram, then ReceivedPositionLine, then
 * DecodePositionLine. One test changes global hemisphere letters and the decimal separator and
 * restores them before its checks, so a failing expectation leaves them as they were.
 */
#include "live/datagram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"

namespace {

// The wire functions in the edge cases return this two-byte UTF-8 sign, while the encoded datagram
// holds the single byte below.
const std::string kDeg = "\xC2\xB0";  // UTF-8
const char kDegByte = '\xB0';          // Windows-1252

// Degrees, minutes and seconds to decimal degrees: Dms(4, 52, 12.3) = 4 + 0.866667 + 0.003417 =
// 4.870083.
float Dms(int d, int m, double s) { return static_cast<float>(d + m / 60.0 + s / 3600); }

TEST(PositionDatagram, WorkedExample) {
  const std::string name = "Post 3";
  const std::string d =
      live::EncodePositionDatagram(3, Dms(4, 52, 12.3), Dms(52, 21, 45.6), name, "12:35:01");
  // Four-digit unit, longitude with three-digit degrees and the letter O, latitude with N, the
  // name padded to 20 characters ("Post 3" plus 14 spaces), the time and a closing TAB;
  // "0003\t004" fills bytes 0 to 7, so byte 8 is the degree sign.
  const std::string expected = std::string("0003\t004") + kDegByte + "52'12.3\"O\t52" + kDegByte + "21'45.6\"N\t" +
                               "Post 3" + std::string(14, ' ') + "\t12:35:01\t";
  EXPECT_EQ(d, expected);
  EXPECT_EQ(d.size(), live::kDatagramSize);
  EXPECT_EQ(static_cast<unsigned char>(d[8]), 0xB0);
}

TEST(PositionDatagram, LettersAndDecimalMarkIgnoreLanguageAndLocale) {
  const std::string oldEast = gHemEast, oldNorth = gHemNorth;
  const char oldSep = vb::DecimalSeparator();
  gHemEast = "E";
  gHemNorth = "X";
  vb::SetDecimalSeparator(',');
  const std::string d = live::EncodePositionDatagram(1, 4.5f, 52.25f, "", "");
  gHemEast = oldEast;
  gHemNorth = oldNorth;
  vb::SetDecimalSeparator(oldSep);
  // Offsets follow the fixed layout: longitude at 5 (13 bytes), latitude at 19 (12 bytes), name at
  // 32 (20), time at 53; an empty time is written as 00:00:00.
  EXPECT_EQ(d.substr(5, 13), std::string("004") + kDegByte + "30'00.0\"O");
  EXPECT_EQ(d.substr(19, 12), std::string("52") + kDegByte + "15'00.0\"N");
  EXPECT_EQ(d.substr(53, 8), "00:00:00");
}

TEST(PositionDatagram, Edges) {
  struct Case {
    float lon, lat;
    std::string lonText, latText;
  };
  // 180 is written as west; a tiny negative value rounds to zero and takes the positive letters;
  // latitudes beyond 90 stay at 90; 190 wraps to 170 W; south uses Z.
  const std::vector<Case> cases = {
      {180.0f, 0, "180" + kDeg + "00'00.0\"W", "00" + kDeg + "00'00.0\"N"},
      {-0.00001f, -0.00001f, "000" + kDeg + "00'00.0\"O", "00" + kDeg + "00'00.0\"N"},
      {-4.5f, 91.0f, "004" + kDeg + "30'00.0\"W", "90" + kDeg + "00'00.0\"N"},
      {190.0f, -91.0f, "170" + kDeg + "00'00.0\"W", "90" + kDeg + "00'00.0\"Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(live::WireLongitude(c.lon), c.lonText) << c.lon;
    EXPECT_EQ(live::WireLatitude(c.lat), c.latText) << c.lat;
  }
  EXPECT_EQ(live::EncodePositionDatagram(12, 0, 0, "", "").substr(0, 5), "0012\t");
  EXPECT_EQ(live::EncodePositionDatagram(1, 0, 0, "", "").substr(0, 5), "0001\t");
}

TEST(PositionDatagram, ReadBack) {
  const std::string d = live::EncodePositionDatagram(12, -Dms(4, 52, 12.3), -Dms(52, 21, 45.6), "Caf\xC3\xA9", "");
  // The address is a 32-bit number: 0x7F000001 stands for 127.0.0.1.
  const std::string line = live::ReceivedPositionLine(d, "", 0x7F000001, "10:00:00");
  const auto p = live::DecodePositionLine(line);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->unit, 12);
  EXPECT_NEAR(p->lon, -Dms(4, 52, 12.3), 1e-5);
  EXPECT_NEAR(p->lat, -Dms(52, 21, 45.6), 1e-5);
  // Padding counts characters, not bytes: "Café" is four characters plus 16 spaces.
  EXPECT_EQ(p->name, "Caf\xC3\xA9" + std::string(16, ' '));
  // A line not laid out as a datagram decodes to nothing.
  EXPECT_FALSE(live::DecodePositionLine("$GPRMC,1"));
  // Numbers beyond any index or coordinate read as 0 (no unit, no position).
  const auto wild = live::DecodePositionLine("3E70\t9E9\xC2\xB0" "00'9E99\"O\t90\xC2\xB0" "00'00.0\"N\t");
  ASSERT_TRUE(wild);
  EXPECT_EQ(wild->unit, 0);
  EXPECT_EQ(wild->lon, 0.0f);
  EXPECT_EQ(live::DecodePositionLine("-001\t")->unit, 0);
  // Letters of another language: E is east as well; anything else but N is south.
  std::string e = cp::FromCp1252(live::EncodePositionDatagram(1, 4.5f, 52.5f, "", ""));
  std::string w = e;
  e.replace(e.find("\"O"), 2, "\"E");
  EXPECT_GT(live::DecodePositionLine(e)->lon, 0);
  w.replace(w.find("\"O"), 2, "\"X");
  w.replace(w.find("\"N"), 2, "\"S");
  EXPECT_LT(live::DecodePositionLine(w)->lon, 0);
  EXPECT_LT(live::DecodePositionLine(w)->lat, 0);
}

TEST(PositionDatagram, ShortAndOffTheGlobe) {
  // A datagram too short for its latitude letter holds no position.
  for (const std::string& d : {std::string("0003"), std::string("0003\t004"), std::string()}) {
    const auto p = live::DecodePositionLine(live::ReceivedPositionLine(d, "", 0x7F000001, "10:00:00"));
    ASSERT_TRUE(p) << d;
    // A short datagram still decodes, only without its letters.
    EXPECT_FALSE(p->lettersFound) << d;
  }
  const std::string whole = live::EncodePositionDatagram(3, 4.5f, 52.5f, "", "");
  EXPECT_TRUE(live::DecodePositionLine(live::ReceivedPositionLine(whole, "", 1, "x"))->lettersFound);
  struct Case {
    float lon, lat;
    bool inRange;
  } cases[] = {{180, 90, true},      {-180, -90, true},  {0, 0, true},
               {180.01f, 0, false},  {0, -90.01f, false}, {999, 99, false}};
  for (const Case& c : cases) EXPECT_EQ(live::PositionInRange(c.lon, c.lat), c.inRange) << c.lon << " " << c.lat;
}

TEST(MulticastLogText, EscapedAndReadBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // The backslash is escaped as well, so the literal text "\0D" survives the round trip instead of
  // reading back as a CR.
  const std::string text = live::EscapeLogText(all + "\\0D" + all);
  for (const char c : text) {
    const unsigned char b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 32 || c == '\t') << int(b);
    EXPECT_NE(b, 127);
  }
  EXPECT_EQ(live::UnescapeLogText(text), all + "\\0D" + all);
  EXPECT_EQ(live::EscapeLogText("a\r\nb\\c\td"), "a\\0D\\0Ab\\5Cc\td");
  // A text without escapes reads as it stands, a lone or short "\" too.
  EXPECT_EQ(live::UnescapeLogText("0003\t4\xC2\xB0"), "0003\t4\xC2\xB0");
  // A backslash not followed by two hex digits reads as it stands.
  EXPECT_EQ(live::UnescapeLogText("a\\"), "a\\");
  EXPECT_EQ(live::UnescapeLogText("a\\0"), "a\\0");
  EXPECT_EQ(live::UnescapeLogText("a\\0G"), "a\\0G");
}

TEST(ReceivedLine, Layout) {
  const std::string d = live::EncodePositionDatagram(3, 4, 52, "A", "");
  const std::string line = live::ReceivedPositionLine(d, "", 0xC0A8010A, "12:35:01");
  const std::string chars = cp::ToCp1252(line);
  // The 62-byte datagram is followed by six dashes, a TAB, the sender's time, the address with
  // three-digit parts in brackets and the receive time; a shorter text is padded with dashes.
  EXPECT_EQ(chars.substr(62, 6), "------");
  EXPECT_EQ(chars.substr(68), "\t00:00:00\t[192.168.001.010]\t12:35:01");
  EXPECT_EQ(cp::ToCp1252(live::ReceivedPositionLine("$GPRMC", "01:02:03", 0, "x")).substr(0, 12), "$GPRMC------");
}

TEST(MulticastLogName, CleanedNames) {
  struct Case {
    std::string unit, file;
  };
  const std::vector<Case> cases = {
      {"", "Log_Multicast_12_10_2024.txt"},
      {"  Post-1  ", "Log_Post_1_12_10_2024.txt"},
      {"../../etc/x", "Log_____etc_x_12_10_2024.txt"},
      {"a\\b:c\x01", "Log_a_b_c__12_10_2024.txt"},
  };
  for (const Case& c : cases) {
    // The two numbers after the year appear first, in the order given, then the year.
    const std::string n = live::MulticastLogName(c.unit, 2024, 12, 10);
    EXPECT_EQ(n, c.file) << c.unit;
    EXPECT_EQ(n.find('/'), std::string::npos);
    EXPECT_EQ(n.find(".."), std::string::npos);
  }
}

}  // namespace
