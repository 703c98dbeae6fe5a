// The real player program in a real (virtual) X display: its window, its
// pixels, a media file playing, and the close button ending the process.
#include <gtest/gtest.h>
#include <unistd.h>

#include "real_window/real_player.h"
#include "support/menu_test_support.h"
#include "support/tone_wav.h"

namespace testing_support {
namespace {

TEST(PlayerWindow, ShowsTheSkinCentredAndClosesFromItsButton) {
  RealPlayer player;
  ASSERT_TRUE(player.Start(kEmptyMenu)) << player.exit_report;
  EXPECT_EQ(player.geometry.width, 300);
  EXPECT_EQ(player.geometry.height, 200);
  EXPECT_EQ(player.geometry.x, (RealPlayer::kScreenWidth - 300) / 2);
  EXPECT_EQ(player.geometry.y, (RealPlayer::kScreenHeight - 200) / 2);

  EXPECT_TRUE(player.WaitForPixel(12, 152, SkinColour(3), 5000));  // play, idle
  EXPECT_EQ(player.Pixel(52, 152), SkinColour(8));                 // stop, active
  EXPECT_EQ(player.Pixel(5, 5), SkinColour(2));                    // background
  EXPECT_EQ(player.Pixel(152, 132), SkinColour(17));               // a zero digit

  player.Click(282, 7);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << "the player did not end cleanly after its close button: "
                                             << player.exit_report;
}

TEST(PlayerWindow, PlaysAChosenItemAndPauses) {
  RealPlayer player;
  player.skin.dir.Write("item.bmp", MakeKeyedBmp(40, 20, 0x3366AA));
  player.skin.dir.Write("item_hover.bmp", MakeKeyedBmp(40, 20, 0x4477BB));
  player.skin.dir.Write("item_selected.bmp", MakeKeyedBmp(40, 20, 0x5588CC));
  WriteToneWav(player.skin.dir.path() / "tone.wav", 4000);
  // Menu names are taken from the working folder, here the root folder.
  const std::string dir = player.skin.dir.dir();
  ASSERT_TRUE(player.Start(std::string(kEmptyMenu) + "[" +
                           Pairs(dir + "item.bmp", dir + "item_hover.bmp", dir + "item_selected.bmp",
                                 dir + "tone.wav", 150, 20) +
                           "]"))
      << player.exit_report;
  ASSERT_TRUE(player.WaitForPixel(160, 30, 0x3366AA, 5000)) << "the item is not shown";

  player.Click(160, 30);
  EXPECT_TRUE(player.WaitForPixel(160, 30, 0x5588CC, 3000)) << "the item is not marked selected";
  EXPECT_TRUE(player.WaitForPixel(12, 152, SkinColour(4), 3000)) << "play does not show its active look";
  // The current-time seconds digit moves from 0 on.
  const int seconds_x = 190, seconds_y = 132;
  EXPECT_TRUE(player.WaitForPixel(seconds_x, seconds_y, SkinColour(18), 3000)) << "no 1 s on the time display";
  EXPECT_TRUE(player.WaitForPixel(seconds_x, seconds_y, SkinColour(19), 3000)) << "no 2 s on the time display";
  EXPECT_EQ(player.Pixel(212, 132), SkinColour(17));  // total 00 00 04: hours tens
  EXPECT_EQ(player.Pixel(250, 132), SkinColour(21));  // total seconds units: 4

  player.Click(32, 152);  // pause
  EXPECT_TRUE(player.WaitForPixel(32, 152, SkinColour(6), 3000)) << "pause does not show its active look";
  EXPECT_EQ(player.Pixel(12, 152), SkinColour(3));
  const std::uint32_t paused_digit = player.Pixel(seconds_x, seconds_y);
  usleep(1500000);
  EXPECT_EQ(player.Pixel(seconds_x, seconds_y), paused_digit) << "time goes on while paused";

  player.Click(282, 7);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

TEST(PlayerWindow, DraggingTheThumbKeepsThePointerOnItsRowAndSeeksOnRelease) {
  RealPlayer player;
  ASSERT_TRUE(player.StartWithOneItem("long.wav", 60000)) << player.exit_report;
  player.Click(160, 30);
  ASSERT_TRUE(player.WaitForPixel(12, 152, SkinColour(4), 3000)) << "the item did not start";

  // The track lies at (150, 160), 110 wide; the thumb is 10 wide, so 100
  // pixels stand for the 60 s and the thumb moves under 2 pixels a second.
  const int gx = player.geometry.x, gy = player.geometry.y;
  const int press_x = gx + 155, press_y = gy + 164;
  player.Xdotool({"mousemove", std::to_string(press_x), std::to_string(press_y), "mousedown", "1"});
  player.Xdotool({"mousemove", std::to_string(press_x + 15), std::to_string(press_y + 25)});
  usleep(100000);
  const auto pointer = player.Pointer();
  ASSERT_TRUE(pointer.has_value());
  EXPECT_EQ(pointer->first, press_x + 15) << "the pointer was pulled back sideways";
  EXPECT_EQ(pointer->second, press_y) << "the pointer left the drag's row";
  // Move on and let go at once, before a tick puts the thumb back: the thumb
  // then stands about 35 pixels on, which is 21 s.
  player.Xdotool({"mousemove", std::to_string(press_x + 35), std::to_string(press_y + 10), "mouseup", "1"});
  EXPECT_TRUE(player.WaitForPixel(184, 132, SkinColour(19), 3000)) << "no 2 in the tens of seconds after the seek";

  player.Click(282, 7);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

}  // namespace
}  // namespace testing_support
