// The program's help: a folder of HTML pages (data/help, shipped with the
// program) whose contents page is the help file gHelpFile, read as plain text
// for the search over its pages; and the donation item's address. No widgets:
// the help window shows the pages.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mainwin {

// One page of the help.
struct HelpPage {
  std::string file;   // file name inside the help folder ("kaarten.html")
  std::string title;  // its <title>, else the file name
  std::string text;   // its text without tags, entities decoded (UTF-8)
};

// The text of an HTML page: tags dropped (a block tag gives a blank, the
// contents of <head>, <script> and <style> are dropped), the entities
// &amp; &lt; &gt; &quot; &apos; &nbsp; and &#n; / &#xh; decoded, runs of
// white space made one blank.
std::string HtmlPlainText(std::string_view html);
// The text between <title> and </title>, without tags, trimmed; empty when
// there is none.
std::string HtmlTitle(std::string_view html);

// The pages of the help whose contents page is contentsFile: the contents
// page first, then the pages it links to in the order of its links, then any
// other ".html" page of the folder by name. Empty when the contents page
// cannot be read. At most kMaxHelpPages pages of at most kMaxHelpPageBytes
// each are read.
inline constexpr int kMaxHelpPages = 200;
inline constexpr size_t kMaxHelpPageBytes = 1 << 20;
std::vector<HelpPage> ReadHelpPages(const std::string& contentsFile);

// A page that matches a search, with the words' count and a piece of its
// text around the first match.
struct HelpHit {
  int page = 0;     // index into the pages searched
  int count = 0;    // how often the words occur in the page
  std::string snippet;
};
// The words of a query (split at blanks and punctuation), folded for the
// search: lower case, accents taken off the Latin letters (é -> e, ë -> e).
std::vector<std::string> HelpSearchWords(std::string_view query);
// Folds a text as HelpSearchWords folds its words.
std::string FoldForSearch(std::string_view text);
// The pages that hold every word of the query (title or text, as parts of
// words: "kaart" finds "kaarten"): pages whose title holds every word first,
// then the pages where the rarest word of the query occurs most, then the
// most occurrences of all words; pages of equal rank in their order. An
// empty query finds nothing.
std::vector<HelpHit> SearchHelp(const std::vector<HelpPage>& pages, std::string_view query);

// The setting that holds the address of the donation page, empty by default.
inline constexpr const char* kDonateSetting = "DonatePage";

}  // namespace mainwin
