#pragma once
// Navigation over the menu: the main window's thirty slots show the items of
// the current level, slot k the item at index k. The pointer over a slot
// gives it the hover look; a click opens a submenu or chooses a leaf, which
// keeps the selected look.
#include <array>
#include <memory>
#include <optional>

#include "menu/menu_node.h"
#include "menu/slot_focus.h"
#include "platform/ui/event.h"
#include "platform/ui/image_view.h"

namespace menu {

inline constexpr int kSlotCount = 30;
using Slots = std::array<platform::ImageView*, kSlotCount>;

class MenuNavigation {
 public:
  MenuNavigation(std::unique_ptr<MenuNode> root, const Slots& slots);

  // Places and shows a slot for each item of the level, hides the others.
  void ShowLevel();
  // Each shown slot takes its item's normal look, or the selected look.
  void DrawItems();
  // Up one level (the root stays), with no slot hovered.
  void Back();
  // A click on slot `slot`: a submenu opens, a leaf is selected and chosen.
  void Click(int slot);
  // The pointer moved over slot `slot`, or over the background.
  void PointerOverSlot(int slot);
  void PointerOverBackground();

  // The keyboard: the hover moves as the pointer would move it, and the
  // hovered slot is clicked (nothing happens without one).
  void MoveFocus(FocusMove move);
  void ChooseFocused();

  // The leaf `step` items after (or, negative, before) the leaf last chosen
  // on this level, counting leaves only; without a leaf chosen here, the
  // count starts before the first item. None past either end.
  std::optional<int> LeafSlot(int step) const;
  // Clicks that leaf's slot; false when there is none.
  bool ChooseLeaf(int step);
  // The leaf chosen last, on any level; null before the first.
  const MenuNode* Chosen() const { return chosen_; }

  // Raised with each chosen leaf.
  platform::Event<const MenuNode&>& LeafChosen() { return leaf_chosen_; }
  // Raised after each layout of a level.
  platform::Event<>& LevelShown() { return level_shown_; }

  const MenuNode& Level() const { return *level_; }
  std::optional<int> HoveredSlot() const { return hovered_; }
  // Kept across levels: going back shows the same slot selected there.
  std::optional<int> SelectedSlot() const { return selected_; }

 private:
  void ShowItem(int slot, ItemLook look);

  std::unique_ptr<MenuNode> root_;
  const MenuNode* level_;
  // The pictures this level has shown, by item and look, so that the pointer
  // going to and fro does not decode them again; what other levels showed
  // is let go (a slot keeps the picture it shows).
  const MenuNode* held_level_ = nullptr;
  std::array<std::array<std::shared_ptr<const platform::Picture>, 3>, kMaxChildren> held_;
  Slots slots_;
  std::optional<int> hovered_;
  std::optional<int> selected_;
  const MenuNode* chosen_ = nullptr;  // the tree is never changed while shown
  platform::Event<const MenuNode&> leaf_chosen_;
  platform::Event<> level_shown_;
};

}  // namespace menu
