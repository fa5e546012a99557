// The city list dialog.
#include "core/forms/frmCity.h"

#include <QAbstractItemView>
#include <vector>

#include "core/cities.h"
#include "core/forms/wintext.h"
#include "core/helpers.h"
#include "core/mapcentre.h"
#include "core/postext.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"

// List items carry their coordinates after tabs. Turning off the horizontal scroll bar and eliding
// keeps that tail out of view.
frmCity::frmCity() : Form("frmCity") {
  SetCaption("Steden");
  SetBorderStyle(3);
  Move(0, 0, 4800, 5400);
  List1.Move(120, 120, 4440, 3300);
  Label1.Move(120, 3480, 4440, 855);
  Label1.SetWordWrap(true);
  Command3.SetCaption("OK");
  Command3.SetDefault(true);
  Command3.Move(1020, 4440, 1200, 375);
  Command4.SetCaption("Annuleren");
  Command4.SetCancel(true);
  Command4.Move(2580, 4440, 1200, 375);
  // The coordinates after the blanks of each item stay out of sight.
  if (auto* view = qobject_cast<QAbstractItemView*>(List1.Widget())) {
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setTextElideMode(Qt::ElideNone);
  }
  List1.Click = [this] { List1_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
}

// gBusy and the wait pointer stay set while the file is read. The file is closed even after an
// exception. Any message waits until the list is filled and gBusy is cleared.
void frmCity::Form_Load() {
  TranslateForm(*this);
  gBusy = kBusyMark;
  SetMousePointer(11);
  std::vector<std::string> items;
  TextFile file;
  const std::string path = JoinPath(appdirs::ProgramFolder(), "cities.dat");
  int32_t passedOver = 0;
  try {
    if (OpenForRead(file, path)) passedOver = cities::ReadCityList(file, items);
  } catch (...) {
    // What was listed stays.
  }
  file.Close();
  for (const std::string& item : items) List1.AddItem(item);
  Label1.SetCaption(std::to_string(List1.ListCount()) + Translate(" Invoegingen"));
  SetMousePointer(0);
  gBusy = 0;
  // A line longer than the reader takes ended the list, and a city that is
  // no position was left out of it: say where.
  std::string said = file.LineTooLong() ? file.LineError() : std::string();
  if (passedOver > 0) said += (said.empty() ? "" : "\n") + SkippedLineText(path, passedOver);
  if (!said.empty()) MsgBoxU(said, vbExclamation);
}

// An item reads "name<tab>lat<tab>lon". For example, "Name  \t52.1\t5.1" gives the name "Name",
// lat 52.1 and lon 5.1, with blanks trimmed at both ends of the name. An item without two tabs
// clears the label and leaves any earlier choice in place.
void frmCity::List1_Click() {
  const std::string item = List1.List(List1.ListIndex());
  const size_t tab1 = item.find('\t');
  const size_t tab2 = tab1 == std::string::npos ? std::string::npos : item.find('\t', tab1 + 1);
  if (tab2 == std::string::npos) {
    Label1.SetCaption("");
    return;
  }
  mLat = static_cast<float>(vb::Val(item.substr(tab1 + 1, tab2 - tab1 - 1)));
  mLon = static_cast<float>(vb::Val(item.substr(tab2 + 1)));
  std::string name = item.substr(0, tab1);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  mCityName = name;
  mChosen = true;
  Label1.SetCaption(mCityName + "\n" + FormatLatDms(mLat) + " " + FormatLonDms(mLon) + "\n" +
                    FormatLocator(mLon, mLat));
}

// mChosen stays false until a list click reads a position.
void frmCity::Command3_Click() {
  // OK before any city was chosen keeps the caller's position.
  if (mChosen) SetMapEditCentre(mLon, mLat);
  Unload();
}

void frmCity::Command4_Click() { Unload(); }
