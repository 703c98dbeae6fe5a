#pragma once
// The menu as the window shows it, without the window: the level on show,
// whose item k stands in slot k, the slot under the pointer or the keyboard
// focus (hovered), the slot chosen last (selected) and the leaf chosen last.
// A click opens a submenu or chooses a leaf, which keeps the selected look.
// It knows no images: SlotsView draws it, and whoever plays a chosen leaf
// is told through MenuObserver.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "menu/menu_node.h"
#include "menu/slot_focus.h"
#include "platform/display/display.h"

namespace menu {

inline constexpr int kSlotCount = 30;

// Told of the model's changes, as they happen, in the order the observers
// were added.
class MenuObserver {
 public:
  virtual ~MenuObserver() = default;
  // The level on show is laid out afresh: each item's slot with its
  // LaidOutLook(), the other slots hidden. At each change of level, and
  // whenever ShowLevel() asks.
  virtual void LevelShown() {}
  // Slot `slot` of the level takes `look`; a slot without an item on this
  // level keeps what it shows.
  virtual void LookChanged(int /*slot*/, ItemLook /*look*/) {}
  // A leaf was chosen, after its slot took the selected look.
  virtual void ItemChosen(const MenuNode& /*item*/) {}
};

class MenuModel {
 public:
  explicit MenuModel(std::unique_ptr<MenuNode> root);
  MenuModel(const MenuModel&) = delete;
  MenuModel& operator=(const MenuModel&) = delete;

  // Observers come and go between notifications, never while one is told.
  void AddObserver(MenuObserver& observer);
  void RemoveObserver(MenuObserver& observer);

  // Has the level laid out again, as when the window shows.
  void ShowLevel();
  // The look slot `slot` takes when its level is laid out: the selected one
  // or the normal one.
  ItemLook LaidOutLook(int slot) const { return slot == selected_ ? ItemLook::kSelected : ItemLook::kNormal; }
  // Up one level (the root stays), with no slot hovered.
  void Back();
  // A click on slot `slot`: a submenu opens, a leaf is selected and chosen.
  void Click(int slot);
  // The pointer moved over slot `slot`, or over the background.
  void PointerOverSlot(int slot);
  void PointerOverBackground();

  // The keyboard: the hover moves as the pointer would move it, among the
  // level's slots at `places` (slot k at index k), and the hovered slot is
  // clicked (nothing happens without one).
  void MoveFocus(FocusMove move, std::span<const platform::Rect> places);
  void ChooseFocused();

  // The leaf `step` items after (or, negative, before) the leaf last chosen
  // on this level, counting leaves only; without a leaf chosen here, the
  // count starts before the first item. None past either end.
  std::optional<int> LeafSlot(int step) const;
  // Clicks that leaf's slot; false when there is none.
  bool ChooseLeaf(int step);
  // The leaf chosen last, on any level; null before the first.
  const MenuNode* Chosen() const { return chosen_; }

  const MenuNode& Level() const { return *level_; }
  std::optional<int> HoveredSlot() const { return hovered_; }
  // Kept across levels: going back shows the same slot selected there.
  std::optional<int> SelectedSlot() const { return selected_; }

 private:
  void EnterLevel(const MenuNode& level);
  void ShowLook(int slot, ItemLook look);

  std::unique_ptr<MenuNode> root_;
  const MenuNode* level_;
  std::vector<MenuObserver*> observers_;
  std::optional<int> hovered_;
  std::optional<int> selected_;
  const MenuNode* chosen_ = nullptr;  // the tree is never changed while shown
};

}  // namespace menu
