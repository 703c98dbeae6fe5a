// The real player used from the keyboard alone, keys sent by xdotool to its
// window on a private X display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "real_window/real_player.h"
#include "support/menu_test_support.h"
#include "support/tone_wav.h"

namespace testing_support {
namespace {

using skin::Element;
using skin::kActiveLook;

// The menu's two slots: the folder at (150, 20) and its child at (150, 44),
// 40 x 20 each, and a point of each.
constexpr WindowPoint kFolder{160, 30};
constexpr WindowPoint kLeaf{160, 54};

// Without a window manager nothing gives the window the keyboard; the test
// does, as a desktop would on a click. The window on show is the main one
// (the first one found may have been the splash).
void Keys(RealPlayer& player, const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"search",      "--sync", "--onlyvisible", "--name",  "^Skin Player$",
                                   "windowfocus", "--sync", "key",           "--delay", "50"};
  args.insert(args.end(), keys.begin(), keys.end());
  player.Xdotool(args);
}

TEST(KeyboardWindow, TheMenuAndTheTransportWorkFromTheKeyboardAndCtrlQCloses) {
  RealPlayer player;
  WriteToneWav(player.skin.dir.path() / "tone.wav", 30000, 8000);
  const ItemLook folder{"folder", 0x3366AA, 0x4477BB, 0x5588CC};
  const ItemLook leaf{"leaf", 0x66AA33, 0x77BB44, 0x88CC55};
  ASSERT_TRUE(player.Start(std::string(kEmptyMenu) + "[" + ItemText(player, folder, "", 150, 20) + "[" +
                           ItemText(player, leaf, player.skin.dir.dir() + "tone.wav", 150, 44) + "]]"))
      << player.exit_report;
  ASSERT_TRUE(player.WaitForPixel(kFolder, folder.normal, 15000)) << "the folder item is not shown";

  Keys(player, {"Tab"});
  EXPECT_TRUE(player.WaitForPixel(kFolder, folder.hover, 3000)) << "the focus does not show the hover look";
  Keys(player, {"Return", "Tab"});
  EXPECT_TRUE(player.WaitForPixel(kLeaf, leaf.hover, 3000)) << "Return did not open the folder";
  Keys(player, {"Return"});
  EXPECT_TRUE(player.WaitForPixel(kLeaf, leaf.selected, 3000)) << "Return did not choose the leaf";
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "the leaf does not play";

  Keys(player, {"space"});
  EXPECT_TRUE(player.WaitForPicture(Element::kPause, kActiveLook, 3000)) << "Space did not pause";
  Keys(player, {"space"});
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "Space did not play again";
  Keys(player, {"s"});
  EXPECT_TRUE(player.WaitForPicture(Element::kStop, kActiveLook, 3000)) << "s did not stop";

  // As the back button: the slot of the same number shows its selected look.
  Keys(player, {"Escape"});
  EXPECT_TRUE(player.WaitForPixel(kFolder, folder.selected, 3000)) << "Escape did not go back";
  EXPECT_NE(player.Pixel(kLeaf), leaf.selected);

  Keys(player, {"ctrl+q"});
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

// For a desktop without a media-key service the window takes the media
// keys itself while it has the keyboard.
TEST(KeyboardWindow, TheMediaKeysActOnTheFocusedWindow) {
  RealPlayer player;
  ASSERT_TRUE(player.StartWithOneItem("tone.wav", 30000)) << player.exit_report;
  const struct {
    const char* key;
    Element lit;  // the button that shows its active look
  } steps[] = {
      {"XF86AudioNext", Element::kPlay},    // the level's first piece plays
      {"XF86AudioPause", Element::kPause},  // the Pause key pauses
      {"XF86AudioPause", Element::kPause},  // and only pauses
      {"XF86AudioPlay", Element::kPlay},    // the Play/Pause key: plays when not playing
      {"XF86AudioPlay", Element::kPause},   // and pauses when playing
      {"XF86AudioStop", Element::kStop},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    Keys(player, {step.key});
    EXPECT_TRUE(player.WaitForPicture(step.lit, kActiveLook, 3000));
  }
  Keys(player, {"ctrl+q"});
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

}  // namespace
}  // namespace testing_support
