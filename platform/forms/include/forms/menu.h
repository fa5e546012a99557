// Menus. A top-level menu is created on the form, an item on its parent
// menu; items appear in creation order, run-time items of a control array
// right after their predecessors in the array. A caption of "-" is a
// separator; "&" marks the access key.
//
//   forms::Menu mnuFile{*this, "mnuFile", "&Bestand"};
//   forms::Menu mnuFileOpenNet{mnuFile, "mnuFileOpenNet", "&Open netwerken..."};
//   forms::ControlArray<forms::Menu> mnuRecent{mnuFile, "mnuRecent"};  // item 0
//   forms::Menu mnuStop{*this, "mnuStop", "Stop"};  // top-level command item
//
// Click fires when an item is chosen; on a menu that opens a drop-down it
// fires when the drop-down is about to open (the "menu opened" event).
#pragma once
#include <string>

#include "forms/control.h"

class QAction;
class QMenu;

namespace forms {

class Menu : public Control {
 public:
  static constexpr bool kLoadedVisible = true;

  Menu(Form& form, std::string name, int index = -1);                     // top level
  Menu(Form& form, std::string name, int index, const std::string& caption);
  Menu(Form& form, std::string name, const std::string& caption);
  Menu(Menu& parent, std::string name, int index = -1);                   // item
  Menu(Menu& parent, std::string name, int index, const std::string& caption);
  Menu(Menu& parent, std::string name, const std::string& caption);
  ~Menu() override;
  const char* TypeName() const override { return "Menu"; }

  bool HasCaption() const override { return true; }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& s) override;
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool v) override;
  bool Visible() const override { return visible_; }
  void SetVisible(bool v) override;
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  // A key sequence in Qt's portable text form, e.g. "Ctrl+O", "F5".
  void SetShortcut(const std::string& keys);
  std::string Shortcut() const;
  void CopyFrom(const Control& o) override;

  Menu* ParentMenu() const { return parent_; }
  // The items of this menu in display order.
  std::vector<Menu*> Items() const;
  QAction* Action() const { return action_; }
  // The drop-down (created when the first item is added).
  QMenu* DropDown() const { return menu_; }
  // Shows the drop-down as a pop-up menu at the pointer (PopupMenu).
  void Popup();

 private:
  void Init(const std::string& caption);
  void AddChild(Menu* child);
  void RemoveChild(Menu* child);
  void UpdateAction();

  Menu* parent_ = nullptr;
  std::vector<Menu*> children_;
  QAction* action_ = nullptr;
  QMenu* menu_ = nullptr;
  std::string caption_;
  bool enabled_ = true;
  bool visible_ = true;
  bool checked_ = false;
};

// Shows a menu's drop-down as a context menu (the form's PopupMenu).
void PopupMenu(Menu& m);

}  // namespace forms
