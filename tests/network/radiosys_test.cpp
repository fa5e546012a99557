// The radio-systems library files: names, six-line groups, add, load and
// remove, whatever the lines hold.
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "net_fixture.h"
#include "network/radiosys.h"
#include "platform/paths.h"

namespace {

// Each test works on Radiosys.dat in the fixture's folder. Write and Read move raw bytes, so line
// ends and code-page bytes are checked exactly as they are on disk.
class RadioSysTest : public NetTest {
 protected:
  std::string Path() const { return dir + "Radiosys.dat"; }
  void Write(const std::string& bytes) {
    std::ofstream(Path(), std::ios::binary) << bytes;
  }
  std::string Read() const {
    std::ifstream in(Path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Fields come in the order name, power, then six more values. On disk they fill six lines, and
  // the fifth and sixth lines each hold two values joined by a TAB.
  static RadioSysEntry Entry(const std::string& name, const std::string& power = "10") {
    return {name, power, "0.5", "1", "2.15", "omni.ant", "10", "0.1"};
  }
};

// Any number of 0 or below names the plain library. Other numbers get a two-digit suffix, and 150
// is held at 99.
TEST_F(RadioSysTest, FileNames) {
  EXPECT_EQ(RadioSysFileName(0), "Radiosys.dat");
  EXPECT_EQ(RadioSysFileName(-3), "Radiosys.dat");
  EXPECT_EQ(RadioSysFileName(5), "Radiosys05.dat");
  EXPECT_EQ(RadioSysFileName(150), "Radiosys99.dat");
  EXPECT_EQ(RadioSysPath(5), dir + "Radiosys05.dat");
}

// A library over its bound is not read, and never rewritten: adding to it
// or removing from it fails and leaves it as it was. The padding is sparse.
TEST_F(RadioSysTest, ALibraryOverItsBoundIsNeitherReadNorRewritten) {
  // truncate pads the six-line file with zeros up to the given size, so the same bytes are tested
  // one byte past the bound and at eight times it. All four calls must fail and report the size on
  // stderr, and the file keeps its padded length.
  const std::string lib = CrlfLines({"Alpha", "10", "1", "0.5", "2\tomni.ant", "2\t0"});
  for (const unsigned long long size : {kRadioSysFileMaxBytes + 1, kRadioSysFileMaxBytes * 8}) {
    SCOPED_TRACE(size);
    Write(lib);
    ASSERT_EQ(::truncate(Path().c_str(), static_cast<off_t>(size)), 0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ListRadioSystems(Path()).empty());
    EXPECT_FALSE(FindRadioSystem(Path(), "Alpha"));
    EXPECT_EQ(AddRadioSystem(Path(), Entry("Bravo")), RadioSysResult::Failed);
    EXPECT_EQ(RemoveRadioSystem(Path(), "Alpha"), RadioSysResult::Failed);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Bestand te groot: " + Path() + " (" + std::to_string(size) + " bytes, ten hoogste " +
                        std::to_string(kRadioSysFileMaxBytes) + " bytes)"),
              std::string::npos)
        << said;
    EXPECT_EQ(static_cast<unsigned long long>(paths::FileLength(Path())), size);
  }
  Write(lib);
  ASSERT_EQ(::truncate(Path().c_str(), static_cast<off_t>(kRadioSysFileMaxBytes)), 0);
  EXPECT_TRUE(FindRadioSystem(Path(), "Alpha"));  // at the bound it is read
}

// A missing file lists nothing. The first line of each six-line group is a name, trimmed, and a
// seventh line starts a new group even when it is the last line of the file.
TEST_F(RadioSysTest, ListsEveryFirstLineOfAGroup) {
  EXPECT_TRUE(ListRadioSystems(Path()).empty());  // missing file
  Write(CrlfLines({" Alpha ", "10", "1", "0.5", "2\tomni.ant", "2\t0", "Bravo"}));
  EXPECT_EQ(ListRadioSystems(Path()), (std::vector<std::string>{"Alpha", "Bravo"}));
}

// The name is trimmed before it is written. The duplicate check ignores case and hands back the
// stored spelling, and the file keeps its two groups.
TEST_F(RadioSysTest, AddCreatesAndAppendsSixLines) {
  ASSERT_EQ(AddRadioSystem(Path(), Entry(" Alpha ")), RadioSysResult::Done);
  EXPECT_EQ(Read(), CrlfLines({"Alpha", "10", "0.5", "1", "2.15\tomni.ant", "10\t0.1"}));
  ASSERT_EQ(AddRadioSystem(Path(), Entry("Bravo", "")), RadioSysResult::Done);
  EXPECT_EQ(ListRadioSystems(Path()), (std::vector<std::string>{"Alpha", "Bravo"}));
  std::string existing;
  EXPECT_EQ(AddRadioSystem(Path(), Entry("ALPHA"), &existing), RadioSysResult::Duplicate);
  EXPECT_EQ(existing, "Alpha");
  EXPECT_EQ(ListRadioSystems(Path()).size(), 2u);
}

// Groups are found by position alone, every sixth line being a name. An empty value, or a value
// equal to another system's name, never shifts the grouping.
TEST_F(RadioSysTest, EmptyAndNameLikeValuesKeepTheGrouping) {
  // Bravo's power is empty and Charlie's power reads like a name.
  ASSERT_EQ(AddRadioSystem(Path(), Entry("Alpha")), RadioSysResult::Done);
  ASSERT_EQ(AddRadioSystem(Path(), Entry("Bravo", "")), RadioSysResult::Done);
  ASSERT_EQ(AddRadioSystem(Path(), Entry("Charlie", "Alpha")), RadioSysResult::Done);
  // A name equal to another system's value line is no duplicate.
  ASSERT_EQ(AddRadioSystem(Path(), Entry("10", "7")), RadioSysResult::Done);
  EXPECT_EQ(ListRadioSystems(Path()), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "10"}));
  // Loading finds names only: "10" is not Alpha's power line.
  const auto ten = FindRadioSystem(Path(), "10");
  ASSERT_TRUE(ten);
  EXPECT_EQ(ten->power, "7");
  const auto alpha = FindRadioSystem(Path(), "Alpha");
  ASSERT_TRUE(alpha);
  EXPECT_EQ(alpha->power, "10");
  const auto bravo = FindRadioSystem(Path(), "Bravo");
  ASSERT_TRUE(bravo);
  EXPECT_EQ(bravo->power, "");
  EXPECT_EQ(bravo->threshold, "0.5");
  // Removing Bravo keeps the others' groups whole.
  ASSERT_EQ(RemoveRadioSystem(Path(), "bravo"), RadioSysResult::Done);
  EXPECT_EQ(ListRadioSystems(Path()), (std::vector<std::string>{"Alpha", "Charlie", "10"}));
  EXPECT_EQ(FindRadioSystem(Path(), "Charlie")->power, "Alpha");
  EXPECT_EQ(FindRadioSystem(Path(), "10")->extraLoss, "0.1");
}

// Two groups share the name Alpha. Spaces in the query are trimmed but case must match, and the
// later group is the one returned. Line five without a TAB is all gain, and line six gives the
// height with no extra loss.
TEST_F(RadioSysTest, LoadIsExactAndTheLastMatchWins) {
  Write(CrlfLines({"Alpha", "1", "2", "3", "4", "5\t6", "Alpha", "7", "8", "9", "2", "11"}));
  EXPECT_FALSE(FindRadioSystem(Path(), "ALPHA"));
  const auto e = FindRadioSystem(Path(), " Alpha ");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->power, "7");
  EXPECT_EQ(e->gain, "2");      // no TAB: the whole line
  EXPECT_EQ(e->antenna, "");    // "omni.ant" for the window
  EXPECT_EQ(e->height, "11");
  EXPECT_EQ(e->extraLoss, "");
}

// Values after the second on a TAB line are dropped. Bravo ends after its power line, so every
// field it lacks reads as empty.
TEST_F(RadioSysTest, CutGroupsAndOddLines) {
  Write(CrlfLines({"Alpha", "1", "2", "3", "4\ta.ant\tignored", "5\t6", "Bravo", "9"}));
  const auto a = FindRadioSystem(Path(), "Alpha");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->antenna, "a.ant");
  const auto b = FindRadioSystem(Path(), "Bravo");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->power, "9");
  EXPECT_EQ(b->lineLoss, "");
  // Adding after a cut group starts the new one on a group boundary.
  ASSERT_EQ(AddRadioSystem(Path(), Entry("Charlie")), RadioSysResult::Done);
  EXPECT_EQ(ListRadioSystems(Path()), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
  EXPECT_EQ(FindRadioSystem(Path(), "Charlie")->power, "10");
}

// Both groups match Alpha when case is ignored, so removal takes both and leaves an empty file. An
// unknown name or a missing file gives NotFound and writes nothing.
TEST_F(RadioSysTest, RemoveEveryMatchOrNothing) {
  Write(CrlfLines({"Alpha", "1", "2", "3", "4", "5", "alpha", "1", "2", "3", "4", "5"}));
  const std::string before = Read();
  EXPECT_EQ(RemoveRadioSystem(Path(), "Zulu"), RadioSysResult::NotFound);
  EXPECT_EQ(Read(), before);
  EXPECT_EQ(RemoveRadioSystem(dir + "none.dat", "Alpha"), RadioSysResult::NotFound);
  EXPECT_EQ(RemoveRadioSystem(Path(), "ALPHA"), RadioSysResult::Done);
  EXPECT_EQ(Read(), "");
  EXPECT_TRUE(ListRadioSystems(Path()).empty());
}

// A TAB inside a field becomes a space. This keeps the name on one line and leaves the TAB in line
// five as the only mark between gain and antenna.
TEST_F(RadioSysTest, LineBreaksAndTabsInFieldsStayOnTheirLine) {
  RadioSysEntry e = Entry("A\tB");
  e.gain = "2\t3";
  ASSERT_EQ(AddRadioSystem(Path(), e), RadioSysResult::Done);
  EXPECT_EQ(Read(), CrlfLines({"A B", "10", "0.5", "1", "2 3\tomni.ant", "10\t0.1"}));
}

// The µ is written as the single byte B5 followed by CR, and listing turns that byte back into the
// same text.
TEST_F(RadioSysTest, CodePageOnDisk) {
  ASSERT_EQ(AddRadioSystem(Path(), Entry("Zender µ")), RadioSysResult::Done);
  EXPECT_EQ(Read().substr(0, 9), "Zender \xB5\r");
  EXPECT_EQ(ListRadioSystems(Path()), (std::vector<std::string>{"Zender µ"}));
}

}  // namespace

// The library name is found whatever its case, and the caption is split around it so another
// library's name can take its place. When the name is absent the call returns false, yet the two
// parts still join around a name placed after a space.
TEST(RadioSysCaptions, SplitAtTheLibraryName) {
  std::string l, r;
  EXPECT_TRUE(SplitAtLibraryName("Voeg toe aan radiosys.dat", l, r));
  EXPECT_EQ(l + RadioSysFileName(5) + r, "Voeg toe aan Radiosys05.dat");
  EXPECT_TRUE(SplitAtLibraryName("Selekteer uit RADIOSYS.DAT!", l, r));
  EXPECT_EQ(l, "Selekteer uit ");
  EXPECT_EQ(r, "!");
  EXPECT_FALSE(SplitAtLibraryName("Add", l, r));
  EXPECT_EQ(l + "Radiosys.dat" + r, "Add Radiosys.dat");
}
