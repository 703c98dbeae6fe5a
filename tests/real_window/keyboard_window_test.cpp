// The real player used from the keyboard alone, keys sent by xdotool to its
// window on a private X display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "real_window/real_player.h"
#include "support/menu_test_support.h"
#include "support/tone_wav.h"

namespace testing_support {
namespace {

// Without a window manager nothing gives the window the keyboard; the test
// does, as a desktop would on a click. The window on show is the main one
// (the first one found may have been the splash).
void Keys(RealPlayer& player, const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"search", "--sync", "--onlyvisible", "--name", "^Skin Player$",
                                   "windowfocus", "--sync", "key", "--delay", "50"};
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
  ASSERT_TRUE(player.WaitForPixel(160, 30, folder.normal, 15000)) << "the folder item is not shown";

  Keys(player, {"Tab"});
  EXPECT_TRUE(player.WaitForPixel(160, 30, folder.hover, 3000)) << "the focus does not show the hover look";
  Keys(player, {"Return", "Tab"});
  EXPECT_TRUE(player.WaitForPixel(160, 54, leaf.hover, 3000)) << "Return did not open the folder";
  Keys(player, {"Return"});
  EXPECT_TRUE(player.WaitForPixel(160, 54, leaf.selected, 3000)) << "Return did not choose the leaf";
  EXPECT_TRUE(player.WaitForPixel(12, 152, SkinColour(4), 3000)) << "the leaf does not play";

  Keys(player, {"space"});
  EXPECT_TRUE(player.WaitForPixel(32, 152, SkinColour(6), 3000)) << "Space did not pause";
  Keys(player, {"space"});
  EXPECT_TRUE(player.WaitForPixel(12, 152, SkinColour(4), 3000)) << "Space did not play again";
  Keys(player, {"s"});
  EXPECT_TRUE(player.WaitForPixel(52, 152, SkinColour(8), 3000)) << "s did not stop";

  // As the back button: the slot of the same number shows its selected look.
  Keys(player, {"Escape"});
  EXPECT_TRUE(player.WaitForPixel(160, 30, folder.selected, 3000)) << "Escape did not go back";
  EXPECT_NE(player.Pixel(160, 54), leaf.selected);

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
    int x;
    std::uint32_t colour;  // the active look that shows
  } steps[] = {
      {"XF86AudioNext", 12, SkinColour(4)},   // the level's first piece plays
      {"XF86AudioPause", 32, SkinColour(6)},
      {"XF86AudioPause", 32, SkinColour(6)},  // the Pause key only pauses
      {"XF86AudioPlay", 12, SkinColour(4)},   // the Play/Pause key: plays when not playing
      {"XF86AudioPlay", 32, SkinColour(6)},   // and pauses when playing
      {"XF86AudioStop", 52, SkinColour(8)},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    Keys(player, {step.key});
    EXPECT_TRUE(player.WaitForPixel(step.x, 152, step.colour, 3000));
  }
  Keys(player, {"ctrl+q"});
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

}  // namespace
}  // namespace testing_support
