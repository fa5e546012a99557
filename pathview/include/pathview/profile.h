// The path viewer's profile: what it reads from a path-profile text file
// written by ksvned's exporter (the two ends, frequency and K factor, the
// points), the reading itself, the path reversal and the cursor's point
// search. No widgets.
#pragma once
#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terrain/profile.h"

namespace pathview {

// The most points the viewer holds: every point line the exporter can write
// (kMaxProfileIntervals intervals give one line more), so the far end is
// never dropped.
inline constexpr int kMaxPoints = kMaxProfileIntervals + 1;
// The largest profile file read, from its line layout: the exporter writes
// 13 lines before "Start", then the two ends (name and antenna height each),
// the frequency and K lines and at most kMaxPoints point lines; 32 lines
// leave room for a longer preamble. Its longest line is a point line with
// every column of the great-circle export (13 numbers, about 130 bytes);
// 256 bytes a line leave room for wider numbers and other line ends.
inline constexpr unsigned long long kMaxPathLineBytes = 256;
inline constexpr unsigned long long kMaxPathFileBytes = (32 + kMaxPoints) * kMaxPathLineBytes;
// Profile values a file may leave out (a frequency or K of 0 or below keeps
// the previous value).
inline constexpr double kDefaultFreqGHz = 0.3;
inline constexpr float kDefaultKFactor = 4.0f / 3.0f;
// The largest values a profile holds; a file with a value beyond them is
// refused. Heights (antenna heights, elevations, clutter) lie within
// +-kMaxHeightM, distances within +-kMaxDistanceKm (once round the earth),
// frequencies at most kMaxFreqGHz.
inline constexpr double kMaxHeightM = 100000;
inline constexpr double kMaxDistanceKm = 40000;
inline constexpr double kMaxFreqGHz = 1000;

// The loaded profile. Points are numbered 1 .. kMaxPoints (index 0 unused);
// points that were not read hold zeros. There is no point count: the end of
// the profile is where the distances stop rising (PointCount).
struct ViewerProfile {
  std::array<std::string, 2> names;          // end 1, end 2
  std::array<float, 2> antennaHeights{};     // m above ground
  double freqGHz = static_cast<float>(kDefaultFreqGHz);
  float kFactor = kDefaultKFactor;
  std::vector<float> dist = std::vector<float>(kMaxPoints + 1, 0.0f);     // km from end 1
  std::vector<float> elev = std::vector<float>(kMaxPoints + 1, 0.0f);     // m
  std::vector<uint8_t> cls = std::vector<uint8_t>(kMaxPoints + 1, 0);     // land-cover class
  std::vector<float> clutter = std::vector<float>(kMaxPoints + 1, 0.0f);  // m
  void ClearPoints();
};

// How a read ended. stage: 0 before the ends, 1 or 2 while end 1 or 2 is
// read, 3 in the frequency and K lines, n while point line n is read,
// kMaxPoints + 1 when every point line was read.
struct LoadResult {
  int stage = 0;
  bool opened = true;      // false: the file could not be read at all
  bool failed = false;     // the read stopped early (end of the text included)
  bool endOfText = false;  // ... because the text ended
  bool hasClutter = false; // some point read had a clutter height above 0
  int line = 0;            // 1-based line of the text where it stopped (0: none)
  std::string problem;     // what was wrong, for the message (with the offending text); empty when nothing
  // The profile is drawn from what was read (the ends were read).
  bool Draws() const { return stage > 2; }
  // The user is told: the ends could not be read, or a point or value line
  // held something that is not a number (a normal end of the points is not).
  bool ShowsMessage() const { return failed && (stage < 3 || !endOfText); }
};

// Reads a path-profile text into p. Lines end at CR LF, CR or LF. Numbers
// take either "." or "," as the decimal mark in any locale. The points are
// cleared first; names and antenna heights are replaced only when read,
// frequency and K only by a value above 0. A value beyond the limits above
// ends the read like a value that is not a number, and is not kept.
LoadResult ReadPathText(std::string_view text, ViewerProfile& p);
// The same for a file; a file that cannot be read, or is larger than
// maxBytes (it is then not read), is a failure at stage 0 and leaves p
// untouched.
LoadResult ReadPathFile(const std::string& path, ViewerProfile& p,
                        unsigned long long maxBytes = kMaxPathFileBytes);

// A number as the viewer reads it: blanks around it allowed, "." or "," as
// the decimal mark. Empty for anything else, the empty text included.
std::optional<double> ReadNumber(std::string_view text);

// Points of the drawn profile: from point 2 on, the profile ends before the
// first point whose distance is not above the previous one.
int PointCount(const ViewerProfile& p);
// Reverses the path: the ends change places and every point k of the
// 1 + (points from 2 on with a distance above 0) takes point n + 1 - k's
// values at distance T - d.
void SwapPathEnds(ViewerProfile& p);

// The cursor's point for a distance t: the last point at or before t, never
// past the end of the profile (a distance of 0 ends it).
int CursorPointAt(const ViewerProfile& p, double t);
// The cursor's point after moving by delta points from index: kept inside
// 1 .. kMaxPoints, and only onto a point with a distance above 0 (or point 1);
// otherwise the cursor stays at index.
int CursorStep(const ViewerProfile& p, int index, double delta);

}  // namespace pathview
