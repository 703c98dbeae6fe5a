/*
 * Joins the menu model to the slot images in both directions. Handlers on the slots pass their
 * index to the model, and the model's observer calls paint its state back onto the slots, with
 * pictures taken through a cache that serves one level at a time.
 */
#include "menu/slots_view.h"

namespace menu {

SlotsView::SlotsView(MenuModel& model, const Slots& slots) : model_(model), slots_(slots) {
  model_.AddObserver(*this);
  BindInput();
}

SlotsView::~SlotsView() {
  model_.RemoveObserver(*this);
  // The handlers capture this, so they must not outlive the view.
  for (platform::ImageView* slot : slots_) {
    slot->OnClick = nullptr;
    slot->OnMouseMove = nullptr;
  }
}

void SlotsView::BindInput() {
  using platform::ImageView;
  for (int i = 0; i < kSlotCount; ++i) {
    Slot(i).OnClick = [this, i](ImageView*) { model_.Click(i); };
    Slot(i).OnMouseMove = [this, i](ImageView*, int, int) { model_.PointerOverSlot(i); };
  }
}

std::vector<platform::Rect> SlotsView::Places() const {
  std::vector<platform::Rect> places;
  for (int i = 0; i < model_.Level().Count(); ++i) places.push_back(Slot(i).Bounds());
  return places;
}

void SlotsView::LookChanged(int slot, ItemLook look) {
  const MenuNode& level = model_.Level();
  const MenuNode* item = level.Child(slot);
  if (!item) return;
  // On another level the same index means another item, so the cache is emptied before its first
  // use there.
  if (held_level_ != &level) {
    held_ = {};
    held_level_ = &level;
  }
  auto& held = held_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(look)];
  if (!held) held = item->Picture(look);
  Slot(slot).SetPicture(held);
}

void SlotsView::LevelShown() {
  const MenuNode& level = model_.Level();
  for (int slot = level.Count(); slot < kSlotCount; ++slot) Slot(slot).SetVisible(false);
  for (int index = 0; index < level.Count(); ++index) {
    Slot(index).SetLeft(level.Child(index)->left);
    Slot(index).SetTop(level.Child(index)->top);
  }
  for (int index = 0; index < level.Count(); ++index) LookChanged(index, model_.LaidOutLook(index));
  // Last, so that a hidden slot appears with its new place and picture already set.
  for (int index = 0; index < level.Count(); ++index) Slot(index).SetVisible(true);
}

}  // namespace menu
