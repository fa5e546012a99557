// The one reader of track files: the shared table of track files as real
// tools write them, line ends that never join two records, what it passes
// over, and its bound.
#include "core/trackfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/track_headers.h"

namespace {

// Every row of the shared table gives its points, and counts the data lines
// that gave none.
TEST(TrackFile, TheSharedTableOfTrackFiles) {
  for (const trackheaders::TrackFile& t : trackheaders::Files()) {
    SCOPED_TRACE(t.what);
    trackfile::Reader r;
    r.OpenBuffer(t.bytes, "track.plt");
    EXPECT_TRUE(r.IsTrack());
    EXPECT_EQ(r.HeaderLinesRead(), trackfile::kHeaderLines);
    std::vector<trackfile::Point> points;
    trackfile::Line line;
    int dataLines = 0;
    for (trackfile::Step step; (step = r.Next(line)) != trackfile::Step::End;) {
      if (step != trackfile::Step::Line) continue;
      ++dataLines;
      if (line.point) points.push_back(*line.point);
    }
    EXPECT_EQ(dataLines, t.dataLines);
    EXPECT_EQ(r.passed().noPosition, t.noPosition);
    EXPECT_TRUE(r.passed().error.empty());
    EXPECT_EQ(r.passed().cutAfter, 0);
    ASSERT_EQ(points.size(), t.points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_DOUBLE_EQ(points[i].lat, t.points[i].lat) << i;
      EXPECT_DOUBLE_EQ(points[i].lon, t.points[i].lon) << i;
      ASSERT_EQ(points[i].height.has_value(), t.points[i].height.has_value()) << i;
      if (points[i].height) EXPECT_DOUBLE_EQ(*points[i].height, *t.points[i].height) << i;
      if (!t.segmentStarts.empty()) EXPECT_EQ(points[i].segmentStart, t.segmentStarts[i]) << i;
    }
  }
}

// Line numbers as the user counts the lines: every line end ends one line,
// an empty line counted where it stands.
TEST(TrackFile, LineNumbersFollowTheLineEnds) {
  const struct {
    const char* what;
    const char* end;
  } ends[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}, {"CR CR LF", "\r\r\n"}, {"LF CR", "\n\r"}};
  for (const auto& e : ends) {
    SCOPED_TRACE(e.what);
    const std::string n = e.end;
    trackfile::Reader r;
    r.OpenBuffer("OziExplorer" + n + "WGS 84" + n + "Altitude is in Feet" + n + "R" + n + "0,2,255" + n + "0" + n +
                 "1,2,1,0" + n + n + "x" + n + "3,4,0,0" + n);
    EXPECT_TRUE(r.Feet());
    std::vector<int32_t> numbers;
    trackfile::Line line;
    for (trackfile::Step step; (step = r.Next(line)) != trackfile::Step::End;)
      if (step == trackfile::Step::Line) numbers.push_back(line.number);
    EXPECT_EQ(numbers, (std::vector<int32_t>{7, 9, 10}));
    EXPECT_EQ(r.passed().emptyLines, 1);
    EXPECT_EQ(r.passed().firstNoPosition, 9);
  }
}

// A reader's bound takes that many data lines and says what it left; empty
// lines after the bound leave nothing. A line too long to read after the
// bound is a line left: the file is cut there, not refused.
TEST(TrackFile, TheBoundSaysWhatItLeft) {
  std::string bytes = trackheaders::OziHeader("Altitude is in metre", "0");
  for (int i = 0; i < 5; ++i) bytes += "52." + std::to_string(i) + ",5.1,0,10\r\n";
  const struct {
    const char* what;
    std::string bytes;
    int32_t bound;
    size_t points;
    int32_t cutAfter;
    int32_t cutAtLine;
  } cases[] = {
      {"within the bound", bytes, 5, 5, 0, 0},
      {"beyond the bound", bytes, 3, 3, 3, 9},
      {"empty lines after the bound", bytes + "\r\n\r\n", 5, 5, 0, 0},
      {"a line too long after the bound", bytes + std::string(kMaxTextLineBytes + 1, '5') + "\r\n", 5, 5, 5, 11},
      {"a line too long after empty lines after the bound", bytes + "\r\n" + std::string(kMaxTextLineBytes + 1, '5'),
       5, 5, 5, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    trackfile::Reader r;
    r.OpenBuffer(c.bytes, "t.plt", c.bound);
    EXPECT_EQ(r.Points().size(), c.points);
    EXPECT_EQ(r.passed().cutAfter, c.cutAfter);
    EXPECT_EQ(r.passed().cutAtLine, c.cutAtLine);
    EXPECT_EQ(r.passed().error, "");
    EXPECT_EQ(r.passed().tooLongLine, 0);
  }
}

// A long run of CRs or empty lines gives the caller its turn every
// kTurnLines lines passed over, so that its busy, stop and progress checks
// run; the lines are counted all the same and the line after the run is
// read with its number. After the bound, the lines looked at for what is
// left give the caller its turn too.
TEST(TrackFile, ALongRunOfEmptyLinesGivesTheCallerItsTurn) {
  const std::string header = trackheaders::OziHeader("Altitude is in metre", "2");
  const int32_t run = 300000;
  const struct {
    const char* what;
    std::string bytes;
    int32_t bound;
    int32_t emptyLines;
    std::vector<int32_t> numbers;  // of the data lines
    int32_t cutAfter;
  } cases[] = {
      {"a run of CRs", header + "52.1,5.1,1,10" + std::string(run, '\r') + "52.2,5.2,0,20\r\n", trackfile::kNoBound,
       run - 1, {7, 7 + run}, 0},
      {"a run of CR LF", header + "52.1,5.1,1,10\r\n" + [&] {
         std::string s;
         for (int32_t i = 0; i < run; ++i) s += "\r\n";
         return s;
       }() + "52.2,5.2,0,20\r\n", trackfile::kNoBound, run, {7, 8 + run}, 0},
      {"empty lines after the bound", header + "52.1,5.1,1,10\r\n" + std::string(run, '\n') + "52.2,5.2,0,20\n", 1, 0,
       {7}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    trackfile::Reader r;
    r.OpenBuffer(c.bytes, "t.plt", c.bound);
    trackfile::Line line;
    std::vector<int32_t> numbers;
    int32_t turns = 0;
    for (trackfile::Step step; (step = r.Next(line)) != trackfile::Step::End;) {
      if (step == trackfile::Step::Turn)
        ++turns;
      else
        numbers.push_back(line.number);
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(r.passed().emptyLines, c.emptyLines);
    EXPECT_EQ(r.passed().cutAfter, c.cutAfter);
    // A turn at least every kTurnLines lines passed over.
    EXPECT_GE(turns, run / trackfile::kTurnLines - 1);
    EXPECT_LE(turns, run / trackfile::kTurnLines + 1);
  }
}

// What a reader passes over within one call is bounded in bytes too: a turn
// comes before the position has moved more than kTurnLines lines of the
// longest kind.
TEST(TrackFile, ATurnComesWithinABoundedPartOfTheFile) {
  std::string bytes = trackheaders::OziHeader("Altitude is in metre", "1");
  for (int i = 0; i < 3 * trackfile::kTurnLines; ++i) bytes += std::string(100, ' ') + "\r\n";
  bytes += "52.1,5.1,1,10\r\n";
  trackfile::Reader r;
  r.OpenBuffer(bytes, "t.plt");
  trackfile::Line line;
  double before = r.Fraction();
  double widest = 0;
  int32_t points = 0;
  for (trackfile::Step step; (step = r.Next(line)) != trackfile::Step::End;) {
    widest = std::max(widest, (r.Fraction() - before) * static_cast<double>(bytes.size()));
    before = r.Fraction();
    if (step == trackfile::Step::Line && line.point) ++points;
  }
  EXPECT_EQ(points, 1);
  EXPECT_EQ(r.passed().emptyLines, 3 * trackfile::kTurnLines);
  EXPECT_LE(widest, static_cast<double>(trackfile::kTurnLines * 102 + 16));
}

// A position no place on Earth has is none: every latitude within 90 and
// longitude within 360 is one (a longitude beyond 180 lies on a map across
// the antimeridian).
TEST(TrackFile, OnTheGlobe) {
  struct Case {
    double lat, lon;
    bool onTheGlobe;
  };
  const Case cases[] = {
      {90, 180, true},         {-90, -180, true},      {0, 0, true},           {52.1, 180.5, true},
      {52.1, -180.5, true},    {52.1, 359.9, true},    {0, 360, true},         {0, -360, true},
      {90.0001, 0, false},     {-90.0001, 0, false},   {90.5, 180.5, false},   {0, 360.0001, false},
      {0, -360.0001, false},   {52.1, 360.5, false},   {90000, 1.57, false},   {52.1, 1e300, false},
  };
  for (const Case& c : cases) EXPECT_EQ(trackfile::OnTheGlobe(c.lat, c.lon), c.onTheGlobe) << c.lat << " " << c.lon;
}

}  // namespace
