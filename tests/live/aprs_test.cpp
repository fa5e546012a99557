// The APRS decoder, line assembly, station table and digipeater path read
// directly: the position formats, icons, the gateway rule, the choice between
// monitor frames and text lines, slot lending and locked units.
#include "live/aprs.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdlib.h>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/optionbits.h"
#include "core/task.h"
#include "core/ui.h"
#include "gui_env.h"
#include "live/aprsdraw.h"
#include "live/gps.h"
#include "nmea_sentences.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "terrain/grid.h"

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
      {"@134202h4911.30N/00926.79E_045", 49.18833f, 9.44650f},
      // Position ambiguity: minute digits blanked from the right read as 0.
      {"!4903.5 N/07201.7 W-", 49.05833f, -72.02833f},
      {"!490 .  N/0720 .  W-", 49.0f, -72.0f},
      {"!49  .  N/072  .  W-", 49.0f, -72.0f},
      {"!494 .  N/0723 .  W-", 49.66667f, -72.5f},
      {"!4935.  N/07212.  W-", 49.58333f, -72.2f},
      // The last minute below 60, and the edges of the globe.
      {"!4959.99N/07159.99W-", 49.99983f, -71.99983f},
      {"!9000.00S/18000.00W-", -90.0f, -180.0f},
  };
  for (const Case& c : cases) {
    const live::AprsReport r = Text(std::string("N0CALL>APRS,WIDE1-1:") + c.body);
    EXPECT_TRUE(r.hasPosition) << c.body;
    EXPECT_NEAR(r.lat, c.lat, 1e-4) << c.body;
    EXPECT_NEAR(r.lon, c.lon, 1e-4) << c.body;
  }
  // Letters out of order (no N/S letter before the second point) give no
  // position at all, never (0, 0).
  // Neither do degrees off the globe, minutes of 60 or more, a blank in the
  // degrees (position ambiguity blanks minute digits only, from the right), a
  // digit after a blank, nor a sign or another stray character inside or
  // against the degrees and minutes.
  for (const char* body : {"!5212.34X/00512.34E>x", "=text. with. an East", "!9912.34N/00512.34E>x",
                           "!5212.34N/19512.34E>x", "!    .  N/     .  W-", "!    .  N/07201.75W-",
                           "!4903.50N/     .  W-", "!  03.50N/07201.75W-", "!-4903.50N/-7201.75W-",
                           "!4903.50N/-7201.75W-", "!-4903.50N/07201.75W-", "!4903.50N/0-201.75W-",
                           "!49-3.50N/07201.75W-", "!4903.5xN/07201.75W-", "!4903.50N/07201,75W-",
                           "!4975.99N/07201.75W-", "!8960.00N/07201.75W-", "!4903.50N/07260.00W-",
                           "!9000.01N/07201.75W-", "!4903.50N/18000.01E-", "!4 03.50N/07201.75W-",
                           "! 903.50N/ 7201.75W-", "!4903.50N/0 201.75W-", "!4903.50N/ 7201.75W-",
                           "!490 .50N/07201.75W-", "!4903. 0N/07201.75W-", "!4903.50N/0720 .7 W-",
                           "!4903.50N/07201.7.5W-", "!4+03.50N/07201.75W-", "!4903.50N/072+1.75W-"}) {
    const live::AprsReport r = Text(std::string("N0CALL>APRS,WIDE1-1:") + body);
    EXPECT_FALSE(r.hasPosition) << body;
    EXPECT_EQ(r.status.rfind("[N0CALL] ??lat/lon?? ", 0), 0u) << r.status;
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

// Raw NMEA sentences of every talker, read by their fields: a fix the
// sentence itself calls void (RMC status V, GGA fix quality 0 or empty, GLL
// status other than A) is no position, whatever its fields hold.
// Sentences as receivers send them, relayed by a station: fractional
// seconds, every talker, long GGA; a wrong checksum, a void fix, garbled
// fields and letters that are no hemisphere give no position.
TEST(AprsDecoder, RawNmeaAsReceiversSendIt) {
  for (const RealSentence& c : RealSentences()) {
    const live::AprsReport r = Text(std::string("N0CALL-9>GPS,WIDE1-1:") + c.sentence);
    ASSERT_TRUE(r.accepted) << c.what;
    EXPECT_EQ(r.hasPosition, c.fix) << c.what;
    if (c.fix) {
      EXPECT_NEAR(r.lat, c.lat, 1e-5) << c.what;
      EXPECT_NEAR(r.lon, c.lon, 1e-5) << c.what;
      EXPECT_EQ(r.icon, 1) << c.what;  // by the SSID
      EXPECT_EQ(r.status, std::string("[N0CALL-9] ") + c.sentence + "\r") << c.what;
    } else {
      EXPECT_EQ(r.lat, 0) << c.what;
      EXPECT_EQ(r.lon, 0) << c.what;
      EXPECT_EQ(r.status, std::string("[N0CALL-9] ??lat/lon?? ") + c.sentence + "\r") << c.what;
    }
  }
  // Another sentence that carries a position is still read by the scan,
  // unless its checksum does not match.
  const live::AprsReport wpl = Text("N0CALL-9>GPS,WIDE1-1:$GPWPL,5212.34,N,00512.34,E,HOME*46");
  EXPECT_TRUE(wpl.hasPosition);
  EXPECT_NEAR(wpl.lat, 52.2057, 1e-4);
  EXPECT_FALSE(Text("N0CALL-9>GPS,WIDE1-1:$GPWPL,5212.34,N,00512.34,E,HOME*00").hasPosition);
}

// The capture of 1107 APRS-IS packets holds no raw NMEA sentence: every
// position it gives is as it was before raw NMEA was read by its fields (the
// count, each line's position against the list checked in next to the
// capture, which names a line that moved, and a digest of them all).
TEST(AprsDecoder, TheRealCaptureGivesItsPositions) {
  std::ifstream in(std::string(KSV_TEST_DATA) + "/aprs/aprstestdata.txt", std::ios::binary);
  ASSERT_TRUE(in);
  int lines = 0, positions = 0;
  uint64_t digest = 1469598103934665603ull;
  std::map<int, std::string> got;  // line number: "latitude longitude"
  for (std::string line; std::getline(in, line);) {
    ++lines;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const live::AprsReport r = Text(line);
    if (!r.hasPosition) continue;
    ++positions;
    char text[64];
    std::snprintf(text, sizeof text, "%d %.6f %.6f\n", lines, r.lat, r.lon);
    for (const char* p = text; *p; ++p) digest = (digest ^ static_cast<uint8_t>(*p)) * 1099511628211ull;
    std::snprintf(text, sizeof text, "%.6f %.6f", r.lat, r.lon);
    got[lines] = text;
  }
  EXPECT_EQ(lines, 1107);
  EXPECT_EQ(positions, 1103);
  std::ifstream listed(std::string(KSV_TEST_DATA) + "/aprs/aprstestdata_positions.txt", std::ios::binary);
  ASSERT_TRUE(listed);
  std::map<int, std::string> want;
  for (std::string row; std::getline(listed, row);) {
    if (row.empty() || row[0] == '#') continue;
    std::istringstream fields(row);
    int line = 0;
    std::string lat, lon;
    ASSERT_TRUE(fields >> line >> lat >> lon) << row;
    want[line] = lat + " " + lon;
  }
  EXPECT_EQ(want.size(), 1103u);
  for (const auto& [line, position] : want) {
    const auto it = got.find(line);
    EXPECT_TRUE(it != got.end()) << "line " << line << " gives no position, listed at " << position;
    if (it != got.end()) EXPECT_EQ(it->second, position) << "line " << line << " moved";
  }
  for (const auto& [line, position] : got)
    EXPECT_TRUE(want.count(line)) << "line " << line << " gives a position not listed: " << position;
  EXPECT_EQ(digest, 10428580762143590927ull);
}

TEST(AprsDecoder, RawNmeaOnlyWithAValidFix) {
  struct Case {
    const char* sentence;
    bool position;
  } cases[] = {
      {"$GPRMC,000000,V,0000.000,N,00000.000,E,,,", false},
      {"$GPRMC,120000,V,5212.34,N,00512.34,E,0,0", false},
      {"$GPRMC,120000,A,5212.34,N,00512.34,E,0,0", true},
      {"$GPRMC,120000,A,5212.34,N,00512.34,E,0,0,141226,,,A*73", true},
      {"$gprmc,120000,v,5212.34,n,00512.34,e,0,0", false},
      {"$GNRMC,120000,V,5212.34,N,00512.34,E,0,0", false},
      {"$GNRMC,120000,A,5212.34,N,00512.34,E,0,0", true},
      {"$GLRMC,120000,V,5212.34,N,00512.34,E,0,0", false},
      {"$GPRMC,120000,,5212.34,N,00512.34,E,0,0", false},
      {"$GPGGA,120000,5212.34,N,00512.34,E,0,00,,,M,,M,,", false},
      {"$GPGGA,120000,5212.34,N,00512.34,E,,00,,,M,,M,,", false},
      {"$GPGGA,120000,5212.34,N,00512.34,E", false},
      {"$GPGGA,120000,5212.34,N,00512.34,E,1,08,0,545,M,46,M,,*53", true},
      {"$GNGGA,120000,5212.34,N,00512.34,E,2,08,0,545,M,46,M,,", true},
      {"$GNGGA,120000,5212.34,N,00512.34,E,0,08,0,545,M,46,M,,", false},
      {"$GPGLL,5212.34,N,00512.34,E,120000,V,N*5E", false},
      {"$GPGLL,5212.34,N,00512.34,E,120000,A,A*46", true},
      {"$GPGLL,5212.34,N,00512.34,E", true},
  };
  for (const Case& c : cases) {
    const live::AprsReport r = Text(std::string("N0CALL-9>GPS,WIDE1-1:") + c.sentence);
    EXPECT_EQ(r.hasPosition, c.position) << c.sentence;
    if (c.position) {
      EXPECT_NEAR(r.lat, 52.2057, 1e-4) << c.sentence;
      EXPECT_NEAR(r.lon, 5.2057, 1e-4) << c.sentence;
    } else {
      EXPECT_EQ(r.lat, 0) << c.sentence;
      EXPECT_EQ(r.status, std::string("[N0CALL-9] ??lat/lon?? ") + c.sentence + "\r") << c.sentence;
    }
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
  // After every kind of time (days, hours and minutes in UTC or local time;
  // hours, minutes and seconds); a time only where the type carries one.
  for (const char* info : {"/092345z/5L!!<*e7>7P[", "@092345//5L!!<*e7>7P[", "@134202h/5L!!<*e7>7P["}) {
    lat = lon = 0;
    EXPECT_EQ(live::DecodeAprsCompressed(info, lat, lon), "/5L!!<*e7>7P") << info;
    EXPECT_NEAR(lon, -72.75, 1e-3) << info;
  }
  EXPECT_EQ(live::DecodeAprsCompressed("=\\?RVR5Z^_&  B", lat, lon), "\\?RVR5Z^_&  ");  // the Z is no time
  EXPECT_EQ(live::DecodeAprsCompressed("@092345x/5L!!<*e7>7P[", lat, lon), "");
  EXPECT_EQ(live::DecodeAprsCompressed("!092345z/5L!!<*e7>7P[", lat, lon), "");
  // A latitude below -90 is rejected; so are a wrong type, a short block, an
  // uncompressed position, a character outside base 91 and a table character
  // that opens no block.
  EXPECT_EQ(live::DecodeAprsCompressed("=/~~~~<*e7>7P[", lat, lon), "");
  EXPECT_EQ(live::DecodeAprsCompressed(">/5L!!<*e7>7P[", lat, lon), "");
  EXPECT_EQ(live::DecodeAprsCompressed("=/5L!!<*e", lat, lon), "");
  EXPECT_EQ(live::DecodeAprsCompressed("!5212.34N/00512.34E>", lat, lon), "");
  EXPECT_EQ(live::DecodeAprsCompressed("=/5L !<*e7>7P[", lat, lon), "");
  EXPECT_EQ(live::DecodeAprsCompressed("=k5L!!<*e7>7P[", lat, lon), "");
  // Free text after a compressed block that would pass the letter scan.
  const live::AprsReport t = Text("N0CALL>APRS,WIDE1-1:=/5L!!<*e7>7P[ Net. North 2.5 East");
  ASSERT_TRUE(t.hasPosition);
  EXPECT_NEAR(t.lat, 49.5, 1e-3);
}

// The reports of the APRS-IS capture with a compressed position, each
// decoded where its sender put it (values worked out by hand from the
// base-91 digits).
TEST(AprsDecoder, CompressedPositionsOfTheCapture) {
  std::ifstream file(std::string(KSV_TEST_DATA) + "/aprs/aprstestdata.txt", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 1107u);
  struct Case {
    int line;  // 1-based
    float lat, lon;
  } cases[] = {
      // A "Z" inside the block, and free text that passes the letter scan.
      {16, 29.57417f, -98.36183f},  {103, 42.74217f, -84.39666f}, {130, 33.11583f, -96.12034f},
      {629, 52.9885f, 8.71266f},
      // After a time in hours, minutes and seconds.
      {213, 42.15632f, -83.7702f},  {258, 42.24013f, -85.64961f}, {373, 52.30615f, 16.4106f},
      {379, 34.41257f, -110.55419f}, {381, 34.41257f, -110.55419f}, {472, 50.40852f, -3.56366f},
      {1035, 43.92184f, -78.6755f}, {1036, 45.4052f, -122.58435f},
      // After a time in days, hours and minutes; after "!".
      {154, 38.657f, -27.2275f},    {58, 50.7136f, -120.3761f},
  };
  for (const Case& c : cases) {
    const live::AprsReport r = Text(lines[static_cast<size_t>(c.line - 1)]);
    ASSERT_TRUE(r.hasPosition) << c.line;
    EXPECT_NEAR(r.lat, c.lat, 1e-4) << c.line;
    EXPECT_NEAR(r.lon, c.lon, 1e-4) << c.line;
  }
  // No report of the capture is read as (0, 0).
  int positions = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const live::AprsReport r = Text(lines[i]);
    if (!r.hasPosition) continue;
    ++positions;
    EXPECT_FALSE(r.lat == 0 && r.lon == 0) << i + 1 << ": " << lines[i];
    EXPECT_TRUE(r.lat >= -90 && r.lat <= 90 && r.lon >= -180 && r.lon <= 180) << i + 1;
  }
  EXPECT_GT(positions, 700);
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
      // Position ambiguity: digits blanked from the right (K, L, Z) read as 0.
      {"S32ZZZ", "`(_f", 33.33333f, -112.129f},
      {"S32U6L", "`(_f", 33.42667f, 12.129f},
      {"S32UKL", "`(_f", 33.41667f, 12.129f},
      // The edges of each longitude byte: degrees and hundredths 28..127,
      // minutes 38..97 (88..97 standing for 0..9).
      {"S32U6T", "`\x1C&\x1C", 33.42733f, -0.16667f},
      {"S32U6T", "`\x7F" "a\x7F", 33.42733f, -99.1665f},
      {"S32U6T", "`(X\x1C", 33.42733f, -12.0f},
      // The last minute below 60.
      {"S55Y9T", "`(_f", 35.999f, -12.129f},
  };
  for (const Case& c : cases) {
    float lat = 0, lon = 0;
    ASSERT_TRUE(live::DecodeMicE(c.destination, c.info, lat, lon)) << c.destination;
    EXPECT_NEAR(lat, c.lat, 2e-3) << c.destination;
    EXPECT_NEAR(lon, c.lon, 2e-3) << c.destination;
  }
  // Malformed destinations give no position: a character outside the Mic-E
  // set (digits, A..L, P..Z), a degree digit blanked (K, L and Z), a digit
  // after a blanked one, or minutes of 60 or more.
  for (const char* destination : {"ZZZZZZ", "KLZKLZ", "S32u6T", "S3MU6T", "S32U6!", "S32U6 ", "S3\xB2U6T", "SZZZZZ",
                                  "SZ2U6T", "S3Z26T", "S32Z6T", "S32UZ4", "S37U9T", "S36U6T", "S36P6T"}) {
    float lat = 1, lon = 1;
    EXPECT_FALSE(live::DecodeMicE(destination, "`(_f", lat, lon)) << destination;
    EXPECT_FALSE(Text(std::string("N0CALL-9>") + destination + ",WIDE1-1:`(_fn\"Oj/]test").hasPosition) << destination;
  }
  // Longitude bytes outside their ranges: no position.
  for (const char* info : {"`\x1B_f", "`\x80_f", "`(%f", "`(bf", "`(\x80" "f", "`(_\x1B", "`(_\x80", "`(\x1B\x1B"}) {
    float lat = 1, lon = 1;
    EXPECT_FALSE(live::DecodeMicE("S32U6T", info, lat, lon)) << info;
    EXPECT_FALSE(Text(std::string("N0CALL-9>S32U6T,WIDE1-1:") + info + "n\"Oj/]test").hasPosition) << info;
  }
  const live::AprsReport r = Text("N0CALL-9>S32U6T,WIDE1-1:`(_fn\"Oj/]test");
  ASSERT_TRUE(r.hasPosition);
  EXPECT_EQ(r.code, 'j');
  EXPECT_EQ(r.table, '/');
  EXPECT_EQ(r.icon, 9);
  // A destination that reads as 99 degrees: no position.
  EXPECT_FALSE(Text("N0CALL-9>99PUPT,WIDE1-1:`(_fn\"Oj/]test").hasPosition);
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
  // One line at a time: the bytes up to the one that completes it.
  live::AprsLineAssembler one;
  std::vector<std::string> got;
  const auto take = [&](const uint8_t* b, int last) { got.emplace_back(reinterpret_cast<const char*>(b), last + 1); };
  const std::string two = "I\r\nJ\r\nK";
  EXPECT_EQ(one.FeedLine(two, take), 3u);
  EXPECT_EQ(got, std::vector<std::string>{"I\r"});
  EXPECT_EQ(one.FeedLine(std::string_view(two).substr(3), take), 3u);
  EXPECT_EQ(got.back(), "\nJ\r");
  EXPECT_EQ(one.FeedLine("K", take), 1u);
  EXPECT_EQ(got.size(), 2u);
  // The first line of a run has no terminator before it.
  live::AprsLineAssembler fresh;
  EXPECT_EQ(Lines(fresh, "H\r\n"), std::vector<std::string>{"H\r"});
}

// --- Station table, recording and the path ---

class AprsTable : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ::testing::TempDir() + "ksvaprs-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    appdirs::SetProgramFolder(dir);
    InitNetworkModel(model, 1, 50, 1);
    SwapModel(model);
    saved = {gAprsMinUnit, gAprsLog, gAprsMode, gAprsServerFilter};
    gAprsMinUnit = 10;
    gAprsLog = 0;
    gAprsMode = kAprsOn | 2;
    gAprsServerFilter = "t/p";
    live::gAprsStations.clear();
    live::gAprsNextUnit = 0;
    gBusy = 0;
    UiSeams ui = CurrentUiSeams();
    ui.status = [this](const std::string& t) { statuses.push_back(t); };
    ui_.emplace(SetUiSeams, ui);
    live::LiveSeams ls;
    ls.drawUnits = [this](int unit, int mode) { drawn.push_back(unit * 10 + mode); };
    ls.aprsPath = [this](const live::AprsPath& p) { paths.push_back(p); };
    ls.localNow = [] {
      std::tm tm{};
      tm.tm_year = 126, tm.tm_mon = 11, tm.tm_mday = 13, tm.tm_hour = 10, tm.tm_min = 11, tm.tm_sec = 12;
      return tm;
    };
    live_.emplace(live::SetLiveSeams, ls);
  }
  void TearDown() override {
    live::gAprsStations.clear();
    live::gAprsNextUnit = 0;
    gAprsMinUnit = saved.minUnit;
    gAprsLog = saved.log;
    gAprsMode = saved.mode;
    gAprsServerFilter = saved.filter;
    SwapModel(model);
    appdirs::SetProgramFolder("");
    std::filesystem::remove_all(dir);
  }
  static void Decode(const std::string& line) {
    const std::string b = "\n" + line + "\r";
    live::DecodeAprsLine(reinterpret_cast<const uint8_t*>(b.data()), static_cast<int>(b.size()) - 1);
  }
  struct Saved {
    int16_t minUnit, log, mode;
    std::string filter;
  } saved{};
  std::string dir;
  NetworkModel model;
  std::vector<std::string> statuses;
  std::vector<int> drawn;
  std::vector<live::AprsPath> paths;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<live::LiveSeams>> live_;
};

TEST_F(AprsTable, RecordFindAndUpdate) {
  EXPECT_EQ(live::RecordAprsStation("N0CALL", 1, 2, 5, "a"), 0);
  EXPECT_EQ(live::RecordAprsStation("N1CALL", 3, 4, -1, "b"), 1);
  EXPECT_EQ(live::RecordAprsStation("N0CALL", 5, 6, -1, "c"), 0);
  EXPECT_EQ(live::RecordAprsStation("n0call", 7, 8, 9, "d"), 2);  // letter case makes a new entry
  ASSERT_EQ(live::gAprsStations.size(), 3u);
  EXPECT_EQ(live::gAprsStations[0].lat, 5);
  EXPECT_EQ(live::gAprsStations[0].icon, 5);  // -1 keeps the icon
  EXPECT_EQ(live::gAprsStations[1].icon, 0);
  EXPECT_EQ(live::gAprsStations[0].info, "c");
  gUnits(3).name = FixedText("  n0Call", 20);
  EXPECT_EQ(live::FindAprsStation("N0CALL "), 3);  // also below the first APRS slot
  EXPECT_EQ(live::FindAprsStation("N2CALL"), -1);
  EXPECT_EQ(live::AprsInfoForName(" N1call "), "b");
  EXPECT_FALSE(live::AprsInfoForName("N2CALL"));
  // After clearing, the next station is entry 0 of a one-entry table.
  live::gAprsStations.clear();
  EXPECT_EQ(live::RecordAprsStation("N1CALL", 3, 4, 1, "b"), 0);
  EXPECT_EQ(live::gAprsStations.size(), 1u);
}

TEST_F(AprsTable, HeldAtItsLimitByReplacingTheStationHeardLongestAgo) {
  for (int32_t i = 0; i < live::kAprsStationLimit; ++i)
    ASSERT_EQ(live::RecordAprsStation("C" + std::to_string(i), 1, 1, 1, "x"), i);
  // C0 heard again: C1 is now the one heard longest ago.
  EXPECT_EQ(live::RecordAprsStation("C0", 2, 2, -1, "y"), 0);
  EXPECT_EQ(live::RecordAprsStation("NEW", 3, 3, 4, "z"), 1);
  ASSERT_EQ(live::gAprsStations.size(), static_cast<size_t>(live::kAprsStationLimit));
  EXPECT_EQ(live::gAprsStations[1].call, "NEW");
  EXPECT_EQ(live::gAprsStations[1].icon, 4);
  EXPECT_EQ(live::AprsStationIndex("C1"), -1);
  EXPECT_EQ(live::AprsStationIndex("NEW"), 1);
  EXPECT_EQ(live::AprsStationIndex("C0"), 0);
  EXPECT_EQ(live::RecordAprsStation("NEWER", 3, 3, -1, "z"), 2);
  EXPECT_EQ(live::gAprsStations[2].icon, 0);  // a new entry starts without an icon
  EXPECT_EQ(live::RecordAprsStation("C32766", 5, 5, 1, ""), 32766);
  EXPECT_EQ(live::gAprsStations.size(), static_cast<size_t>(live::kAprsStationLimit));
  // A table filled or cleared from outside is looked up all the same.
  live::gAprsStations.clear();
  EXPECT_EQ(live::AprsStationIndex("NEW"), -1);
  live::gAprsStations.resize(3);
  live::gAprsStations[2].call = "OUT";
  EXPECT_EQ(live::AprsStationIndex("OUT"), 2);
}

TEST_F(AprsTable, SlotLending) {
  live::gAprsNextUnit = 10;
  for (int station = 1; station <= 42; ++station) {
    const int expected = station <= 41 ? 9 + station : 10;
    EXPECT_EQ(live::AprsUnitFor("S" + std::to_string(station)), expected) << station;
    if (station <= 41) gUnits(expected).name = FixedText("S" + std::to_string(station), 20);
  }
  // A station named after a unit takes that unit.
  EXPECT_EQ(live::AprsUnitFor("s7"), 16);
}

TEST_F(AprsTable, InitNextUnit) {
  struct Case {
    int positioned;  // units 1..positioned have a position
    int32_t expected;
  } cases[] = {{12, 13}, {0, 10}, {50, 0}};
  for (const Case& c : cases) {
    for (int u = 1; u <= 50; ++u) gUnits(u).lat = gUnits(u).lon = u <= c.positioned ? 1.0f : 0.0f;
    live::gAprsNextUnit = 0;
    live::InitAprsNextUnit();
    EXPECT_EQ(live::gAprsNextUnit, c.expected) << c.positioned;
  }
  // Unit 50 alone positioned: stays 0. A computed counter is kept.
  for (int u = 1; u <= 50; ++u) gUnits(u).lat = gUnits(u).lon = 0;
  gUnits(50).lat = 1;
  live::gAprsNextUnit = 0;
  live::InitAprsNextUnit();
  EXPECT_EQ(live::gAprsNextUnit, 0);
  live::gAprsNextUnit = 33;
  live::InitAprsNextUnit();
  EXPECT_EQ(live::gAprsNextUnit, 33);
}

TEST_F(AprsTable, DecodedLineMovesTheUnitAndLeavesLockedOnes) {
  live::gAprsNextUnit = 10;
  Decode("N0CALL-9>APRS,WIDE1-1*,qAR,N0CALL-2:!5212.34N/00512.34E>test");
  ASSERT_EQ(live::gAprsStations.size(), 1u);
  EXPECT_EQ(gUnits(10).name, FixedText("N0CALL-9", 20));
  EXPECT_NEAR(gUnits(10).lat, 52.2057, 1e-4);
  EXPECT_EQ(gUnitIcon(10), 1);
  EXPECT_EQ(drawn, std::vector<int>{102});
  EXPECT_EQ(statuses.back(), "[N0CALL-9] test\r");
  const std::string& info = live::gAprsStations[0].info;
  EXPECT_NE(info.find("\r\nKS:N0CALL-9 aan APRS via WIDE1-1*,qAR,N0CALL-2\r\n!5212.34N/00512.34E>test\r13-12-2026 10:11:12"),
            std::string::npos) << info;
  EXPECT_TRUE(paths.empty());  // text lines draw no path
  // A locked unit keeps its place; the table takes the report.
  gUnits(10).locked = 255;
  Decode("N0CALL-9>APRS,WIDE1-1*,qAR,N0CALL-2:!5112.34N/00412.34E-test");
  EXPECT_NEAR(gUnits(10).lat, 52.2057, 1e-4);
  EXPECT_EQ(gUnitIcon(10), 1);
  EXPECT_NEAR(live::gAprsStations[0].lat, 51.2057, 1e-4);
  EXPECT_EQ(live::gAprsStations[0].icon, 24);
  // Without a server filter a report outside the (absent) map is dropped.
  gAprsServerFilter.clear();
  Decode("N5CALL>APRS,WIDE1-1:!5212.34N/00512.34E>x");
  EXPECT_EQ(live::gAprsStations.size(), 1u);
}

// The blank grid of a network whose map was not found gives no height: a
// station heard through the server filter is placed, its unit keeping the
// elevation it has; on a map the unit takes the map's height there.
TEST_F(AprsTable, AStationHeardWithNoMapHeldKeepsItsUnitsElevation) {
  const ElevGrid grid = gElevGrid;
  const MapCorners corners = gMapCorners;
  const MapRecord map = gMap;
  gElevGrid.Redim(20, 20, 300);
  gMapCorners = MapCorners{};
  live::gAprsNextUnit = 10;
  gUnits(10).elev = 1234;
  Decode("N0CALL-9>APRS,WIDE1-1*,qAR,N0CALL-2:!5212.34N/00512.34E>test");
  EXPECT_NEAR(gUnits(10).lat, 52.2057, 1e-4);
  EXPECT_EQ(gUnits(10).elev, 1234);
  gMap = MapRecord{};
  gMap.lon = 5.2f;
  gMap.lat = 52.2f;
  gMap.sizeKm = 20;
  ComputeMapCorners(gMap);
  Decode("N0CALL-9>APRS,WIDE1-1*,qAR,N0CALL-2:!5212.00N/00512.00E>test");
  EXPECT_NEAR(gUnits(10).lat, 52.2, 1e-4);
  EXPECT_NEAR(gUnits(10).elev, 300, 0.1);
  gElevGrid = grid;
  gMapCorners = corners;
  gMap = map;
}

TEST_F(AprsTable, LogLinesAndNoPathWhileLogging) {
  gAprsLog = 1;
  live::gAprsNextUnit = 10;
  Decode("N0CALL-9>APRS,WIDE1-1:!5212.34S/00512.34W>x");
  Decode("N0CALL>GPS,WIDE1-1:$GPRMC,120000,A,5212.34,N,00512.34,E,0,0");  // no SSID: icon 0
  Decode("N0CALL-0>GPS,WIDE1-1:$GPRMC,120000,A,5212.34,N,00512.34,E,0,0");
  std::ifstream f(live::AprsLogPath(), std::ios::binary);
  std::stringstream text;
  text << f.rdbuf();
  EXPECT_EQ(text.str(),
            "N0CALL-9\t10:11:12\t-52.20567\t-5.205667\t 1\r\n"
            "N0CALL\t10:11:12\t 52.20567\t 5.205667\t 0\r\n"
            "N0CALL-0\t10:11:12\t 52.20567\t 5.205667\t-1\r\n");
}

TEST_F(AprsTable, MonitorFramePathHandedOver) {
  live::gAprsNextUnit = 10;
  gUnits(2).name = FixedText("N0CALL-2", 20);
  gUnits(2).lat = 52.1f;
  gUnits(2).lon = 5.1f;
  const std::string b = std::string(1, '\0') + Frame('U', "N0CALL-9", "APRS", kMonitor);
  live::DecodeAprsLine(reinterpret_cast<const uint8_t*>(b.data()), static_cast<int>(b.size()) - 1);
  ASSERT_EQ(paths.size(), 1u);
  const live::AprsPath& p = paths[0];
  EXPECT_EQ(p[0].slot, 10);
  EXPECT_NEAR(p[0].lat, 52.2057, 1e-4);
  EXPECT_FALSE(p[0].heard);
  EXPECT_EQ(p[1].slot, 2);
  EXPECT_TRUE(p[1].heard);
  EXPECT_EQ(p[1].lat, 52.1f);
  EXPECT_EQ(p[2].slot, 0);
  EXPECT_EQ(p[2].lat, 0);
  EXPECT_FALSE(p[2].heard);
  // Path display off in the log mode; during a task no unit moves.
  gBusy = 5;
  paths.clear();
  drawn.clear();
  live::DecodeAprsLine(reinterpret_cast<const uint8_t*>(b.data()), static_cast<int>(b.size()) - 1);
  EXPECT_TRUE(drawn.empty());
  gBusy = 0;
}

TEST_F(AprsTable, PathReading) {
  live::RecordAprsStation("WIDE2-1", 51, 4, 1, "");
  live::RecordAprsStation("D7", 50, 3, 1, "");
  gUnits(4).name = FixedText("D1", 20);
  gUnits(4).lat = 1;
  gUnits(4).lon = 2;
  const live::AprsPath p = live::ReadAprsPath("x Via N0CALL-2*,WIDE2-1 <UI pid=F0 Via D1", 3, 4, 12);
  EXPECT_FALSE(p[0].heard);
  EXPECT_TRUE(p[1].heard);
  EXPECT_EQ(p[1].lat, 0);  // N0CALL-2 found nowhere
  EXPECT_EQ(p[2].label, "WIDE2-1");
  EXPECT_EQ(p[2].lat, 51);
  EXPECT_EQ(p[2].slot, 0);
  // No "*": only the heard station is marked. Names 7 and 8 ending with ","
  // stay empty, a last name on point 8 is placed, later ones are dropped.
  const live::AprsPath q = live::ReadAprsPath("Via D1,A,B,C,E,F,D7,D7,D7,D7", 3, 4, 12);
  EXPECT_TRUE(q[0].heard);
  EXPECT_EQ(q[1].slot, 4);
  EXPECT_FALSE(q[1].heard);
  EXPECT_EQ(q[7].lat, 0);
  EXPECT_EQ(q[8].lat, 0);
  const live::AprsPath r = live::ReadAprsPath("Via A,B,C,E,F,G,H,D7", 3, 4, 12);
  EXPECT_EQ(r[8].lat, 50);
  EXPECT_EQ(r[8].label, "D7");
}

TEST_F(AprsTable, PathDrawnOnAPicture) {
  picture::MemoryPicture pic(400, 300, picture::PicGeo{1, {5, 6, 6, 5}, {53, 53, 52, 52}});
  live::AprsPath path{};
  path[0] = {52.5f, 5.5f, 10, "", false};
  path[1] = {52.5f, 5.25f, 0, "DIGI-1", true};
  path[3] = {52.25f, 5.75f, 3, "", false};  // after a point without position
  path[4] = {40.0f, 5.75f, 4, "", false};   // off the picture
  // The lambdas read one copy of the drawing, taken after each step (a copy
  // per pixel read made this test crawl under the sanitizers).
  QImage img = pic.Image();
  const auto inked = [&](int x, int y) { return img.pixelColor(x, y) != QColor(Qt::white); };
  const auto inkedAlong = [&](float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int i = 10; i <= 90; ++i) n += inked(static_cast<int>(x0 + (x1 - x0) * i / 100), static_cast<int>(y0 + (y1 - y0) * i / 100));
    return n;
  };
  gAprsMode = kAprsOn;  // path display off: nothing
  EXPECT_FALSE(live::DrawAprsPath(path, pic));
  img = pic.Image();
  EXPECT_EQ(inkedAlong(200, 150, 100, 150), 0);
  gAprsMode = kAprsOn | kAprsPathDisplay;
  ASSERT_TRUE(live::DrawAprsPath(path, pic));
  img = pic.Image();
  if (const char* shots = std::getenv("KSV_SCREENSHOT_DIR")) img.save(QString(shots) + "/aprs_path.png");
  const auto coloured = [&](int cx, int cy, QColor colour) {
    int n = 0;
    for (int y = cy - 30; y <= cy + 30; ++y)
      for (int x = cx - 30; x <= cx + 30; ++x) n += img.pixelColor(x, y) == colour;
    return n;
  };
  EXPECT_GT(coloured(100, 150, QColor(128, 255, 128)), 0);  // the repeating digipeater
  EXPECT_EQ(coloured(300, 225, QColor(128, 255, 128)), 0);
  EXPECT_GT(coloured(300, 225, QColor(255, 255, 128)), 0);
  EXPECT_TRUE(inked(200 + 25, 150));
  EXPECT_TRUE(inked(100, 150 - 25));
  EXPECT_TRUE(inked(300 - 25, 225));
  EXPECT_GT(inkedAlong(175, 150, 125, 150), 0);   // 0 joined to 1
  EXPECT_EQ(inkedAlong(125, 155, 275, 220), 0);   // 1 and 3 not joined
  EXPECT_TRUE(inked(102, 152));                   // the label box
}

}  // namespace
