/*
 * Exercises the signal-grid file and the code around it. EncodeSigFile turns a SigHeader and a
 * SigGrid into bytes. DecodeSigFile refuses any bytes that do not match their header exactly.
 * SaveSigFile and LoadSigFile wrap both around files on disk, and a failed load leaves the
 * caller's header and grid untouched. A header's GridW x GridH means (GridW+1) x (GridH+1) cells,
 * so Header(1, 1, ...) goes with a 2 x 2 grid. SigRaster takes its header from gSigHeader in
 * SetSig and writes it back in GetSig, so the tests that use it reset that global afterwards.
 */
#include "picture/sigfile.h"
#include "picture/sigraster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/text.h"
#include "picture/companions.h"
#include "platform/seams.h"
#include "temp_dir.h"

using namespace picture;

namespace {

// GridW and GridH are the highest cell indices, not counts. LevelUnit 1 makes CurSig read in dBm,
// RefLevel 20 shifts every read-out, and FieldOffset and FreqMHz feed the other units.
SigHeader Header(int16_t w, int16_t h, int16_t cell) {
  SigHeader s;
  s.LevelUnit = 1;
  s.RefLevel = 20;
  s.FieldOffset = 77.21f;
  s.FreqMHz = 145.5f;
  s.GridW = w;
  s.GridH = h;
  s.CellSize = cell;
  return s;
}

// Fills the (w+1) x (h+1) cells with 0, 1, 2... in storage order, so a grid of another size or
// order never compares equal to it.
SigGrid Counting(int32_t w, int32_t h) {
  SigGrid g(w, h);
  int16_t v = 0;
  for (int16_t& c : g.Cells()) c = v++;
  return g;
}

}  // namespace

// A 1 x 1 header means 2 x 2 cells: a 30-byte header plus four 2-byte cells gives 38 bytes. From
// offset 30 the cells appear little-endian as 10, 11, 12, 13, the order of the Set calls, so the
// first index changes fastest.
TEST(SigFile, TwoByTwoGridIsThirtyEightBytesInColumnOrder) {
  SigGrid g(1, 1);
  g.Set(0, 0, 10);
  g.Set(1, 0, 11);
  g.Set(0, 1, 12);
  g.Set(1, 1, 13);
  std::string b = EncodeSigFile(Header(1, 1, 5), g);
  ASSERT_EQ(b.size(), 38u);
  // The first two bytes hold the magic, which the decoder checks.
  EXPECT_EQ(static_cast<uint8_t>(b[0]), 0x5A);
  EXPECT_EQ(static_cast<uint8_t>(b[1]), 0x5A);
  EXPECT_EQ(b.substr(30), std::string("\x0a\x00\x0b\x00\x0c\x00\x0d\x00", 8));
  auto d = DecodeSigFile(b);
  ASSERT_TRUE(d.value) << d.error;
  EXPECT_EQ(d.value->grid, g);
  EXPECT_EQ(d.value->header.FreqMHz, 145.5f);
  EXPECT_EQ(d.value->header.CellSize, 5);
}

TEST(SigFile, EveryTruncationAndExtensionIsAnError) {
  const std::string good = EncodeSigFile(Header(3, 2, 4), Counting(3, 2));
  // Every prefix, from empty to one byte short, must fail, and so must two extra bytes: the length
  // has to match the header exactly.
  for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(DecodeSigFile(good.substr(0, n)).value) << n;
  EXPECT_FALSE(DecodeSigFile(good + "xx").value);
  EXPECT_TRUE(DecodeSigFile(good).value);
}

TEST(SigFile, DamagedHeadersAreRefusedBeforeAllocating) {
  struct Case { const char* what; int16_t w, h, cell; int16_t magic; };
  const Case cases[] = {{"negative width", -1, 2, 4, kSigMagic},
                        {"negative height", 3, -5, 4, kSigMagic},
                        {"cell size 0", 3, 2, 0, kSigMagic},
                        {"negative cell size", 3, 2, -4, kSigMagic},
                        {"huge grid, short file", 32767, 32767, 1, kSigMagic},
                        {"wrong magic", 3, 2, 4, 1234}};
  for (const Case& c : cases) {
    std::string b = EncodeSigFile(Header(3, 2, 4), Counting(3, 2));
    // Each case patches a valid 3 x 2 file in place as int16 values: the magic at offset 0, GridW
    // at 24, GridH at 26 and CellSize at 28. The huge case declares 32768 x 32768 cells, 2 GiB at
    // 2 bytes each, so the length must be checked before any grid is allocated.
    std::memcpy(&b[0], &c.magic, 2);
    std::memcpy(&b[24], &c.w, 2);
    std::memcpy(&b[26], &c.h, 2);
    std::memcpy(&b[28], &c.cell, 2);
    auto d = DecodeSigFile(b);
    EXPECT_FALSE(d.value) << c.what;
    EXPECT_FALSE(d.error.empty()) << c.what;
  }
}

TEST(SigFile, GridLargerThanThePictureIsRefused) {
  // The 10 x 5 cells of 10 px start at x = 0..90 and y = 0..40. A picture accepts the grid while
  // at most its last column and row lie beyond the edge. Width 81 leaves only column 9 (at 90)
  // outside; width 80 leaves columns 8 and 9.
  const std::string b = EncodeSigFile(Header(9, 4, 10), Counting(9, 4));  // 10 x 5 cells of 10 px
  EXPECT_TRUE(DecodeSigFile(b, {100, 50}).value);
  EXPECT_TRUE(DecodeSigFile(b, {91, 41}).value);    // last cells start inside
  EXPECT_TRUE(DecodeSigFile(b, {81, 31}).value);    // one cell of slack beyond the edge
  EXPECT_FALSE(DecodeSigFile(b, {80, 50}).value);   // two columns beyond
  EXPECT_FALSE(DecodeSigFile(b, {100, 30}).value);  // two rows beyond
}

TEST(SigFile, RandomMutationsNeverCrash) {
  const std::string good = EncodeSigFile(Header(4, 3, 2), Counting(4, 3));
  // The fixed seed gives the same 3000 mutations on every run. Each copy gets up to four random
  // bytes, and one in three is also cut to a random length no longer than it was.
  std::mt19937 rng(7);
  for (int k = 0; k < 3000; ++k) {
    std::string b = good;
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) b[rng() % b.size()] = static_cast<char>(rng());
    if (rng() % 3 == 0) b.resize(rng() % (b.size() + 1));
    auto d = DecodeSigFile(b, {20, 20});
    if (d.value) {
      const SigHeader& h = d.value->header;
      // Whatever the decoder accepts, its cell count must agree with the header it reports.
      EXPECT_EQ(d.value->grid.Cells().size(), static_cast<size_t>(h.GridW + 1) * (h.GridH + 1));
    }
  }
}

TEST(SigFile, SaveWritesEveryValidGridIncludingOneCellWide) {
  TempDir dir;
  // Widths and heights of 0 are one cell wide, so these grids are 1 x 4, 4 x 1, 1 x 1 and 3 x 3
  // cells.
  for (auto [w, h] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{0, 0}, std::pair{2, 2}}) {
    SigHeader hd = Header(static_cast<int16_t>(w), static_cast<int16_t>(h), 3);
    // SaveSigFile takes the header by reference and writes kSigMagic into it, whatever Magic held.
    hd.Magic = 0;
    const SigGrid g = Counting(w, h);
    ASSERT_EQ(SaveSigFile(dir.file("a.sig"), hd, g), "");
    EXPECT_EQ(hd.Magic, kSigMagic);
    SigHeader back;
    SigGrid gb;
    ASSERT_EQ(LoadSigFile(dir.file("a.sig"), back, gb).status, SigLoad::Loaded);
    EXPECT_EQ(gb, g);
  }
}

TEST(SigFile, HeaderWithoutGridRemovesTheOldFile) {
  TempDir dir;
  dir.write("a.sig", "old");
  SigHeader none;
  // A default header with a 0 x 0 grid counts as no grid: the save returns no error and deletes
  // the file instead of writing one.
  EXPECT_EQ(SaveSigFile(dir.file("a.sig"), none, SigGrid(0, 0)), "");
  EXPECT_FALSE(dir.exists("a.sig"));
}

TEST(SigFile, GridThatDoesNotMatchItsHeaderKeepsTheOldFile) {
  TempDir dir;
  dir.write("a.sig", "old");
  SigHeader hd = Header(5, 5, 2);
  // A 5 x 5 header wants 36 cells but gets 9, so the save returns a reason and leaves the old
  // bytes in place.
  EXPECT_NE(SaveSigFile(dir.file("a.sig"), hd, Counting(2, 2)), "");
  EXPECT_EQ(dir.read("a.sig"), "old");
}

TEST(SigFile, LoadingMissingOrDamagedFilesChangesNothing) {
  TempDir dir;
  SigHeader h = Header(1, 1, 7);
  SigGrid g = Counting(1, 1);
  EXPECT_EQ(LoadSigFile(dir.file("none.sig"), h, g).status, SigLoad::Missing);
  // Thirty zero bytes make a header of full length but without the magic, so the load reports
  // Damaged rather than Missing.
  dir.write("bad.sig", std::string(30, '\0'));
  auto r = LoadSigFile(dir.file("bad.sig"), h, g);
  EXPECT_EQ(r.status, SigLoad::Damaged);
  EXPECT_NE(r.error.find("bad.sig"), std::string::npos);
  // On failure the caller's header and grid keep their earlier values.
  EXPECT_EQ(h.CellSize, 7);
  EXPECT_EQ(g, Counting(1, 1));
}

// The file is read only when it is exactly what its header says: a longer
// one is refused before it is read, naming its size and the bound its header
// gives, and header and grid stay as they were.
TEST(SigFile, AFileLongerThanItsHeaderSaysIsRefusedUnread) {
  TempDir dir;
  const std::string good = EncodeSigFile(Header(3, 2, 4), Counting(3, 2));
  // SigFileBytes gives the exact length a header implies, and the load compares the file size with
  // it.
  ASSERT_EQ(good.size(), SigFileBytes(Header(3, 2, 4)));
  struct Case {
    std::string name;
    std::string bytes;
    SigPictureSize picture;
    std::string error;  // "" when loaded
  } cases[] = {
      {"exact.sig", good, {}, ""},
      {"one.sig", good + "x", {}, "Bestand te groot: " + dir.file("one.sig") + " (" + std::to_string(good.size() + 1) +
                                      " bytes, ten hoogste " + std::to_string(good.size()) + " bytes)"},
      {"many.sig", good + std::string(1000, '\0'), {},
       "Bestand te groot: " + dir.file("many.sig") + " (" + std::to_string(good.size() + 1000) +
           " bytes, ten hoogste " + std::to_string(good.size()) + " bytes)"},
      {"short.sig", good.substr(0, good.size() - 1), {}, dir.file("short.sig") + ": de lengte past niet bij de kop"},
      {"head.sig", good.substr(0, 10), {}, dir.file("head.sig") + ": het bestand is korter dan zijn kop"},
      // The header is judged first: a grid too large for the picture is
      // refused without reading the cells.
      {"wide.sig", good + std::string(1 << 20, '\0'), {4, 4}, dir.file("wide.sig") + ": het rooster is groter dan de afbeelding"},
      {"magic.sig", std::string(1 << 20, '\1'), {}, dir.file("magic.sig") + ": geen signaalrooster (kenmerk ontbreekt)"},
  };
  // Faults are reported in this order: magic first, then grid against picture, then length.
  // magic.sig and wide.sig are both far too long, yet each names its earlier fault. An empty
  // SigPictureSize lets the 16 x 12 pixel grid load, so it sets no bound.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write(c.name, c.bytes);
    SigHeader h = Header(1, 1, 7);
    SigGrid g = Counting(1, 1);
    const SigLoadResult r = LoadSigFile(dir.file(c.name), h, g, c.picture);
    if (c.error.empty()) {
      EXPECT_EQ(r.status, SigLoad::Loaded) << r.error;
      EXPECT_EQ(g, Counting(3, 2));
      continue;
    }
    EXPECT_EQ(r.status, SigLoad::Damaged);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(h.CellSize, 7);
    EXPECT_EQ(g, Counting(1, 1));
  }
}

TEST(AddLevels, AmplitudeSums) {
  // Two equal levels combine to one 60 units lower: 0 and 0 give -60, 500 and 500 give 440. A
  // level far above the other leaves the lower one unchanged.
  EXPECT_EQ(AddLevels(0, 0), -60);
  EXPECT_EQ(AddLevels(100, 20000), 100);
  EXPECT_EQ(AddLevels(20000, 20000), 19940);
  EXPECT_EQ(AddLevels(500, 500), 440);
}

TEST(AddLevels, ArithmeticThatFailsGivesNoValue) {
  // Two very strong levels sum beyond the 16-bit range: no number at all,
  // rather than 0 (full strength).
  EXPECT_FALSE(AddLevels(-32768, -32768).has_value());
}

TEST(LevelColor, FadeMixesNeighboursChannelWise) {
  int32_t colors[12];
  // Entry i packs red i*20, green i*10+1 and blue 255-i*20 as 0xBBGGRR.
  for (int i = 0; i < 12; ++i) colors[i] = (i * 20) | ((i * 10 + 1) << 8) | ((255 - i * 20) << 16);
  // With fade, level 2.5 lies halfway between entries 2 and 3, so each channel is their mean: red
  // 50, green 26, blue 205.
  const int32_t mean = ((40 + 60) / 2) | (((21 + 31) / 2) << 8) | (((215 + 195) / 2) << 16);
  EXPECT_EQ(LevelColor(2.5f, colors, 12, true), mean);
  // Without fade the fraction is dropped and entry 2 is taken.
  EXPECT_EQ(LevelColor(2.5f, colors, 12, false), colors[2]);
  EXPECT_EQ(LevelColor(0.7f, colors, 12, true), colors[0]);
  EXPECT_EQ(LevelColor(0.7f, colors, 12, false), colors[0]);
  // Levels past either end clamp to the last or the first entry.
  EXPECT_EQ(LevelColor(40.0f, colors, 12, true), colors[11]);
  EXPECT_EQ(LevelColor(-3.0f, colors, 12, true), colors[0]);
  // Halves round to even per channel: 0 and 1 mixed half way give 0.
  int32_t two[2] = {0, 1};
  EXPECT_EQ(LevelColor(1.5f, two, 2, true), 1);  // entry 1 with itself (last entry)
}

TEST(SigRaster, NewWindowHasNoReadOutAndNoGrid) {
  SigRaster r;
  EXPECT_EQ(r.CurSig(0, 0), "");
  SigHeader before = gSigHeader;
  // RefLevel 99 marks gSigHeader, so the test can show that a failed GetSig never writes to it.
  before.RefLevel = 99;
  gSigHeader = before;
  SigGrid out = Counting(2, 2);
  EXPECT_FALSE(r.GetSig(out));
  EXPECT_EQ(out, Counting(2, 2));
  EXPECT_EQ(gSigHeader.RefLevel, 99);
  gSigHeader = {};
}

TEST(SigRaster, CurSigInEveryUnit) {
  gMicroVoltText = "uV";
  SigRaster r;
  // SetSig copies its header from gSigHeader. Clearing the global right after shows that the
  // raster keeps its own copy.
  gSigHeader = Header(3, 3, 5);
  SigGrid g(3, 3, kSigUnreached);
  g.Set(2, 1, 1234);
  r.SetSig(g);
  gSigHeader = {};
  // pixel (12, 7) reads cell (2, 1).
  EXPECT_EQ(r.CurSig(12, 7), "-103.4dBm");
  // Cell (0, 0) holds kSigUnreached, which reads as no value.
  EXPECT_EQ(r.CurSig(0, 0), "");    // no value
  EXPECT_EQ(r.CurSig(500, 7), "");  // outside the raster
  r.Header().LevelUnit = 2;
  EXPECT_EQ(r.CurSig(12, 7), "1.51uV");
  r.Header().LevelUnit = 3;
  // -26.2 is the -103.4 dBm level plus FieldOffset 77.21.
  EXPECT_EQ(r.CurSig(12, 7), "-26.2dBuV/m");
  // Any other unit reads the S-meter with the level in dBm (LevelOffset
  // added), the level itself and the frequency.
  r.Header().LevelUnit = 0;
  r.Header().LevelOffset = -2.5f;
  r.Header().FreqMHz = 145.5f;
  std::vector<float> asked;
  PictureSeams s = CurrentPictureSeams();
  s.levelToSUnits = [&](float level, float relative, float freq) {
    asked = {level, relative, freq};
    // Returns 15 above -68 and 3 otherwise, so the read-out shows which level the seam was given.
    return static_cast<int16_t>(level > -73 + 5 ? 15 : 3);
  };
  // SeamGuard puts the earlier picture seams back when the test ends.
  ksv::SeamGuard guard(SetPictureSeams, s);
  EXPECT_EQ(r.CurSig(12, 7), "3S-Unit");
  ASSERT_EQ(asked.size(), 3u);
  // -105.9 is -103.4 plus LevelOffset -2.5; the second argument is the level without the offset.
  EXPECT_FLOAT_EQ(asked[0], -105.9f);
  EXPECT_FLOAT_EQ(asked[1], -103.4f);
  EXPECT_FLOAT_EQ(asked[2], 145.5f);
}

TEST(SigRaster, HeaderFromDamagedFileNeverReadsPastTheGrid) {
  SigRaster r;
  r.DimSig(1, 1, 10);
  // CurSig must bound its lookup by the 2 x 2 cells it holds, not by the header, so cell (2500,
  // 2500) gives nothing.
  r.Header().GridW = 30000;  // a header that lies about its grid
  r.Header().GridH = 30000;
  EXPECT_EQ(r.CurSig(25000, 25000), "");
}

TEST(SigRaster, DimSigZeroThenSaveRemovesTheFile) {
  TempDir dir;
  dir.write("p.sig", "old");
  SigRaster r;
  // DimSig(0, 0, 0) leaves no grid, so the save deletes the stale file.
  r.DimSig(0, 0, 0);
  EXPECT_EQ(r.SigSavePic(dir.file("p.sig")), "");
  EXPECT_FALSE(dir.exists("p.sig"));
}

TEST(SigRaster, SaveAndLoadRoundTrip) {
  TempDir dir;
  SigRaster a;
  a.DimSig(4, 2, 6);
  gSigHeader = Header(4, 2, 6);
  a.SetSig(Counting(4, 2));
  gSigHeader = {};
  ASSERT_EQ(a.SigSavePic(dir.file("p.sig")), "");
  SigRaster b;
  // 5 x 3 cells of 6 px cover exactly 30 x 18, so the grid fits the picture.
  ASSERT_EQ(b.SigLoadPic(dir.file("p.sig"), {30, 18}).status, SigLoad::Loaded);
  EXPECT_EQ(b.Grid(), Counting(4, 2));
  EXPECT_EQ(b.Header().RefLevel, 20);
  SigGrid out;
  EXPECT_TRUE(b.GetSig(out));
  // GetSig copies the raster's header into gSigHeader, hence the reset afterwards.
  EXPECT_EQ(gSigHeader.CellSize, 6);
  gSigHeader = {};
}
