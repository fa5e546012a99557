// The help window "Kestavo Help": the pages of the program's manual (the HTML
// folder of the help file gHelpFile) in a text browser, with a search over
// the pages beside it. "Inhoud" opens it at the contents page, "Zoek" at the
// search. The reading of the pages and the search are mainwin/help.h's.
#pragma once
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"
#include "mainwin/help.h"

class QTextBrowser;

// A control showing HTML pages of a folder (links between them followed, an
// outside link opened with the desktop's opener).
class HelpBrowser : public forms::Control {
 public:
  HelpBrowser(forms::Container& c, std::string name);
  const char* TypeName() const override { return "HelpBrowser"; }
  // Shows a page; the words, when given, are marked where they first occur.
  void Open(const std::string& path, const std::vector<std::string>& words = {});
  // The page shown (its path), empty before the first.
  std::string Current() const;
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

class frmHelp : public forms::Form {
 public:
  frmHelp();

  forms::Label Label1{*this, "Label1"};               // "Zoeken naar:"
  forms::TextBox Text1{*this, "Text1"};               // the words
  forms::CommandButton Command1{*this, "Command1"};   // "Zoek"
  forms::CommandButton Command2{*this, "Command2"};   // "Inhoud"
  forms::ListBox List1{*this, "List1"};               // the pages found (or all pages)
  forms::Label Label2{*this, "Label2"};               // how many pages were found / the piece of text
  HelpBrowser Browser1{*this, "Browser1"};

  void Form_Load() override;
  void Form_Resize() override;
  void Command1_Click();
  void Command2_Click();
  void List1_Click();

  // Reads the pages of the help file; false (and a message) when its
  // contents page cannot be read.
  bool ReadPages(const std::string& helpFile);
  // The contents page, with every page in the list.
  void ShowContents();
  // The pages holding every word of the query in the list, the best first,
  // and the first of them shown; an empty query puts the focus in the box.
  void ShowSearch(const std::string& query);

  const std::vector<mainwin::HelpPage>& Pages() const { return pages_; }
  // The pages in the list, by index into Pages().
  const std::vector<int>& Listed() const { return listed_; }

 private:
  void OpenPage(int page);
  std::string folder_;
  std::vector<mainwin::HelpPage> pages_;
  std::vector<int> listed_;
  std::vector<mainwin::HelpHit> hits_;
  std::vector<std::string> words_;
};

// "Inhoud" and "Zoek" of the main window's Help menu: the help window (not
// modal, owned by the main window) at the contents page or at the search.
// Without a readable help file a message says so and no window opens.
void ShowHelpContents();
void ShowHelpSearch(const std::string& query = "");

// "** Donate **" of the Help menu: the page whose address the setting
// DonatePage holds, opened with the desktop's opener after the main window is
// minimised; with no address set a message says there is none.
void OpenDonatePage();
