// The position picker's city list: one item per record of four fields or
// more, longitudes west-positive unless a label-file line comes before the
// first record, the 8-bit names turned into program text.
#include "core/cities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
      // A header after lines that list nothing still counts.
      {"\r\nFF,50,5\r\nKESTA\r\nFF,47.37,8.54,Z\xFCrich\r\n", {Item("Z\xC3\xBCrich", "47.37", " 8.54")}},
      {"", {}},
      {"no commas at all\n\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.bytes), c.items) << c.bytes;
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
