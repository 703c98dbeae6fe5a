// The menu model on its own, with no window: what it tells its observers,
// and the leaf stepping of next and previous.
#include "menu/menu_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using menu::ItemLook;
using menu::MenuModel;
using menu::MenuNode;

// `count` leaves under `parent`, with a submenu at each index in `submenus`.
void AddItems(MenuNode& parent, int count, const std::vector<int>& submenus = {}) {
  for (int i = 0; i < count; ++i) {
    auto child = std::make_unique<MenuNode>();
    child->parent = &parent;
    child->media = "item" + std::to_string(i);
    if (std::find(submenus.begin(), submenus.end(), i) != submenus.end()) AddItems(*child, 2);
    parent.children.push_back(std::move(child));
  }
}

// The root: leaf, submenu (of two leaves), leaf, leaf, submenu, leaf.
std::unique_ptr<MenuNode> TestTree() {
  auto root = std::make_unique<MenuNode>();
  AddItems(*root, 6, {1, 4});
  return root;
}

// Every notification as a line, in order.
struct Recorder : menu::MenuObserver {
  void LevelShown() override { told.push_back("level"); }
  void LookChanged(int slot, ItemLook look) override {
    told.push_back(std::to_string(slot) + " " + "nhs"[static_cast<int>(look)]);
  }
  void ItemChosen(const MenuNode& item) override { told.push_back("chose " + item.media); }
  std::vector<std::string> Take() { return std::exchange(told, {}); }
  std::vector<std::string> told;
};

class MenuModelTest : public ::testing::Test {
 protected:
  MenuModelTest() { model.AddObserver(recorder); }
  ~MenuModelTest() override { model.RemoveObserver(recorder); }

  MenuModel model{TestTree()};
  Recorder recorder;
};

using Told = std::vector<std::string>;

// A view redraws only from these: each look a slot takes, the chosen leaf
// after its look, and a layout at each level change.
TEST_F(MenuModelTest, TellsEachLookChangeAndEachLayout) {
  const struct {
    const char* what;
    std::function<void(MenuModel&)> act;
    Told told;
  } steps[] = {
      {"the pointer onto a slot", [](MenuModel& m) { m.PointerOverSlot(2); }, {"2 h"}},
      {"the same slot again", [](MenuModel& m) { m.PointerOverSlot(2); }, {}},
      {"onto the next", [](MenuModel& m) { m.PointerOverSlot(3); }, {"2 n", "3 h"}},
      {"a leaf chosen", [](MenuModel& m) { m.Click(3); }, {"3 s", "chose item3"}},
      {"the selected slot keeps its look", [](MenuModel& m) { m.PointerOverSlot(0); }, {"0 h"}},
      {"leaving the hover", [](MenuModel& m) { m.PointerOverBackground(); }, {"0 n"}},
      {"nothing hovered", [](MenuModel& m) { m.PointerOverBackground(); }, {}},
      {"another leaf takes the mark", [](MenuModel& m) { m.Click(5); }, {"3 n", "5 s", "chose item5"}},
      {"a submenu opens", [](MenuModel& m) { m.Click(1); }, {"level"}},
      {"a leaf below", [](MenuModel& m) { m.Click(0); }, {"0 s", "chose item0"}},
      {"back", [](MenuModel& m) { m.Back(); }, {"level"}},
      {"back at the root", [](MenuModel& m) { m.Back(); }, {"level"}},
      {"the window shows", [](MenuModel& m) { m.ShowLevel(); }, {"level"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(model);
    EXPECT_EQ(recorder.Take(), s.told);
  }
}

TEST_F(MenuModelTest, LayoutLooksMarkTheSelectedSlotNumberAcrossLevels) {
  model.Click(1);
  model.Click(1);  // the second leaf below
  model.Back();
  EXPECT_EQ(model.SelectedSlot(), 1);
  EXPECT_EQ(model.LaidOutLook(1), ItemLook::kSelected);
  EXPECT_EQ(model.LaidOutLook(0), ItemLook::kNormal);
  model.Click(4);  // a submenu forgets it
  EXPECT_EQ(model.SelectedSlot(), std::nullopt);
  EXPECT_EQ(model.LaidOutLook(1), ItemLook::kNormal);
}

// Focus moves by the places it is given, and lands as the pointer would.
TEST_F(MenuModelTest, FocusMovesAmongTheLevelsPlaces) {
  const platform::Rect places[] = {{0, 0, 10, 10},  {20, 0, 10, 10},  {40, 0, 10, 10},
                                   {0, 20, 10, 10}, {20, 20, 10, 10}, {40, 20, 10, 10}};
  model.MoveFocus(menu::FocusMove::kPrevious, places);
  EXPECT_EQ(model.HoveredSlot(), 5);
  model.MoveFocus(menu::FocusMove::kUp, places);
  EXPECT_EQ(model.HoveredSlot(), 2);
  EXPECT_EQ(recorder.Take(), (Told{"5 h", "5 n", "2 h"}));
  model.ChooseFocused();
  EXPECT_EQ(recorder.Take(), (Told{"2 s", "chose item2"}));
}

TEST_F(MenuModelTest, LeafSlotStepsOverSubmenusFromTheLeafChosenHere) {
  const struct {
    const char* what;
    std::vector<int> clicks;  // slots, from the root; -1 goes back
    int step;
    std::optional<int> slot;
  } cases[] = {
      {"nothing chosen: the first leaf", {}, 1, 0},
      {"nothing chosen: the third leaf", {}, 3, 3},
      {"nothing chosen: none before", {}, -1, std::nullopt},
      {"no step", {2}, 0, std::nullopt},
      {"next skips a submenu", {0}, 1, 2},
      {"previous skips a submenu", {2}, -1, 0},
      {"two on", {2}, 2, 5},
      {"past the end", {5}, 1, std::nullopt},
      {"past the start", {0}, -1, std::nullopt},
      {"in a submenu", {1, 0}, 1, 1},
      {"a leaf chosen on another level counts as none", {1, 0, -1}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MenuModel fresh(TestTree());
    for (int slot : c.clicks) {
      if (slot < 0) {
        fresh.Back();
      } else {
        fresh.Click(slot);
      }
    }
    EXPECT_EQ(fresh.LeafSlot(c.step), c.slot);
  }
}

TEST_F(MenuModelTest, ChooseLeafClicksTheLeafOrNothing) {
  EXPECT_TRUE(model.ChooseLeaf(2));
  EXPECT_EQ(recorder.Take(), (Told{"2 s", "chose item2"}));
  EXPECT_EQ(model.Chosen(), model.Level().Child(2));
  EXPECT_FALSE(model.ChooseLeaf(-2));
  EXPECT_EQ(recorder.Take(), Told{});
}

}  // namespace
