#include "live/nmea.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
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
  };
  for (const Case& c : cases) {
    live::NmeaAssembler a;
    EXPECT_EQ(FeedAll(a, c.reads, c.check).size(), c.handled) << c.what;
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

TEST(NmeaAssembler, TextIsCutAt80) {
  const std::string body = "GPTXT," + std::string(100, 'x');
  live::NmeaAssembler a;
  // The checksum digits fall beyond the cut: handled only when sums are not checked.
  EXPECT_EQ(FeedAll(a, {Sentence(body) + "\r\n"}, true).size(), 0u);
  const auto out = FeedAll(a, {Sentence(body) + "\r\n"}, false);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].size(), live::kNmeaMaxText);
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
      {"$GPRMC,123519,A,4807.038,N,01131.000,,022.4,084.4,230394", false, true, -11.516667f, 48.1173f},
      {"$GPRMC,123519,A,4807.038,S,01131.000,W,022.4,084.4,230394", false, true, -11.516667f, -48.1173f},
      {"$GPRMC,123519,A,,N,01131.000,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GPRMC,123519,A,4807.038,N,,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", true, true, 11.516667f, 48.1173f},
      {"$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,", true, false, 0, 0},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", false, false, 0, 0},
      {"$SDDPT,12.3,0.5", false, false, 0, 0},
      {"", false, false, 0, 0},
      // The edges of the globe, and beyond them.
      {"$GPRMC,123519,A,9000.000,S,18000.000,W,022.4,084.4,230394", false, true, -180, -90},
      {"$GPRMC,123519,A,9000.600,N,01131.000,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GPRMC,123519,A,9959.000,N,01131.000,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GPRMC,123519,A,4807.038,N,18100.000,E,022.4,084.4,230394", false, false, 0, 0},
      {"$GPGGA,123519,4807.038,N,99999.999,W,1,08,0.9,545.4,M,46.9,M,,", true, false, 0, 0},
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
      {"$PGRMC,A,V", State::kNotStated},
      {"$SDDPT,12.3,0.5", State::kNotStated},
      {"$1PRMC,123519,V", State::kNotStated},
      {"$GP", State::kNotStated},
      {"", State::kNotStated},
  };
  for (const Case& c : cases) EXPECT_EQ(live::StatedNmeaFix(c.sentence), c.state) << c.sentence;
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
  EXPECT_EQ(live::ReadNmeaFix("$GPRMC,123519,A,48E300,N,011E300,E,1,1,230394", false).lat, 48.0f);
  EXPECT_EQ(live::ReadNmeaFix("$GPGGA,123519,4807.038,N,01131.000,E,1,08", true).status, "12:35:19UTC");
  EXPECT_EQ(live::ReadNmeaFix("$GPGGA,,4807.038,N,01131.000,E,1,08", true).timeText, "");
  EXPECT_EQ(live::ReadNmeaFix("$GPGGA,093519.00,4807.038,N,01131.000,E,1,08", true).status, "09:35:19UTC");
  gDegText = oldDeg;
}

}  // namespace
