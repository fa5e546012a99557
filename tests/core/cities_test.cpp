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

TEST(CityList, AppendsBehindWhatIsListed) {
  TextFile file;
  file.OpenBuffer("Kestavo Labels\nFF,1,2,B\n");
  std::vector<std::string> items{"A"};
  cities::ReadCityList(file, items);
  // The header counts only before the first record of this file.
  EXPECT_EQ(items, (std::vector<std::string>{"A", Item("B", "1", " 2")}));
}

}  // namespace
