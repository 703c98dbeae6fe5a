// The real player never shows, nor tells the desktop (a client on a private
// session bus), what is not so: an error box is modal to its window only
// (the window repaints under it, input sent to the window meanwhile is
// dropped, the desktop's calls are answered at once); a failed open leaves
// the start look and Stopped; a released thumb plays and says so; a press at
// the track's end ends the piece.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "real_window/real_player.h"
#include "support/menu_test_support.h"
#include "support/player/skin_fixture.h"
#include "support/private_bus.h"
#include "support/tone_wav.h"

namespace testing_support {
namespace {

using skin::Element;
using skin::kActiveLook;
using skin::kIdleLook;

constexpr char kName[] = "org.mpris.MediaPlayer2.skinplayer";
constexpr char kPlayer[] = "org.mpris.MediaPlayer2.Player";
// Points of the first two items of StartWithItems' menu.
constexpr WindowPoint kFirstItem{160, 30};
constexpr WindowPoint kSecondItem{160, 70};

// The goal for every answer to the desktop, whatever the window shows.
constexpr auto kAnswerGoal = std::chrono::milliseconds(100);

class HonestStateWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.Ok()) << "dbus-daemon did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
  }
  void TearDown() override { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

  // A menu of items 40 x 20 at (150, 20 + 40 i) playing `media` (a tone of
  // `tone_ms` is written for each named in `tones`), and a client on the bus
  // once the player has its name.
  bool StartWithItems(const std::vector<std::string>& media, const std::vector<std::string>& tones = {},
                      int tone_ms = 20000) {
    player.skin.dir.Write("item.bmp", MakeKeyedBmp(40, 20, RealPlayer::kItemColour));
    for (const std::string& tone : tones) WriteToneWav(player.skin.dir.path() / tone, tone_ms, 8000);
    const std::string dir = player.skin.dir.dir();
    const std::string picture = dir + "item.bmp";
    std::string menu = kEmptyMenu;
    for (std::size_t i = 0; i < media.size(); ++i) {
      menu += "[" + Pairs(picture, picture, picture, dir + media[i], 150, 20 + 40 * static_cast<int>(i)) + "]";
    }
    if (!player.Start(menu)) return false;
    if (!player.WaitForPixel(kFirstItem, RealPlayer::kItemColour, 15000)) return false;
    client = std::make_unique<BusClient>(bus.Address(), [] {});
    // The player may still be taking its name.
    for (int attempt = 0; attempt < 50; ++attempt) {
      if (!Property("PlaybackStatus").empty()) return true;
      usleep(100000);
    }
    return false;
  }

  // A property of the player as gdbus prints it, "" when unanswered.
  std::string Property(const char* name) {
    std::string value, error;
    TimedCall("org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", kPlayer, name), &error, &value);
    return value;
  }
  bool WaitForProperty(const char* name, const std::string& printed, int ms) {
    for (int waited = 0; waited <= ms; waited += 100) {
      if (Property(name) == printed) return true;
      usleep(100000);
    }
    return false;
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
  std::chrono::milliseconds TimedCall(const std::string& interface, const std::string& method, GVariant* parameters,
                                      std::string* error, std::string* value = nullptr) {
    const auto start = std::chrono::steady_clock::now();
    GVariant* reply = client->Call(kName, interface, method, parameters, error);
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

  // Closes the box on the screen as a person does, with Return.
  bool AnswerBox() {
    const auto boxes = Boxes();
    if (boxes.size() != 1) return false;
    player.Xdotool({"windowfocus", "--sync", boxes.front()});
    player.Xdotool({"key", "--window", boxes.front(), "Return"});
    return WaitForBoxes(0, 5000);
  }
  void Quit() {
    std::string error;
    TimedCall("org.mpris.MediaPlayer2", "Quit", nullptr, &error);
    EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report << " " << error;
  }

  PrivateBus bus;
  RealPlayer player;
  std::unique_ptr<BusClient> client;
};

TEST_F(HonestStateWindow, UnderAnErrorBoxTheWindowRepaintsDropsInputAndTheDesktopIsAnsweredAtOnce) {
  ASSERT_TRUE(StartWithItems({"missing.wav"})) << player.exit_report;
  const std::vector<std::uint32_t> before = WindowPixels();

  player.Click(kFirstItem);
  ASSERT_TRUE(WaitForBoxes(1, 10000)) << "no error box";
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
    std::string value, error;
    const auto read = TimedCall("org.freedesktop.DBus.Properties", "Get",
                                g_variant_new("(ss)", kPlayer, "PlaybackStatus"), &error, &value);
    EXPECT_EQ(value, "(<'Stopped'>,)") << error;
    EXPECT_LT(read.count(), 1000);
    fastest_read = std::min(fastest_read, read);
    const auto call = TimedCall(kPlayer, "Play", nullptr, &error);
    EXPECT_NE(error.find("org.mpris.MediaPlayer2.Error.Failed"), std::string::npos) << error;
    EXPECT_NE(error.find("the player is showing a message"), std::string::npos) << error;
    EXPECT_LT(call.count(), 1000);
    fastest_call = std::min(fastest_call, call);
  }
  EXPECT_LT(fastest_read, kAnswerGoal);
  EXPECT_LT(fastest_call, kAnswerGoal);

  // Presses on the window while the box is up are dropped: none opens a
  // box after it. A press on the item would open its media on a thread of
  // its own and the box would come whenever that open fails, after any
  // input sent later, so nothing marks that it will not come: each check
  // waits a bounded time.
  player.Click(kFirstItem);
  player.ClickElement(Element::kPlay);
  player.Click(kFirstItem);
  WaitWithoutMarker(std::chrono::milliseconds(300));
  EXPECT_EQ(Boxes().size(), 1u);
  ASSERT_TRUE(AnswerBox()) << "the box did not close on Return";
  WaitWithoutMarker(std::chrono::milliseconds(1500));
  EXPECT_TRUE(Boxes().empty()) << "a press made under the box opened another";

  // After the box the window is the person's again.
  player.Click(kFirstItem);
  EXPECT_TRUE(WaitForBoxes(1, 10000)) << "a press after the box was lost";
  ASSERT_TRUE(AnswerBox());
  Quit();
}

// After a piece played, an item whose media is missing: after its box the
// window shows the start look (play idle, no thumb, 00:00:00 twice), the
// desktop hears Stopped and no track, and the transport opens no box.
TEST_F(HonestStateWindow, AFailedOpenShowsTheStartLookAndTellsTheDesktopStopped) {
  ASSERT_TRUE(StartWithItems({"tone.wav", "missing.wav"}, {"tone.wav"})) << player.exit_report;
  const std::vector<std::uint32_t> start_look = WindowPixels();
  player.Click(kFirstItem);
  ASSERT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "the piece did not start";
  ASSERT_TRUE(player.WaitForPicture(Element::kCurrentTime, 1, 3000, kSecondsUnits)) << "no 1 s on the time display";

  player.Click(kSecondItem);
  ASSERT_TRUE(WaitForBoxes(1, 10000)) << "no error box";
  ASSERT_TRUE(AnswerBox());
  bool start_shown = false;
  for (int waited = 0; waited <= 3000 && !start_shown; waited += 100) {
    start_shown = WindowPixels() == start_look;
    if (!start_shown) usleep(100000);
  }
  EXPECT_TRUE(start_shown) << "the window does not show the start look";
  EXPECT_EQ(Property("PlaybackStatus"), "(<'Stopped'>,)");
  EXPECT_EQ(Property("CanPlay"), "(<false>,)");
  EXPECT_NE(Property("Metadata").find("TrackList/NoTrack"), std::string::npos) << Property("Metadata");

  for (Element element : {Element::kPlay, Element::kPause, Element::kStop, Element::kTrack}) {
    player.ClickElement(element);
  }
  // A press that opened the media again would bring its box whenever that
  // open fails, on a thread of its own, and any later press to mark the
  // checks by would change the window compared: wait a bounded time.
  WaitWithoutMarker(std::chrono::milliseconds(1000));
  EXPECT_TRUE(Boxes().empty()) << "a press on the transport opened a box";
  EXPECT_TRUE(WindowPixels() == start_look) << "a press on the transport changed the window";
  Quit();
}

// A paused piece whose thumb is dragged and let go plays, and says so; a
// press on the track's last thumb-width ends it: Paused, at its length.
TEST_F(HonestStateWindow, AReleasedThumbPlaysAndATrackPressAtTheEndEndsThePiece) {
  ASSERT_TRUE(StartWithItems({"tone.wav"}, {"tone.wav"}, 60000)) << player.exit_report;
  player.Click(kFirstItem);
  ASSERT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "the piece did not start";
  player.ClickElement(Element::kPause);
  ASSERT_TRUE(WaitForProperty("PlaybackStatus", "(<'Paused'>,)", 3000));

  // The thumb lies at the track's left end; dragged a little way on.
  const WindowPoint thumb = player.CentreOf(Element::kThumb);
  const int gx = player.geometry.x, gy = player.geometry.y;
  const std::string row = std::to_string(gy + thumb.y);
  player.Xdotool({"mousemove", std::to_string(gx + thumb.x), row, "mousedown", "1"});
  player.Xdotool({"mousemove", std::to_string(gx + thumb.x + 15), row});
  player.Xdotool({"mousemove", std::to_string(gx + thumb.x + 25), row, "mouseup", "1"});
  EXPECT_TRUE(WaitForProperty("PlaybackStatus", "(<'Playing'>,)", 3000)) << Property("PlaybackStatus");
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 3000)) << "play does not show its active look";
  EXPECT_EQ(player.PixelOf(Element::kPause), PictureColour(Element::kPause, kIdleLook))
      << "pause still shows its active look";

  // Within the track's last thumb-width.
  const ImageBox track = player.skin.PlaceOf(Element::kTrack);
  player.Click(track.left + track.width - 3, thumb.y);
  EXPECT_TRUE(WaitForProperty("PlaybackStatus", "(<'Paused'>,)", 3000)) << Property("PlaybackStatus");
  EXPECT_TRUE(player.WaitForPicture(Element::kPause, kActiveLook, 3000)) << "pause does not show its active look";
  const std::string metadata = Property("Metadata");
  const auto length_at = metadata.find("'mpris:length': <int64 ");
  ASSERT_NE(length_at, std::string::npos) << metadata;
  const std::string length = metadata.substr(length_at + 23, metadata.find('>', length_at) - length_at - 23);
  const std::string at_length = "(<int64 " + length + ">,)";
  EXPECT_TRUE(WaitForProperty("Position", at_length, 3000)) << Property("Position") << " not " << at_length;
  Quit();
}

}  // namespace
}  // namespace testing_support
