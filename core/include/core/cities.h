// The city list of the position picker: "cities.dat" in the program folder,
// one comma-separated record a line (colour, latitude, longitude, name, ...).
// Longitudes count west-positive, as the oldest lists have them, unless a
// line before the first record marks a label file ("Kestavo Labels"), whose
// longitudes count east-positive.
#pragma once
#include <string>
#include <vector>

#include "core/helpers.h"

namespace cities {
// The list item of a record: the name, 100 blanks, TAB, the latitude text as
// in the file, TAB, the signed longitude with "." and a blank before a
// non-negative number.
std::string ListItem(const std::string& name, const std::string& latText, double lon);
// True when a first field marks an east-positive label file ("Kestavo
// Labels": its first five letters, any letter case).
bool IsLabelHeader(const std::string& firstField);
// Reads the open file to its end and appends the list item of every record
// of at least four fields to items (what was appended stays when reading
// fails part-way).
void ReadCityList(TextFile& file, std::vector<std::string>& items);
}  // namespace cities
