#include "live/nmea.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "nmea_sentences.h"
#include "platform/vbnum.h"

namespace {

// The NMEA checksum of the text between "$" and "*".
std::string Sum(const std::string& body, bool lower = false) {
  unsigned s = 0;
  for (unsigned char c : body) s ^= c;
  char buf[3];
  std::snprintf(buf, sizeof buf, lower ? "%02x" : "%02X", s);
  return buf;
}

std::string Sentence(const std::string& body, bool lower = false) { return "$" + body + "*" + Sum(body, lower); }

const std::string kRmc = "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";

std::vector<std::string> FeedAll(live::NmeaAssembler& a, const std::vector<std::string>& reads, bool check) {
  std::vector<std::string> out;
  for (const std::string& r : reads) a.Feed(r, check, [&](const std::string& s) { out.push_back(s); });
  return out;
}

TEST(NmeaAssembler, SentencesAndChecksums) {
  struct Case {
    const char* what;
    std::vector<std::string> reads;
    bool check;
    size_t handled;
  };
  const std::string good = Sentence(kRmc);
  const std::string lower = Sentence(kRmc, true);
  const std::string bad = "$" + kRmc + "*00";
  const std::vector<Case> cases = {
      {"CR LF", {good + "\r\n"}, true, 1},
      {"LF alone", {good + "\n"}, true, 1},
      {"split over two reads", {good.substr(0, 20), good.substr(20) + "\r\n"}, true, 1},
      {"lower-case checksum digits", {lower + "\r\n"}, true, 1},
      {"wrong sum, checked", {bad + "\r\n"}, true, 0},
      {"wrong sum, not checked", {bad + "\r\n"}, false, 1},
      {"no star never handled", {"$" + kRmc + "\r\n"}, false, 0},
      {"two in one read", {good + "\r\n" + good + "\r\n"}, true, 2},
      {"no end yet", {good}, true, 0},
      // A sentence ends at its line end: what follows up to the next "$"
      // joins nothing, a checksum on the next line included.
      {"cut before its checksum", {"$" + kRmc + "*\r\n" + Sum(kRmc) + "\r\n"}, false, 0},
      {"cut before its star", {"$" + kRmc + "\n*" + Sum(kRmc) + "\r\n"}, false, 0},
      {"cut, then whole", {"$" + kRmc + "\r" + Sum(kRmc) + "\r\n" + good + "\n"}, true, 1},
      {"a line after it with a star", {good + "\r\n" + "!AIVDM,1,1,,B,13aE,0*" + Sum(kRmc) + "\r\n"}, false, 1},
      {"a rejected one, then bytes with its sum", {bad + "\n" + "x*" + Sum(kRmc) + "\n"}, true, 0},
      {"text before the dollar", {"\\s:r003669945*4A\\" + good + "\r\n"}, true, 1},
      // Only the characters the text keeps are checksum characters.
      {"a high byte for a checksum character", {"$" + kRmc + "*\x80" + Sum(kRmc).substr(1) + "\r\n"}, false, 0},
      {"a high byte among the checksum characters", {"$" + kRmc + "*\x80" + Sum(kRmc) + "\r\n"}, true, 1},
  };
  for (const Case& c : cases) {
    // Fed as the reads come, and one byte a read.
    live::NmeaAssembler a;
    EXPECT_EQ(FeedAll(a, c.reads, c.check).size(), c.handled) << c.what;
    std::vector<std::string> bytes;
    for (const std::string& r : c.reads) {
      for (const char b : r) bytes.emplace_back(1, b);
    }
    live::NmeaAssembler one;
    EXPECT_EQ(FeedAll(one, bytes, c.check).size(), c.handled) << c.what << ", one byte a read";
  }
}

TEST(NmeaAssembler, FeedSentenceStopsAfterTheFirstSentenceHandedOver) {
  // What each call takes: up to the CR that completes a sentence handed
  // over; a rejected sentence does not stop it; all bytes when none is.
  const std::string good = Sentence(kRmc) + "\r\n", bad = "$" + kRmc + "*00\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<size_t> taken;
    size_t handed;
  };
  const std::vector<Case> cases = {
      {"two sentences", good + good, {good.size() - 1, good.size(), 1}, 2},
      {"a rejected one first", bad + good, {bad.size() + good.size() - 1, 1}, 1},
      {"no sentence", bad + "$GPRMC,1", {bad.size() + 8}, 0},
  };
  for (const Case& c : cases) {
    live::NmeaAssembler a;
    std::vector<size_t> taken;
    size_t handed = 0;
    for (std::string_view rest = c.bytes; !rest.empty();) {
      const size_t n = a.FeedSentence(rest, true, [&](const std::string&) { ++handed; });
      taken.push_back(n);
      rest.remove_prefix(n);
    }
    EXPECT_EQ(taken, c.taken) << c.what;
    EXPECT_EQ(handed, c.handed) << c.what;
  }
}

TEST(NmeaAssembler, KeptTextEndsInTheChecksumDigits) {
  live::NmeaAssembler a;
  const auto out = FeedAll(a, {Sentence(kRmc) + "\r\n"}, true);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], "$" + kRmc + Sum(kRmc));
}

TEST(NmeaAssembler, HighAndControlBytesCountButAreNotKept) {
  const std::string body = std::string("GPTXT,a\x01\xB0") + "b";
  live::NmeaAssembler a;
  const auto out = FeedAll(a, {Sentence(body) + "\r\n"}, true);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], "$GPTXT,ab" + Sum(body));
}

TEST(NmeaAssembler, TextIsCutAtTheLongestKept) {
  const std::string body = "GPTXT," + std::string(200, 'x');
  live::NmeaAssembler a;
  // The checksum digits fall beyond the cut: handled only when sums are not checked.
  EXPECT_EQ(FeedAll(a, {Sentence(body) + "\r\n"}, true).size(), 0u);
  const auto out = FeedAll(a, {Sentence(body) + "\r\n"}, false);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].size(), 128u);
}

// The longest sentence taken, checksum checked: 128 characters as kept and
// logged ("$" to the checksum digits, the "*" not kept; 129 as sent), as
// long as a receiver's longest sentence with room to spare. One character
// more puts the checksum digits beyond what is kept, and the sentence is
// not taken; nor is it handed over cut.
TEST(NmeaAssembler, ASentenceOf128CharactersIsTakenOneOf129IsNot) {
  struct Case {
    size_t kept;  // characters of the text as handed over
    bool taken;
  };
  const Case cases[] = {{82, true}, {87, true}, {127, true}, {128, true}, {129, false}, {130, false}};
  for (const Case& c : cases) {
    // "$" + body + two checksum digits = kept.
    const std::string body = "GPTXT,01,01,02," + std::string(c.kept - 3 - 15, 'x');
    const std::string sent = Sentence(body) + "\r\n";
    ASSERT_EQ(sent.size(), c.kept + 3) << c.kept;  // "*", CR and LF besides
    live::NmeaAssembler a;
    const auto out = FeedAll(a, {sent}, true);
    ASSERT_EQ(out.size(), c.taken ? 1u : 0u) << c.kept;
    if (c.taken) EXPECT_EQ(out[0], "$" + body + Sum(body)) << c.kept;
  }
}

TEST(NmeaAssembler, ADroppedSentenceStaysDroppedUntilTheNextDollar) {
  live::NmeaAssembler a;
  const auto out = FeedAll(a, {"$" + kRmc + "*00\r\n", "\r\n", Sentence(kRmc) + "\r\n"}, true);
  EXPECT_EQ(out.size(), 1u);
}

TEST(NmeaFix, Table) {
  struct Case {
    std::string sentence;
    bool gga;
    bool valid;
    float lon, lat;
  };
  const std::vector<Case> cases = {
      {"$" + kRmc, false, true, 11.516667f, 48.1173f},
      {"$gprmc" + kRmc.substr(5), false, true, 11.516667f, 48.1173f},
      {"$" + kRmc, true, false, 0, 0},
      {"$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394", false, false, 0, 0},
      // An empty hemisphere field is none (it is no west).
      {"$GPRMC,123519,A,4807.038,N,01131.000,,022.4,084.4,230394", false, false, 0, 0},
      {"$GPRMC,123519,A,4807.038,S,01131.000,W,022.4,084.4,230394", false, true, -11.516667f, -48.1173f},
      {"$GPRMC,123519,A,,N,01131.000,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GPRMC,123519,A,4807.038,N,,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true, true, 11.516667f, 48.1173f},
      {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,", true, false, 0, 0},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false, false, 0, 0},
      {"$SDDPT,12.3,0.5", false, false, 0, 0},
      {"", false, false, 0, 0},
      // A receiver's own sentence types that begin like GGA and RMC.
      {"$GNGGAH,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true, false, 0, 0},
      {"$GNRMCH,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true, true, 11.516667f, 48.1173f},
      // The edges of the globe, and beyond them.
      {"$GPRMC,123519,A,9000.000,S,18000.000,W,022.4,084.4,230394", false, true, -180, -90},
      {"$GPRMC,123519,A,9000.600,N,01131.000,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GPRMC,123519,A,9959.000,N,01131.000,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GPRMC,123519,A,4807.038,N,18100.000,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GPGGA,123519,4807.038,N,99999.999,W,1,08,0.9,545.4,M,46.9,M,,", true, false, 0, 0},
      // Minutes of 60 or more are no position.
      {"$GPRMC,123519,A,4867.500,N,01131.000,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GPGGA,123519,4807.038,N,01160.000,E,1,08,0.9,545.4,M,46.9,M,,", true, false, 0, 0},
      {"$GPRMC,123519,A,4859.999,N,01159.999,E,022.4,084.4,230394", false, true, 11.999983f, 48.999983f},
      // The sentence begins at its "$": a tag block or a byte order mark
      // before it is none of it.
      {"\\s:r003669945,c:1241544035*4A\\$" + kRmc, false, true, 11.516667f, 48.1173f},
      {"\xEF\xBB\xBF$" + kRmc, false, true, 11.516667f, 48.1173f},
      {"\xEF\xBB\xBF$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true, true, 11.516667f, 48.1173f},
  };
  for (const Case& c : cases) {
    const live::NmeaFix f = live::ReadNmeaFix(c.sentence, c.gga);
    EXPECT_EQ(f.valid, c.valid) << c.sentence;
    if (!c.valid) continue;
    EXPECT_NEAR(f.lon, c.lon, 1e-4) << c.sentence;
    EXPECT_NEAR(f.lat, c.lat, 1e-4) << c.sentence;
    EXPECT_EQ(f.timeText, "12:35:19");
  }
}

TEST(NmeaFix, StatedFixOfAnyTalker) {
  using State = live::NmeaFixState;
  struct Case {
    std::string sentence;
    State state;
  };
  const std::vector<Case> cases = {
      {"$" + kRmc, State::kValid},
      {Sentence(kRmc) + "\r", State::kValid},
      {"$GPRMC,000000,V,0000.000,N,00000.000,E,,,", State::kVoid},
      {"$GNRMC,123519,V,4807.038,N,01131.000,E", State::kVoid},
      {"$GLRMC,123519,A,4807.038,N,01131.000,E", State::kValid},
      {"$gnrmc,123519,A,4807.038,N,01131.000,E", State::kValid},
      {"$GPRMC,123519,a,4807.038,N,01131.000,E", State::kVoid},
      {"$GPRMC,123519,,4807.038,N,01131.000,E", State::kVoid},
      {"$GPRMC,123519", State::kVoid},
      {"$GPRMC,123519,A*1F", State::kValid},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", State::kValid},
      {"$GNGGA,123519,4807.038,N,01131.000,E,6,08,0.9,545.4,M,46.9,M,,", State::kValid},
      {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,", State::kVoid},
      {"$GNGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,", State::kVoid},
      {"$GPGGA,123519,4807.038,N,01131.000,E", State::kVoid},
      {"$GPGGA,123519,4807.038,N,01131.000,E,0*5A", State::kVoid},
      {"$GPGLL,4807.038,N,01131.000,E,123519,A,A*7C", State::kValid},
      {"$GPGLL,4807.038,N,01131.000,E,123519,V*61\r", State::kVoid},
      {"$GPGLL,4807.038,N,01131.000,E", State::kNotStated},
      {"$GPGLL,4807.038,N,01131.000,E,123519", State::kNotStated},
      {"$GPGLL,3728.0549,N,12213.8639,W,014413.076,N,V*50", State::kVoid},
      {"$GPGLL,4807.038,N,01131.000,E,123519,", State::kVoid},
      {"$PGRMC,A,V", State::kNotStated},
      {"$SDDPT,12.3,0.5", State::kNotStated},
      {"$1PRMC,123519,V", State::kNotStated},
      {"$GNRMCH,123519,V", State::kNotStated},
      {"$GPGGAX,123519,4807.038,N,01131.000,E,0", State::kNotStated},
      {"$GP", State::kNotStated},
      {"", State::kNotStated},
  };
  for (const Case& c : cases) EXPECT_EQ(live::StatedNmeaFix(c.sentence), c.state) << c.sentence;
}

// The sentence type: the three letters after the lead character and a
// talker's two, when a comma follows them.
TEST(NmeaFix, SentenceTypeOfATalker) {
  struct Case {
    const char* sentence;
    const char* type;
  };
  const Case cases[] = {
      {"$GPRMC,123519,A", "RMC"},  {"$gngga,1", "GGA"},       {"$BDGSV,1,1", "GSV"},  {"$GPRMC,", "RMC"},
      {"$GNGGAH,1,2", ""},         {"$GNRMCH,1", ""},         {"$GPRMC", ""},         {"$GPRMC*4B", ""},
      {"$PGRMC,A", ""},            {"!AIVDM,1,1,,A,1,0", "VDM"}, {"$1PRMC,1", ""},       {"$G", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(live::NmeaSentenceType(c.sentence), c.type) << c.sentence;
}

// The sentence of a line: from its last "$", as the local reader starts a
// sentence anew at every "$"; a line without one is its own text.
TEST(NmeaFix, SentenceOfALine) {
  struct Case {
    const char* line;
    const char* sentence;
  };
  const Case cases[] = {
      {"$GPRMC,1,A*00", "$GPRMC,1,A*00"},
      {"\\s:r003669945,c:1241544035*4A\\$GPRMC,1,A*00", "$GPRMC,1,A*00"},
      {"\xEF\xBB\xBF$GPRMC,1,A*00", "$GPRMC,1,A*00"},
      {"$GPRMC,1,$GPGGA,2", "$GPGGA,2"},
      {"Start log 10:11:12 13-12-2026", "Start log 10:11:12 13-12-2026"},
      {"!AIVDM,1,1,,A,1,0*00", "!AIVDM,1,1,,A,1,0*00"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(live::NmeaSentenceOf(c.line), c.sentence) << c.line;
}

TEST(NmeaFix, StatusTextAndSpeedCap) {
  vb::SetDecimalSeparator('.');
  const std::string oldDeg = gDegText;
  gDegText = "\xC2\xB0";
  EXPECT_EQ(live::ReadNmeaFix("$" + kRmc, false).status, "12:35:19UTC 041.5km/hr 084.4\xC2\xB0");
  EXPECT_EQ(live::ReadNmeaFix("$GPRMC,123519,A,4807.038,N,01131.000,E,600,400,230394", false).status,
            "12:35:19UTC 999.0km/hr 360.0\xC2\xB0");
  EXPECT_EQ(live::ReadNmeaFix("$GPRMC,123519,A,4807.038,N,01131.000,E,1E300,-1E300,230394", false).status,
            "12:35:19UTC 999.0km/hr 000.0\xC2\xB0");
  EXPECT_FALSE(live::ReadNmeaFix("$GPRMC,123519,A,48E300,N,011E300,E,1,1,230394", false).valid);
  EXPECT_EQ(live::ReadNmeaFix("$GPGGA,123519,4807.038,N,01131.000,E,1,08", true).status, "12:35:19UTC");
  EXPECT_EQ(live::ReadNmeaFix("$GPGGA,,4807.038,N,01131.000,E,1,08", true).timeText, "");
  EXPECT_EQ(live::ReadNmeaFix("$GPGGA,093519.00,4807.038,N,01131.000,E,1,08", true).status, "09:35:19UTC");
  gDegText = oldDeg;
}

// The local GPS in RMC and in GGA mode, its checksums checked: each
// sentence assembled from the bytes as sent (CR LF) and read in the mode.
TEST(NmeaFix, TheLocalReaderTakesRealSentences) {
  for (const bool gga : {false, true}) {
    for (const RealSentence& c : RealSentences()) {
      live::NmeaAssembler a;
      const std::vector<std::string> out = FeedAll(a, {std::string(c.sentence) + "\r\n"}, true);
      ASSERT_EQ(out.size(), c.sumMatches ? 1u : 0u) << c.what;
      if (out.empty()) continue;
      const live::NmeaFix f = live::ReadNmeaFix(out[0], gga);
      const bool taken = c.fix && c.type == (gga ? 'G' : 'R');
      EXPECT_EQ(f.valid, taken) << c.what << " gga " << gga;
      if (!taken) continue;
      EXPECT_NEAR(f.lat, c.lat, 1e-5) << c.what;
      EXPECT_NEAR(f.lon, c.lon, 1e-5) << c.what;
      EXPECT_EQ(f.timeText.size(), 8u) << c.what;
    }
  }
}

TEST(NmeaFix, RawSentencesOfAnotherStation) {
  for (const RealSentence& c : RealSentences()) {
    // As an APRS report carries it, with the line's CR.
    const std::optional<live::NmeaFix> f = live::ReadRawNmeaFix(std::string(c.sentence) + "\r");
    ASSERT_TRUE(f.has_value()) << c.what;
    EXPECT_EQ(f->valid, c.fix) << c.what;
    if (!c.fix) continue;
    EXPECT_NEAR(f->lat, c.lat, 1e-5) << c.what;
    EXPECT_NEAR(f->lon, c.lon, 1e-5) << c.what;
  }
  // Minutes of 60 or more are no position from another station; other
  // sentences are none of these three.
  EXPECT_FALSE(live::ReadRawNmeaFix("$GPRMC,120000,A,5275.00,N,00512.34,E,0,0")->valid);
  EXPECT_FALSE(live::ReadRawNmeaFix("$GPRMC,120000,A,5212.34,N,00560.00,E,0,0")->valid);
  for (const char* other : {"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48", "$PGRME,15.0,M,45.0,M,25.0,M*1C",
                            "$GPWPL,4807.038,N,01131.000,E,WPTNME*5C", "$ULTW0000", ""})
    EXPECT_FALSE(live::ReadRawNmeaFix(other).has_value()) << other;
}

TEST(NmeaFix, ChecksumsThatAreThere) {
  struct Case {
    const char* line;
    bool sound;
  };
  const Case cases[] = {
      {"$GPGLL,4916.45,N,12311.12,W,225444,A,A*5C", true},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A,A*5c", true},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A,A*5D", false},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A,A*5", false},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A,A*", false},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A,A*G5", false},
      {"$GPGLL,4916.45,N,12311.12,W,225444,A,A", true},  // none to check
      {"$GPRMC,120000,A,5200.000,N,00400.000,E,0,0,010124,,6C", true},
      {"Start log 10:11:12 13-12-2026", true},
      // The sentence's own checksum, behind a tag block or a byte order mark.
      {"\\s:r003669945,c:1241544035*00\\$GPGLL,4916.45,N,12311.12,W,225444,A,A*5C", true},
      {"\\s:r003669945,c:1241544035*00\\$GPGLL,4916.45,N,12311.12,W,225444,A,A*5D", false},
      {"\xEF\xBB\xBF$GPGLL,4916.45,N,12311.12,W,225444,A,A*5C", true},
  };
  for (const Case& c : cases) EXPECT_EQ(live::NmeaChecksumSound(c.line), c.sound) << c.line;
}

// The receiver logs of the test data: every RMC and GGA fix they hold is
// taken, as it always was.
TEST(NmeaFix, RealLogsGiveEveryFix) {
  struct Case {
    const char* name;
    bool gga;
    int fixes;
  };
  const Case cases[] = {{"gpsbabel_reference_track.nmea", false, 154},
                        {"gpsbabel_reference_track.nmea", true, 154},
                        {"bundg_zeus_9.log", false, 146},
                        {"bundg_zeus_9.log", true, 138}};
  for (const Case& c : cases) {
    std::ifstream in(std::string(KSV_TEST_DATA) + "/nmea/" + c.name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    live::NmeaAssembler a;
    int fixes = 0;
    a.Feed(bytes.str(), true, [&](const std::string& s) { fixes += live::ReadNmeaFix(s, c.gga).valid ? 1 : 0; });
    EXPECT_EQ(fixes, c.fixes) << c.name << " gga " << c.gga;
  }
}

}  // namespace
