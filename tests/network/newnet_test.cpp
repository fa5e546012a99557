// The sizes of a new network: the memory estimate, the stored numbers and the
// home line.
#include "network/newnet.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "net_fixture.h"

// Each case checks both the byte count and its text. The text is the bytes over 1000, rounded half
// to even: 79700 gives 80K, 1500 gives 2K and 4500 gives 4K.
TEST(NetworkMemory, Estimate) {
  struct Case {
    int64_t nets, units, systems, bytes;
    const char* text;
  };
  const Case cases[] = {
      {25, 50, 25, 79700, "80K"},
      {50, 2000, 2000, 201023200, "201023K"},
      {1, 10, 10, 1864, "2K"},
      {1, 10, 0, 1024, "1K"},
      {0, 0, 0, 0, "0K"},
      {1, 20, 0, 2144, "2K"},    // 2.144
      {0, 0, 6, 504, "1K"},      // 0.504
      {0, 20, 0, 1500, "2K"},    // a half goes to the even neighbour
      {0, 10, 3, 1002, "1K"},
      {0, 50, 0, 3750, "4K"},
      {0, 60, 0, 4500, "4K"},    // 4.5: the even neighbour below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(NetworkMemoryBytes(c.nets, c.units, c.systems), c.bytes);
    EXPECT_EQ(NetworkMemoryText(c.nets, c.units, c.systems), c.text);
  }
}

// Counts far above what the input fields allow must still give a positive estimate and a non-empty
// text. Negative counts give 0 bytes, not a negative size.
TEST(NetworkMemory, NumbersFarAboveTheLimitsNeverOverflow) {
  // Stored settings reach the estimate before the fields clamp them.
  const int64_t b = NetworkMemoryBytes(50, 2'000'000'000, 2000);
  EXPECT_GT(b, 0);
  EXPECT_GT(NetworkMemoryBytes(50, 100000, 10), int64_t{1} << 31);
  EXPECT_EQ(NetworkMemoryBytes(-5, -5, -5), 0);
  EXPECT_FALSE(NetworkMemoryText(2'000'000'000, 2'000'000'000, 2'000'000'000).empty());
}

// The number at the start of the text is read and rounded half to even (12.5 to 12, 13.5 to 14).
// It is then raised to at least 5 and held at the largest int32, so empty, non-numeric or negative
// text gives 5.
TEST(StoredCounts, NumberAtTheStartRoundedAndRaised) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {
      {"25", 25}, {"2", 5}, {"", 5}, {"abc", 5}, {"12abc", 12}, {"12.5", 12}, {"13.5", 14},
      {"-40", 5}, {"3000", 3000}, {"1e30", 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StoredNetworkCount(c.text), c.value);
  }
}

class NewNetSettingsTest : public NetTest {};

// With nothing stored the counts are 25, 50 and 25. Stored counts go to the NbNet, NbUnit and
// NbSystem settings as plain decimal text and read back unchanged.
TEST_F(NewNetSettingsTest, DefaultsAndRoundTrip) {
  NetworkCounts c = StoredNetworkCounts();
  EXPECT_EQ(c.nets, 25);
  EXPECT_EQ(c.units, 50);
  EXPECT_EQ(c.systems, 25);
  StoreNetworkCounts({7, 120, 33});
  EXPECT_EQ(GetSettingValue("NbNet", ""), "7");
  EXPECT_EQ(GetSettingValue("NbUnit", ""), "120");
  EXPECT_EQ(GetSettingValue("NbSystem", ""), "33");
  c = StoredNetworkCounts();
  EXPECT_EQ(c.nets, 7);
  EXPECT_EQ(c.units, 120);
  EXPECT_EQ(c.systems, 33);
}

// The longitude is padded to three digits (4.9 shows as 004), and the line ends with the third
// value to two decimals and " Km".
TEST_F(NewNetSettingsTest, HomeLine) {
  const std::string t = HomeText(52.37f, 4.9f, 30);
  EXPECT_NE(t.find("52"), std::string::npos);
  EXPECT_NE(t.find("004"), std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 9), " 30.00 Km");
}
