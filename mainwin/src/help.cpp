/*
 * Turns HTML help pages into titles and plain text, gathers a help folder into a list of pages,
 * and searches that list. ReadHelpPages reads the contents page first, then the pages it links to,
 * then the folder's other .html pages, passing each through HtmlTitle and HtmlPlainText.
 * SearchHelp splits the query with HelpSearchWords and folds both query and pages through Fold, so
 * case and Latin-1 accents do not matter. It keeps the pages that hold every word and ranks them.
 * Fold's origin table lets a match in folded text be shown as a snippet of the unfolded text.
 */
#include "mainwin/help.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace mainwin {

namespace {

// Lowers byte by byte, so the result has the same length and offsets as s. Callers search the
// lowered copy and cut from the original.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Appends the UTF-8 form of code point cp (replacement character for what is
// not one).
void AppendUtf8(std::string& out, uint32_t cp) {
  // Zero, values past U+10FFFF and surrogate halves cannot be encoded, so each of them becomes
  // U+FFFD.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  cp::AppendUtf8(out, static_cast<char32_t>(cp));
}

// The entity at text[at] ('&'); appends what it stands for and returns the
// bytes it took, 0 when it is no entity this reader knows.
size_t DecodeEntity(std::string_view text, size_t at, std::string& out) {
  const size_t semi = text.find(';', at);
  // The ';' must come within 10 bytes of the '&'. Otherwise the '&' is no entity, and the caller
  // copies it as an ordinary character.
  if (semi == std::string_view::npos || semi - at > 10) return 0;
  const std::string name(text.substr(at + 1, semi - at - 1));
  // &nbsp; decodes to a plain blank, which HtmlPlainText then treats like any other white space.
  static const std::pair<const char*, uint32_t> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
  for (const auto& [n, cp] : kNamed)
    if (name == n) {
      AppendUtf8(out, cp);
      return semi - at + 1;
    }
  // Numeric entity: '#' and decimal digits, or '#x'/'#X' and hex digits. Example: "&#233;" gives
  // name "#233", code point 233 and 6 bytes taken.
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits = name.substr(hex ? 2 : 1);
    // At most 7 digits keeps cp within 32 bits (decimal up to 9999999, hex up to 0xFFFFFFF).
    // AppendUtf8 then turns values that are too large into U+FFFD.
    if (digits.empty() || digits.size() > 7) return 0;
    uint32_t cp = 0;
    for (char c : digits) {
      const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(c))
                        ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                        : -1;
      // Any other character, such as a letter in a decimal entity, makes the whole entity unknown.
      if (v < 0) return 0;
      cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
    }
    AppendUtf8(out, cp);
    return semi - at + 1;
  }
  return 0;
}

// Tags whose end (or start) breaks the text like a blank.
bool IsBlockTag(const std::string& name) {
  static const std::set<std::string> kBlocks = {"p",  "br", "div", "li", "ul", "ol", "h1", "h2", "h3", "h4",
                                                "tr", "td", "th",  "table", "dt", "dd", "dl", "pre", "hr", "title"};
  return kBlocks.count(name) > 0;
}

// The Latin-1 letters U+00C0 .. U+00FF without their accents, lower case
// ('\0': kept as it is).
constexpr char kFolded[64] = {
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // C0
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   0,   'u', 'u', 'u', 'u', 'y', 0,   0,    // D0
    'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // E0
    0,   'n', 'o', 'o', 'o', 'o', 'o', 0,   0,   'u', 'u', 'u', 'u', 'y', 0,   'y'}; // F0

// Folds text; origin[k] is the byte of text that folded byte k came from.
std::string Fold(std::string_view text, std::vector<size_t>* origin) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Only two-byte sequences led by 0xC3 (U+00C0..U+00FF) that have a table entry shrink to one
    // byte. Every other byte goes through std::tolower alone. The output can therefore be shorter
    // than text, and origin[k] then points at the lead byte of the folded pair.
    if (c == 0xC3 && i + 1 < text.size()) {
      const unsigned char n = static_cast<unsigned char>(text[i + 1]);
      if (n >= 0x80 && n <= 0xBF && kFolded[n - 0x80]) {
        out += kFolded[n - 0x80];
        if (origin) origin->push_back(i);
        ++i;
        continue;
      }
    }
    out += static_cast<char>(std::tolower(c));
    if (origin) origin->push_back(i);
  }
  return out;
}

// Moves a byte offset back to the start of its UTF-8 character.
size_t CharStart(std::string_view s, size_t at) {
  while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
  return at;
}

// A piece of the text around byte at: from a word start some 30 bytes before
// to a word end some 80 bytes after, "..." where it was cut.
std::string Snippet(std::string_view text, size_t at) {
  constexpr size_t kBefore = 30, kAfter = 80;
  // A match within the first 30 bytes starts the snippet at 0, with no leading "...".
  size_t from = at > kBefore ? at - kBefore : 0;
  if (from > 0) {
    // Example: at = 100 gives a window of 70..180. The start moves just past the first blank found
    // from 70 if that blank lies before 100; otherwise it is only moved back to a UTF-8 character
    // start.
    const size_t blank = text.find(' ', from);
    from = blank != std::string_view::npos && blank < at ? blank + 1 : CharStart(text, from);
  }
  size_t to = std::min(text.size(), at + kAfter);
  if (to < text.size()) {
    // The end moves back to the last blank at or before the cut if that blank lies after the
    // match; otherwise it is only moved back to a character start, so no UTF-8 character is split.
    const size_t blank = text.rfind(' ', to);
    to = blank != std::string_view::npos && blank > at ? blank : CharStart(text, to);
  }
  std::string s;
  if (from > 0) s += "...";
  s += text.substr(from, to - from);
  if (to < text.size()) s += "...";
  return s;
}

// The targets of the href="..." links of a page that name a page of the
// same folder (no folder, no scheme, no fragment), in their order, once.
std::vector<std::string> LocalLinks(std::string_view html) {
  std::vector<std::string> out;
  const std::string lower = Lower(html);
  size_t at = 0;
  // Searching the lowered copy finds HREF in any case. As Lower keeps offsets, the target is cut
  // from the original html with its case intact.
  while ((at = lower.find("href=\"", at)) != std::string::npos) {
    at += 6;
    const size_t end = lower.find('"', at);
    if (end == std::string::npos) break;
    std::string target(html.substr(at, end - at));
    const size_t hash = target.find('#');
    // The fragment is dropped, so "page.html#x" and "page.html" count as one target, and a bare
    // "#x" becomes empty and is skipped.
    if (hash != std::string::npos) target.erase(hash);
    at = end + 1;
    if (target.empty() || target.find('/') != std::string::npos || target.find(':') != std::string::npos ||
        target.find('\\') != std::string::npos)
      continue;
    if (std::find(out.begin(), out.end(), target) == out.end()) out.push_back(target);
  }
  return out;
}

bool EndsWithHtml(const std::string& name) {
  // Case-insensitive, and the name must be longer than ".html" itself.
  return name.size() > 5 && Lower(name.substr(name.size() - 5)) == ".html";
}

}  // namespace

// Each run of white space and each block tag becomes one blank. Contents of head, script and style
// are dropped, comments vanish and known entities are decoded. Example: "<p>a &amp;  b</p>" gives
// "a & b". blank starting true keeps out a leading blank, and the final loop trims a trailing one.
std::string HtmlPlainText(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  std::string skipUntil;  // the closing tag that ends dropped contents
  bool blank = true;      // the text so far ends in a blank (or is empty)
  const auto space = [&] {
    if (!blank) out += ' ';
    blank = true;
  };
  const std::string lower = Lower(html);
  for (size_t i = 0; i < html.size();) {
    if (!skipUntil.empty()) {
      // Dropped contents end at their closing tag, whatever they hold.
      const size_t close = lower.find("</" + skipUntil, i);
      // Without the closing tag, the rest of the page is dropped.
      const size_t end = close == std::string::npos ? std::string::npos : lower.find('>', close);
      i = end == std::string::npos ? html.size() : end + 1;
      skipUntil.clear();
      continue;
    }
    const char c = html[i];
    if (c == '<') {
      if (html.substr(i, 4) == "<!--") {
        const size_t end = html.find("-->", i + 4);
        i = end == std::string_view::npos ? html.size() : end + 3;
        continue;
      }
      const size_t end = html.find('>', i + 1);
      // A '<' with no '>' after it ends the text there.
      if (end == std::string_view::npos) break;
      std::string tag = Lower(html.substr(i + 1, end - i - 1));
      i = end + 1;
      const bool closing = !tag.empty() && tag[0] == '/';
      if (closing) tag.erase(0, 1);
      // The name stops at a blank or '/', so "<br/>" and "<p class=x>" give "br" and "p".
      const size_t nameEnd = tag.find_first_of(" \t\r\n/");
      const std::string name = tag.substr(0, nameEnd);
      // Only an opening tag starts skipping; a stray closing "</script>" is simply ignored.
      if (!closing && (name == "head" || name == "script" || name == "style")) {
        skipUntil = name;
        continue;
      }
      if (IsBlockTag(name)) space();
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      space();
      ++i;
      continue;
    }
    if (c == '&') {
      std::string decoded;
      // An '&' that starts no known entity falls through and is copied as it stands.
      if (const size_t took = DecodeEntity(html, i, decoded)) {
        if (decoded == " ") {
          space();
        } else {
          out += decoded;
          blank = false;
        }
        i += took;
        continue;
      }
    }
    out += c;
    blank = false;
    ++i;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string HtmlTitle(std::string_view html) {
  const std::string lower = Lower(html);
  const size_t open = lower.find("<title");
  if (open == std::string::npos) return {};
  const size_t start = lower.find('>', open);
  const size_t close = lower.find("</title>", open);
  // A title whose "</title>" is missing, or comes before the '>' of its opening tag, gives an
  // empty string.
  if (start == std::string::npos || close == std::string::npos || close < start) return {};
  // Wrapping the title in <p> passes it through HtmlPlainText, which decodes its entities and
  // collapses its white space.
  return HtmlPlainText("<p>" + std::string(html.substr(start + 1, close - start - 1)) + "</p>");
}

// Pages come in the order first reached: the contents file as page 0, its local links in link
// order, then the folder's remaining .html files by name.
std::vector<HelpPage> ReadHelpPages(const std::string& contentsFile) {
  std::vector<HelpPage> pages;
  const size_t slash = contentsFile.rfind('/');
  // Without a '/', the contents file is looked for in the current folder.
  const std::string folder = slash == std::string::npos ? std::string(".") : contentsFile.substr(0, slash);
  const std::string contentsName = slash == std::string::npos ? contentsFile : contentsFile.substr(slash + 1);
  const auto read = [&](const std::string& name) {
    // Refuses a name once kMaxHelpPages pages are held, a name not ending in .html, and a name
    // already read, so each page appears once.
    if (static_cast<int>(pages.size()) >= kMaxHelpPages || !EndsWithHtml(name)) return false;
    for (const HelpPage& p : pages)
      if (p.file == name) return false;
    const std::string path = folder + "/" + name;
    std::string html;
    // When the read is refused, this name is skipped and reading goes on with the next one.
    if (!paths::LogRefusal("help", paths::ReadFileBytes(path, html, kMaxHelpPageBytes))) return false;
    HelpPage p;
    p.file = name;
    p.title = HtmlTitle(html);
    if (p.title.empty()) p.title = name;
    p.text = HtmlPlainText(html);
    pages.push_back(std::move(p));
    return true;
  };
  std::string contents;
  // The contents page must exist and load as page 0; otherwise no pages at all are returned.
  if (paths::FileLength(contentsFile) < 0 || !read(contentsName)) return {};
  // Read again in full for its links, as the stored page keeps only its plain text.
  paths::ReadFileBytes(contentsFile, contents, kMaxHelpPageBytes);
  for (const std::string& link : LocalLinks(contents)) read(link);
  std::vector<std::string> others = paths::MatchFiles(folder, "*.html");
  for (std::string& o : others) {
    // Names are cut to their last path part, so they compare equal to the link names already read.
    const size_t s = o.rfind('/');
    if (s != std::string::npos) o.erase(0, s + 1);
  }
  // Sorting makes the order of the remaining pages independent of the folder listing.
  std::sort(others.begin(), others.end());
  for (const std::string& name : others) read(name);
  return pages;
}

std::string FoldForSearch(std::string_view text) { return Fold(text, nullptr); }

// Example: "Radio-link, radio" gives "radio-link" then "radio". Words are split at any character
// other than letters, digits, bytes of 0x80 and above, '-', '.' and '_', and repeats are dropped.
std::vector<std::string> HelpSearchWords(std::string_view query) {
  std::vector<std::string> words;
  const std::string folded = Fold(query, nullptr);
  std::string word;
  const auto flush = [&] {
    if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    word.clear();
  };
  for (char c : folded) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above stay in the word, so UTF-8 letters that Fold leaves unfolded still
    // join their word.
    if (std::isalnum(u) || u >= 0x80 || c == '-' || c == '.' || c == '_')
      word += c;
    else
      flush();
  }
  flush();
  // A word of dots or dashes alone is no word.
  words.erase(std::remove_if(words.begin(), words.end(),
                             [](const std::string& w) { return w.find_first_not_of(".-_") == std::string::npos; }),
              words.end());
  return words;
}

// A page is a hit only if every query word is in its text or its title. Each hit records the total
// count of matches and the position of the earliest match.
std::vector<HelpHit> SearchHelp(const std::vector<HelpPage>& pages, std::string_view query) {
  const std::vector<std::string> words = HelpSearchWords(query);
  std::vector<HelpHit> hits;
  if (words.empty()) return hits;
  std::vector<bool> inTitle;
  std::vector<int> least;  // the count of the rarest word on the page
  for (size_t i = 0; i < pages.size(); ++i) {
    const HelpPage& p = pages[i];
    std::vector<size_t> origin;
    const std::string text = Fold(p.text, &origin);
    const std::string title = Fold(p.title, nullptr);
    HelpHit hit;
    hit.page = static_cast<int>(i);
    bool all = true, titled = true;
    int fewest = -1;
    size_t first = std::string::npos;
    for (const std::string& w : words) {
      int n = 0;
      // Matches are substrings, not whole words, and the search resumes after each match, so "aa"
      // counts once in "aaa".
      for (size_t at = text.find(w); at != std::string::npos; at = text.find(w, at + w.size())) {
        ++n;
        first = std::min(first, at);
      }
      const bool t = title.find(w) != std::string::npos;
      // A word found neither in the text nor in the title drops the page. A word found only in the
      // title adds 0, which also makes fewest 0.
      if (n == 0 && !t) {
        all = false;
        break;
      }
      titled = titled && t;
      hit.count += n;
      fewest = fewest < 0 ? n : std::min(fewest, n);
    }
    if (!all) continue;
    // origin maps the folded offset back to a byte of the page's own text. When the words appear
    // only in the title there is no snippet.
    hit.snippet = first == std::string::npos ? std::string() : Snippet(p.text, origin[first]);
    hits.push_back(std::move(hit));
    inTitle.push_back(titled);
    least.push_back(fewest);
  }
  std::vector<size_t> order(hits.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  // Pages with every word in the title come first. Next comes a higher count for the rarest word,
  // then a higher total. Example: rarest counts 3 and total 6 beat rarest 2 and total 40, and
  // stable_sort keeps page order on full ties.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (inTitle[a] != inTitle[b]) return static_cast<bool>(inTitle[a]);
    if (least[a] != least[b]) return least[a] > least[b];
    return hits[a].count > hits[b].count;
  });
  std::vector<HelpHit> sorted;
  for (size_t k : order) sorted.push_back(std::move(hits[k]));
  return sorted;
}

}  // namespace mainwin
