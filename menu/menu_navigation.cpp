/*
 * Moves through the menu tree and draws the level on show straight into the window's image slots,
 * item k in slot k. Opening a submenu and going back both end in ShowLevel, which lays out the
 * slots and then raises level_shown_. Changes of look within a level go through ShowItem, which
 * holds on to the pictures it has fetched for that level. Keyboard moves and leaf steps end in
 * PointerOverSlot and Click, as the mouse does.
 */
#include "menu/menu_navigation.h"

namespace menu {

MenuNavigation::MenuNavigation(std::unique_ptr<MenuNode> root, const Slots& slots)
    : root_(std::move(root)), level_(root_.get()), slots_(slots) {}

// The slot shows (a shared copy of) the item's picture; an item without a
// picture for the look clears the slot's. A slot with no item keeps its look.
void MenuNavigation::ShowItem(int slot, ItemLook look) {
  const MenuNode* item = level_->Child(slot);
  if (!item) return;
  // The held pictures belong to one level; the first item drawn on another level lets go of them
  // all.
  if (held_level_ != level_) {
    held_ = {};
    held_level_ = level_;
  }
  auto& held = held_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(look)];
  // Fetched once per slot and look, so hovering back and forth reuses the picture. A look without
  // a picture is asked for again each time.
  if (!held) held = item->Picture(look);
  slots_[static_cast<std::size_t>(slot)]->SetPicture(held);
}

void MenuNavigation::ShowLevel() {
  // Spare slots are hidden first, and the others become visible only after their place and picture
  // are set, so a slot hidden until now does not appear with its old content.
  for (int slot = level_->Count(); slot < kSlotCount; ++slot) slots_[static_cast<std::size_t>(slot)]->SetVisible(false);
  for (int index = 0; index < level_->Count(); ++index) {
    platform::ImageView* slot = slots_[static_cast<std::size_t>(index)];
    slot->SetLeft(level_->Child(index)->left);
    slot->SetTop(level_->Child(index)->top);
  }
  DrawItems();
  for (int index = 0; index < level_->Count(); ++index) slots_[static_cast<std::size_t>(index)]->SetVisible(true);
  level_shown_.Raise();
}

void MenuNavigation::DrawItems() {
  for (int index = 0; index < level_->Count(); ++index) {
    // selected_ is a slot number that Back leaves alone: after choosing slot 2 in a submenu, going
    // back draws slot 2 of the parent as selected.
    ShowItem(index, index == selected_ ? ItemLook::kSelected : ItemLook::kNormal);
  }
}

void MenuNavigation::Back() {
  if (level_->parent) level_ = level_->parent;
  hovered_.reset();
  ShowLevel();
}

void MenuNavigation::Click(int slot) {
  const MenuNode* item = level_->Child(slot);
  if (!item) return;  // only shown slots are clicked, and each has its item
  if (!item->IsLeaf()) {
    selected_.reset();
    level_ = item;
    hovered_.reset();
    ShowLevel();
    return;
  }
  // A slot selected on another level may lie beyond this level's items.
  if (selected_) ShowItem(*selected_, ItemLook::kNormal);
  ShowItem(slot, ItemLook::kSelected);
  selected_ = slot;
  chosen_ = item;
  // Raised after selected_ and chosen_ are set, so a listener that steps on with LeafSlot counts
  // from this leaf.
  leaf_chosen_.Raise(*item);
}

void MenuNavigation::PointerOverSlot(int slot) {
  if (hovered_ && *hovered_ != slot && hovered_ != selected_) ShowItem(*hovered_, ItemLook::kNormal);
  // Further moves within the hovered slot redraw nothing.
  if (slot != selected_ && slot != hovered_) ShowItem(slot, ItemLook::kHover);
  hovered_ = slot;
}

void MenuNavigation::PointerOverBackground() {
  if (!hovered_) return;
  if (hovered_ != selected_) ShowItem(*hovered_, ItemLook::kNormal);
  hovered_.reset();
}

void MenuNavigation::MoveFocus(FocusMove move) {
  std::array<platform::Rect, kSlotCount> places{};
  const int count = level_->Count();
  // The places are read from the slots as they now lie, and only the level's own are passed on, so
  // focus cannot land on a hidden spare slot.
  for (int i = 0; i < count; ++i) places[static_cast<std::size_t>(i)] = slots_[static_cast<std::size_t>(i)]->Bounds();
  const std::optional<int> to = menu::MoveFocus(std::span(places.data(), static_cast<std::size_t>(count)), hovered_, move);
  if (to) PointerOverSlot(*to);
}

void MenuNavigation::ChooseFocused() {
  if (hovered_) Click(*hovered_);
}

std::optional<int> MenuNavigation::LeafSlot(int step) const {
  if (step == 0) return std::nullopt;
  // Stays -1 when the chosen leaf is on another level, so step 1 then begins at index 0 and finds
  // the first leaf.
  int from = -1;
  for (int i = 0; chosen_ && i < level_->Count(); ++i) {
    if (level_->Child(i) == chosen_) from = i;
  }
  const int direction = step > 0 ? 1 : -1;
  int left = step > 0 ? step : -step;
  // Before the first item, going back finds nothing.
  if (from < 0 && direction < 0) return std::nullopt;
  for (int i = from + direction; i >= 0 && i < level_->Count(); i += direction) {
    if (level_->Child(i)->IsLeaf() && --left == 0) return i;
  }
  return std::nullopt;
}

bool MenuNavigation::ChooseLeaf(int step) {
  const std::optional<int> slot = LeafSlot(step);
  if (!slot) return false;
  // LeafSlot gives only leaves, so this click chooses one and never opens a submenu.
  Click(*slot);
  return true;
}

}  // namespace menu
