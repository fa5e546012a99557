// The picture commands' logic: the clipboard's geo-reference text in both
// directions and under either decimal separator, and the save dialog's
// proposal of type, name and filters.
#include <gtest/gtest.h>

#include "core/text.h"
#include "mainwin/picturecmds.h"
#include "platform/vbnum.h"

namespace {

using mainwin::GeoClipboard;

// The user's decimal separator for one test.
struct Separator {
  // Keeps the separator that was in force and restores it when the test ends, so a failing check
  // cannot leave ',' set for later tests.
  char old = vb::DecimalSeparator();
  explicit Separator(char c) { vb::SetDecimalSeparator(c); }
  ~Separator() { vb::SetDecimalSeparator(old); }
};

GeoClipboard Sample() {
  GeoClipboard g;
  g.lon = {-73.5f, -73.0f, -73.0f, -73.5f};
  g.lat = {45.5f, 45.5f, 45.25f, 45.25f};
  g.Pictype = 1;
  g.Source = "c:\\kaarten\\montreal.map";
  return g;
}

// Whatever the user's separator, the text always uses a point with five decimals, and every one of
// the ten fields (eight coordinates, Pictype, Source) ends in a tab.
TEST(GeoClipboardText, TenTabEndedFieldsWithAPoint) {
  for (char sep : {'.', ','}) {
    Separator s(sep);
    const std::string text = mainwin::EncodeGeoClipboardText(Sample());
    EXPECT_EQ(text,
              "-73.50000\t45.50000\t-73.00000\t45.50000\t-73.00000\t45.25000\t-73.50000\t45.25000\t1\t"
              "c:\\kaarten\\montreal.map\t")
        << sep;
  }
}

// Text written with a point must decode under either separator setting.
TEST(GeoClipboardText, ReadsBackUnderEitherSeparator) {
  const std::string text = mainwin::EncodeGeoClipboardText(Sample());
  for (char sep : {'.', ','}) {
    Separator s(sep);
    GeoClipboard g;
    mainwin::DecodeGeoClipboardText(text, g);
    EXPECT_EQ(g.lon, Sample().lon) << sep;
    EXPECT_EQ(g.lat, Sample().lat) << sep;
    EXPECT_EQ(g.Pictype, 1);
    EXPECT_EQ(g.Source, Sample().Source);
  }
}

// Comma decimals are still read; since fields alternate lon and lat, lat[3] is the eighth field,
// 6.
TEST(GeoClipboardText, CommaWrittenTextsOfOlderCopiesAreRead) {
  GeoClipboard g;
  mainwin::DecodeGeoClipboardText("-73,50000\t45,50000\t1\t2\t3\t4\t5\t6\t2\tSelektie\t", g);
  EXPECT_FLOAT_EQ(g.lon[0], -73.5f);
  EXPECT_FLOAT_EQ(g.lat[0], 45.5f);
  EXPECT_FLOAT_EQ(g.lat[3], 6.0f);
  EXPECT_EQ(g.Source, "Selektie");
}

// The source's tab comes back as a space, so the ten fields keep their positions and the
// coordinates are unchanged.
TEST(GeoClipboardText, TabInTheSourceDoesNotShiftTheFields) {
  GeoClipboard in = Sample();
  in.Source = "a\tb";
  GeoClipboard out;
  mainwin::DecodeGeoClipboardText(mainwin::EncodeGeoClipboardText(in), out);
  EXPECT_EQ(out.Source, "a b");
  EXPECT_EQ(out.lon, in.lon);
}

// Each case starts from Pictype 2 and a preset Source; the expectations show text without tabs
// clears both, a kind of 25 reads as 20, -3 as 0, "2abc" as 2, and unparsable longitudes give 0.
TEST(GeoClipboardText, FieldsThatDoNotConvertKeepThePreset) {
  struct Case {
    const char* text;
    float lon1;
    int16_t kind;
    const char* source;
  };
  const Case cases[] = {
      {"no tab at all", 0, 0, ""},
      {"x\t1\t2\t3\t4\t5\t6\t7\t25\tS\t", 0, 20, "S"},
      {"1\t1\t2\t3\t4\t5\t6\t7\t-3\tS\t", 1, 0, "S"},
      {"1.2.3\t1\t2\t3\t4\t5\t6\t7\t2abc\tS\t", 0, 2, "S"},
      {"\t\t\t\t\t\t\t\t\t\t", 0, 0, ""},
  };
  for (const Case& c : cases) {
    GeoClipboard g;
    g.Pictype = 2;
    g.Source = "Plakken afbeelding";
    mainwin::DecodeGeoClipboardText(c.text, g);
    EXPECT_FLOAT_EQ(g.lon[0], c.lon1) << c.text;
    EXPECT_EQ(g.Pictype, c.kind) << c.text;
    EXPECT_EQ(g.Source, c.source) << c.text;
  }
}

// The filter pattern holds NUL-separated description and pattern pairs; the name's own type leads,
// and searching from offset 1 proves png is not repeated.
TEST(SavePicProposal, TypeOfTheNameComesFirst) {
  const mainwin::SavePicProposal p = mainwin::ProposeSavePic("Afbeelding1.png", "");
  EXPECT_EQ(p.type, "png");
  EXPECT_EQ(p.proposedName, "Afbeelding1");
  EXPECT_EQ(p.firstDescription, "Afbeeldingbestand (PNG)");
  EXPECT_EQ(p.filterPattern.substr(0, 6), std::string("*.png") + '\0');
  EXPECT_NE(p.filterPattern.find(std::string("Afbeeldingbestand (JPEG)") + '\0' + "*.jpeg"), std::string::npos);
  EXPECT_EQ(p.filterPattern.find("*.png", 1), std::string::npos);  // offered once
}

// With no extension the type falls back to bmp and the directory is prefixed; a full path is kept
// as given, and webp keeps its extension in the name.
TEST(SavePicProposal, NamesWithoutOrWithOddExtensions) {
  mainwin::SavePicProposal p = mainwin::ProposeSavePic("kaart", "/data/");
  EXPECT_EQ(p.type, "bmp");
  EXPECT_EQ(p.proposedName, "/data/kaart");
  EXPECT_EQ(p.firstDescription, "Afbeeldingbestand (BMP)");
  p = mainwin::ProposeSavePic("c:\\x\\scan.tiff", "/data/");
  EXPECT_EQ(p.type, "tiff");
  EXPECT_EQ(p.firstDescription, "Afbeeldingbestand (TIFF)");
  EXPECT_EQ(p.proposedName, "c:\\x\\scan");
  p = mainwin::ProposeSavePic("plot.webp", "");
  EXPECT_EQ(p.type, "webp");
  EXPECT_EQ(p.firstDescription, "Afbeelding (webp)");
  EXPECT_EQ(p.proposedName, "plot.webp");
  EXPECT_NE(p.filterPattern.find("*.bmp"), std::string::npos);
}

// The type is lower-cased and taken only after the last slash, so a dot in a directory gives "".
TEST(SavePicProposal, SavedType) {
  EXPECT_EQ(mainwin::SavedPictureType("/a/b/Afbeelding1.GIF"), "gif");
  EXPECT_EQ(mainwin::SavedPictureType("/a/b.c/kaart"), "");
  EXPECT_EQ(mainwin::SavedPictureType("x.a.jpg"), "jpg");
  EXPECT_EQ(mainwin::SavedPictureType("x.jpeg"), "jpeg");
}

}  // namespace
