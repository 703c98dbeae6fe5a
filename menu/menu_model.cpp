/*
 * Keeps the state of the menu and turns clicks, pointer moves and keyboard moves into calls on the
 * observers. Keyboard moves and leaf steps only work out a slot and then go through
 * PointerOverSlot or Click, so both kinds of input follow the same rules. The hovered and selected
 * slots are indices, not items, and so carry over to whichever level is on show until they are
 * reset.
 */
#include "menu/menu_model.h"

#include <algorithm>

namespace menu {

// level_ reads root_, so root_ must stay declared before it in the class.
MenuModel::MenuModel(std::unique_ptr<MenuNode> root) : root_(std::move(root)), level_(root_.get()) {}

void MenuModel::AddObserver(MenuObserver& observer) { observers_.push_back(&observer); }

void MenuModel::RemoveObserver(MenuObserver& observer) { std::erase(observers_, &observer); }

void MenuModel::ShowLevel() {
  for (MenuObserver* observer : observers_) observer->LevelShown();
}

void MenuModel::ShowLook(int slot, ItemLook look) {
  for (MenuObserver* observer : observers_) observer->LookChanged(slot, look);
}

void MenuModel::EnterLevel(const MenuNode& level) {
  level_ = &level;
  hovered_.reset();
  ShowLevel();
}

// At the root this enters the same level again, which still drops the hover and has the observers
// lay it out.
void MenuModel::Back() { EnterLevel(level_->parent ? *level_->parent : *level_); }

void MenuModel::Click(int slot) {
  const MenuNode* item = level_->Child(slot);
  if (!item) return;  // only shown slots are clicked, and each has its item
  if (!item->IsLeaf()) {
    selected_.reset();
    EnterLevel(*item);
    return;
  }
  // A slot selected on another level may lie beyond this level's items.
  if (selected_) ShowLook(*selected_, ItemLook::kNormal);
  // Comes after the old slot is set to normal, so clicking the selected slot again leaves it with
  // the selected look.
  ShowLook(slot, ItemLook::kSelected);
  selected_ = slot;
  chosen_ = item;
  // Told last, so an observer that asks for Chosen() or SelectedSlot() gets the new leaf.
  for (MenuObserver* observer : observers_) observer->ItemChosen(*item);
}

void MenuModel::PointerOverSlot(int slot) {
  // The selected slot keeps its look while the pointer enters and leaves it; only hovered_
  // follows.
  if (hovered_ && *hovered_ != slot && hovered_ != selected_) ShowLook(*hovered_, ItemLook::kNormal);
  if (slot != selected_ && slot != hovered_) ShowLook(slot, ItemLook::kHover);
  hovered_ = slot;
}

void MenuModel::PointerOverBackground() {
  if (!hovered_) return;
  if (hovered_ != selected_) ShowLook(*hovered_, ItemLook::kNormal);
  hovered_.reset();
}

void MenuModel::MoveFocus(FocusMove move, std::span<const platform::Rect> places) {
  const std::size_t count = std::min(places.size(), static_cast<std::size_t>(level_->Count()));
  const std::optional<int> to = menu::MoveFocus(places.first(count), hovered_, move);
  if (to) PointerOverSlot(*to);
}

void MenuModel::ChooseFocused() {
  if (hovered_) Click(*hovered_);
}

std::optional<int> MenuModel::LeafSlot(int step) const {
  if (step == 0) return std::nullopt;
  int from = -1;
  for (int i = 0; chosen_ && i < level_->Count(); ++i) {
    if (level_->Child(i) == chosen_) from = i;
  }
  const int direction = step > 0 ? 1 : -1;
  int left = step > 0 ? step : -step;
  // Before the first item, going back finds nothing.
  if (from < 0 && direction < 0) return std::nullopt;
  // Submenus are passed without being counted. With leaves at 0, 2 and 3, a submenu at 1 and the
  // leaf at 0 chosen, step 2 skips 1, counts 2 and returns 3.
  for (int i = from + direction; i >= 0 && i < level_->Count(); i += direction) {
    if (level_->Child(i)->IsLeaf() && --left == 0) return i;
  }
  return std::nullopt;
}

bool MenuModel::ChooseLeaf(int step) {
  const std::optional<int> slot = LeafSlot(step);
  if (!slot) return false;
  Click(*slot);
  return true;
}

}  // namespace menu
