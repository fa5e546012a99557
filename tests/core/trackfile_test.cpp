// The one reader of track files: the shared table of track files as real
// tools write them, line ends that never join two records, what it passes
// over, and its bound.
#include "core/trackfile.h"

#include <gtest/gtest.h>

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
    }
  }
}

// Line numbers as the user counts the lines: every line end ends one line,
// an empty line counted where it stands.
TEST(TrackFile, LineNumbersFollowTheLineEnds) {
  const struct {
    const char* what;
    const char* end;
  } ends[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}, {"CR CR LF", "\r\r\n"}};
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
// lines after the bound leave nothing.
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    trackfile::Reader r;
    r.OpenBuffer(c.bytes, "t.plt", c.bound);
    EXPECT_EQ(r.Points().size(), c.points);
    EXPECT_EQ(r.passed().cutAfter, c.cutAfter);
    EXPECT_EQ(r.passed().cutAtLine, c.cutAtLine);
  }
}

}  // namespace
