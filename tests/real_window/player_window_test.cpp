// The real player program in a real (virtual) X display: its window, its
// pixels, and the close button ending the process.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "menu/menu_encoder.h"
#include "support/skin_fixture.h"
#include "support/xvfb.h"

namespace testing_support {
namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

TEST(PlayerWindow, ShowsTheSkinCentredAndClosesFromItsButton) {
  XvfbServer x(kScreenWidth, kScreenHeight);
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";

  PlayerFixture skin;
  skin.WriteSkin(DefaultSkinLines());
  skin.dir.Write("tree.ini", MakeCodedFile("pict1=;pict2=;pict3=;music=;left=0;top=0;"));
  std::filesystem::copy_file(PLAYER_APP_DIR "player", skin.dir.path() / "player");
  std::filesystem::permissions(skin.dir.path() / "player", std::filesystem::perms::owner_all);

  const pid_t pid = SpawnInDir(x.Display(), "/", (skin.dir.path() / "player").string());
  ASSERT_GT(pid, 0);
  const auto geometry = WaitForWindow(x.Display(), pid, 10000);
  if (!geometry) kill(pid, SIGKILL);
  ASSERT_TRUE(geometry.has_value()) << "no window appeared";
  EXPECT_EQ(geometry->width, 300);
  EXPECT_EQ(geometry->height, 200);
  EXPECT_EQ(geometry->x, (kScreenWidth - 300) / 2);
  EXPECT_EQ(geometry->y, (kScreenHeight - 200) / 2);

  // Give the first paint a moment, then look at a few pixels.
  std::vector<std::uint32_t> screen;
  const auto at = [&](int x_in_window, int y_in_window) {
    return screen[static_cast<std::size_t>(geometry->y + y_in_window) * kScreenWidth + geometry->x + x_in_window];
  };
  for (int attempt = 0; attempt < 50; ++attempt) {
    screen = Screenshot(x.Display(), kScreenWidth, kScreenHeight);
    if (!screen.empty() && at(12, 152) == SkinColour(3)) break;
    usleep(100000);
  }
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(at(12, 152), SkinColour(3));   // play, idle
  EXPECT_EQ(at(52, 152), SkinColour(8));   // stop, active
  EXPECT_EQ(at(5, 5), SkinColour(2));      // background
  EXPECT_EQ(at(152, 132), SkinColour(17)); // a zero digit

  const int close_x = geometry->x + 282;
  const int close_y = geometry->y + 7;
  ASSERT_TRUE(RunWithDisplay(x.Display(), {"xdotool", "mousemove", std::to_string(close_x), std::to_string(close_y),
                                           "click", "1"}));
  int status = -1;
  const bool ended = WaitForExit(pid, 5000, &status);
  if (!ended) kill(pid, SIGKILL);
  EXPECT_TRUE(ended) << "the player did not end after its close button";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace testing_support
