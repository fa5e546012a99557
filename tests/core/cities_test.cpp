// The position picker's city list: one item per record of four fields or
// more, longitudes west-positive unless the first non-blank line is the
// label-file header, the 8-bit names turned into program text.
#include "core/cities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/label_files.h"

namespace {

std::string Item(const std::string& name, const std::string& lat, const std::string& lon) {
  return name + std::string(100, ' ') + "\t" + lat + "\t" + lon;
}

std::vector<std::string> Read(const std::string& bytes) {
  TextFile file;
  file.OpenBuffer(bytes);
  std::vector<std::string> items;
  cities::ReadCityList(file, items);
  return items;
}

TEST(CityList, RecordsAndTheSignOfTheLongitude) {
  const struct {
    const char* bytes;
    std::vector<std::string> items;
  } cases[] = {
      {"FF,52.37,4.9,Amsterdam,0\r\nFF0000,40.7,74,New York\r\n",
       {Item("Amsterdam", "52.37", "-4.9"), Item("New York", "40.7", "-74")}},
      {"kestavo Labels\nFF,52.37,4.9,Amsterdam\n\"FF\",\"48.85\",\"2.35\",\"Paris, France\"\n",
       {Item("Amsterdam", "52.37", " 4.9"), Item("Paris, France", "48.85", " 2.35")}},
      // A header after the first record changes nothing; short records are passed over.
      {"FF,52.37,4.9,Amsterdam\nKestavo Labels\nFF,50,5\nFF,48.85,2.35,Parijs",
       {Item("Amsterdam", "52.37", "-4.9"), Item("Parijs", "48.85", "-2.35")}},
      // Only the first non-blank line can be the header: one after a line
      // that lists nothing is no header either.
      {"\r\nFF,50,5\r\nKESTA\r\nFF,47.37,8.54,Z\xFCrich\r\n", {Item("Z\xC3\xBCrich", "47.37", "-8.54")}},
      {"\r\n \r\n Kestavo Labels v2\r\nFF,47.37,8.54,Z\xFCrich\r\n", {Item("Z\xC3\xBCrich", "47.37", " 8.54")}},
      {"", {}},
      {"no commas at all\n\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.bytes), c.items) << c.bytes;
}

// The label files every label reader runs: east after the header, west in a
// file without it.
TEST(CityList, LabelFilesOfTheSharedTable) {
  for (const labelfiles::LabelFile& c : labelfiles::Files()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.bytes), (std::vector<std::string>{Item(labelfiles::kName, "52.37", c.header ? " 4.9" : "-4.9")}));
  }
}

// A city beyond 90 latitude or 360 longitude either way is no position: it
// is not listed and its line is returned; within both it is listed as
// written (negated in a file without the header).
TEST(CityList, ACityBeyond90LatitudeOr360LongitudeIsNoPosition) {
  for (const labelfiles::LabelPosition& c : labelfiles::Positions()) {
    for (const bool header : {true, false}) {
      SCOPED_TRACE(std::string(c.lat) + " " + c.lon + (header ? " with the header" : " without it"));
      TextFile file;
      file.OpenBuffer((header ? "Kestavo Labels\r\n" : "") + labelfiles::PositionRecord(c) +
                      "\r\nFF,52,5,Na,0,-1\r\n");
      std::vector<std::string> items;
      const int32_t passedOver = cities::ReadCityList(file, items);
      EXPECT_EQ(passedOver, c.position ? 0 : (header ? 2 : 1));
      // The longitude listed: the file's digits, signed east-positive.
      const bool west = (c.lon[0] == '-') == header;
      const std::string digits = c.lon[0] == '-' ? c.lon + 1 : c.lon;
      std::vector<std::string> want;
      if (c.position) want.push_back(Item(labelfiles::kName, c.lat, (west ? "-" : " ") + digits));
      want.push_back(Item("Na", "52", header ? " 5" : "-5"));
      EXPECT_EQ(items, want);
    }
  }
}

TEST(CityList, AppendsBehindWhatIsListed) {
  TextFile file;
  file.OpenBuffer("Kestavo Labels\nFF,1,2,B\n");
  std::vector<std::string> items{"A"};
  cities::ReadCityList(file, items);
  // The header counts only before the first record of this file.
  EXPECT_EQ(items, (std::vector<std::string>{"A", Item("B", "1", " 2")}));
}

}  // namespace
