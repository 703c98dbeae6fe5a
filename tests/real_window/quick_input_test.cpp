// Input the way a quick hand gives it, in the real window: clicks on two
// places in quick succession, and a fast drag of the thumb right after a
// press on the track.
#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(QuickInput, TwoQuickClicksOnNearbySlotsBothAct) {
  RealPlayer player;
  WriteToneWav(player.skin.dir.path() / "tone.wav", 30000, 8000);
  const ItemLook folder{"folder", 0x3366AA, 0x4477BB, 0x5588CC};
  const ItemLook leaf{"leaf", 0x66AA33, 0x77BB44, 0x88CC55};
  // The folder's slot and its child's slot lie 24 pixels apart, well inside
  // the distance at which some window systems still count a double click.
  ASSERT_TRUE(player.Start(std::string(kEmptyMenu) + "[" + ItemText(player, folder, "", 150, 20) + "[" +
                           ItemText(player, leaf, player.skin.dir.dir() + "tone.wav", 150, 44) + "]]"))
      << player.exit_report;
  ASSERT_TRUE(player.WaitForPixel(kFolder, folder.normal, 5000)) << "the folder item is not shown";

  // One xdotool run: the second press follows the first within a few
  // milliseconds.
  const int gx = player.geometry.x, gy = player.geometry.y;
  player.Xdotool({"mousemove", std::to_string(gx + kFolder.x), std::to_string(gy + kFolder.y), "click", "1",
                  "mousemove", std::to_string(gx + kLeaf.x), std::to_string(gy + kLeaf.y), "click", "1"});
  EXPECT_TRUE(player.WaitForPixel(kLeaf, leaf.selected, 3000)) << "the second click did not choose the leaf";
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "the leaf does not play";

  player.ClickElement(Element::kClose);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

// The thumb's left edge in client pixels, from a screenshot, or -1.
int ThumbLeft(RealPlayer& player) {
  const auto screen = Screenshot(player.x.Display(), RealPlayer::kScreenWidth, RealPlayer::kScreenHeight);
  if (screen.empty()) return -1;
  const ImageBox track = player.skin.PlaceOf(Element::kTrack);
  const int row = player.geometry.y + player.CentreOf(Element::kThumb).y;  // on both the thumb and the track
  for (int x = track.left; x < track.left + track.width; ++x) {
    if (screen[static_cast<std::size_t>(row) * RealPlayer::kScreenWidth + player.geometry.x + x] ==
        PictureColour(Element::kThumb)) {
      return x;
    }
  }
  return -1;
}

TEST(QuickInput, AFastThumbDragRightAfterATrackPressFollowsThePointerToItsRelease) {
  RealPlayer player;
  // 300 s over the track's 100 pixels: 3 s a pixel, so playback moves the
  // thumb by at most one pixel while a round is checked.
  ASSERT_TRUE(player.StartWithOneItem("long.wav", 300000)) << player.exit_report;
  player.Click(RealPlayer::kOneItem);
  ASSERT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "the item did not start";

  // The track is 110 wide, the thumb 10. A press on the track 10 pixels in
  // puts the thumb's left edge 5 pixels in; the drag grabs the thumb 8
  // pixels in, 3 pixels right of the track press, and 18 moves of 5 pixels
  // take the pointer 90 pixels on, near the track's right end, where the
  // thumb's left edge is 8 pixels back. The moves are relative, as a hand's
  // are, so a pointer pulled back on the way would not reach the end.
  const ImageBox track = player.skin.PlaceOf(Element::kTrack);
  const int thumb_width = player.skin.PlaceOf(Element::kThumb).width;
  const int track_press = track.left + 10, grab = track_press + 3, release = grab + 18 * 5;
  const int thumb_grip = grab - (track_press - thumb_width / 2);  // 8
  const int final_left = release - thumb_grip;
  const int gx = player.geometry.x, gy = player.geometry.y;
  const int row_y = gy + player.CentreOf(Element::kThumb).y;
  const std::string row = std::to_string(row_y);
  const auto at = [gx](int client_x) { return std::to_string(gx + client_x); };
  const auto moves = [](std::vector<std::string>& script, int count) {
    for (int i = 0; i < count; ++i) {
      for (const char* word : {"sleep", "0.02", "mousemove_relative", "5", "0"}) script.push_back(word);
    }
  };
  // Pauses after the track press: a double click's time and more.
  const char* const pauses[] = {"0.5", "0.3", "0.8"};
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::string> script = {"mousemove",       at(track_press), row,      "click", "1",         "sleep",
                                       pauses[round % 3], "mousemove",     at(grab), row,     "mousedown", "1"};
    // Every other round the player falls behind for three moves, as on a
    // busy machine: their events reach it when the pointer is already on.
    if (round % 2 == 0) {
      moves(script, 4);
      player.Xdotool(script);
      player.Suspend();
      script.clear();
      moves(script, 3);
      player.Xdotool(script);
      player.Resume();
      script.clear();
      moves(script, 10);
    } else {
      moves(script, 17);
    }
    player.Xdotool(script);
    // As a hand pauses between its moves: the moves sent so far reach the
    // player before it is stopped.
    usleep(20000);
    // The last move and the release reach the player together, so that no
    // tick can fall between them and put the thumb back at the playback
    // position, as a tick during a resting drag rightly does.
    player.Suspend();
    player.Xdotool({"mousemove_relative", "5", "0", "mouseup", "1"});
    player.Resume();

    int left = -1;
    const auto near_final = [&] { return left >= final_left - 1 && left <= final_left + 1; };
    for (int waited = 0; waited < 2000 && !near_final(); waited += 100) {
      usleep(100000);
      left = ThumbLeft(player);
    }
    EXPECT_TRUE(near_final()) << "the thumb's left edge is at " << left << " after the release, not " << final_left;
    const auto pointer = player.Pointer();
    ASSERT_TRUE(pointer.has_value());
    EXPECT_EQ(*pointer, std::make_pair(gx + release, row_y)) << "the pointer did not end where the hand took it";
    if (HasFailure()) break;
  }

  player.ClickElement(Element::kClose);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

}  // namespace
}  // namespace testing_support
