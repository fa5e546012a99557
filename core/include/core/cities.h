// The city list of the position picker: "cities.dat" in the program folder,
// one comma-separated record a line (colour, latitude, longitude, name, ...).
// Longitudes count east-positive when the first non-blank line is the
// label-file header, else west-positive (core/labelfile.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/helpers.h"

namespace cities {
// The list item of a record: the name, 100 blanks, TAB, the latitude text as
// in the file, TAB, the signed longitude with "." and a blank before a
// non-negative number.
std::string ListItem(const std::string& name, const std::string& latText, double lon);
// Reads the open file to its end and appends the list item of every record
// of at least four fields to items (what was appended stays when reading
// fails part-way). A record beyond 90 latitude or 360 longitude either way
// is no position and is passed over: the first such line is returned (1 =
// the first line), 0 when none was.
int32_t ReadCityList(TextFile& file, std::vector<std::string>& items);
}  // namespace cities
