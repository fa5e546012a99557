/*
 * Tests the text layer, which decodes hex-written UTF-16 texts, looks up language entries through
 * Translate, and loads languages through LoadLanguage. A fixed-code-page build loads no file,
 * while a "codepage=mul" build reads languages_utf8.txt and keeps a scrambled language.bin cache
 * that starts with the source's stamp. The TextLayer fixture resets the globals and points the
 * program folder at a fresh TempDir before each test. It also swaps the message box and
 * program-end seams for recorders, so tests can check every question, its style and each end
 * request, and can choose the answer.
 */
#include "core/text.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <optional>

#include "core/ui.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "temp_dir.h"

namespace {

class TextLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the constants are set, so each test starts from the same globals
    // whatever the previous test loaded.
    textlayer::ResetTextLayer();
    gCodePageConstant = "codepage=1252";
    gCharsetConstant = "charset=0";
    textlayer::SetSystemAnsiCodePage(1252);
    appdirs::SetProgramFolder(dir.path());
    UiSeams ui = CurrentUiSeams();
    // Records the text and style of each box and returns answer, which a test sets before
    // LoadLanguage to choose Yes or No.
    ui.msgBox = [this](const std::string& text, int style, const std::string&) {
      questions.push_back(text);
      styles.push_back(style);
      return answer;
    };
    // The guard keeps the seams that were installed before and puts them back when it is reset in
    // TearDown.
    uiGuard.emplace(SetUiSeams, ui);
    // The end seam only counts requests, so a test that reaches "No Language file!" keeps running
    // and can check ended.
    endGuard.emplace(textlayer::SetTextLayerSeams, textlayer::TextLayerSeams{[this] { ++ended; }});
  }
  void TearDown() override {
    // Guards are dropped in reverse order of installation, so each puts back the set that was
    // current when it was made.
    endGuard.reset();
    uiGuard.reset();
    // Cleared before the TempDir member deletes the folder after TearDown, so no later test points
    // at it.
    appdirs::SetProgramFolder("");
    textlayer::ResetTextLayer();
    textlayer::SetSystemAnsiCodePage(1252);
    gCodePageConstant = "codepage=1252";
  }
  // Sets the modification time of a file, seconds after the epoch.
  void Touch(const std::string& name, long seconds) {
    // utimes takes the access time and then the modification time; both are set to the same value.
    struct timeval tv[2] = {{seconds, 0}, {seconds, 0}};
    ::utimes(dir.file(name).c_str(), tv);
  }

  TempDir dir;
  std::optional<ksv::SeamGuard<UiSeams>> uiGuard;
  std::optional<ksv::SeamGuard<textlayer::TextLayerSeams>> endGuard;
  std::vector<std::string> questions;
  std::vector<int> styles;
  // Defaults to Yes, so a rebuild question is accepted unless a test sets vbNo.
  int answer = vbYes;
  int ended = 0;
};

// --- Hex-written texts ----------------------------------------------------------

TEST(HexText, DecodeTable) {
  // Each group of four hex digits is one UTF-16 code unit and the output is UTF-8; for example
  // "00EB" gives "ë". A short last group is read as it stands: "004" is 4 and "0" is 0, which is
  // why the expected string is built with an explicit length of 2. D83D and DE00 combine into one
  // code point above U+FFFF, which UTF-8 writes as four bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"0042006500EB0069006E0064006900670064", "Beëindigd"},
      {"00B0", "°"},
      {"00B50056", "µV"},
      {"", ""},
      {"004B006C006100610072", "Klaar"},
      {"004b006c", "Kl"},  // lower-case digits
      // A shorter last group reads as a smaller number.
      {"0041004", std::string("A\x04")},
      {"00410", std::string("A\0", 2)},
      // A surrogate pair makes one character.
      {"D83DDE00", "\xF0\x9F\x98\x80"},
      // A group whose value is no code unit adds nothing.
      {"ZZZZ0041", "A"},
  };
  for (const auto& [hex, text] : cases) EXPECT_EQ(textlayer::DecodeHexText(hex), text) << hex;
}

TEST(HexText, EncodeRoundTrip) {
  for (const std::string t : {"Beëindigd", "Gestopt door gebruiker", "Coördinaten", "°", "€ 5"})
    EXPECT_EQ(textlayer::DecodeHexText(textlayer::EncodeHexText(t)), t) << t;
  // Each character becomes four upper-case hex digits of its code unit: "A" gives 0041 and "ë"
  // gives 00EB.
  EXPECT_EQ(textlayer::EncodeHexText("Aë"), "004100EB");
}

TEST(HexText, IsHexText) {
  // A hex text is non-empty, has a length that is a multiple of four ("00B" fails), and holds only
  // hex digits in either case.
  EXPECT_TRUE(textlayer::IsHexText("00B0"));
  EXPECT_TRUE(textlayer::IsHexText("004b006C"));
  EXPECT_FALSE(textlayer::IsHexText(""));
  EXPECT_FALSE(textlayer::IsHexText("00B"));
  EXPECT_FALSE(textlayer::IsHexText("Klaar"));
  EXPECT_FALSE(textlayer::IsHexText("00G0"));
}

// --- Translate ------------------------------------------------------------------

TEST_F(TextLayer, TranslateForms) {
  // Entries 0 to 4 are empty. "H_X" is matched in any case and read with the digits after it, and
  // trailing non-digits are ignored. No digits, an index past the end, a value beyond Int16 or a
  // negative index all give "". A "$!" prefix is dropped before the rest is translated.
  gLanguageTexts = {"", "", "", "", "", "Hallo", "Wereld"};
  const std::pair<const char*, const char*> cases[] = {
      {"H_X5", "Hallo"},
      {"h_x6", "Wereld"},
      {"H_x5abc", "Hallo"},
      {"H_X", ""},        // entry 0 does not exist
      {"H_X7", ""},       // outside the table
      {"H_X99999", ""},   // no Int16
      {"H_X-3", ""},
      {"0042006500EB0069006E0064006900670064", "Beëindigd"},
      {"Gestopt door gebruiker", "Gestopt door gebruiker"},  // plain text comes back
      {"Beëindigd", "Beëindigd"},
      {"$!004F004B", "OK"},
      {"$!H_X6", "Wereld"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Translate(in), out) << in;
}

TEST_F(TextLayer, DesignerTexts) {
  EXPECT_EQ(TranslateDesignerText("$!004F004B"), "OK");
  // "$!" on its own is returned as it stands, not emptied.
  EXPECT_EQ(TranslateDesignerText("$!"), "$!");
  EXPECT_EQ(TranslateDesignerText("Annuleren"), "Annuleren");
  EXPECT_EQ(TranslateDesignerText("$!Annuleren"), "Annuleren");
}

TEST_F(TextLayer, LanguageEntryOutsideOrUnloaded) {
  // Just after the reset no table is loaded, so any index gives "".
  EXPECT_EQ(LanguageEntry(5), "");
  gLanguageTexts = {"", "x"};
  EXPECT_EQ(LanguageEntry(1), "x");
  EXPECT_EQ(LanguageEntry(-1), "");
  EXPECT_EQ(LanguageEntry(2), "");
}

// --- This build: a fixed code page ----------------------------------------------

TEST_F(TextLayer, FixedCodePageBuild) {
  dir.write("languages_utf8.txt", "x\tNederlands\r\n");
  // In this build the language index is forced to 0, the fixed names and fonts are set, and no
  // table is loaded, so H_X5 stays empty.
  gLanguageIndex = 3;
  gIsMainProgram = true;
  LoadLanguage();
  EXPECT_EQ(gCodePage, 1252);
  EXPECT_EQ(gCharset, 0);
  EXPECT_EQ(gLanguageIndex, 0);
  EXPECT_FALSE(gUnicodeMode);
  EXPECT_EQ(gUiFontName, "Small Fonts");
  EXPECT_EQ(gUiFontSize, 7);
  EXPECT_EQ(gTitle, "Kestavo");
  EXPECT_EQ(gProductLine, "Kestavo voor Windows");
  EXPECT_EQ(gTagLine, "Radiopropagatie en Virtuele atlas gratis!");
  EXPECT_EQ(gDegText, "°");
  EXPECT_EQ(gMicroVoltText, "µV");
  EXPECT_EQ(Translate("H_X5"), "");
  EXPECT_TRUE(questions.empty());
  EXPECT_FALSE(dir.exists("language.bin"));  // no file is looked at
  // Runs only once: a second call changes nothing.
  gTitle = "changed";
  LoadLanguage();
  EXPECT_EQ(gTitle, "changed");
}

TEST_F(TextLayer, OtherProgramsTakeTheirTitle) {
  // gIsMainProgram is left as ResetTextLayer sets it, and the other program's title and product
  // line are chosen.
  LoadLanguage();
  EXPECT_EQ(gTitle, "Du Dozu");
  EXPECT_EQ(gProductLine, "Kestavo radiopad voorstelling");
}

TEST_F(TextLayer, UnicodeModeFollowsTheSystemCodePage) {
  // A system code page of 1251 differs from the build's 1252, which turns gUnicodeMode on.
  textlayer::SetSystemAnsiCodePage(1251);
  LoadLanguage();
  EXPECT_TRUE(gUnicodeMode);
}

TEST_F(TextLayer, SmallFontForChineseCodePages) {
  for (const char* c : {"codepage=936", "codepage=950"}) {
    // The reset inside the loop is needed because a second LoadLanguage changes nothing.
    textlayer::ResetTextLayer();
    gCodePageConstant = c;
    LoadLanguage();
    EXPECT_EQ(gUiFontName, "Arial") << c;
    EXPECT_EQ(gUiFontSize, 10) << c;
  }
}

// --- A multi-language build -------------------------------------------------------

const char* kTable =
    "\tNederlands\tEnglish\tFrançais\r\n"
    "\tned\teng\tmul\r\n"
    "\t1252\t1252\t1252\r\n"
    "\t0\t0\t0\r\n"
    "\tKlaar\tDone\tFini\r\n"
    "\t Gestopt...\tStopped\tArrêté...\r\n"
    "\tBeëindigd \tEnded\tTerminé\r\n"
    "\tAlleen\r\n"
    "\r\n"
    "\tLaatste\tLast\tDernier";

// The table's rows hold the names, codes, code pages and charsets, then texts from entry 5 onward;
// the first column is blank and columns count languages from 1. The English texts get the
// reference's leading blank, trailing "..." or trailing blank; the one-column row falls back to
// the reference text; the empty row gives ""; and the last row is read without a line end.
TEST_F(TextLayer, MultiLanguageBuildReadsTheTable) {
  gCodePageConstant = "codepage=mul";
  dir.write("languages_utf8.txt", kTable);
  gLanguageIndex = 2;
  LoadLanguage();
  // With no language.bin the user is asked to rebuild, and the fixture's Yes creates the cache.
  ASSERT_EQ(questions.size(), 1u);  // no cache yet: rebuild?
  EXPECT_EQ(questions[0], "Rebuilt language binary file?");
  EXPECT_EQ(styles[0], vbYesNo);
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(gLanguageNames, (std::vector<std::string>{"Nederlands", "English", "Français"}));
  EXPECT_EQ(gLanguageIndex, 2);
  EXPECT_EQ(gCodePage, 1252);
  EXPECT_EQ(Translate("H_X5"), "Done");
  EXPECT_EQ(Translate("H_X6"), " Stopped...");  // blank and "..." as the reference has
  EXPECT_EQ(Translate("H_X7"), "Ended ");
  EXPECT_EQ(Translate("H_X8"), "Alleen");        // missing column: the reference text
  EXPECT_EQ(Translate("H_X9"), "");              // empty line
  EXPECT_EQ(Translate("H_X10"), "Last");
  // The cache: the stamp line and the source, scrambled.
  const std::string cache = textlayer::Unscramble(dir.read("language.bin"));
  const std::string stamp = textlayer::LanguageStamp(dir.file("languages_utf8.txt"));
  ASSERT_FALSE(stamp.empty());
  // The cache holds the stamp followed by the unchanged source; the next check shows that the
  // stored bytes differ from it.
  EXPECT_EQ(cache, stamp + kTable);
  EXPECT_NE(dir.read("language.bin"), cache);
}

TEST_F(TextLayer, LanguageIndexIsClampedToTheCountedLanguages) {
  gCodePageConstant = "codepage=mul";
  dir.write("languages_utf8.txt", kTable);
  const std::pair<int16_t, std::pair<int16_t, const char*>> cases[] = {
      {0, {1, "Klaar"}}, {-4, {1, "Klaar"}}, {1, {1, "Klaar"}}, {9, {2, "Done"}}};
  for (const auto& [index, expected] : cases) {
    textlayer::ResetTextLayer();
    gLanguageIndex = index;
    LoadLanguage();
    EXPECT_EQ(gLanguageIndex, expected.first) << index;
    EXPECT_EQ(Translate("H_X5"), expected.second) << index;
  }
}

TEST_F(TextLayer, CacheIsReusedAndRebuiltOnlyAfterAsking) {
  gCodePageConstant = "codepage=mul";
  dir.write("languages_utf8.txt", kTable);
  // A fixed time followed later by a different one gives the rewritten source a different stamp.
  Touch("languages_utf8.txt", 1000000000);
  LoadLanguage();
  ASSERT_EQ(questions.size(), 1u);
  // Same stamp: no question.
  textlayer::ResetTextLayer();
  LoadLanguage();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(Translate("H_X5"), "Klaar");
  // The source changes: asked; No loads the old cache.
  dir.write("languages_utf8.txt",
            std::string(kTable).replace(std::string(kTable).find("Klaar"), 5, "Gedaan"));
  Touch("languages_utf8.txt", 1000003600);
  answer = vbNo;
  textlayer::ResetTextLayer();
  LoadLanguage();
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(Translate("H_X5"), "Klaar");
  // Yes rebuilds it.
  answer = vbYes;
  textlayer::ResetTextLayer();
  LoadLanguage();
  EXPECT_EQ(questions.size(), 3u);
  EXPECT_EQ(Translate("H_X5"), "Gedaan");
}

TEST_F(TextLayer, NoCacheAndNoYesEndsTheProgram) {
  gCodePageConstant = "codepage=mul";
  dir.write("languages_utf8.txt", kTable);
  answer = vbNo;
  // No cache and a No to the rebuild question lead to a critical message and one end request.
  LoadLanguage();
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[1], "No Language file!");
  EXPECT_EQ(styles[1], vbCritical);
  EXPECT_EQ(ended, 1);
}

TEST_F(TextLayer, NoSourceAndNoCacheEndsTheProgram) {
  gCodePageConstant = "codepage=mul";
  // Without a source file the rebuild question is skipped and only the critical message is shown.
  LoadLanguage();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "No Language file!");
  EXPECT_EQ(ended, 1);
}

TEST_F(TextLayer, EmptyCodePageEntryLoadsAgainNextTime) {
  gCodePageConstant = "codepage=mul";
  // The code page cell is empty, so gCodePage stays 0.
  dir.write("languages_utf8.txt", "\tNL\r\n\tned\r\n\t\r\n\t0\r\n\tKlaar");
  LoadLanguage();
  EXPECT_EQ(gCodePage, 0);
  EXPECT_EQ(Translate("H_X5"), "Klaar");
  dir.write("languages_utf8.txt", "\tNL\r\n\tned\r\n\t1252\r\n\t0\r\n\tGedaan");
  Touch("languages_utf8.txt", 1000007200);
  LoadLanguage();  // runs again, since the code page is still 0
  EXPECT_EQ(gCodePage, 1252);
  EXPECT_EQ(Translate("H_X5"), "Gedaan");
  // The second load replaces the language names rather than adding to them.
  EXPECT_EQ(gLanguageNames.size(), 1u);
}

// --- UTF-8 and XML -------------------------------------------------------------------

TEST(TextConversions, Utf8AndWide) {
  EXPECT_EQ(ToUtf8("Coördinaten"), "Coördinaten");
  EXPECT_EQ(FromUtf8("Co\xC3\xB6rdinaten"), "Coördinaten");
  EXPECT_EQ(FromUtf8("bad\xFF"), "bad\xEF\xBF\xBD");  // invalid bytes become U+FFFD
  EXPECT_EQ(ToUtf8(""), "");
  EXPECT_EQ(CodePageToWide("ë"), std::u16string(u"ë"));
  EXPECT_EQ(WideToCodePage(u"ë"), "ë");
  // The header starts with the UTF-8 byte order mark before the XML declaration.
  EXPECT_EQ(XmlUtf8Header(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

}  // namespace
