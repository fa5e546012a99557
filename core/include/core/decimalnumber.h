// Numbers that the program writes in the user's number format (a point or a
// comma as the decimal separator) and reads back whichever format was in
// force when they were written: the settings written at exit, the route data
// table, station lists, job lines and the coverage settings file.
#pragma once
#include <optional>
#include <string_view>

// The leading number of the text, with "." or "," as its decimal separator
// (a comma reads as a point, so "2,5" and "2.5" are both 2.5); otherwise as
// vb::Val: blanks, TABs and line feeds inside are skipped, the longest leading
// number is taken, a text that does not start with one gives 0, "&H" hex is
// read. Numbers are never grouped: "1,000" is 1.
double PointOrCommaNumber(std::string_view text);

// A number field of the program's comma-separated object files (track and
// label files, object text files): the leading number of the field, "." as
// the decimal point; an empty (or blank) field is 0. Nothing when the field
// holds no number or one that is not finite.
std::optional<double> ReadNumberField(std::string_view field);
