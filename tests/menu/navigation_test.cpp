// Menu navigation in the running player on the in-memory display: a small
// menu of solid item pictures, walked with the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/main_window.h"
#include "support/menu_test_support.h"
#include "support/player/scripted_media.h"
#include "support/player/skin_fixture.h"

namespace testing_support {
namespace {

using skin::Element;

using platform::ImageView;

// The order counts: the values index the letters in PictureName and step the colour in ItemColour.
enum Look { kNormal, kHover, kSelected };

// Top left corner of an item's picture in the window.
struct Place {
  int left;
  int top;
};

// Items by number: 1 A (submenu of 5 .. 9), 2 and 3 leaves, 4 B (submenu of
// 10, and 11, a submenu of 12).
constexpr Place kPlaces[] = {{0, 0},   {10, 10},  {40, 10},  {70, 10}, {100, 10}, {10, 40}, {40, 40},
                             {70, 40}, {100, 40}, {130, 40}, {10, 70}, {40, 70},  {70, 100}};
// kPlaces has one entry more than this. Entry 0 is a filler, so that item numbers index the table
// directly.
constexpr int kItemCount = 12;
// Places lie 30 pixels apart in both directions, so pictures of 20 by 15 never overlap, even
// across levels.
constexpr int kWidth = 20;
constexpr int kHeight = 15;

// Every item and look has its own colour, so one pixel tells both. Item 1 normal is 0x3B8030 and
// item 12 selected is 0xB48090; the item's part stays within the top one of the three bytes, so
// nothing carries over.
std::uint32_t ItemColour(int item, Look look) {
  return 0x300000u + static_cast<std::uint32_t>(item) * 0x0B0000u + 0x8000u +
         0x30u * static_cast<std::uint32_t>(look + 1);
}

// The look picks a letter from "nhs": item 2 under hover is menu/item2_h.bmp. The name is
// relative, so it depends on the current folder.
std::string PictureName(int item, Look look) { return "menu/item" + std::to_string(item) + "_" + "nhs"[look] + ".bmp"; }

std::string MediaName(int item) { return "media/item" + std::to_string(item) + ".wav"; }

// Submenus get a media name too. A player that opened it would show up in the log, which gives the
// check that submenus play nothing its force.
std::string Item(int item, const std::string& children = "") {
  return "[" +
         Pairs(PictureName(item, kNormal), PictureName(item, kHover), PictureName(item, kSelected), MediaName(item),
               kPlaces[item].left, kPlaces[item].top) +
         children + "]";
}

// The root's pairs are bare and the items follow as groups. Children go inside the brackets of
// their parent, so Item(11, Item(12)) puts 12 two levels below the root's own items.
std::string TestMenu() {
  return BarePairs() + "\r\n" + Item(1, Item(5) + Item(6) + Item(7) + Item(8) + Item(9)) + Item(2) + Item(3) +
         Item(4, Item(10) + Item(11, Item(12)));
}

void WriteItemPictures(const TempDir& dir) {
  for (int item = 1; item <= kItemCount; ++item) {
    for (Look look : {kNormal, kHover, kSelected}) {
      dir.Write(PictureName(item, look), MakeKeyedBmp(kWidth, kHeight, ItemColour(item, look)));
    }
  }
}

// Starts a whole player for each test and drives it with display events. Results are read from
// three sides: the menu model, the image views and the pixels on the display.
class MenuNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skin, pictures, menu and media all have to be in place before Start, which reads the menu
    // and loads its pictures.
    fixture.WriteSkin(DefaultSkinLines());
    WriteItemPictures(fixture.dir);
    fixture.WriteMenu(TestMenu());
    for (int item = 1; item <= kItemCount; ++item) media.Add(MediaName(item), 60000);
    ASSERT_TRUE(fixture.Start(&media));
    fixture.Pump();
    // A message box would mean that something failed during start up. Its text is read only when
    // the check fails, so an empty list is not indexed.
    ASSERT_TRUE(fixture.display.Boxes().empty()) << fixture.display.Boxes()[0];
  }

  // The media files opened since the last call.
  std::vector<std::string> Opened() {
    std::vector<std::string> opened;
    for (const std::string& command : media.Log()) {
      // Matches "open " at the start of a command only. The five characters are then dropped,
      // leaving the file name.
      if (command.rfind("open ", 0) == 0) opened.push_back(command.substr(5));
    }
    // Clearing here makes the next call report just what was opened in between.
    media.ClearLog();
    return opened;
  }

  // Valid after Start has succeeded; a failed start leaves no window.
  app::MainWindow& Main() { return *fixture.run->Main(); }
  // Slot numbers count from 1, as the items on show; 0 for none.
  menu::MenuModel& Menu() { return *fixture.run->Menu(); }
  // The model counts slots from 0 and may have none. -1 plus 1 gives 0 for none, and the model's
  // slot 0 becomes 1.
  int HoveredSlot() { return Menu().HoveredSlot().value_or(-1) + 1; }
  int SelectedSlot() { return Menu().SelectedSlot().value_or(-1) + 1; }
  std::uint32_t Shown(int x, int y) { return fixture.display.PixelAt(Main().WindowId(), x, y); }
  // Two pixels in from the corner, inside the picture of that item when it is on show.
  std::uint32_t ShownAt(int item) { return Shown(kPlaces[item].left + 2, kPlaces[item].top + 2); }

  void MoveTo(int x, int y) {
    fixture.display.Move(Main().WindowId(), x, y);
    // The event has to be handled before a test looks at the outcome, so the input helpers all
    // pump.
    fixture.Pump();
  }
  void MoveOnto(int item) { MoveTo(kPlaces[item].left + 3, kPlaces[item].top + 3); }
  // The rightmost item ends at 150, so this point is clear of every item.
  void MoveToBackground() { MoveTo(250, 100); }
  void ClickAt(int x, int y) {
    fixture.display.Click(Main().WindowId(), x, y);
    fixture.Pump();
  }
  // Clicks the item's place whether or not the item is on show; the caller has to be on the right
  // level.
  void Click(int item) { ClickAt(kPlaces[item].left + 3, kPlaces[item].top + 3); }
  void Press(platform::Key key, int modifiers = 0) {
    fixture.display.PressKey(Main().WindowId(), key, modifiers);
    fixture.Pump();
  }
  // The skin decides where the button lies, so its place is asked of the window.
  void ClickBack() { ClickAt(Main().Image(Element::kBack)->Left() + 2, Main().Image(Element::kBack)->Top() + 2); }

  // The level shows exactly `items`, in slots 1.., with these looks.
  void ExpectLevel(const std::vector<int>& items, const std::vector<Look>& looks = {}) {
    // Goes past the 21 items that a level can have, so unused slots are checked to be hidden as
    // well.
    for (int slot = 1; slot <= 30; ++slot) {
      const ImageView* image = Main().Slots()[slot - 1];
      SCOPED_TRACE(image->Name());
      if (slot > static_cast<int>(items.size())) {
        EXPECT_FALSE(image->Visible());
        continue;
      }
      const int item = items[slot - 1];
      // No looks given means normal for all. Otherwise `looks` needs an entry for each item.
      const Look look = looks.empty() ? kNormal : looks[slot - 1];
      EXPECT_TRUE(image->Visible());
      EXPECT_EQ(image->Left(), kPlaces[item].left);
      EXPECT_EQ(image->Top(), kPlaces[item].top);
      EXPECT_EQ(image->Width(), kWidth);
      EXPECT_EQ(image->Height(), kHeight);
      // The view's state could be right while the window is stale, so the displayed pixel is
      // checked too.
      EXPECT_EQ(ShownAt(item), ItemColour(item, look)) << "item " << item << " look " << look;
    }
    for (int item = 1; item <= kItemCount; ++item) {
      // Each item has a place of its own, so a picture left over from another level would still be
      // visible there. The background must show instead.
      if (std::find(items.begin(), items.end(), item) == items.end()) {
        EXPECT_EQ(ShownAt(item), SkinColour(2)) << "item " << item << " of another level shows";
      }
    }
  }

  // media is built on fixture.display and in_program_folder on fixture.dir, so the fixture is
  // declared first.
  PlayerFixture fixture;
  ScriptedMediaSystem media{fixture.display};
  CurrentFolder in_program_folder{fixture.dir.path()};
};

TEST_F(MenuNavigationTest, EachLevelShowsItsItemsAndHidesTheRest) {
  ExpectLevel({1, 2, 3, 4});
  Click(1);
  ExpectLevel({5, 6, 7, 8, 9});
  ClickBack();
  ExpectLevel({1, 2, 3, 4});
  Click(4);
  ExpectLevel({10, 11});
  Click(11);
  ExpectLevel({12});
  // Item 12 lies two levels down, so it takes two steps back to reach the root.
  ClickBack();
  ClickBack();
  ExpectLevel({1, 2, 3, 4});
  EXPECT_EQ(Menu().Level().parent, nullptr);
}

TEST_F(MenuNavigationTest, HoverFollowsTheMouse) {
  MoveOnto(2);
  EXPECT_EQ(ShownAt(2), ItemColour(2, kHover));
  EXPECT_EQ(HoveredSlot(), 2);
  MoveOnto(3);  // straight from one slot onto the next
  EXPECT_EQ(ShownAt(2), ItemColour(2, kNormal));
  EXPECT_EQ(ShownAt(3), ItemColour(3, kHover));
  // Still inside the 20 by 15 picture: a move within a slot must not drop the hover.
  MoveTo(kPlaces[3].left + 10, kPlaces[3].top + 8);
  EXPECT_EQ(ShownAt(3), ItemColour(3, kHover));
  MoveToBackground();
  EXPECT_EQ(ShownAt(3), ItemColour(3, kNormal));
  EXPECT_EQ(HoveredSlot(), 0);
  ExpectLevel({1, 2, 3, 4});
}

TEST_F(MenuNavigationTest, MovingOntoAnotherControlKeepsTheHover) {
  MoveOnto(2);
  // Reaching another control ends no hover; reaching the background does, as the last two lines
  // show.
  MoveTo(Main().Image(Element::kPlay)->Left() + 2, Main().Image(Element::kPlay)->Top() + 2);
  EXPECT_EQ(ShownAt(2), ItemColour(2, kHover));
  EXPECT_EQ(HoveredSlot(), 2);
  MoveToBackground();
  EXPECT_EQ(ShownAt(2), ItemColour(2, kNormal));
}

TEST_F(MenuNavigationTest, ChosenLeafShowsItsSelectedPicture) {
  MoveOnto(2);
  Click(2);
  EXPECT_EQ(SelectedSlot(), 2);
  ExpectLevel({1, 2, 3, 4}, {kNormal, kSelected, kNormal, kNormal});
  // The selected slot keeps its look under the mouse and after it.
  MoveOnto(3);
  MoveOnto(2);
  EXPECT_EQ(ShownAt(2), ItemColour(2, kSelected));
  EXPECT_EQ(ShownAt(3), ItemColour(3, kNormal));
  MoveToBackground();
  EXPECT_EQ(ShownAt(2), ItemColour(2, kSelected));
  // Another leaf takes the mark; clicking it again keeps it.
  Click(3);
  EXPECT_EQ(SelectedSlot(), 3);
  ExpectLevel({1, 2, 3, 4}, {kNormal, kNormal, kSelected, kNormal});
  Click(3);
  EXPECT_EQ(SelectedSlot(), 3);
  ExpectLevel({1, 2, 3, 4}, {kNormal, kNormal, kSelected, kNormal});
}

TEST_F(MenuNavigationTest, SelectedSlotNumberOutlivesBackButNotASubmenu) {
  // A leaf chosen below marks the parent's slot of the same number on back.
  Click(1);
  // Item 6 is the second item of its level, hence slot 2.
  Click(6);
  EXPECT_EQ(SelectedSlot(), 2);
  ClickBack();
  // The model keeps a slot number and not an item, so at the root the mark lands on item 2
  // although item 6 was chosen.
  EXPECT_EQ(SelectedSlot(), 2);
  ExpectLevel({1, 2, 3, 4}, {kNormal, kSelected, kNormal, kNormal});
  // Opening a submenu forgets the choice, also for the way back.
  Click(4);
  EXPECT_EQ(SelectedSlot(), 0);
  ExpectLevel({10, 11});
  ClickBack();
  ExpectLevel({1, 2, 3, 4});
}

TEST_F(MenuNavigationTest, LeavesPlayTheirMediaAndSubmenusPlayNothing) {
  // Start up alone opens nothing.
  EXPECT_EQ(Opened(), std::vector<std::string>{});
  Click(2);
  EXPECT_EQ(Opened(), std::vector<std::string>{MediaName(2)});
  Click(2);  // the selected leaf again: played again
  EXPECT_EQ(Opened(), std::vector<std::string>{MediaName(2)});
  Click(1);
  EXPECT_EQ(Opened(), std::vector<std::string>{});
  Click(6);
  EXPECT_EQ(Opened(), std::vector<std::string>{MediaName(6)});
  // Back shows the parent's slot 2 as selected, but nothing new starts.
  ClickBack();
  ExpectLevel({1, 2, 3, 4}, {kNormal, kSelected, kNormal, kNormal});
  EXPECT_EQ(Opened(), std::vector<std::string>{});
  MoveOnto(3);
  MoveToBackground();
  EXPECT_EQ(Opened(), std::vector<std::string>{});
}

TEST_F(MenuNavigationTest, ChoiceBeyondTheParentsItemsResetsNoSlot) {
  Click(1);
  Click(9);  // slot 5
  EXPECT_EQ(SelectedSlot(), 5);
  ClickBack();
  ExpectLevel({1, 2, 3, 4});
  // Choosing a leaf puts the previously selected slot back to normal. That is slot 5 here, but the
  // root has four items, so there is no item to take a normal picture from.
  Click(3);
  EXPECT_EQ(SelectedSlot(), 3);
  ExpectLevel({1, 2, 3, 4}, {kNormal, kNormal, kSelected, kNormal});
  // The hidden slot still holds the picture it had; it was not reset.
  const menu::MenuNode* chosen_below = Menu().Level().Child(0)->Child(4);
  EXPECT_EQ(Main().Slots()[4]->GetPicture(), chosen_below->Picture(menu::ItemLook::kSelected));
}

TEST_F(MenuNavigationTest, BackAtTheRootRedrawsAndForgetsTheHover) {
  MoveOnto(2);
  MoveTo(Main().Image(Element::kBack)->Left() + 2, Main().Image(Element::kBack)->Top() + 2);
  EXPECT_EQ(ShownAt(2), ItemColour(2, kHover));
  // There is no parent to go to, yet the level is drawn again. Item 2 loses the hover picture it
  // kept while the pointer was on the button.
  ClickBack();
  EXPECT_EQ(HoveredSlot(), 0);
  EXPECT_EQ(Menu().Level().parent, nullptr);
  ExpectLevel({1, 2, 3, 4});
  // Hovering again has to work, which shows that the model and the picture were reset together.
  MoveOnto(2);
  EXPECT_EQ(ShownAt(2), ItemColour(2, kHover));
}

TEST_F(MenuNavigationTest, LevelChangesForgetTheHover) {
  MoveOnto(1);
  Click(1);
  // The pointer has not moved, but the slot under it now belongs to another level, so the old
  // hover would be wrong.
  EXPECT_EQ(HoveredSlot(), 0);
  // The first item below lies elsewhere; the mouse on it now hovers it.
  MoveOnto(5);
  EXPECT_EQ(ShownAt(5), ItemColour(5, kHover));
  ClickBack();
  EXPECT_EQ(HoveredSlot(), 0);
  ExpectLevel({1, 2, 3, 4});
}

// The keyboard's focus is the pointer's hover: the same looks, one place.
TEST_F(MenuNavigationTest, KeysMoveTheHoverAsThePointerDoes) {
  using platform::Key;
  // With no focus, Tab starts at the first slot.
  Press(Key::kTab);
  EXPECT_EQ(HoveredSlot(), 1);
  ExpectLevel({1, 2, 3, 4}, {kHover, kNormal, kNormal, kNormal});
  Press(Key::kTab);
  ExpectLevel({1, 2, 3, 4}, {kNormal, kHover, kNormal, kNormal});
  Press(Key::kTab, platform::kShift);
  // The first Shift+Tab goes from slot 2 to 1, the second wraps to 4. The arrow keys below do not
  // wrap.
  Press(Key::kTab, platform::kShift);  // round to the last
  EXPECT_EQ(HoveredSlot(), 4);
  Press(Key::kRight);  // the right edge: the focus stays
  EXPECT_EQ(HoveredSlot(), 4);
  Press(Key::kLeft);
  ExpectLevel({1, 2, 3, 4}, {kNormal, kNormal, kHover, kNormal});
  // The pointer takes the focus, and the keys go on from there.
  MoveOnto(1);
  ExpectLevel({1, 2, 3, 4}, {kHover, kNormal, kNormal, kNormal});
  // Goes on from slot 1, where the pointer put the hover, and not from slot 3, where the keys left
  // it.
  Press(Key::kRight);
  EXPECT_EQ(HoveredSlot(), 2);
  ExpectLevel({1, 2, 3, 4}, {kNormal, kHover, kNormal, kNormal});
  MoveToBackground();
  EXPECT_EQ(HoveredSlot(), 0);
  ExpectLevel({1, 2, 3, 4});
  // A chosen slot keeps its selected look under the focus, as under the pointer.
  Click(3);
  // The background move cleared the focus and the click set none, so three steps from nothing lead
  // to slot 3.
  Press(Key::kTab);
  Press(Key::kTab);
  Press(Key::kTab);
  EXPECT_EQ(HoveredSlot(), 3);
  ExpectLevel({1, 2, 3, 4}, {kNormal, kNormal, kSelected, kNormal});
}

TEST_F(MenuNavigationTest, ReturnClicksTheFocusAndEscapeOrBackspaceGoBack) {
  using platform::Key;
  Press(Key::kReturn);  // no focus: nothing to choose
  ExpectLevel({1, 2, 3, 4});
  EXPECT_EQ(Opened(), std::vector<std::string>{});
  Press(Key::kTab);
  Press(Key::kReturn);  // a submenu opens, with no focus in it
  ExpectLevel({5, 6, 7, 8, 9});
  EXPECT_EQ(HoveredSlot(), 0);
  Press(Key::kTab);
  Press(Key::kTab);
  Press(Key::kReturn);  // a leaf plays and keeps its mark
  EXPECT_EQ(Opened(), std::vector<std::string>{MediaName(6)});
  EXPECT_EQ(SelectedSlot(), 2);
  ExpectLevel({5, 6, 7, 8, 9}, {kNormal, kSelected, kNormal, kNormal, kNormal});
  Press(Key::kEscape);  // as the back button: the slot number stays selected
  ExpectLevel({1, 2, 3, 4}, {kNormal, kSelected, kNormal, kNormal});
  EXPECT_EQ(HoveredSlot(), 0);
  // Back cleared the focus, so four steps reach item 4. The selected slot 2 does not serve as a
  // starting point.
  Press(Key::kTab);
  Press(Key::kTab);
  Press(Key::kTab);
  Press(Key::kTab);
  Press(Key::kReturn);
  ExpectLevel({10, 11});
  Press(Key::kBackspace);
  ExpectLevel({1, 2, 3, 4});
  Press(Key::kBackspace);  // at the root it stays
  EXPECT_EQ(Menu().Level().parent, nullptr);
}

// Next and previous walk the leaves of the level on show, from the one
// chosen there; the media keys do it as the desktop's controls do.
TEST_F(MenuNavigationTest, NextAndPreviousChooseTheNeighbouringLeaf) {
  using platform::Key;
  const struct {
    const char* what;
    // -1 stands for a click on the back button. In {1, 7, -1} the slot number 3 stays selected at
    // the root, yet next opens item 2: the walk starts from a leaf chosen on this level and not
    // from the slot number.
    std::vector<int> clicks;  // items, from the root
    Key key;
    std::vector<std::string> opened;
  } cases[] = {
      {"next with nothing chosen: the first leaf", {}, Key::kMediaNext, {MediaName(2)}},
      {"previous with nothing chosen: none", {}, Key::kMediaPrevious, {}},
      {"next skips no leaf", {2}, Key::kMediaNext, {MediaName(3)}},
      {"previous skips a submenu: none before", {2}, Key::kMediaPrevious, {}},
      {"next at the last leaf: none", {3}, Key::kMediaNext, {}},
      {"previous", {3}, Key::kMediaPrevious, {MediaName(2)}},
      {"in a submenu", {1, 7}, Key::kMediaPrevious, {MediaName(6)}},
      {"a leaf chosen on another level counts as none", {1, 7, -1}, Key::kMediaNext, {MediaName(2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (Menu().Level().parent) ClickBack();
    for (int item : c.clicks) {
      if (item < 0) {
        ClickBack();
      } else {
        Click(item);
      }
    }
    // Drops what the clicks opened, so the key alone accounts for the next result.
    Opened();
    Press(c.key);
    EXPECT_EQ(Opened(), c.opened);
  }
}

TEST(MenuStartTest, RootWithoutItemsShowsNoSlot) {
  PlayerFixture fixture;  // starts with a menu of no items
  fixture.WriteSkin(DefaultSkinLines());
  ASSERT_TRUE(fixture.Start());
  fixture.Pump();
  app::MainWindow& form = *fixture.run->Main();
  for (const ImageView* slot : form.Slots()) EXPECT_FALSE(slot->Visible()) << slot->Name();
  // The frame is compared before and after, so a click on back in an empty root may not change a
  // single pixel.
  const auto before = form.Frame();
  fixture.display.Click(form.WindowId(), form.Image(Element::kBack)->Left() + 2, form.Image(Element::kBack)->Top() + 2);
  fixture.Pump();
  EXPECT_EQ(fixture.run->Menu()->Level().Count(), 0);
  EXPECT_EQ(form.Frame(), before);
  EXPECT_TRUE(fixture.display.Boxes().empty());
}

TEST(MenuStartTest, BadMenuStopsStartUpWithOneBoxAndNoWindow) {
  // 22 items, one more than a menu item may have.
  std::string many = BarePairs();
  for (int i = 0; i < 22; ++i) many += "[" + BarePairs(i, i) + "]";
  const struct {
    const char* what;
    // Runs last, on a folder that is otherwise good, so the one thing it damages causes the
    // failure.
    std::function<void(PlayerFixture&)> prepare;
    std::string box;
  } cases[] = {
      {"no tree.ini", [](PlayerFixture& f) { std::filesystem::remove(f.dir.path() / "tree.ini"); }, "File not found"},
      {"damaged group", [](PlayerFixture& f) { f.dir.Write("tree.ini", std::string("10\r\n0\r\n")); },
       "'' is not a valid integer value"},
      {"too many items", [&many](PlayerFixture& f) { f.WriteMenu(many); }, "Menu item has more than 21 sub-items"},
      {"missing picture",
       [](PlayerFixture& f) { f.WriteMenu(TestMenu() + "[" + Pairs("menu/item13_n.bmp", "", "", "", 0, 0) + "]"); },
       "Cannot open file menu/item13_n.bmp"},
      {"empty menu text", [](PlayerFixture& f) { f.WriteMenu(""); }, "'' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new player for each case keeps the boxes and the log of one failure out of the next.
    PlayerFixture fixture;
    CurrentFolder in_program_folder(fixture.dir.path());
    fixture.WriteSkin(DefaultSkinLines());
    WriteItemPictures(fixture.dir);
    c.prepare(fixture);
    EXPECT_FALSE(fixture.Start());
    // ASSERT, since the next line reads the first box. Exactly one is expected: an error must not
    // be reported twice.
    ASSERT_EQ(fixture.display.Boxes().size(), 1u);
    EXPECT_EQ(fixture.display.Boxes()[0], c.box);
    EXPECT_EQ(fixture.run->Main(), nullptr);
    // rfind with position 0 matches at the start of an entry, so no log entry may begin with
    // "show". A window that appeared briefly and closed again would be caught too.
    for (const auto& entry : fixture.display.log) EXPECT_NE(entry.rfind("show", 0), 0u) << entry;
  }
}

TEST(MenuStartTest, MenuPicturesComeFromTheCurrentFolderNotTheProgramFolder) {
  PlayerFixture fixture;
  fixture.WriteSkin(DefaultSkinLines());
  WriteItemPictures(fixture.dir);
  fixture.WriteMenu(TestMenu());
  TempDir elsewhere;
  {
    // The program folder holds the full set of pictures, but the current folder is empty. The
    // block ends this folder change before the second attempt.
    CurrentFolder in_elsewhere(elsewhere.path());
    EXPECT_FALSE(fixture.Start());
  }
  ASSERT_EQ(fixture.display.Boxes().size(), 1u);
  // The first picture named in the menu text, so loading stops at once.
  EXPECT_EQ(fixture.display.Boxes()[0], "Cannot open file menu/item1_n.bmp");

  WriteItemPictures(elsewhere);
  CurrentFolder in_elsewhere(elsewhere.path());
  // The same fixture starts once the current folder has the pictures; tree.ini and the skin stay
  // where they were.
  EXPECT_TRUE(fixture.Start());
}

}  // namespace
}  // namespace testing_support
