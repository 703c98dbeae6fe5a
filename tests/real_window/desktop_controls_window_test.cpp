// The real player driven from the desktop's side: a private session bus and
// gdbus, the command-line client every desktop has.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "real_window/real_player.h"
#include "support/private_bus.h"
#include "support/test_support.h"

namespace testing_support {
namespace {

using skin::Element;
using skin::kActiveLook;
using skin::kIdleLook;

constexpr char kName[] = "org.mpris.MediaPlayer2.skinplayer";

// Each test gets its own session bus and player. SetUp puts the bus address into the environment
// before a test starts the player, which has to inherit it. Commands then go in through Gdbus, and
// their effect is read from the window's pixels or from the player's properties.
class RealPlayerOnBus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.Ok()) << "dbus-daemon did not start";
    // The player finds its session bus where every program does.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
  }
  void TearDown() override { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

  // gdbus's output, retried while the player may still be taking its name.
  std::optional<std::string> Gdbus(const std::vector<std::string>& call) {
    std::vector<std::string> args = {"gdbus",  "call", "--address",     bus.Address(),
                                     "--dest", kName,  "--object-path", "/org/mpris/MediaPlayer2"};
    args.insert(args.end(), call.begin(), call.end());
    // Up to 50 tries with 100 ms after each, about 5 s of waiting besides the calls themselves. An
    // empty result is retried whatever its cause. The first answer ends the loop, so an answered
    // PlayPause is not sent a second time and undone.
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (auto out = RunWithDisplay(player.x.Display(), args)) return out;
      usleep(100000);
    }
    return std::nullopt;
  }

  // Declared before the player so that it is destroyed after it: the bus outlives the player's
  // destructor.
  PrivateBus bus;
  RealPlayer player;
};

TEST_F(RealPlayerOnBus, PlayPauseSwitchesTheLooksAsThePicturesDo) {
  ASSERT_TRUE(player.StartWithOneItem("tone.wav", 30000)) << player.exit_report;

  // Nothing chosen: play does nothing, as the picture does. The call is
  // answered on the GUI thread once handled; the time-mode button pressed
  // after it shows when a paint after it has come.
  ASSERT_TRUE(Gdbus({"--method", "org.mpris.MediaPlayer2.Player.PlayPause"}).has_value());
  player.ClickElement(Element::kTimeMode);
  ASSERT_TRUE(player.WaitForPicture(Element::kTimeMode, kActiveLook, 3000)) << "the press after the call was lost";
  EXPECT_EQ(player.PixelOf(Element::kPlay), PictureColour(Element::kPlay, kIdleLook));
  EXPECT_EQ(player.PixelOf(Element::kStop), PictureColour(Element::kStop, kActiveLook));

  player.Click(RealPlayer::kOneItem);
  ASSERT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "the item did not start";
  const auto metadata =
      Gdbus({"--method", "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", "Metadata"});
  ASSERT_TRUE(metadata.has_value());
  EXPECT_NE(metadata->find("'xesam:title': <'tone'>"), std::string::npos) << *metadata;

  // PlayPause toggles, so the order counts: this one pauses the item started by the click, and the
  // next one resumes it.
  ASSERT_TRUE(Gdbus({"--method", "org.mpris.MediaPlayer2.Player.PlayPause"}).has_value());
  EXPECT_TRUE(player.WaitForPicture(Element::kPause, kActiveLook, 3000)) << "pause does not show its active look";
  EXPECT_EQ(player.PixelOf(Element::kPlay), PictureColour(Element::kPlay, kIdleLook));
  const auto status =
      Gdbus({"--method", "org.freedesktop.DBus.Properties.Get", "org.mpris.MediaPlayer2.Player", "PlaybackStatus"});
  ASSERT_TRUE(status.has_value());
  EXPECT_NE(status->find("'Paused'"), std::string::npos) << *status;

  ASSERT_TRUE(Gdbus({"--method", "org.mpris.MediaPlayer2.Player.PlayPause"}).has_value());
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "play does not show its active look again";
  EXPECT_EQ(player.PixelOf(Element::kPause), PictureColour(Element::kPause, kIdleLook));

  ASSERT_TRUE(Gdbus({"--method", "org.mpris.MediaPlayer2.Quit"}).has_value());
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

// Volume, Next, OpenUri and the item's picture, through gdbus, with the
// keyboard's volume keys told to the desktop.
TEST_F(RealPlayerOnBus, VolumeNextOpenUriAndArtWork) {
  TempDir cache("cache");
  // Set only around the start, so that the player inherits the fresh cache folder. It is unset
  // before the assertion because a failed start leaves the test at once and would leave the
  // variable set for later tests.
  setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  const bool started = player.StartWithOneItem("tone.wav", 30000);
  unsetenv("XDG_CACHE_HOME");
  ASSERT_TRUE(started) << player.exit_report;
  const std::vector<std::string> get = {"--method", "org.freedesktop.DBus.Properties.Get",
                                        "org.mpris.MediaPlayer2.Player"};
  // A call that stays unanswered becomes a text that none of the searches below match, so it shows
  // up as a failed expectation.
  auto property = [&](const std::string& name) {
    std::vector<std::string> call = get;
    call.push_back(name);
    return Gdbus(call).value_or("<no answer>");
  };

  // With one item in the menu and nothing chosen there is still a next item; once that item plays
  // there is none, so the later check wants false.
  EXPECT_NE(property("CanGoNext").find("true"), std::string::npos);
  ASSERT_TRUE(Gdbus({"--method", "org.mpris.MediaPlayer2.Player.Next"}).has_value());
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "Next did not play the item";
  EXPECT_NE(property("CanGoNext").find("false"), std::string::npos);
  const std::string metadata = property("Metadata");
  const std::string art_prefix = "'mpris:artUrl': <'file://" + cache.path().string() + "/skin-player/";
  const auto art = metadata.find(art_prefix);
  ASSERT_NE(art, std::string::npos) << metadata;
  const std::size_t from = art + std::string("'mpris:artUrl': <'file://").size();
  const std::string art_file = metadata.substr(from, metadata.find('\'', from) - from);
  EXPECT_TRUE(std::filesystem::is_regular_file(art_file)) << art_file;

  player.Xdotool(
      {"search", "--sync", "--onlyvisible", "--name", "^Skin Player$", "windowfocus", "--sync", "key", "minus"});
  for (int i = 0; i < 30 && property("Volume").find("0.9") == std::string::npos; ++i) usleep(100000);
  // 0.9 has no exact double and is printed with further digits, as 0.90000000000000002, so only
  // its start is matched. 0.5 is exact, and the check after Set can match the whole reply.
  EXPECT_NE(property("Volume").find("(<0.90"), std::string::npos) << property("Volume");
  // Set takes its value as a variant, hence the angle brackets around 0.5.
  ASSERT_TRUE(
      Gdbus({"--method", "org.freedesktop.DBus.Properties.Set", "org.mpris.MediaPlayer2.Player", "Volume", "<0.5>"})
          .has_value());
  EXPECT_NE(property("Volume").find("(<0.5>,)"), std::string::npos) << property("Volume");

  const std::string uri = "file://" + player.skin.dir.path().string() + "/tone.wav";
  // The item is still playing from Next. Pausing first means that the active play picture awaited
  // below comes from OpenUri and is not left over from the earlier playback.
  ASSERT_TRUE(Gdbus({"--method", "org.mpris.MediaPlayer2.Player.Pause"}).has_value());
  ASSERT_TRUE(player.WaitForPicture(Element::kPause, kActiveLook, 3000));
  ASSERT_TRUE(Gdbus({"--method", "org.mpris.MediaPlayer2.Player.OpenUri", uri}).has_value());
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "OpenUri did not play the file";
  EXPECT_NE(property("PlaybackStatus").find("Playing"), std::string::npos);

  ASSERT_TRUE(Gdbus({"--method", "org.mpris.MediaPlayer2.Quit"}).has_value());
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

}  // namespace
}  // namespace testing_support
