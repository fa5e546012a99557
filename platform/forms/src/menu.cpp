// Menus over QMenuBar/QMenu/QAction; see menu.h.
#include "forms/menu.h"

#include <QAction>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "forms/form.h"

namespace forms {

// Each of the six constructors ends in Init. The Form overloads make a top-level entry with no
// parent_. The Menu overloads take the form from parent.Parent() and become an item of that menu.
// The overloads without an index pass -1 (not an array item), and those without a caption pass "".
Menu::Menu(Form& form, std::string name, int index) : Control(form, std::move(name), index, nullptr) { Init(""); }
Menu::Menu(Form& form, std::string name, int index, const std::string& caption)
    : Control(form, std::move(name), index, nullptr) { Init(caption); }
Menu::Menu(Form& form, std::string name, const std::string& caption)
    : Control(form, std::move(name), -1, nullptr) { Init(caption); }
Menu::Menu(Menu& parent, std::string name, int index)
    : Control(parent.Parent(), std::move(name), index, nullptr), parent_(&parent) { Init(""); }
Menu::Menu(Menu& parent, std::string name, int index, const std::string& caption)
    : Control(parent.Parent(), std::move(name), index, nullptr), parent_(&parent) { Init(caption); }
Menu::Menu(Menu& parent, std::string name, const std::string& caption)
    : Control(parent.Parent(), std::move(name), -1, nullptr), parent_(&parent) { Init(caption); }

void Menu::Init(const std::string& caption) {
  caption_ = caption;
  action_ = new QAction();
  action_->setObjectName(QString::fromStdString(Name()));
  // The walk climbs parent_ links to the top, so a shortcut on an item under a disabled or hidden
  // menu raises nothing.
  QObject::connect(action_, &QAction::triggered, action_, [this] {
    // A disabled menu disables its items, shortcuts included.
    for (const Menu* m = this; m; m = m->parent_)
      if (!m->enabled_ || !m->visible_) return;
    // A menu with a drop-down gets its Click from aboutToShow (see AddChild), so triggering it
    // here raises nothing more.
    if (!menu_) Raise(Click);
  });
  UpdateAction();
  if (parent_) {
    parent_->AddChild(this);
  } else {
    // A top-level entry: after the other top-level entries of the form; an
    // array item right after its predecessor.
    QMenuBar* bar = Parent().MenuBar();
    QAction* before = nullptr;
    // An array entry goes before the same-named top-level entry with the smallest index above its
    // own. With entries 0 and 2 present, adding 1 picks 2 as next and is inserted before it. With
    // no such entry, before stays null and insertAction appends at the end of the bar.
    if (Index() >= 0) {
      const Menu* next = nullptr;
      for (Control* c : Parent().Controls()) {
        auto* m = dynamic_cast<Menu*>(c);
        if (m && m != this && !m->parent_ && m->Name() == Name() && m->Index() > Index() && m->action_ &&
            (!next || m->Index() < next->Index()))
          next = m;
      }
      if (next) before = next->action_;
    }
    bar->insertAction(before, action_);
    Parent().RelayoutMenus();
  }
}

Menu::~Menu() {
  // Unhooking the children first keeps their later destructors from calling RemoveChild on this
  // menu once it is gone.
  for (Menu* c : children_) c->parent_ = nullptr;
  if (parent_) parent_->RemoveChild(this);
  delete menu_;
  delete action_;
}

void Menu::AddChild(Menu* child) {
  // The first child creates the drop-down and attaches it to this menu's action; later children
  // reuse it.
  if (!menu_) {
    menu_ = new QMenu();
    menu_->setObjectName(QString::fromStdString(Name()));
    // Opening the drop-down is this menu's Click.
    QObject::connect(menu_, &QMenu::aboutToShow, menu_, [this] { Raise(Click); });
    action_->setMenu(menu_);
  }
  // Array items go right after the item with the next lower index.
  size_t pos = children_.size();
  // The first pass looks for the earliest same-named sibling with a higher index, and the new item
  // goes before it. Failing that, the second pass looks for the last same-named sibling with a
  // lower index, and the item goes after it. With children [a(0), b, a(3)], adding a(1) gives pos
  // 2, while adding a(5) gives pos 3, at the end.
  if (child->Index() >= 0) {
    bool found = false;
    for (size_t i = 0; i < children_.size() && !found; ++i) {
      Menu* m = children_[i];
      if (m->Name() == child->Name() && m->Index() > child->Index()) { pos = i; found = true; }
    }
    for (size_t i = children_.size(); i-- > 0 && !found;) {
      Menu* m = children_[i];
      if (m->Name() == child->Name() && m->Index() < child->Index()) { pos = i + 1; found = true; }
    }
  }
  // Inserting before the action of the item now at pos keeps the QMenu order equal to children_.
  QAction* before = pos < children_.size() ? children_[pos]->action_ : nullptr;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(pos), child);
  menu_->insertAction(before, child->action_);
}

void Menu::RemoveChild(Menu* child) {
  // Every copy of the pointer is removed. The drop-down stays even when no item is left.
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  if (menu_) menu_->removeAction(child->action_);
}

std::vector<Menu*> Menu::Items() const { return children_; }

// All four setters and CopyFrom end here, so the QAction always mirrors the cached fields.
void Menu::UpdateAction() {
  if (!action_) return;
  // A caption of exactly "-" turns the entry into a separator.
  action_->setSeparator(caption_ == "-");
  // Some styles draw a separator's text beside its line: a separator has none.
  action_->setText(caption_ == "-" ? QString() : QString::fromStdString(caption_));
  action_->setEnabled(enabled_);
  action_->setVisible(visible_);
  // Checkability follows checked_, so an unchecked item shows no check mark.
  action_->setCheckable(checked_);
  action_->setChecked(checked_);
}

void Menu::SetCaption(const std::string& s) {
  caption_ = s;
  UpdateAction();
}
void Menu::SetEnabled(bool v) {
  enabled_ = v;
  UpdateAction();
}
void Menu::SetVisible(bool v) {
  visible_ = v;
  UpdateAction();
}
void Menu::SetChecked(bool v) {
  checked_ = v;
  UpdateAction();
}
void Menu::SetShortcut(const std::string& keys) {
  // Adding the action to the form's window lets the shortcut fire while no menu is open. The
  // enabled and visible walk in Init still applies to it.
  action_->setShortcut(QKeySequence(QString::fromStdString(keys)));
  action_->setShortcutContext(Qt::WindowShortcut);
  // Shortcuts act only for actions that sit in a widget of the window.
  if (QWidget* w = Parent().Window()) w->addAction(action_);
}
std::string Menu::Shortcut() const { return action_->shortcut().toString().toStdString(); }

// Only another Menu is copied: caption, states and tag. The shortcut and the items stay as they
// are.
void Menu::CopyFrom(const Control& o) {
  if (auto* m = dynamic_cast<const Menu*>(&o)) {
    caption_ = m->caption_;
    enabled_ = m->enabled_;
    visible_ = m->visible_;
    checked_ = m->checked_;
    SetTag(m->Tag());
    UpdateAction();
  }
}

// Without items there is no drop-down, and this does nothing.
void Menu::Popup() {
  if (menu_) menu_->exec(QCursor::pos());  // aboutToShow raises Click
}

void PopupMenu(Menu& m) { m.Popup(); }

}  // namespace forms
