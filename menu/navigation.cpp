// Menu navigation: the thirty slots show the children of CurrentNode, slot
// "ImageK" the child at index K - 1.
#include <string_view>

#include "app/player.h"
#include "app/player_state.h"
#include "platform/text/convert.h"

namespace {

enum class Look { kNormal, kHover, kSelected };

TDer* ChildAt(const TDer& level, int index) {
  return index >= 0 && index < level.Count ? level.Children[index] : nullptr;
}

const TImage* HolderFor(const TDer& item, Look look) {
  switch (look) {
    case Look::kHover:
      return item.HoverImage;
    case Look::kSelected:
      return item.SelectedImage;
    case Look::kNormal:
      break;
  }
  return item.NormalImage;
}

// The slot shows (a shared copy of) the item's picture; the holder keeps its own.
void ShowItem(TImage* slot, const TDer* item, Look look) {
  if (slot && item) slot->SetPicture(HolderFor(*item, look)->GetPicture());
}

}  // namespace

void TForm1::actSetButtonStatusExecute() {
  for (int number = CurrentNode->Count + 1; number <= static_cast<int>(Slots.size()); ++number) {
    Slots[number - 1]->SetVisible(false);
  }
  for (int index = 0; index < CurrentNode->Count; ++index) {
    TImage* slot = Slots[index];
    slot->SetLeft(CurrentNode->Children[index]->Left);
    slot->SetTop(CurrentNode->Children[index]->Top);
    actDrowDer.Execute();
    slot->SetVisible(true);
  }
}

void TForm1::actDrowDerExecute() {
  for (int index = 0; index < CurrentNode->Count; ++index) {
    TImage* slot = Slots[index];
    ShowItem(slot, CurrentNode->Children[index], slot->Name() == SelectedName ? Look::kSelected : Look::kNormal);
  }
}

void TForm1::actBackExecute() {
  if (CurrentNode->Parent) CurrentNode = CurrentNode->Parent;
  HoverName.clear();
  actSetButtonStatus.Execute();
  actDrowDer.Execute();
}

void TForm1::actMouseClickExecute(TImage* sender) {
  TDer* item = ChildAt(*CurrentNode, ItemIndexOf(sender));
  if (!item) return;  // only shown slots are clicked, and each has its item
  if (item->Count > 0) {
    SelectedName.clear();
    CurrentNode = item;
    HoverName.clear();
    actSetButtonStatus.Execute();
    return;
  }
  if (!SelectedName.empty()) {
    // A name left over from another level may lie beyond this level's items.
    TImage* previous = SlotNamed(SelectedName);
    if (previous) ShowItem(previous, ChildAt(*CurrentNode, ItemIndexOf(previous)), Look::kNormal);
  }
  ShowItem(sender, item, Look::kSelected);
  SelectedName = sender->Name();
  PlaySelected();
}

void TForm1::Image1MouseMove(TImage* sender, int, int) {
  if (!HoverName.empty() && HoverName != sender->Name()) {
    TImage* hovered = SlotNamed(HoverName);
    if (hovered && hovered->Name() != SelectedName) {
      ShowItem(hovered, ChildAt(*CurrentNode, ItemIndexOf(hovered)), Look::kNormal);
    }
  }
  if (sender->Name() != SelectedName && sender->Name() != HoverName) {
    ShowItem(sender, ChildAt(*CurrentNode, ItemIndexOf(sender)), Look::kHover);
  }
  HoverName = sender->Name();
}

void TForm1::fonMouseMove(TImage*, int, int) {
  if (HoverName.empty()) return;
  TImage* hovered = SlotNamed(HoverName);
  if (hovered && hovered->Name() != SelectedName) {
    ShowItem(hovered, ChildAt(*CurrentNode, ItemIndexOf(hovered)), Look::kNormal);
  }
  HoverName.clear();
}

// "Image12" gives 11: the digits after "Image", less one.
int TForm1::ItemIndexOf(TImage* slot) const {
  const std::string_view name = slot->Name();
  constexpr std::size_t kPrefixLength = 5;  // "Image"
  return platform::StrToInt(name.size() > kPrefixLength ? name.substr(kPrefixLength) : std::string_view()) - 1;
}
