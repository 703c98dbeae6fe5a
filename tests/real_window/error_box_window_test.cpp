// An error box of the real player is modal to its window only: the window
// repaints under it, input sent to the window meanwhile is dropped, and the
// desktop's calls are answered at once (measured with a client on a private
// session bus).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "real_window/real_player.h"
#include "support/menu_test_support.h"
#include "support/private_bus.h"
#include "support/skin_fixture.h"

namespace testing_support {
namespace {

constexpr char kName[] = "org.mpris.MediaPlayer2.skinplayer";
constexpr char kPlayer[] = "org.mpris.MediaPlayer2.Player";

// The goal for every answer to the desktop, whatever the window shows.
constexpr auto kAnswerGoal = std::chrono::milliseconds(100);

class ErrorBoxWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.Ok()) << "dbus-daemon did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
  }
  void TearDown() override { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

  // A menu of one item at (150, 20) whose media is missing.
  bool StartWithBrokenItem() {
    player.skin.dir.Write("item.bmp", MakeKeyedBmp(40, 20, RealPlayer::kItemColour));
    const std::string dir = player.skin.dir.dir();
    const std::string picture = dir + "item.bmp";
    if (!player.Start(std::string(kEmptyMenu) + "[" + Pairs(picture, picture, picture, dir + "missing.wav", 150, 20) +
                      "]")) {
      return false;
    }
    return player.WaitForPixel(160, 30, RealPlayer::kItemColour, 15000);
  }

  // The error boxes on the screen, by the titles boxes have (xdotool does
  // not match the UTF-8 names they carry).
  std::vector<std::string> Boxes() {
    std::vector<std::string> ids;
    auto out = RunWithDisplay(player.x.Display(), {"xwininfo", "-root", "-children"});
    std::istringstream lines(out.value_or(""));
    for (std::string line; std::getline(lines, line);) {
      const auto id = line.find("0x");
      const bool box = line.find("\"Error\":") != std::string::npos || line.find("\"player\":") != std::string::npos;
      if (id != std::string::npos && box) {
        ids.push_back(line.substr(id, line.find(' ', id) - id));
      }
    }
    return ids;
  }
  bool WaitForBoxes(std::size_t count, int ms) {
    for (int waited = 0; waited <= ms; waited += 100) {
      if (Boxes().size() == count) return true;
      usleep(100000);
    }
    return false;
  }

  // The whole window as the screen shows it.
  std::vector<std::uint32_t> WindowPixels() {
    const auto screen = Screenshot(player.x.Display(), RealPlayer::kScreenWidth, RealPlayer::kScreenHeight);
    std::vector<std::uint32_t> window;
    if (screen.empty()) return window;
    for (int y = 0; y < player.geometry.height; ++y) {
      const auto row = screen.begin() + (player.geometry.y + y) * RealPlayer::kScreenWidth + player.geometry.x;
      window.insert(window.end(), row, row + player.geometry.width);
    }
    return window;
  }

  // How long a call takes to be answered, and its error.
  std::chrono::milliseconds TimedCall(BusClient& client, const std::string& interface, const std::string& method,
                                      GVariant* parameters, std::string* error, std::string* value = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    GVariant* reply = client.Call(kName, interface, method, parameters, error);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (reply) {
      if (value) {
        gchar* text = g_variant_print(reply, FALSE);
        *value = text;
        g_free(text);
      }
      g_variant_unref(reply);
    }
    return took;
  }

  PrivateBus bus;
  RealPlayer player;
};

TEST_F(ErrorBoxWindow, TheWindowLivesOnUnderTheBoxAndTheDesktopIsAnsweredAtOnce) {
  ASSERT_TRUE(StartWithBrokenItem()) << player.exit_report;
  const std::vector<std::uint32_t> before = WindowPixels();
  BusClient client(bus.Address(), [] {});
  std::string value, error;
  // The player may still be taking its name.
  for (int attempt = 0; attempt < 50 && value.empty(); ++attempt) {
    TimedCall(client, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", kPlayer, "PlaybackStatus"),
              &error, &value);
    if (value.empty()) usleep(100000);
  }
  ASSERT_FALSE(value.empty()) << error;

  player.Click(160, 30);
  ASSERT_TRUE(WaitForBoxes(1, 10000)) << "no error box: " << RunWithDisplay(player.x.Display(), {"xwininfo", "-root", "-children"}).value_or("?");
  const std::string box = Boxes().front();

  // The box moved off the window uncovers what it hid, which is drawn again.
  player.Xdotool({"windowmove", box, "0", "0"});
  bool repainted = false;
  for (int waited = 0; waited <= 5000 && !repainted; waited += 100) {
    usleep(100000);
    repainted = WindowPixels() == before;
  }
  EXPECT_TRUE(repainted) << "the window was not drawn again where the box had been";

  // Reads get the state, calls a refusal, each at once; the fastest of a
  // few stands for the player, the slowest may meet a busy machine.
  std::chrono::milliseconds fastest_read{60'000}, fastest_call{60'000};
  for (int attempt = 0; attempt < 3; ++attempt) {
    value.clear();
    const auto read = TimedCall(client, "org.freedesktop.DBus.Properties", "Get",
                                g_variant_new("(ss)", kPlayer, "PlaybackStatus"), &error, &value);
    EXPECT_EQ(value, "(<'Stopped'>,)") << error;
    EXPECT_LT(read.count(), 1000);
    fastest_read = std::min(fastest_read, read);
    const auto call = TimedCall(client, kPlayer, "Play", nullptr, &error);
    EXPECT_NE(error.find("org.mpris.MediaPlayer2.Error.Failed"), std::string::npos) << error;
    EXPECT_NE(error.find("the player is showing a message"), std::string::npos) << error;
    EXPECT_LT(call.count(), 1000);
    fastest_call = std::min(fastest_call, call);
  }
  EXPECT_LT(fastest_read, kAnswerGoal);
  EXPECT_LT(fastest_call, kAnswerGoal);

  // Presses on the window while the box is up are dropped: none opens a
  // box after it.
  player.Click(160, 30);
  player.Click(12, 152);
  player.Click(160, 30);
  usleep(300000);
  EXPECT_EQ(Boxes().size(), 1u);
  player.Xdotool({"windowfocus", "--sync", box});
  player.Xdotool({"key", "--window", box, "Return"});
  ASSERT_TRUE(WaitForBoxes(0, 5000)) << "the box did not close on Return";
  usleep(1500000);
  EXPECT_TRUE(Boxes().empty()) << "a press made under the box opened another";

  // After the box the window is the person's again.
  player.Click(160, 30);
  EXPECT_TRUE(WaitForBoxes(1, 10000)) << "a press after the box was lost";
  player.Xdotool({"key", "--window", Boxes().empty() ? box : Boxes().front(), "Return"});
  ASSERT_TRUE(WaitForBoxes(0, 5000));
  error.clear();
  TimedCall(client, "org.mpris.MediaPlayer2", "Quit", nullptr, &error);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report << " " << error;
}

}  // namespace
}  // namespace testing_support
