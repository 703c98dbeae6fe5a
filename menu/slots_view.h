#pragma once
// The menu model drawn in the main window's thirty slot images: slot k shows
// item k of the level on show, at the item's place, in the look the model
// gives it; slots beyond the level's items are hidden. The pointer and
// clicks on a slot go to the model.
#include <array>
#include <memory>
#include <vector>

#include "menu/menu_model.h"
#include "platform/ui/image_view.h"

namespace menu {

using Slots = std::array<platform::ImageView*, kSlotCount>;

class SlotsView : public MenuObserver {
 public:
  // Watches `model` and sends it the slots' pointer events, until destroyed.
  SlotsView(MenuModel& model, const Slots& slots);
  ~SlotsView() override;
  SlotsView(const SlotsView&) = delete;
  SlotsView& operator=(const SlotsView&) = delete;

  // The rectangles of the level's shown slots, slot k at index k: where the
  // keyboard focus moves among.
  std::vector<platform::Rect> Places() const;

  // Places and shows a slot for each item of the level, hides the others.
  void LevelShown() override;
  // The slot shows (a shared copy of) the item's picture for the look; an
  // item without a picture for it clears the slot's.
  void LookChanged(int slot, ItemLook look) override;

 private:
  void BindInput();
  platform::ImageView& Slot(int slot) const { return *slots_[static_cast<std::size_t>(slot)]; }

  MenuModel& model_;
  Slots slots_;
  // The pictures this level has shown, by item and look, so that the pointer
  // going to and fro does not decode them again; what other levels showed
  // is let go (a slot keeps the picture it shows).
  const MenuNode* held_level_ = nullptr;
  std::array<std::array<std::shared_ptr<const platform::Picture>, 3>, kMaxChildren> held_;
};

}  // namespace menu
