// The real player program in a real (virtual) X display: its window, its
// pixels, a media file playing, and the close button ending the process.
#include <gtest/gtest.h>

#include <chrono>

#include "real_window/real_player.h"
#include "support/menu_test_support.h"
#include "support/tone_wav.h"

namespace testing_support {
namespace {

using skin::Element;
using skin::kActiveLook;
using skin::kIdleLook;

// The item of PlaysAChosenItemAndPauses: at (150, 20), 40 x 20, and a point of it.
constexpr WindowPoint kItem{160, 30};
constexpr std::uint32_t kItemNormal = 0x3366AA, kItemSelected = 0x5588CC;

TEST(PlayerWindow, ShowsTheSkinCentredAndClosesFromItsButton) {
  RealPlayer player;
  ASSERT_TRUE(player.Start(kEmptyMenu)) << player.exit_report;
  const ImageBox window = player.skin.PlaceOf(Element::kBackground);
  EXPECT_EQ(player.geometry.width, window.width);
  EXPECT_EQ(player.geometry.height, window.height);
  EXPECT_EQ(player.geometry.x, (RealPlayer::kScreenWidth - window.width) / 2);
  EXPECT_EQ(player.geometry.y, (RealPlayer::kScreenHeight - window.height) / 2);

  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kIdleLook, 5000));
  EXPECT_EQ(player.PixelOf(Element::kStop), PictureColour(Element::kStop, kActiveLook));
  EXPECT_EQ(player.PixelOf(Element::kBackground), PictureColour(Element::kBackground));
  EXPECT_EQ(player.PixelOf(Element::kCurrentTime, kHoursTens), PictureColour(Element::kCurrentTime, 0));

  player.ClickElement(Element::kClose);
  EXPECT_TRUE(player.WaitForCleanExit(5000))
      << "the player did not end cleanly after its close button: " << player.exit_report;
}

TEST(PlayerWindow, PlaysAChosenItemAndPauses) {
  RealPlayer player;
  player.skin.dir.Write("item.bmp", MakeKeyedBmp(40, 20, kItemNormal));
  player.skin.dir.Write("item_hover.bmp", MakeKeyedBmp(40, 20, 0x4477BB));
  player.skin.dir.Write("item_selected.bmp", MakeKeyedBmp(40, 20, kItemSelected));
  WriteToneWav(player.skin.dir.path() / "tone.wav", 4000);
  // Menu names are taken from the working folder, here the root folder.
  const std::string dir = player.skin.dir.dir();
  ASSERT_TRUE(player.Start(
      std::string(kEmptyMenu) + "[" +
      Pairs(dir + "item.bmp", dir + "item_hover.bmp", dir + "item_selected.bmp", dir + "tone.wav", 150, 20) + "]"))
      << player.exit_report;
  ASSERT_TRUE(player.WaitForPixel(kItem, kItemNormal, 5000)) << "the item is not shown";

  player.Click(kItem);
  EXPECT_TRUE(player.WaitForPixel(kItem, kItemSelected, 3000)) << "the item is not marked selected";
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "play does not show its active look";
  // The current-time seconds digit moves from 0 on.
  EXPECT_TRUE(player.WaitForPicture(Element::kCurrentTime, 1, 3000, kSecondsUnits)) << "no 1 s on the time display";
  EXPECT_TRUE(player.WaitForPicture(Element::kCurrentTime, 2, 3000, kSecondsUnits)) << "no 2 s on the time display";
  // The total time: 00:00:04.
  EXPECT_EQ(player.PixelOf(Element::kTotalTime, kHoursTens), PictureColour(Element::kTotalTime, 0));
  EXPECT_EQ(player.PixelOf(Element::kTotalTime, kSecondsUnits), PictureColour(Element::kTotalTime, 4));

  player.ClickElement(Element::kPause);
  EXPECT_TRUE(player.WaitForPicture(Element::kPause, kActiveLook, 3000)) << "pause does not show its active look";
  EXPECT_EQ(player.PixelOf(Element::kPlay), PictureColour(Element::kPlay, kIdleLook));
  const std::uint32_t paused_digit = player.PixelOf(Element::kCurrentTime, kSecondsUnits);
  // Time going on shows only as time passes: playing, the seconds digit
  // changes within a second, and nothing the player does marks that it did
  // not. Wait a second and a half.
  WaitWithoutMarker(std::chrono::milliseconds(1500));
  EXPECT_EQ(player.PixelOf(Element::kCurrentTime, kSecondsUnits), paused_digit) << "time goes on while paused";

  player.ClickElement(Element::kClose);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

TEST(PlayerWindow, DraggingTheThumbKeepsThePointerOnItsRowAndSeeksOnRelease) {
  RealPlayer player;
  ASSERT_TRUE(player.StartWithOneItem("long.wav", 60000)) << player.exit_report;
  player.Click(RealPlayer::kOneItem);
  ASSERT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "the item did not start";

  // The track is 110 wide and the thumb 10, so 100 pixels stand for the
  // 60 s and the thumb moves under 2 pixels a second.
  const WindowPoint thumb = player.CentreOf(Element::kThumb);
  const int gx = player.geometry.x, gy = player.geometry.y;
  const int press_x = gx + thumb.x, press_y = gy + thumb.y;
  player.Xdotool({"mousemove", std::to_string(press_x), std::to_string(press_y), "mousedown", "1"});
  player.Xdotool({"mousemove", std::to_string(press_x + 15), std::to_string(press_y + 25)});
  // The player puts the pointer back on the press's row.
  const auto pointer = player.WaitForPointer({press_x + 15, press_y}, 2000);
  ASSERT_TRUE(pointer.has_value());
  EXPECT_EQ(pointer->first, press_x + 15) << "the pointer was pulled back sideways";
  EXPECT_EQ(pointer->second, press_y) << "the pointer left the drag's row";
  // Move on and let go at once, before a tick puts the thumb back: the thumb
  // then stands about 35 pixels on, which is 21 s.
  player.Xdotool({"mousemove", std::to_string(press_x + 35), std::to_string(press_y + 10), "mouseup", "1"});
  EXPECT_TRUE(player.WaitForPicture(Element::kCurrentTime, 2, 3000, kSecondsTens))
      << "no 2 in the tens of seconds after the seek";

  player.ClickElement(Element::kClose);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

}  // namespace
}  // namespace testing_support
