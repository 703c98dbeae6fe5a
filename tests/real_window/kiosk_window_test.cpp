// The real player shown larger: a scaled window, the whole screen, and the
// kiosk that only the system ends and that goes back to its menu's top
// when nobody uses it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <optional>

#include "real_window/close_request.h"
#include "real_window/real_player.h"
#include "support/menu_test_support.h"
#include "support/tone_wav.h"

namespace testing_support {
namespace {

using skin::Element;
using skin::kActiveLook;
using skin::kIdleLook;

constexpr std::uint32_t kItem = RealPlayer::kItemColour;
constexpr std::uint32_t kChild = 0x22AA44;
constexpr std::uint32_t kBlack = 0x000000;
// Points of the menu's item and of its submenu's, in skin pixels.
constexpr WindowPoint kItemPoint = RealPlayer::kOneItem;
constexpr WindowPoint kChildPoint{160, 70};

// The middle of a skin pixel on a window `scale` times larger.
WindowPoint Scaled(WindowPoint point, int scale) { return {point.x * scale + scale / 2, point.y * scale + scale / 2}; }

// A menu of one item at (150, 20) (40 x 20 of kItem) playing a tone, or
// opening a submenu whose one item at (150, 60) (of kChild) plays it.
std::string WriteMenuFiles(RealPlayer& player, bool submenu) {
  WriteToneWav(player.skin.dir.path() / "tone.wav", 60000, 8000);
  player.skin.dir.Write("item.bmp", MakeKeyedBmp(40, 20, kItem));
  player.skin.dir.Write("child.bmp", MakeKeyedBmp(40, 20, kChild));
  const std::string dir = player.skin.dir.dir();
  const std::string item = dir + "item.bmp", child = dir + "child.bmp", tone = dir + "tone.wav";
  if (!submenu) return std::string(kEmptyMenu) + "[" + Pairs(item, item, item, tone, 150, 20) + "]";
  return std::string(kEmptyMenu) + "[" + Pairs(item, item, item, "", 150, 20) + "[" +
         Pairs(child, child, child, tone, 150, 60) + "]]";
}

// Sets an environment variable for the players started meanwhile.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ScaledWindow, TheWindowIsAsManyTimesLargerAsAsked) {
  const struct {
    std::vector<std::string> args;
    const char* gdk_scale;
    int scale;
  } cases[] = {
      {{"--scale", "2"}, nullptr, 2},
      {{}, "2", 2},  // the desktop's factor
      {{"--scale", "1"}, "2", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " GDK_SCALE=" + (c.gdk_scale ? c.gdk_scale : "(unset)"));
    ScopedEnv env("GDK_SCALE", c.gdk_scale);
    RealPlayer player;
    player.args = c.args;
    ASSERT_TRUE(player.Start(kEmptyMenu)) << player.exit_report;
    const ImageBox window = player.skin.PlaceOf(Element::kBackground);
    EXPECT_EQ(player.geometry.width, window.width * c.scale);
    EXPECT_EQ(player.geometry.height, window.height * c.scale);
    // Centred on the screen.
    EXPECT_EQ(player.geometry.x, (RealPlayer::kScreenWidth - window.width * c.scale) / 2);
    // Sharp pixels: both screen pixels of one skin pixel show its colour.
    const int s = c.scale;
    const WindowPoint play = player.CentreOf(Element::kPlay);
    const std::uint32_t idle = PictureColour(Element::kPlay, kIdleLook);
    EXPECT_TRUE(player.WaitForPixel(play.x * s, play.y * s, idle, 5000));
    EXPECT_EQ(player.Pixel((play.x + 1) * s - 1, (play.y + 1) * s - 1), idle);
  }
}

TEST(ScaledWindow, ClicksAtTheScaledPlacesAct) {
  RealPlayer player;
  player.args = {"--scale", "2"};
  ASSERT_TRUE(player.Start(WriteMenuFiles(player, false))) << player.exit_report;
  ASSERT_TRUE(player.WaitForPixel(Scaled(kItemPoint, 2), kItem, 15000)) << "the item is not shown";
  player.Click(Scaled(kItemPoint, 2));
  EXPECT_TRUE(
      player.WaitForPixel(Scaled(player.CentreOf(Element::kPlay), 2), PictureColour(Element::kPlay, kActiveLook), 5000))
      << "the item does not play";
  player.Click(Scaled(player.CentreOf(Element::kClose), 2));
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

// The drag of the thumb as at scale 1 (see PlayerWindow's), every distance
// twice as long on screen: the pointer is held on the row of the press, in
// the middle of the skin pixel's two screen rows.
TEST(ScaledWindow, DraggingTheThumbKeepsThePointerOnItsRow) {
  RealPlayer player;
  player.args = {"--scale", "2"};
  ASSERT_TRUE(player.Start(WriteMenuFiles(player, false))) << player.exit_report;
  ASSERT_TRUE(player.WaitForPixel(Scaled(kItemPoint, 2), kItem, 15000)) << "the item is not shown";
  player.Click(Scaled(kItemPoint, 2));
  ASSERT_TRUE(
      player.WaitForPixel(Scaled(player.CentreOf(Element::kPlay), 2), PictureColour(Element::kPlay, kActiveLook), 3000))
      << "the item did not start";

  const WindowPoint thumb = Scaled(player.CentreOf(Element::kThumb), 2);
  const int press_x = player.geometry.x + thumb.x, press_y = player.geometry.y + thumb.y;
  player.Xdotool({"mousemove", std::to_string(press_x), std::to_string(press_y), "mousedown", "1"});
  player.Xdotool({"mousemove", std::to_string(press_x + 30), std::to_string(press_y + 50)});
  // The player puts the pointer back on the press's row.
  const auto pointer = player.WaitForPointer({press_x + 30, press_y}, 2000);
  ASSERT_TRUE(pointer.has_value());
  EXPECT_EQ(pointer->first, press_x + 30) << "the pointer was pulled back sideways";
  EXPECT_EQ(pointer->second, press_y) << "the pointer left the drag's row";
  // 35 skin pixels on: 21 s.
  player.Xdotool({"mousemove", std::to_string(press_x + 70), std::to_string(press_y + 20), "mouseup", "1"});
  EXPECT_TRUE(player.WaitForPixel(Scaled(player.CentreOf(Element::kCurrentTime, kSecondsTens), 2),
                                  PictureColour(Element::kCurrentTime, 2), 3000))
      << "no 2 in the tens of seconds after the seek";
}

// The 300 x 200 skin on the 800 x 600 screen: 8/3 times larger, 533 pixels
// high from row 33, black above and below.
struct ScreenPoint {
  int x, y;
};
ScreenPoint Fitted(WindowPoint point) { return {(2 * point.x + 1) * 800 / 600, 33 + (2 * point.y + 1) * 533 / 400}; }

TEST(FullScreen, FillsTheScreenAndClicksMapBack) {
  RealPlayer player;
  player.args = {"--fullscreen"};
  ASSERT_TRUE(player.Start(WriteMenuFiles(player, false))) << player.exit_report;
  EXPECT_EQ(player.geometry.x, 0);
  EXPECT_EQ(player.geometry.y, 0);
  EXPECT_EQ(player.geometry.width, RealPlayer::kScreenWidth);
  EXPECT_EQ(player.geometry.height, RealPlayer::kScreenHeight);
  const ScreenPoint item = Fitted(kItemPoint);
  ASSERT_TRUE(player.WaitForPixel(item.x, item.y, kItem, 15000)) << "the item is not shown";
  EXPECT_EQ(player.Pixel(400, 10), kBlack);
  EXPECT_EQ(player.Pixel(400, 590), kBlack);
  const ScreenPoint background = Fitted({5, 5});
  EXPECT_EQ(player.Pixel(background.x, background.y), PictureColour(Element::kBackground));

  player.Click(item.x, item.y);
  const ScreenPoint play = Fitted(player.CentreOf(Element::kPlay));
  EXPECT_TRUE(player.WaitForPixel(play.x, play.y, PictureColour(Element::kPlay, kActiveLook), 5000))
      << "the item does not play";

  // On the black just above the close button nothing happens: a press on
  // the time-mode button after it still shows.
  const ScreenPoint close = Fitted(player.CentreOf(Element::kClose));
  player.Click(close.x, 20);
  const ScreenPoint time_mode = Fitted(player.CentreOf(Element::kTimeMode));
  player.Click(time_mode.x, time_mode.y);
  EXPECT_TRUE(player.WaitForPixel(time_mode.x, time_mode.y, PictureColour(Element::kTimeMode, kActiveLook), 5000))
      << "the player no longer answers after a click on the border";
  EXPECT_FALSE(WaitForExit(player.Pid(), 0)) << "a click on the border closed the player";
  player.Click(close.x, close.y);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

TEST(Kiosk, IgnoresTheWaysToCloseAndEndsOnSigterm) {
  RealPlayer player;
  player.args = {"--kiosk"};
  ASSERT_TRUE(player.Start(WriteMenuFiles(player, false))) << player.exit_report;
  EXPECT_EQ(player.geometry.width, RealPlayer::kScreenWidth);
  const ScreenPoint item = Fitted(kItemPoint);
  ASSERT_TRUE(player.WaitForPixel(item.x, item.y, kItem, 15000)) << "the item is not shown";

  const ScreenPoint close = Fitted(player.CentreOf(Element::kClose));
  player.Click(close.x, close.y);
  ASSERT_TRUE(AskToClose(player.x.Display(), player.geometry.id));
  // Still there and still answering: a click plays the item.
  player.Click(item.x, item.y);
  const ScreenPoint play = Fitted(player.CentreOf(Element::kPlay));
  EXPECT_TRUE(player.WaitForPixel(play.x, play.y, PictureColour(Element::kPlay, kActiveLook), 5000))
      << "the kiosk ended or stopped answering";

  ASSERT_EQ(kill(player.Pid(), SIGTERM), 0);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

TEST(Kiosk, GoesBackToTheTopWhenNobodyUsesIt) {
  RealPlayer player;
  player.args = {"--kiosk", "--idle", "2"};
  ASSERT_TRUE(player.Start(WriteMenuFiles(player, true))) << player.exit_report;
  const ScreenPoint item = Fitted(kItemPoint), child = Fitted(kChildPoint);
  const ScreenPoint play = Fitted(player.CentreOf(Element::kPlay)), stop = Fitted(player.CentreOf(Element::kStop));
  ASSERT_TRUE(player.WaitForPixel(item.x, item.y, kItem, 15000)) << "the item is not shown";
  player.Click(item.x, item.y);
  ASSERT_TRUE(player.WaitForPixel(child.x, child.y, kChild, 5000)) << "the submenu does not open";
  player.Click(child.x, child.y);
  const auto clicked = std::chrono::steady_clock::now();
  ASSERT_TRUE(player.WaitForPixel(play.x, play.y, PictureColour(Element::kPlay, kActiveLook), 1500))
      << "the piece does not play";

  // Back at the top, stopped, once two seconds have passed without input.
  ASSERT_TRUE(player.WaitForPixel(item.x, item.y, kItem, 5000)) << "the top level does not come back";
  const auto waited = std::chrono::steady_clock::now() - clicked;
  EXPECT_GE(waited, std::chrono::milliseconds(1900));
  EXPECT_EQ(player.Pixel(child.x, child.y), PictureColour(Element::kBackground));
  EXPECT_EQ(player.Pixel(play.x, play.y), PictureColour(Element::kPlay, kIdleLook));
  EXPECT_EQ(player.Pixel(stop.x, stop.y), PictureColour(Element::kStop, kActiveLook));
}

}  // namespace
}  // namespace testing_support
