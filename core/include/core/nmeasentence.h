// The sentence of an NMEA 0183 line and its type, for every reader of
// sentences: the local GPS, the GPS log replay and the step of the timer
// that plays it, the route files and the raw NMEA of APRS reports.
#pragma once
#include <string>
#include <string_view>

// The sentence a line holds: from its last "$" to the end, as the local GPS
// reader takes it (every "$" begins a sentence anew). What comes before it
// is no part of it: a tag block ("\s:r003669945,c:1241544035*4A\"), a UTF-8
// byte order mark (the first line of a log saved by a Windows tool). A line
// without "$" is its own text.
std::string_view NmeaSentenceOf(std::string_view line);

// The sentence type ("RMC", "GGA", ...) of a sentence of a talker: the three
// characters after the lead character ("$", or "!" of an AIS sentence) and
// the two talker letters (not a proprietary "P"), upper-cased, when a comma
// follows them; "" otherwise ("$GNGGAH", "$PGRMC").
std::string NmeaSentenceType(std::string_view sentence);
