// The colour file: its lines as written, the reader's rules (leading
// numbers, hex colours, the clamped scale), short and malformed files, and
// the two palettes it loads.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/globals.h"
#include "draw/constants.h"
#include "render/colorfile.h"
#include "render/palette.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using forms::RGB;

// The thresholds are 100i - 20 (-20, 80, …, 980); the scale is 1, the file is not layered, and the
// legend is 3.
render::ColorFileContent Sample() {
  render::ColorFileContent c;
  c.scale = 1;
  c.layered = 0;
  for (int i = 0; i < 11; ++i) c.steps[i] = 100.0 * i - 20;
  for (int i = 0; i < 12; ++i) c.colors[i] = RGB(10 * i, 255 - 10 * i, 7 * i);
  c.legend = 3;
  return c;
}

// Returns only lines ending in CRLF; text after the last CRLF is dropped.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
    out.push_back(text.substr(start, p - start));
  return out;
}

struct ColourFiles : ::testing::Test {
  // A folder per process, removed in TearDown.
  fs::path dir = fs::temp_directory_path() / ("render_colorfile_" + std::to_string(::getpid()));
  std::string path;
  void SetUp() override {
    fs::create_directories(dir);
    path = (dir / "colors.dat").string();
    // Marker values make any change by a load visible: colours RGB(1,1,1) and RGB(2,2,2),
    // thresholds -1, layered 5, and old file names.
    gElevColors.fill(RGB(1, 1, 1));
    gElevSteps.fill(-1);
    gElevColorRelative = 0;
    gElevLayered = 5;
    gSignalColors.fill(RGB(2, 2, 2));
    gColorFile = "old.dat";
    gColorFile2 = "old2.dat";
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST(ColorFileCodec, WritesTwentySevenLines) {
  render::ColorFileContent c = Sample();
  c.steps[3] = 12.5;
  c.colors[0] = RGB(90, 150, 205);
  const std::vector<std::string> lines = SplitLines(render::EncodeColorFile(c));
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[0], "Color File");
  EXPECT_EQ(lines[1], "1");
  EXPECT_EQ(lines[2], "0");
  EXPECT_EQ(lines[3], "-20");
  EXPECT_EQ(lines[6], "12.5");
  EXPECT_EQ(lines[14], "CD965A");
  EXPECT_EQ(lines[26], "3");
  EXPECT_EQ(render::ColorFileHex(RGB(0, 0, 5)), "050000");
}

TEST(ColorFileCodec, ReadsBackWhatItWrote) {
  const render::ColorFileContent c = Sample();
  const render::ColorFileRead r = render::DecodeColorFile(render::EncodeColorFile(c));
  ASSERT_TRUE(r.complete());
  EXPECT_EQ(r.scale, 1);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(r.steps[i], c.steps[i]);
  EXPECT_EQ(r.colors, c.colors);
}

// The header is matched regardless of case and surrounding blanks. Scale 7 is clamped to 1, and
// layered 1.5 halves to even 2. Threshold 12.5 gives 12 and 13.5 gives 14; "abc" gives 0 and
// reading goes on; "-3e2" gives -300. Lower-case hex is accepted.
TEST(ColorFileCodec, ReaderRules) {
  std::string text = "  COLOR file \r\n7\r\n1.5\r\n12.5\r\n13.5\r\nabc\r\n";
  for (int i = 0; i < 8; ++i) text += "-3e2\r\n";
  for (int i = 0; i < 12; ++i) text += "cd965a\r\n";
  const render::ColorFileRead r = render::DecodeColorFile(text);
  ASSERT_TRUE(r.complete());
  EXPECT_EQ(r.scale, 1);    // a choice index: clamped
  EXPECT_EQ(r.layered, 2);  // halves to even
  EXPECT_EQ(r.steps[0], 12);
  EXPECT_EQ(r.steps[1], 14);
  EXPECT_EQ(r.steps[2], 0);  // not a number
  EXPECT_EQ(r.steps[3], -300);
  EXPECT_EQ(r.colors[11], RGB(90, 150, 205));  // lower case reads as upper
}

TEST(ColorFileCodec, NegativeScaleIsClampedToRelative) {
  const render::ColorFileRead r = render::DecodeColorFile("Color File\n-3\n");
  EXPECT_EQ(r.scale, 0);
  EXPECT_EQ(r.linesRead, 2);
}

TEST(ColorFileCodec, ANumberBeyondSixteenBitsEndsTheReading) {
  // 40000 does not fit 16 bits, so reading stops before it. linesRead counts header, scale,
  // layered and the first threshold, and threshold 1 stays 0 while 300 is never read.
  const std::string text = "Color File\r\n0\r\n1\r\n100\r\n40000\r\n300\r\n";
  const render::ColorFileRead r = render::DecodeColorFile(text);
  EXPECT_EQ(r.linesRead, 4);
  EXPECT_EQ(r.steps[0], 100);
  EXPECT_EQ(r.steps[1], 0);
  EXPECT_FALSE(r.complete());
}

TEST(ColorFileCodec, ALineThatIsNoColourEndsTheReading) {
  const std::vector<std::string> lines = SplitLines(render::EncodeColorFile(Sample()));
  for (const char* bad : {"ZZ ZZ", "12 34 56", "", "   ", "CD965A7", "#CD965A", "&HCD965A", "12-34"}) {
    SCOPED_TRACE(bad);
    std::string text;
    for (int i = 0; i < 27; ++i) text += (i == 16 ? std::string(bad) : lines[i]) + "\r\n";  // colour 2
    const render::ColorFileRead r = render::DecodeColorFile(text);
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(r.linesRead, 16);
    EXPECT_EQ(r.colors[1], Sample().colors[1]);
    EXPECT_EQ(r.colors[2], 0);
  }
  // Blanks around the digits and short forms are colours still.
  std::string text;
  for (int i = 0; i < 27; ++i) text += (i == 16 ? std::string(" 5a  ") : lines[i]) + "\r\n";
  const render::ColorFileRead r = render::DecodeColorFile(text);
  ASSERT_TRUE(r.complete());
  // " 5a  " reads as 0x5A.
  EXPECT_EQ(r.colors[2], 0x5A);
}

TEST(ColorFileCodec, EveryTruncationIsReadUpToItsEnd) {
  const std::string full = render::EncodeColorFile(Sample());
  size_t line26 = 0;  // where the last line that is read begins
  for (int i = 0; i < 25; ++i) line26 = full.find("\r\n", line26) + 2;
  for (size_t n = 0; n < full.size(); ++n) {
    const render::ColorFileRead r = render::DecodeColorFile(full.substr(0, n));
    EXPECT_EQ(r.complete(), n > line26) << n;
    EXPECT_LE(r.linesRead, 26);
  }
}

TEST(ColorFileCodec, OtherFilesAreNoColourFiles) {
  // Each of these gives no colour file: empty text, another header, a header not on the first
  // line, a different spelling, and all-NUL bytes.
  for (const char* text : {"", "Kestavo Labels\r\n0\r\n", "\r\nColor File\r\n", "Colour File\r\n"})
    EXPECT_FALSE(render::DecodeColorFile(text).isColorFile) << text;
  std::string binary(200, '\0');
  EXPECT_FALSE(render::DecodeColorFile(binary).isColorFile);
}

// A kind 0 load sets the scale, layered flag, integer thresholds (980) and colours, and names the
// file in gColorFile. The signal colours are untouched.
TEST_F(ColourFiles, ElevationLoadFillsThePaletteAndNamesTheFile) {
  WriteBytes(path, render::EncodeColorFile(Sample()));
  ASSERT_TRUE(render::LoadColorFile(path, 0));
  EXPECT_EQ(gElevColorRelative, 1);
  EXPECT_EQ(gElevLayered, 0);
  EXPECT_EQ(gElevSteps[10], 980);
  EXPECT_EQ(gElevColors, Sample().colors);
  EXPECT_EQ(gColorFile, path);
  EXPECT_EQ(gSignalColors[0], RGB(2, 2, 2));
}

// A kind 1 load changes only gSignalColors and gColorFile2.
TEST_F(ColourFiles, SignalLoadChangesOnlyTheSignalColours) {
  WriteBytes(path, render::EncodeColorFile(Sample()));
  ASSERT_TRUE(render::LoadColorFile(path, 1));
  EXPECT_EQ(gSignalColors, Sample().colors);
  EXPECT_EQ(gColorFile2, path);
  EXPECT_EQ(gColorFile, "old.dat");
  EXPECT_EQ(gElevSteps[0], -1);
  EXPECT_EQ(gElevLayered, 5);
  EXPECT_EQ(gElevColorRelative, 0);
}

// Values up to colour 1 are already stored when the file ends, and colour 2 onward keeps the
// markers. The load returns false and does not name the file.
TEST_F(ColourFiles, ShortFileKeepsWhatWasReadAndNamesNothing) {
  const std::vector<std::string> lines = SplitLines(render::EncodeColorFile(Sample()));
  std::string text;
  for (int i = 0; i < 16; ++i) text += lines[i] + "\r\n";  // header .. colour 1
  WriteBytes(path, text);
  EXPECT_FALSE(render::LoadColorFile(path, 0));
  EXPECT_EQ(gElevSteps[10], 980);
  EXPECT_EQ(gElevColors[1], Sample().colors[1]);
  EXPECT_EQ(gElevColors[2], RGB(1, 1, 1));
  EXPECT_EQ(gColorFile, "old.dat");
}

// A missing file with kind 0 still sets gElevColorRelative to -1. A foreign file with kind 1
// changes nothing.
TEST_F(ColourFiles, MissingOrForeignFileChangesNothingButTheScale) {
  EXPECT_FALSE(render::LoadColorFile((dir / "missing.dat").string(), 0));
  EXPECT_EQ(gElevColorRelative, -1);  // counts as not relative until set again
  WriteBytes(path, "Kestavo Labels\r\n");
  EXPECT_FALSE(render::LoadColorFile(path, 1));
  EXPECT_EQ(gSignalColors[0], RGB(2, 2, 2));
  EXPECT_EQ(gColorFile2, "old2.dat");
}

TEST_F(ColourFiles, TwentySixLinesAreEnough) {
  const std::vector<std::string> lines = SplitLines(render::EncodeColorFile(Sample()));
  std::string text;
  for (int i = 0; i < 25; ++i) text += lines[i] + "\r\n";
  // The last colour line has no line end and there is no legend line, yet the load succeeds.
  text += lines[25];  // no line end, no legend line
  WriteBytes(path, text);
  EXPECT_TRUE(render::LoadColorFile(path, 0));
  EXPECT_EQ(gElevColors[11], Sample().colors[11]);
}

TEST_F(ColourFiles, WholeLoadTakesAFileOfTwentySixLines) {
  WriteBytes(path, render::EncodeColorFile(Sample()));
  const render::ColorFileLoaded r = render::LoadWholeColorFile(path, 0);
  EXPECT_TRUE(r.loaded);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(gElevColorRelative, 1);
  EXPECT_EQ(gElevColors, Sample().colors);
  EXPECT_EQ(gColorFile, path);
  // Kind 2 loads into gSignalColors and names the file in gColorFile2.
  ASSERT_TRUE(render::LoadWholeColorFile(path, 2).loaded);
  EXPECT_EQ(gSignalColors, Sample().colors);
  EXPECT_EQ(gColorFile2, path);
}

// Unlike LoadColorFile, the whole load changes no global on any of these damaged files, for both
// kinds, and its error names the path.
TEST_F(ColourFiles, WholeLoadOfADamagedFileChangesNothingAndSaysWhy) {
  const std::vector<std::string> lines = SplitLines(render::EncodeColorFile(Sample()));
  std::string shortFile;
  for (int i = 0; i < 20; ++i) shortFile += lines[i] + "\r\n";
  std::string overflow = render::EncodeColorFile(Sample());
  // The search finds the first threshold line; + 2 skips its CRLF, and the 3 characters "-20"
  // become 99999.
  overflow.replace(overflow.find("\r\n-20\r\n") + 2, 3, "99999");  // threshold 0 beyond 16 bits
  struct Case {
    const char* what;
    std::string bytes;  // empty: no file at all
  };
  auto withColour = [](const std::string& line) {
    const std::vector<std::string> all = SplitLines(render::EncodeColorFile(Sample()));
    std::string text;
    for (int i = 0; i < 27; ++i) text += (i == 20 ? line : all[i]) + "\r\n";
    return text;
  };
  const Case cases[] = {{"short", shortFile},
                        {"overflow", overflow},
                        {"foreign", "Kestavo Labels\r\n"},
                        {"missing", ""},
                        {"letters", withColour("ZZ ZZ")},
                        {"digits apart", withColour("12 34 56")},
                        {"empty colour", withColour("")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old file is removed so that the "missing" case really has no file; the other cases write
    // theirs again.
    std::filesystem::remove(path);
    if (!c.bytes.empty()) WriteBytes(path, c.bytes);
    for (int16_t kind : {0, 1}) {
      const render::ColorFileLoaded r = render::LoadWholeColorFile(path, kind);
      EXPECT_FALSE(r.loaded);
      EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
      // Only texts that begin with the header expect the exact invalid-file message.
      if (c.bytes.find("Color File") == 0) {
        EXPECT_EQ(r.error, "Ongeldig kleurbestand: " + path);
      }
      EXPECT_EQ(gElevColorRelative, 0);
      EXPECT_EQ(gElevLayered, 5);
      EXPECT_EQ(gElevSteps[0], -1);
      EXPECT_EQ(gElevColors[0], RGB(1, 1, 1));
      EXPECT_EQ(gSignalColors[0], RGB(2, 2, 2));
      EXPECT_EQ(gColorFile, "old.dat");
      EXPECT_EQ(gColorFile2, "old2.dat");
    }
  }
}

// A file over the bound is refused before it is read, by both loads, and
// changes nothing; at the bound it is read. The padding is sparse.
TEST_F(ColourFiles, AFileOverItsBoundIsRefusedUnreadAndChangesNothing) {
  struct Case {
    unsigned long long size;
    bool read;
  } cases[] = {{render::kColorFileMaxBytes + 1, false},
               {render::kColorFileMaxBytes * 100, false},
               {render::kColorFileMaxBytes, true}};  // last: it changes the colours
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    WriteBytes(path, render::EncodeColorFile(Sample()) + "\r\n");
    // A valid encoding plus CRLF is extended with zero bytes up to the size; truncate leaves a
    // hole, so even the largest file takes little disk space.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
    if (c.read) {
      EXPECT_TRUE(render::LoadWholeColorFile(path, 0).loaded);
      EXPECT_EQ(gElevColors, Sample().colors);
      continue;
    }
    const render::ColorFileLoaded r = render::LoadWholeColorFile(path, 0);
    EXPECT_FALSE(r.loaded);
    EXPECT_EQ(r.error, "Bestand te groot: " + path + " (" + std::to_string(c.size) + " bytes, ten hoogste " +
                           std::to_string(render::kColorFileMaxBytes) + " bytes)");
    // LoadColorFile returns only a bool, so its refusal message is checked on stderr.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(render::LoadColorFile(path, 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Bestand te groot: "), std::string::npos);
    EXPECT_EQ(gElevColorRelative, 0);
    EXPECT_EQ(gElevLayered, 5);
    EXPECT_EQ(gElevColors[0], RGB(1, 1, 1));
    EXPECT_EQ(gColorFile, "old.dat");
  }
}

TEST_F(ColourFiles, APipeIsNeverOpened) {
  // A FIFO with no writer would block a blocking open for reading. Both loads refuse it, with the
  // "Kan niet lezen van" error, and change no colours.
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const render::ColorFileLoaded r = render::LoadWholeColorFile(path, 0);
  EXPECT_FALSE(r.loaded);
  EXPECT_EQ(r.error, "Kan niet lezen van " + path);
  EXPECT_FALSE(render::LoadColorFile(path, 1));
  EXPECT_EQ(gElevColors[0], RGB(1, 1, 1));
  EXPECT_EQ(gSignalColors[0], RGB(2, 2, 2));
}

TEST_F(ColourFiles, SaveNamesTheFileOnlyWhenWritten) {
  // A successful save writes exactly the encoding and names the file in gColorFile for kind 0. A
  // save into a missing folder reports an error and leaves gColorFile2 unchanged for kind 1.
  const render::ColorFileSaved ok = render::SaveColorFile(path, Sample(), 0);
  EXPECT_TRUE(ok.saved);
  EXPECT_EQ(gColorFile, path);
  EXPECT_EQ(ReadBytes(path), render::EncodeColorFile(Sample()));

  const std::string bad = (dir / "no-such-folder" / "x.dat").string();
  const render::ColorFileSaved failed = render::SaveColorFile(bad, Sample(), 1);
  EXPECT_FALSE(failed.saved);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_EQ(gColorFile2, "old2.dat");
}

}  // namespace
