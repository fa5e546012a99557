// The program's help as logic: the text of its HTML pages, the pages of the
// shipped manual (every link between them leads to a page), the reading of a
// help folder, and the search over the pages.
#include "mainwin/help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_files.h"

namespace fs = std::filesystem;
using namespace mainwin;

namespace {

const std::string kManual = std::string(KSV_SHIPPED_DIR) + "/help/index.html";

TEST(HelpText, TagsEntitiesAndBlanks) {
  struct {
    const char* html;
    const char* text;
  } const cases[] = {
      {"<p>Open  een\r\n<b>kaart</b></p><p>en bewaar</p>", "Open een kaart en bewaar"},
      {"<html><head><title>T</title><style>p{}</style></head><body>Tekst</body></html>", "Tekst"},
      {"a&amp;b &lt;c&gt; &quot;d&quot; &apos;e&apos;&nbsp;f", "a&b <c> \"d\" 'e' f"},
      {"co&#246;rdinaten &#xEB; &unknown; &#;", "coördinaten ë &unknown; &#;"},
      {"een<br>twee<li>drie</li>vier", "een twee drie vier"},
      {"<script>x < 3</script>zichtbaar<!-- <p>weg</p> -->", "zichtbaar"},
      {"afgebroken <b", "afgebroken"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlPlainText(c.html), c.text) << c.html;
  EXPECT_EQ(HtmlTitle("<head><TITLE> De  radioverbinding </TITLE></head>"), "De radioverbinding");
  EXPECT_EQ(HtmlTitle("<p>geen titel</p>"), "");
}

// The manual as shipped: the contents page first, then the pages in the
// order it lists them, every page titled and with text, and every link of
// every page pointing at a page of the manual.
TEST(HelpManual, ContentsAndLinksHoldTogether) {
  const std::vector<HelpPage> pages = ReadHelpPages(kManual);
  ASSERT_GE(pages.size(), 9u);
  const std::vector<std::string> order = {"index.html",      "starten.html",     "kaarten.html",
                                          "netwerken.html",  "verbinding.html",  "dekking.html",
                                          "afbeeldingen.html", "live.html",     "bestanden.html"};
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(pages[i].file, order[i]);
  const std::string folder = fs::path(kManual).parent_path().string();
  for (const HelpPage& p : pages) {
    SCOPED_TRACE(p.file);
    EXPECT_NE(p.title, p.file);
    EXPECT_GT(p.text.size(), 500u);
    const std::string html = ReadBytes(folder + "/" + p.file);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    for (size_t at = html.find("href=\""); at != std::string::npos; at = html.find("href=\"", at + 1)) {
      const std::string target = html.substr(at + 6, html.find('"', at + 6) - at - 6);
      // "page.html#part" (or "#part" on the same page): the page is one of
      // the manual and holds an element with that id.
      const size_t hash = target.find('#');
      const std::string file = hash == std::string::npos ? target : hash == 0 ? p.file : target.substr(0, hash);
      EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](const HelpPage& q) { return q.file == file; }))
          << target;
      if (hash != std::string::npos && fs::exists(folder + "/" + file))
        EXPECT_NE(ReadBytes(folder + "/" + file).find("id=\"" + target.substr(hash + 1) + "\""), std::string::npos)
            << target;
    }
  }
}

TEST(HelpManual, SearchFindsTheRightPages) {
  const std::vector<HelpPage> pages = ReadHelpPages(kManual);
  ASSERT_FALSE(pages.empty());
  const auto first = [&](const std::string& query) {
    const std::vector<HelpHit> hits = SearchHelp(pages, query);
    return hits.empty() ? std::string() : pages[hits[0].page].file;
  };
  EXPECT_EQ(first("APRS"), "live.html");
  EXPECT_EQ(first("taakbestand TAB"), "dekking.html");
  EXPECT_EQ(first("KSpath fresnelzones"), "verbinding.html");
  EXPECT_EQ(first("coordinaten"), first("Coördinaten"));  // accents and case do not matter
  EXPECT_EQ(first("geotifcp"), "afbeeldingen.html");
  EXPECT_EQ(first("xyzzy"), "");
  EXPECT_EQ(first("  ,. "), "");
}

TEST(HelpSearch, EveryWordOnThePageTitleFirstThenTheRarestWord) {
  const std::vector<HelpPage> pages = {
      {"a.html", "Inhoud", "kaart kaart antenne"},
      {"b.html", "Antennes", "Het diagram van een antenne."},
      {"c.html", "Kaarten", "Een kaart, nog een kaart en een derde kaart met antenne."},
      {"d.html", "Overig", "Niets hierover."},
  };
  EXPECT_EQ(HelpSearchWords("  Kaart, ANTENNE kaart ë-é "), (std::vector<std::string>{"kaart", "antenne", "e-e"}));
  std::vector<HelpHit> hits = SearchHelp(pages, "antenne");
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].page, 1);  // the title holds it
  EXPECT_EQ(hits[1].page, 0);  // equal counts keep their order
  EXPECT_EQ(hits[2].page, 2);
  // Both words: the page without "kaart" drops out; a title with only one of
  // them does not count as a title match, so the counts decide.
  hits = SearchHelp(pages, "kaart antenne");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].page, 2);
  EXPECT_EQ(hits[0].count, 4);
  EXPECT_EQ(hits[1].page, 0);
  EXPECT_EQ(hits[1].count, 3);
  // The rarest word decides before the total: one "kaart" among many
  // "antenne" ranks below two of each.
  const std::vector<HelpPage> more = {{"p.html", "P", "antenne antenne antenne antenne kaart"},
                                      {"q.html", "Q", "antenne kaart antenne kaart"}};
  hits = SearchHelp(more, "kaart antenne");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].page, 1);
  EXPECT_TRUE(SearchHelp(pages, "").empty());
  EXPECT_TRUE(SearchHelp(pages, "kaart vliegtuig").empty());
}

TEST(HelpSearch, SnippetIsTheTextAroundTheFirstMatch) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "woord" + std::to_string(i) + " ";
  text += "Coördinaten staan hier";
  for (int i = 0; i < 30; ++i) text += " meer" + std::to_string(i);
  const std::vector<HelpPage> pages = {{"x.html", "X", text}};
  const std::vector<HelpHit> hits = SearchHelp(pages, "coordinaten");
  ASSERT_EQ(hits.size(), 1u);
  const std::string& s = hits[0].snippet;
  EXPECT_EQ(s.substr(0, 3), "...");
  EXPECT_EQ(s.substr(s.size() - 3), "...");
  EXPECT_NE(s.find("Coördinaten staan hier"), std::string::npos);  // as written, accents kept
  EXPECT_LT(s.size(), 125u);
}

TEST(HelpFolder, LinkedPagesFirstThenTheRestAndLimits) {
  const std::string dir = (fs::temp_directory_path() / ("ksv-help-" + std::to_string(::getpid()))).string();
  WriteBytes(dir + "/index.html",
             "<title>Inhoud</title><a href=\"z.html\">Z</a> <a href=\"a.html#deel\">A</a> <a href=\"z.html\">Z</a> "
             "<a href=\"https://example.org/x.html\">buiten</a> <a href=\"../geheim.html\">weg</a> "
             "<a href=\"ontbreekt.html\">?</a>");
  WriteBytes(dir + "/z.html", "<title>Zet</title>z");
  WriteBytes(dir + "/a.html", "<p>zonder titel</p>");
  WriteBytes(dir + "/m.html", "<title>Midden</title>m");
  WriteBytes(dir + "/notities.txt", "geen pagina");
  WriteBytes(dir + "/groot.html", std::string(kMaxHelpPageBytes + 1, 'x'));
  WriteBytes(fs::path(dir).parent_path().string() + "/geheim.html", "<title>Geheim</title>");
  const std::vector<HelpPage> pages = ReadHelpPages(dir + "/index.html");
  std::vector<std::string> files;
  for (const HelpPage& p : pages) files.push_back(p.file);
  EXPECT_EQ(files, (std::vector<std::string>{"index.html", "z.html", "a.html", "m.html"}));
  EXPECT_EQ(pages[2].title, "a.html");  // no title: the file name
  EXPECT_TRUE(ReadHelpPages(dir + "/absent.html").empty());
  fs::remove(fs::path(dir).parent_path() / "geheim.html");
  fs::remove_all(dir);
}

}  // namespace
