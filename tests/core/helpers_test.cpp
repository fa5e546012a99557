#include "core/helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <optional>
#include <regex>
#include <set>

#include "common/colour_values.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "temp_dir.h"

namespace {

// --- Path splitting ---------------------------------------------------------

struct PathCase {
  const char* path;
  const char* folder;
  const char* name;
};

TEST(PathHelpers, PathOfAndFileNameOf) {
  const PathCase cases[] = {
      {"C:\\maps\\alps.map", "C:\\maps\\", "alps.map"},
      {"/home/u/net/a.net", "/home/u/net/", "a.net"},
      {"alps.map", "", "alps.map"},
      {"C:\\maps\\", "C:\\maps\\", ""},
      {"C:alps.map", "C:", "alps.map"},
      {"  C:\\x\\y.txt  ", "C:\\x\\", "y.txt"},
      {"", "", ""},
      {"a/b\\c", "a/b\\", "c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathOf(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
  }
}

TEST(PathHelpers, JoinPath) {
  EXPECT_EQ(JoinPath("/a/b", "c.txt"), "/a/b/c.txt");
  EXPECT_EQ(JoinPath("/a/b/", "c.txt"), "/a/b/c.txt");
  EXPECT_EQ(JoinPath("/a/b", "\\c.txt"), "/a/b/c.txt");
  EXPECT_EQ(JoinPath("", "c.txt"), "c.txt");
}

// --- Numbers and text ----------------------------------------------------------

TEST(HexToInt, Table) {
  const std::pair<const char*, int32_t> cases[] = {
      {"ff", 255},
      {"FF", 255},
      {"0041", 65},
      {"", 0},
      {"7FFFFFFF", INT32_MAX},
      // Eight digits are the bits of the 32-bit value: the negative colours
      // HexText writes read back.
      {"FFFFFFFF", -1},
      {"80000000", INT32_MIN},
      {"FF0000FF", static_cast<int32_t>(0xFF0000FFu)},
      {"8000000f", static_cast<int32_t>(0x8000000Fu)},
      {"00FF", 255},
      // A step that would leave the 32 bits is skipped.
      {"1FFFFFFFF", 0x1FFFFFFF},
      {"123456789", 0x12345678},
      // No character is rejected: G reads as 16, "-" as -3.
      {"G", 16},
      {"g", 16},
      {"-", -3},
      {"1-", 13},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(HexToInt(text), value) << text;
}

// Every value the program writes in hex (HexText, negative colours as eight
// digits) reads back as itself, in either letter case and with leading
// zeros; a text beyond 32 bits reads as nothing.
TEST(ReadHexValue, WhatHexTextWritesReadsBack) {
  for (const int32_t v : colourvalues::Values()) {
    const std::string text = helpers::HexText(static_cast<uint32_t>(v));
    EXPECT_EQ(ReadHexValue(text), v) << text;
    EXPECT_EQ(HexToInt(text), v) << text;
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(ReadHexValue(lower), v) << lower;
    EXPECT_EQ(ReadHexValue("00" + text), v) << text;
  }
  EXPECT_EQ(ReadHexValue("100000000"), std::nullopt);
  EXPECT_EQ(ReadHexValue("FFFFFFFFF"), std::nullopt);
  EXPECT_EQ(ReadHexValue("G"), 16);  // no character is rejected
}

TEST(MinMax, ReturnsSecondOnTiesAndClamps) {
  EXPECT_EQ(MinV(3, 5), 3);
  EXPECT_EQ(MaxV(3, 5), 5);
  EXPECT_TRUE(std::signbit(MinV(0.0, -0.0)));   // equal: b
  EXPECT_TRUE(std::signbit(MaxV(0.0, -0.0)));
  EXPECT_FALSE(std::signbit(MaxV(-0.0, 0.0)));
  EXPECT_DOUBLE_EQ(MinV(int16_t{3}, 2.5), 2.5);
  EXPECT_EQ(MaxV(3, MinV(12, 20)), 12);
  EXPECT_EQ(MaxV(3, MinV(12, 1)), 3);
}

TEST(XmlEscape, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"a & b", "a &amp; b"},
      {"<x>", "&lt;x&gt;"},
      {"it's \"q\"", "it&apos;s &quot;q&quot;"},
      {"  line\r\nbreak  ", "  line\r\nbreak  "},
      {"Beëindigd", "Beëindigd"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(XmlEscape(in), out) << in;
}

TEST(SplitText, KeepsEmptyParts) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitText("a\r\nb\r\n", "\r\n"), (V{"a", "b", ""}));
  EXPECT_EQ(SplitText("a\nb", "\r\n"), (V{"a\nb"}));
  EXPECT_EQ(SplitText("", "\t"), (V{""}));
  EXPECT_EQ(SplitText("\t\tx", "\t"), (V{"", "", "x"}));
}

TEST(CommaToPoint, ReplacesEveryComma) {
  std::string s = "1,5;2,25,,";
  CommaToPoint(s);
  EXPECT_EQ(s, "1.5;2.25..");
}

TEST(KmlCoord, Table) {
  struct C {
    double lon, lat, alt;
    const char* text;
  };
  const C cases[] = {
      {4.5, 51.25, 12.0, "4.5,51.25,12 "},
      {-73.5, 45.5, 0, "-73.5,45.5,0 "},
      {-0.5, 0.25, 0.5, "-.5,.25,.5 "},
      {5.1234567, 50.9876543, 100.456, "5.123457,50.987654,100.46 "},
      // Halves go to the even neighbour.
      {0.0000005, 0, 0.125, "0,0,.12 "},
      {0, 0, 0.375, "0,0,.38 "},
  };
  for (const auto& c : cases) EXPECT_EQ(KmlCoord(c.lon, c.lat, c.alt), c.text) << c.text;
}

TEST(CheckRangeValue, Table) {
  vb::SetDecimalSeparator('.');
  struct C {
    double min, max;
    const char* text;
    double value;
    int32_t color;
  };
  const C cases[] = {
      {0, 100, "150", 100, 255},
      {0, 100, "50", 50, 0},
      {0, 100, "-1", 0, 255},
      {0, 100, "abc", 0, 0},    // no number counts as 0, inside the range
      {5, 100, "abc", 5, 255},  // clamped up to min, shown red
      {0, 100, "", 0, 0},
      {0, 100, "12.5", 12.5, 0},
      {10, 5, "7", 10, 255},    // crossed bounds: the lower one wins
  };
  for (const auto& c : cases) {
    RangeCheck r = CheckRangeValue(c.min, c.max, c.text);
    EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.color, c.color) << c.text;
  }
  vb::SetDecimalSeparator(',');
  EXPECT_DOUBLE_EQ(CheckRangeValue(0, 100, "12,5").value, 12.5);
  vb::SetDecimalSeparator('.');
}

// --- ReadFields -----------------------------------------------------------------

struct FieldsCase {
  const char* name;
  std::string bytes;
  int16_t mode;
  size_t size;
  size_t lowerBound;
  int16_t count;
  std::vector<std::string> fields;
};

TEST(ReadFields, Table) {
  const FieldsCase cases[] = {
      {"comma keeps quoted commas", "a,\"b,c\",d\n", 0, 3, 0, 3, {"a", "b,c", "d"}},
      {"doubled quote becomes one", "\"say \"\"hi\"\"\",x\n", 0, 2, 0, 2, {"say \"hi\"", "x"}},
      {"tab mode keeps quotes", "\"a\"\t\"b,c\"\n", 1, 2, 0, 2, {"\"a\"", "\"b,c\""}},
      {"semicolon mode", "a;b,c;\"d;e\"\n", 5, 3, 0, 3, {"a", "b,c", "d;e"}},
      {"more fields than slots", "1,2,3,4,5\n", 0, 3, 0, 3, {"1", "2", "3"}},
      {"fewer fields than slots", "1,2\n", 0, 4, 0, 2, {"1", "2", "", ""}},
      {"CR dropped anywhere", "a\r,b\r\n", 0, 2, 0, 2, {"a", "b"}},
      {"empty line", "\nx\n", 0, 2, 0, 0, {"", ""}},
      {"one or two quotes become empty", "\"\",\"\n", 0, 2, 0, 2, {"", ""}},
      {"two quotes field", "\"\",x\n", 0, 2, 0, 2, {"", "x"}},
      {"not enclosed stays", "x\"\"y,z\n", 0, 2, 0, 2, {"x\"\"y", "z"}},
      {"open quote swallows separators", "\"ab,c\n", 0, 2, 0, 1, {"\"ab,c", ""}},
      {"lower bound 1", "p,q\n", 0, 3, 1, 2, {"keep", "p", "q"}},
      {"no final line end", "last,line", 0, 2, 0, 2, {"last", "line"}},
      {"empty trailing field", "a,\n", 0, 3, 0, 2, {"a", "", ""}},
      {"code page byte", "caf\xE9\tna\xEFve\n", 1, 2, 0, 2, {"café", "naïve"}},
      // Inside: a doubled quote becomes one, a lone quote stays.
      {"lone inner quote kept", "\"a\"b\"\n", 0, 1, 0, 1, {"a\"b"}},
      {"two lone inner quotes kept", "\"a\"b\"c\",x\n", 0, 2, 0, 2, {"a\"b\"c", "x"}},
      {"three inner quotes", "\"a\"\"\"b\"\n", 0, 2, 0, 1, {"a\"\"b", ""}},
      {"four inner quotes", "\"a\"\"\"\"b\",x\n", 0, 2, 0, 2, {"a\"\"b", "x"}},
      {"lone quote at the inner ends", "\"\"\"a\"\"\",x\n", 0, 2, 0, 2, {"\"a\"", "x"}},
      {"doubled and lone", "\"\"\"\"\"a\",x\n", 0, 2, 0, 2, {"\"\"a", "x"}},
      {"any other mode is comma", "a;b,c\n", 7, 2, 0, 2, {"a;b", "c"}},
      {"tab mode splits inside quotes", "\"a\tb\"\n", 1, 2, 0, 2, {"\"a", "b\""}},
      {"last slot takes no later fields", "a,b,\"c,d\",e\n", 0, 2, 0, 2, {"a", "b"}},
      {"lone quote field", "\",x\n", 0, 2, 0, 1, {"\",x", ""}},
  };
  for (const auto& c : cases) {
    TextFile f;
    f.OpenBuffer(c.bytes);
    std::vector<std::string> fields(c.size, "old");
    if (c.lowerBound > 0) fields[0] = "keep";
    EXPECT_EQ(ReadFields(f, fields, c.mode, c.lowerBound), c.count) << c.name;
    EXPECT_EQ(fields, c.fields) << c.name;
  }
}

TEST(ReadFields, SuccessiveLinesAndEnd) {
  TextFile f;
  f.OpenBuffer("a,b\r\nc\r\n\r\nd");
  std::vector<std::string> v(3);
  EXPECT_EQ(ReadFields(f, v, 0), 2);
  EXPECT_EQ(ReadFields(f, v, 0), 1);
  EXPECT_EQ(v[0], "c");
  EXPECT_EQ(ReadFields(f, v, 0), 0);  // the empty line
  EXPECT_EQ(ReadFields(f, v, 0), 1);  // the last line without a line end
  EXPECT_EQ(v[0], "d");
  EXPECT_EQ(ReadFields(f, v, 0), 0);  // end of the file
  EXPECT_TRUE(f.AtEnd());
}

TEST(ReadFields, RawDecodingKeepsBytes) {
  TextFile f;
  f.OpenBuffer("caf\xC3\xA9\n", TextFile::Decoding::Raw);
  std::vector<std::string> v(1);
  EXPECT_EQ(ReadFields(f, v, 1), 1);
  EXPECT_EQ(v[0], "caf\xC3\xA9");
}

TEST(ReadFields, NothingOpenOrNoSlots) {
  TextFile f;
  std::vector<std::string> v(2, "x");
  EXPECT_EQ(ReadFields(f, v, 0), 0);
  EXPECT_EQ(v, (std::vector<std::string>{"", ""}));
  f.OpenBuffer("a,b\n");
  std::vector<std::string> none;
  EXPECT_EQ(ReadFields(f, none, 0), 0);
}

TEST(ReadFields, FromAFileOpenedForRead) {
  TempDir d;
  d.write("list.csv", "Name,Lat\r\n\"Gent, Oost\",51.05");
  TextFile f;
  ASSERT_TRUE(OpenForRead(f, d.file("LIST.CSV")));  // letter case does not matter
  std::vector<std::string> v(2);
  EXPECT_EQ(ReadFields(f, v, 0), 2);
  EXPECT_EQ(ReadFields(f, v, 0), 2);
  EXPECT_EQ(v[0], "Gent, Oost");
  EXPECT_EQ(v[1], "51.05");
  EXPECT_EQ(ReadFields(f, v, 0), 0);
}

// A line up to the limit is read whole; one byte more ends the read: nothing
// past the limit is held or read, and the file reads as ended with the
// message naming the file and the line.
TEST(ReadFields, ALineLongerThanTheLimitEndsTheRead) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t limit;
    int16_t firstCount;  // of line 2
    bool tooLong;
    uint64_t position;  // bytes consumed when the read ended
  };
  const std::string eight(8, 'x');
  const Case cases[] = {
      {"at the limit", "a\n" + eight + "\nb\n", 8, 1, false, 0},
      {"at the limit without a line end", "a\n" + eight, 8, 1, false, 0},
      {"at the limit before CR LF", "a\n" + eight + "\r\nb\n", 8, 1, false, 0},
      {"at the limit before CR at the end", "a\n" + eight + "\r", 8, 1, false, 0},
      {"other CRs are counted", "a\n" + eight + "\rx\nb\n", 8, 0, true, 2 + 10},
      {"a CR inside is counted", "a\n\r" + eight + "\r\nb\n", 8, 0, true, 2 + 9},
      {"one byte over", "a\n" + eight + "x\nb\n", 8, 0, true, 2 + 9},
      {"far over", "a\n" + std::string(100000, ','), 8, 0, true, 2 + 9},
  };
  for (const Case& c : cases) {
    TextFile f;
    f.OpenBuffer(c.bytes, TextFile::Decoding::Cp1252, "buffer.txt");
    f.SetLineLimit(c.limit);
    std::vector<std::string> v(3);
    EXPECT_EQ(ReadFields(f, v, 0), 1) << c.name;
    EXPECT_EQ(ReadFields(f, v, 0), c.firstCount) << c.name;
    EXPECT_EQ(f.LineTooLong(), c.tooLong) << c.name;
    if (!c.tooLong) continue;
    EXPECT_EQ(f.Position(), c.position) << c.name;
    EXPECT_EQ(f.LineError(), "Regel 2 van buffer.txt is langer dan 8 bytes; het bestand is niet verder gelezen")
        << c.name;
    EXPECT_EQ(v, (std::vector<std::string>{"", "", ""})) << c.name;
    EXPECT_TRUE(f.AtEnd()) << c.name;
    EXPECT_EQ(f.ReadByte(), -1) << c.name;
    EXPECT_TRUE(f.ReadBytes(4).empty()) << c.name;
    EXPECT_FALSE(f.Seek(0)) << c.name;
    EXPECT_EQ(ReadFields(f, v, 0), 0) << c.name;
    EXPECT_EQ(f.Position(), c.position) << c.name;
  }
}

// The lines ReadFields splits, as raw bytes: every CR dropped, no code-page
// conversion, empty lines read as empty, the last line without a line end
// read whole; false at the end and after a line beyond the limit, which
// holds no more than the limit. Under LoneCrEndsLine() a CR alone ends a line
// too and a CR LF is still one line end; each case is read from memory and
// from a file.
TEST(ReadTextLine, LinesAsRawBytesWithinTheLimit) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    bool tooLong;
    bool loneCr = false;
    bool record = false;  // the line ends of track and label files
  } cases[] = {
      {"empty", "", {}, false},
      {"lines and line ends", "a\tb\r\n\r\nc\nd", {"a\tb", "", "c", "d"}, false},
      {"CRs inside dropped", "a\rb\r\r\n", {"ab"}, false},
      {"a lone CR at the end", "a\n\r", {"a", ""}, false},
      {"bytes kept", "caf\xE9\n\xC3\xA9", {"caf\xE9", "\xC3\xA9"}, false},
      {"at the limit", "12345678\r\n12345678", {"12345678", "12345678"}, false},
      {"one over", "ab\n123456789\nc\n", {"ab"}, true},
      {"no line end", std::string(100000, 'x'), {}, true},
      {"CR alone ends lines", "a\rb\rc", {"a", "b", "c"}, false, true},
      {"CR LF one line end under CR alone", "a\r\nb\r\n\r\nc", {"a", "b", "", "c"}, false, true},
      {"CR CR LF two line ends", "a\r\r\nb", {"a", "", "b"}, false, true},
      {"LF alone still ends lines", "a\nb\rc\n", {"a", "b", "c"}, false, true},
      {"a last CR ends the last line", "a\rb\r", {"a", "b"}, false, true},
      {"at the limit, CR alone", "12345678\r12345678\r", {"12345678", "12345678"}, false, true},
      {"one over, CR alone", "ab\r123456789\rc\r", {"ab"}, true, true},
      {"a byte order mark at the start passed over", "\xEF\xBB\xBF" "a\nb", {"a", "b"}, false},
      {"a byte order mark before CR alone", "\xEF\xBB\xBF" "12345678\rb", {"12345678", "b"}, false, true},
      {"a byte order mark alone", "\xEF\xBB\xBF", {}, false},
      {"a byte order mark after the start kept", "a\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}, false},
      {"the first bytes of a mark kept", "\xEF\xBB" "a", {"\xEF\xBB" "a"}, false},
      // Track and label files: a CR never joins two records.
      {"records: LF, CR LF, CR, CR CR LF", "a\nb\r\nc\rd\r\r\ne", {"a", "b", "c", "d", "e"}, false, false, true},
      {"records: CRs without an LF after them end empty lines", "a\r\rb\r\r\rc", {"a", "", "b", "", "", "c"},
       false, false, true},
      {"records: a run of CRs before an LF ends one line", "a\r\r\r\nb", {"a", "b"}, false, false, true},
      {"records: a CR at the start and at the end", "\ra\r\r", {"", "a", ""}, false, false, true},
      {"records: a CR after CR LF ends an empty line", "a\r\n\rb", {"a", "", "b"}, false, false, true},
      {"records: LF CR ends one line", "a\n\rb\n\rc\n\r", {"a", "b", "c"}, false, false, true},
      {"records: an empty line between LF CR line ends", "a\n\r\n\rb", {"a", "", "b"}, false, false, true},
      {"records: LF CR LF", "a\n\r\nb", {"a", "", "b"}, false, false, true},
      {"records: CR LF after LF CR", "a\n\r\r\nb", {"a", "", "b"}, false, false, true},
      {"records: LF CR CR", "a\n\r\rb", {"a", "", "b"}, false, false, true},
      {"records: LF LF CR", "a\n\n\rb", {"a", "", "b"}, false, false, true},
      {"records: a lone CR after an LF belongs to its line end", "a\n\rb\nc", {"a", "b", "c"}, false, false, true},
      {"records: at the limit with LF CR", "12345678\n\r12345678\n\r", {"12345678", "12345678"}, false, false, true},
      {"records: one over after LF CR", "ab\n\r123456789\rc", {"ab"}, true, false, true},
      {"records: a byte order mark before LF CR", "\xEF\xBB\xBF" "a\n\rb", {"a", "b"}, false, false, true},
  };
  TempDir d;
  for (const auto& c : cases) {
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fromFile ? " (file)" : " (memory)"));
      TextFile f;
      std::string name = "t.txt";
      if (fromFile) {
        d.write("t.txt", c.bytes);
        name = d.file("t.txt");
        ASSERT_TRUE(OpenForRead(f, name));
      } else {
        f.OpenBuffer(c.bytes, TextFile::Decoding::Cp1252, name);
      }
      f.SetLineLimit(8);
      f.SetLoneCrEndsLine(c.loneCr);
      f.SetRecordLineEnds(c.record);
      std::vector<std::string> got;
      std::string line = "old";
      while (ReadTextLine(f, line)) got.push_back(line);
      EXPECT_EQ(line, "");
      EXPECT_EQ(got, c.lines);
      EXPECT_EQ(f.LineTooLong(), c.tooLong);
      if (c.tooLong) {
        EXPECT_EQ(f.LineError(), LineTooLongText(name, static_cast<int64_t>(c.lines.size()) + 1, 8));
      }
      EXPECT_FALSE(ReadTextLine(f, line));
    }
  }
  TextFile closed;
  std::string line = "x";
  EXPECT_FALSE(ReadTextLine(closed, line));
  EXPECT_EQ(line, "");
}

// Record line ends over a long run of CRs: one read looks at no more than
// kRecordCrRun CRs after a line's CR, the run still giving an empty line for
// each CR without an LF after it; a run ended by an LF within that many CRs
// ends one line.
TEST(ReadTextLine, ALongRunOfCrsIsReadInBoundedSteps) {
  const size_t run = kRecordCrRun;
  const struct {
    const char* what;
    std::string bytes;
    size_t lines;  // "a", the empty lines, "b"
  } cases[] = {
      {"a run of CRs without an LF", "a" + std::string(300000, '\r') + "b", 300001},
      {"a run within the bound before an LF", "a" + std::string(run + 1, '\r') + "\nb", 2},
      {"a run beyond the bound before an LF", "a" + std::string(run + 2, '\r') + "\nb", run + 3},
  };
  TempDir d;
  for (const auto& c : cases) {
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fromFile ? " (file)" : " (memory)"));
      TextFile f;
      if (fromFile) {
        d.write("run.plt", c.bytes);
        ASSERT_TRUE(OpenForRead(f, d.file("run.plt")));
      } else {
        f.OpenBuffer(c.bytes);
      }
      f.SetRecordLineEnds(true);
      std::string line;
      size_t lines = 0, empty = 0;
      uint64_t before = f.Position();
      uint64_t widest = 0;
      std::string first, last;
      while (ReadTextLine(f, line)) {
        widest = std::max(widest, f.Position() - before);
        before = f.Position();
        if (lines++ == 0) first = line;
        if (line.empty()) ++empty;
        last = line;
      }
      EXPECT_EQ(lines, c.lines);
      EXPECT_EQ(empty, c.lines - 2);
      EXPECT_EQ(first, "a");
      EXPECT_EQ(last, "b");
      EXPECT_LE(widest, run + 3);
      EXPECT_EQ(f.LineNumber(), static_cast<int64_t>(c.lines));
    }
  }
}

// A file of a few MB without a line end: the read stops after the default
// limit of bytes, the line counted from the top (Seek(0) starts again), and
// the next opening forgets the error.
TEST(ReadFields, AFileWithoutLineEndsIsReadNoFurtherThanTheLimit) {
  TempDir d;
  const std::string path = d.file("noend.log");
  const size_t size = size_t{4} << 20;
  d.write("noend.log", "first\r\nsecond\r\n" + std::string(size, 'A'));
  TextFile f;
  ASSERT_TRUE(OpenForRead(f, path));
  EXPECT_EQ(f.LineLimit(), kMaxTextLineBytes);
  std::vector<std::string> v(1);
  EXPECT_EQ(ReadFields(f, v, 0), 1);
  ASSERT_TRUE(f.Seek(0));
  EXPECT_EQ(f.LineNumber(), 0);
  int lines = 0;
  while (!f.AtEnd()) {
    ReadFields(f, v, 0);
    ++lines;
  }
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(f.LineNumber(), 3);
  EXPECT_EQ(f.Position(), 15 + kMaxTextLineBytes + 1);
  EXPECT_EQ(f.LineError(), LineTooLongText(path, 3, kMaxTextLineBytes));
  EXPECT_NE(f.LineError().find(path), std::string::npos);
  f.Close();
  EXPECT_TRUE(f.LineTooLong());  // kept for the caller after closing
  // The network formats' limit takes the same file's long line whole... up to
  // its own limit.
  ASSERT_TRUE(OpenForRead(f, path));
  EXPECT_FALSE(f.LineTooLong());
  f.SetLineLimit(kMaxNetworkLineBytes);
  while (!f.AtEnd()) ReadFields(f, v, 0);
  EXPECT_EQ(f.Position(), 15 + kMaxNetworkLineBytes + 1);
  // A moved file carries its state.
  TextFile moved(std::move(f));
  EXPECT_TRUE(moved.LineTooLong());
  EXPECT_EQ(moved.LineNumber(), 3);
}

// --- Files ------------------------------------------------------------------------

TEST(Files, OpenForReadAndExists) {
  TempDir d;
  d.write("a.txt", "x");
  std::filesystem::create_directory(d.file("sub"));
  TextFile f;
  EXPECT_TRUE(FileExists(d.file("a.txt")));
  EXPECT_TRUE(FileExists(d.file("*.txt")));
  EXPECT_TRUE(FileExists(d.file("sub")));  // folders count
  EXPECT_FALSE(FileExists(d.file("b.txt")));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(OpenForRead(f, d.file("a.txt")));
  EXPECT_EQ(f.ReadByte(), 'x');
  EXPECT_EQ(f.ReadByte(), -1);
  EXPECT_FALSE(OpenForRead(f, d.file("b.txt")));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_FALSE(OpenForRead(f, d.file("sub")));
  // A pipe is never opened: the opening would wait for a writer for ever.
  ASSERT_EQ(::mkfifo(d.file("pipe.txt").c_str(), 0600), 0);
  EXPECT_TRUE(FileExists(d.file("pipe.txt")));
  EXPECT_FALSE(OpenForRead(f, d.file("pipe.txt")));
  EXPECT_FALSE(f.Open(d.file("pipe.txt")));
  EXPECT_FALSE(f.Open("/dev/zero"));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(ReadWholeFile(d.file("pipe.txt"), 100), "");
  EXPECT_EQ(NotAFileText(d.file("pipe.txt")), "Geen gewoon bestand: " + d.file("pipe.txt"));
}

TEST(Files, ReadWholeFile) {
  TempDir d;
  d.write("empty.bin", "");
  d.write("data.bin", std::string("a\0b\xFF", 4));
  ASSERT_EQ(::mkfifo(d.file("pipe.bin").c_str(), 0600), 0);
  struct Case {
    std::string name;
    unsigned long long bound;
    std::string bytes;
    std::string refusal;
  } cases[] = {
      {"empty.bin", 100, "", ""},
      {"missing.bin", 100, "", ""},
      {"pipe.bin", 100, "", ""},
      {".", 100, "", ""},  // a folder
      {"data.bin", 100, std::string("a\0b\xFF", 4), ""},
      {"data.bin", 4, std::string("a\0b\xFF", 4), ""},  // exactly at the bound
      {"data.bin", 3, "", "Bestand te groot: " + d.file("data.bin") + " (4 bytes, ten hoogste 3 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " bound " + std::to_string(c.bound));
    std::string refusal = "stale";
    EXPECT_EQ(ReadWholeFile(d.file(c.name), c.bound, &refusal), c.bytes);
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_EQ(ReadWholeFile(d.file(c.name), c.bound), c.bytes);  // the refusal is optional
  }
  // A file whose size says nothing and that gives more than the bound.
  std::string refusal;
  EXPECT_EQ(ReadWholeFile("/proc/self/status", 8, &refusal), "");
  EXPECT_EQ(refusal, "Bestand te groot: /proc/self/status (9 bytes, ten hoogste 8 bytes)");
}

TEST(Files, TextFileSeekAndBytes) {
  TempDir d;
  d.write("r.bin", "0123456789");
  TextFile f;
  ASSERT_TRUE(f.Open(d.file("r.bin")));
  EXPECT_EQ(f.Length(), 10u);
  EXPECT_TRUE(f.Seek(7));
  EXPECT_EQ(f.ReadBytes(5), "789");
  EXPECT_TRUE(f.AtEnd());
  TextFile g = std::move(f);
  EXPECT_TRUE(g.IsOpen());
  EXPECT_FALSE(f.IsOpen());
}

TEST(Files, ListFilesSortsAndAppends) {
  TempDir d;
  d.write("B.ico", "");
  d.write("a.ico", "");
  d.write("c.txt", "");
  std::filesystem::create_directory(d.file("icon"));
  d.write("icon/z.ico", "");
  d.write("icon/Y.ico", "");
  std::vector<std::string> names;
  EXPECT_EQ(ListFiles(d.path(), "*.ico", names, false), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"a.ico", "B.ico"}));
  EXPECT_EQ(ListFiles(d.file("icon"), "*.ico", names, true), 4);
  EXPECT_EQ(names[2], d.file("icon") + "/Y.ico");
  EXPECT_EQ(names[3], d.file("icon") + "/z.ico");
  EXPECT_EQ(ListFiles(d.path(), "*.none", names, false), 4);
}

// --- Environment ------------------------------------------------------------------

TEST(Environment, IsWineIsFalse) {
  EXPECT_FALSE(IsWine());
  EXPECT_FALSE(IsWine());
}

TEST(Environment, AppIdFrom) {
  const std::string a = helpers::AppIdFrom("0123456789abcdef0123456789abcdef\n", 0);
  EXPECT_EQ(a, helpers::AppIdFrom("0123456789abcdef0123456789abcdef", 5));
  EXPECT_TRUE(std::regex_match(a, std::regex("[1-9A-F][0-9A-F]{0,7}"))) << a;
  EXPECT_NE(a, helpers::AppIdFrom("fedcba9876543210fedcba9876543210", 0));
  // No machine id: milliseconds since midnight.
  EXPECT_EQ(helpers::AppIdFrom("", 1.5), "5DC");
  EXPECT_EQ(helpers::AppIdFrom("", 0), "0");
  EXPECT_FALSE(MakeAppId().empty());
}

TEST(Environment, HexText) {
  EXPECT_EQ(helpers::HexText(0), "0");
  EXPECT_EQ(helpers::HexText(255), "FF");
  EXPECT_EQ(helpers::HexText(0xABC01), "ABC01");
}

TEST(Environment, MemoryText) {
  EXPECT_EQ(helpers::MemoryTextFrom("MemTotal:       16384000 kB\n"
                                    "MemFree:          100000 kB\n"
                                    "MemAvailable:    8192000 kB\n"),
            "8000/16000 MB");
  EXPECT_EQ(helpers::MemoryTextFrom(""), "0/0 MB");
  EXPECT_TRUE(std::regex_match(MemoryText(), std::regex("[0-9]+/[0-9]+ MB")));
}

TEST(Environment, TempFileNames) {
  TempDir d;
  gTempFolder = d.path() + "/";
  double now = 3600.0;  // 01:00:00.00 -> 360000 hundredths = 57E40
  std::optional<ksv::SeamGuard<EventLoopSeams>> clock;
  EventLoopSeams fixed = CurrentEventLoopSeams();
  fixed.timer = [&] { return now; };
  clock.emplace(SetEventLoopSeams, fixed);
  const std::regex form(d.path() + "/kstmp[0-9A-F]+57E40\\.txt");
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string n = TempFileName("txt");
    EXPECT_TRUE(std::regex_match(n, form)) << n;
    EXPECT_FALSE(std::filesystem::exists(n));  // the file is not created
    seen.insert(n);
  }
  EXPECT_GT(seen.size(), 1u);  // same second, different random parts
  // A name that exists is not handed out again.
  for (const auto& n : seen) {
    std::ofstream(n) << "x";
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(seen.count(TempFileName("txt")), 0u);
  clock.reset();
  gTempFolder.clear();
  const std::string fallback = TempFileName("bmp");
  EXPECT_EQ(fallback.rfind(TempFolder(), 0), 0u) << fallback;
}

// --- Waiting ----------------------------------------------------------------------

TEST(WaitSeconds, RunsEventsUntilTheTimeHasPassed) {
  double now = 100.0;
  int passes = 0;
  EventLoopSeams seams = CurrentEventLoopSeams();
  seams.timer = [&] { return now; };
  seams.doEvents = [&] {
    ++passes;
    now += 0.25;
  };
  {
    ksv::SeamGuard guard(SetEventLoopSeams, seams);
    WaitSeconds(1.0);
    EXPECT_EQ(passes, 4);
  }
  // Across midnight the timer jumps back and the wait ends there.
  now = 86399.5;
  passes = 0;
  seams.doEvents = [&] {
    ++passes;
    now += 0.25;
    if (now >= 86400.0) now -= 86400.0;
  };
  ksv::SeamGuard guard(SetEventLoopSeams, seams);
  WaitSeconds(5.0);
  EXPECT_EQ(passes, 2);
}

}  // namespace
