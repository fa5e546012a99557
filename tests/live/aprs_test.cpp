// The APRS decoder, line assembly, station table and digipeater path read
// directly: the position formats, icons, the gateway rule, the choice between
// monitor frames and text lines, slot lending and locked units.
#include "live/aprs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/task.h"
#include "core/ui.h"
#include "live/gps.h"
#include "network/model.h"
#include "platform/seams.h"

namespace {

// A text line as the assembler hands it over: the previous line's LF at
// index 0, the line, its CR.
live::AprsReport Text(const std::string& line) {
  const std::string b = "\n" + line + "\r";
  return live::ParseAprsLine(reinterpret_cast<const uint8_t*>(b.data()), static_cast<int>(b.size()) - 1);
}

// A monitor frame of the packet engine as it stands in the line buffer: the
// previous frame's NUL, the 36-byte header, the data (ending with CR).
std::string Frame(char kind, const std::string& from, const std::string& to, const std::string& data) {
  std::string h(36, '\0');
  h[4] = kind;
  h.replace(8, std::min<size_t>(from.size(), 10), from.substr(0, 10));
  h.replace(18, std::min<size_t>(to.size(), 10), to.substr(0, 10));
  h[28] = static_cast<char>(data.size() & 255);
  h[29] = static_cast<char>(data.size() >> 8);
  return h + data;
}

live::AprsReport Buffer(const std::string& b) {
  return live::ParseAprsLine(reinterpret_cast<const uint8_t*>(b.data()), static_cast<int>(b.size()) - 1);
}

constexpr const char* kMonitor =
    " 1:Fm N0CALL-9 To APRS Via N0CALL-2*,WIDE2-1 <UI pid=F0 Len=26 >[12:00:00]\r!5212.34N/00512.34E>test\r";

TEST(AprsDecoder, PlainPositionOfATextLine) {
  const live::AprsReport r = Text("N0CALL-9>APRS,WIDE1-1*,qAR,N0CALL-2:!5212.34N/00512.34E>test");
  EXPECT_FALSE(r.monitorFrame);
  ASSERT_TRUE(r.accepted);
  ASSERT_TRUE(r.hasPosition);
  EXPECT_NEAR(r.lat, 52.2057, 1e-4);
  EXPECT_NEAR(r.lon, 5.2057, 1e-4);
  EXPECT_EQ(r.table, '/');
  EXPECT_EQ(r.code, '>');
  EXPECT_EQ(r.icon, 1);
  EXPECT_EQ(r.status, "[N0CALL-9] test\r");
  EXPECT_EQ(r.header, "KS:N0CALL-9 aan APRS via WIDE1-1*,qAR,N0CALL-2");
  EXPECT_EQ(r.info, "!5212.34N/00512.34E>test\r");
  EXPECT_EQ(r.source, "N0CALL-9");
  EXPECT_EQ(r.destination, "APRS");
}

TEST(AprsDecoder, HemispheresAndMissingLetter) {
  struct Case {
    const char* body;
    float lat, lon;
  } cases[] = {
      {"!5212.34S/00512.34W>x", -52.2057f, -5.2057f},
      {"!5212.34s/00512.34w>x", -52.2057f, -5.2057f},
      {"=5212.34N/00512.34W-x", 52.2057f, -5.2057f},
      {"@051340z4911.30N/00926.79E_045", 49.18833f, 9.44650f},
      {"!5212.34X/00512.34E>x", 0, 0},  // no N/S letter: (0, 0)
  };
  for (const Case& c : cases) {
    const live::AprsReport r = Text(std::string("N0CALL>APRS,WIDE1-1:") + c.body);
    EXPECT_TRUE(r.hasPosition) << c.body;
    EXPECT_NEAR(r.lat, c.lat, 1e-4) << c.body;
    EXPECT_NEAR(r.lon, c.lon, 1e-4) << c.body;
  }
}

TEST(AprsDecoder, SymbolIcons) {
  struct Case {
    char table, code;
    int icon;
  } cases[] = {
      {'/', '>', 1},  {'/', 'a', 71}, {'/', 'c', 72}, {'/', 'd', 73}, {'/', 'e', 74}, {'/', 'g', 75},
      {'/', 'h', 76}, {'/', 'i', 77}, {'/', 'm', 78}, {'/', 'r', 0},  {'/', '~', 88}, {'/', '}', 56},
      {'/', 'P', 13}, {'/', '_', 27}, {'/', 'D', 0},  {'/', 'k', 12}, {'\\', 'k', 26}, {'\\', '#', 22},
      {'N', '#', 28}, {'T', '#', 30}, {'R', '#', 29}, {'/', '#', 22}, {'/', '\\', 67},
  };
  for (const Case& c : cases) EXPECT_EQ(live::AprsSymbolIcon(c.table, c.code), c.icon) << c.table << c.code;
  const live::AprsReport r = Text("N0CALL>APRS,WIDE1-1:!5212.34N\\00512.34Ek");
  EXPECT_EQ(r.table, '\\');
  EXPECT_EQ(r.icon, 26);
  EXPECT_EQ(Text("N0CALL>APRS,WIDE1-1:!5212.34N\\00512.34E#").icon, 22);
}

TEST(AprsDecoder, GatewayAndRawGpsIcons) {
  const live::AprsReport g = Text("N0CALL-S>APRS,WIDE1-1:!5212.34N/00512.34E>x");
  EXPECT_EQ(g.source, "N0CALL-D");
  EXPECT_TRUE(g.gateway);
  EXPECT_EQ(g.icon, 22);
  struct Case {
    const char* source;
    int icon;
  } cases[] = {{"N0CALL-9", 1}, {"N0CALL", 0}, {"N0CALL-0", -1}, {"N0CALL-1", 23}, {"N0CALL-15", 40},
               {"N0CALL-16", 0}, {"N0CALL-AB", -1}, {"N0CALL-12", 9}};
  for (const Case& c : cases) {
    const live::AprsReport r = Text(std::string(c.source) + ">GPS,WIDE1-1:$GPRMC,120000,A,5212.34,N,00512.34,E,0,0");
    ASSERT_TRUE(r.hasPosition) << c.source;
    EXPECT_NEAR(r.lat, 52.2057, 1e-4);
    EXPECT_EQ(r.icon, c.icon) << c.source;
    EXPECT_EQ(r.status.rfind(std::string("[") + c.source + "] $GPRMC", 0), 0u) << r.status;
  }
}

TEST(AprsDecoder, CompressedPosition) {
  const live::AprsReport r = Text("N0CALL>APRS,WIDE1-1:=/5L!!<*e7>7P[");
  ASSERT_TRUE(r.hasPosition);
  EXPECT_NEAR(r.lat, 49.5, 1e-3);
  EXPECT_NEAR(r.lon, -72.75, 1e-3);
  EXPECT_EQ(r.table, '/');
  EXPECT_EQ(r.code, '>');
  EXPECT_EQ(r.icon, 1);
  float lat = 0, lon = 0;
  EXPECT_EQ(live::DecodeAprsCompressed("=/5L!!<*e7>7P[", lat, lon), "/5L!!<*e7>7P");
  // Timestamped form: the block after the "z".
  EXPECT_EQ(live::DecodeAprsCompressed("@092345z/5L!!<*e7>7P[", lat, lon), "/5L!!<*e7>7P");
  EXPECT_NEAR(lat, 49.5, 1e-3);
  // A latitude below -90 is rejected; so are a wrong type and a short block.
  EXPECT_EQ(live::DecodeAprsCompressed("=/~~~~<*e7>7P[", lat, lon), "");
  EXPECT_EQ(live::DecodeAprsCompressed(">/5L!!<*e7>7P[", lat, lon), "");
  EXPECT_EQ(live::DecodeAprsCompressed("=/5L!!<*e", lat, lon), "");
}

TEST(AprsDecoder, MicE) {
  struct Case {
    const char* destination;
    const char* info;
    float lat, lon;
  } cases[] = {
      // North (P..Z at 4), west (at 6), no offset (a digit at 5).
      {"S32U6T", "`(_fn\"Oj/", 33.42733f, -12.129f},
      // The 100-degree offset (P..Z at 5); degrees 180..189 and 190..199 fold.
      {"S32UVT", "`(_f", 33.42733f, -112.129f},
      {"S32UVT", "`l_f", 33.42733f, -100.129f},
      {"S32UVT", "`v_f", 33.42733f, -0.129f},
      // Digits and A..J for 0..9, south, east, no offset.
      {"3B2D64", "`(_f", -31.394f, 12.129f},
  };
  for (const Case& c : cases) {
    float lat = 0, lon = 0;
    ASSERT_TRUE(live::DecodeMicE(c.destination, c.info, lat, lon)) << c.destination;
    EXPECT_NEAR(lat, c.lat, 2e-3) << c.destination;
    EXPECT_NEAR(lon, c.lon, 2e-3) << c.destination;
  }
  const live::AprsReport r = Text("N0CALL-9>S32U6T,WIDE1-1:`(_fn\"Oj/]test");
  ASSERT_TRUE(r.hasPosition);
  EXPECT_EQ(r.code, 'j');
  EXPECT_EQ(r.table, '/');
  EXPECT_EQ(r.icon, 9);
  // Short fields: no position.
  EXPECT_FALSE(Text("N0CALL>S32U6,WIDE1-1:`(_fn\"Oj/").hasPosition);
  const live::AprsReport s = Text("N0CALL>S32U6T,WIDE1-1:`(");
  EXPECT_FALSE(s.hasPosition);
  EXPECT_EQ(s.status.rfind("[N0CALL] ??lat/lon?? `(", 0), 0u) << s.status;
}

TEST(AprsDecoder, ReportsWithoutPosition) {
  const live::AprsReport m = Text("N0CALL>APRS,WIDE1-1::N1CALL   :hello{1");
  EXPECT_TRUE(m.accepted);
  EXPECT_FALSE(m.hasPosition);
  EXPECT_EQ(m.status.rfind("[N0CALL] ??lat/lon?? ", 0), 0u);
  EXPECT_FALSE(Text(">status text").accepted);
  EXPECT_FALSE(Text("TOOLONGCALL>APRS,X:!5212.34N/00512.34E>").accepted);
  EXPECT_FALSE(Text("").accepted);
}

TEST(AprsDecoder, ThirdPartyTrafficIsDecodedForTheOuterSource) {
  const live::AprsReport r =
      Text("N0CALL>APRS,WIDE1-1:}N1CALL>APRS,TCPIP,N0CALL*:!5212.34N/00512.34E>inner");
  ASSERT_TRUE(r.hasPosition);
  EXPECT_EQ(r.source, "N0CALL");
  EXPECT_NEAR(r.lat, 52.2057, 1e-4);
  EXPECT_EQ(r.info, "!5212.34N/00512.34E>inner\r");
}

TEST(AprsDecoder, MonitorFrameWhenTheDataLengthFits) {
  const std::string data = kMonitor;
  const live::AprsReport r = Buffer(std::string(1, '\0') + Frame('U', "n0call-9", "APRS", data));
  ASSERT_TRUE(r.monitorFrame);
  ASSERT_TRUE(r.accepted);
  EXPECT_EQ(r.source, "N0CALL-9");
  EXPECT_EQ(r.destination, "APRS");
  EXPECT_EQ(r.header, " 1:Fm N0CALL-9 To APRS Via N0CALL-2*,WIDE2-1 <UI pid=F0 Len=26 >[12:00:00]");
  EXPECT_NEAR(r.lat, 52.2057, 1e-4);
  EXPECT_EQ(r.icon, 1);
  // The line may end up to two bytes beyond the data or one before its end.
  const std::string frame = std::string(1, '\0') + Frame('T', "N0CALL", "APRS", data);
  EXPECT_TRUE(Buffer(frame + "\r\r").monitorFrame);
  EXPECT_FALSE(Buffer(frame + "\r\r\r").monitorFrame);
  EXPECT_TRUE(Buffer(frame.substr(0, frame.size() - 1)).monitorFrame);
  EXPECT_FALSE(Buffer(frame.substr(0, frame.size() - 2)).monitorFrame);
  EXPECT_FALSE(Buffer(std::string(1, '\0') + Frame('K', "N0CALL", "APRS", data)).monitorFrame);
}

TEST(AprsDecoder, TextLinesWithUOrTFifthAreDecoded) {
  // Once taken for frames (their length bytes, two text characters, made the
  // fit test negative); such lines are text.
  for (const char* line : {"ABCDU-1>APRS,TCPIP*,qAC,T2TEST:!5212.34N/00512.34E>a long enough comment",
                           "G4ATT-9>APRS,TCPIP*,qAC,T2TEST:!5212.34N/00512.34E>a long enough comment"}) {
    const live::AprsReport r = Text(line);
    EXPECT_FALSE(r.monitorFrame) << line;
    EXPECT_TRUE(r.hasPosition) << line;
  }
}

// --- Line assembly ---

std::vector<std::string> Lines(live::AprsLineAssembler& a, const std::string& bytes) {
  std::vector<std::string> out;
  a.Feed(bytes, [&](const uint8_t* b, int last) { out.emplace_back(reinterpret_cast<const char*>(b), last + 1); });
  return out;
}

TEST(AprsFraming, Lines) {
  live::AprsLineAssembler a;
  EXPECT_EQ(Lines(a, "A\rB\r\n"), std::vector<std::string>{"A\rB\r"});
  // The LF that ended it opens the next line; two lines in one receive.
  EXPECT_EQ(Lines(a, "C\r\nD\r\n"), (std::vector<std::string>{"\nC\r", "\nD\r"}));
  // A line split over two receives; a CR NUL ends a line too; LF alone does not.
  EXPECT_TRUE(Lines(a, "E\nF").empty());
  EXPECT_EQ(Lines(a, std::string("\r\0G\r", 4)), std::vector<std::string>{"\nE\nF\r"});
  EXPECT_EQ(Lines(a, "\n"), std::vector<std::string>{std::string("\0G\r", 3)});
  // 600 bytes: decoded once, from their first 512 (the CR is not kept).
  const std::vector<std::string> cut = Lines(a, std::string(600, 'x') + "\r\n");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].size(), 512u);
  EXPECT_EQ(cut[0], "\n" + std::string(511, 'x'));
  // The first line of a run has no terminator before it.
  live::AprsLineAssembler fresh;
  EXPECT_EQ(Lines(fresh, "H\r\n"), std::vector<std::string>{"H\r"});
}

}  // namespace
