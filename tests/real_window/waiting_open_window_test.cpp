// The real player opening a media that makes it wait: a named pipe whose
// writer has not come yet. Meanwhile the window is drawn and the desktop
// controls answer, another item wins over the open, and closing the player
// does not wait for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "real_window/real_player.h"
#include "support/menu_test_support.h"
#include "support/private_bus.h"
#include "support/tone_wav.h"

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;
using skin::Element;
using skin::kActiveLook;
using skin::kIdleLook;
using std::chrono::milliseconds;

constexpr char kName[] = "org.mpris.MediaPlayer2.skinplayer";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
constexpr std::uint32_t kItem = 0x3366AA;
constexpr std::uint32_t kHover = 0x4477BB;
constexpr std::uint32_t kSelected = 0x5588CC;
// Points of the two items: the pipe above, a tone file below.
constexpr WindowPoint kPipe{160, 30};
constexpr WindowPoint kTone{160, 70};

class WaitingOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus.Ok()) << "dbus-daemon did not start";
    // The player finds its session bus where every program does.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    const TempDir& dir = player.skin.dir;
    dir.Write("item.bmp", MakeKeyedBmp(40, 20, kItem));
    dir.Write("hover.bmp", MakeKeyedBmp(40, 20, kHover));
    dir.Write("selected.bmp", MakeKeyedBmp(40, 20, kSelected));
    WriteToneWav(dir.path() / "tone.wav", 30000, 8000);
    pipe = dir.path() / "pipe.wav";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << "mkfifo: " << errno;
    // Menu names are taken from the working folder, the root folder here.
    const std::string d = dir.dir();
    const auto item = [&d](const std::string& media, int top) {
      return "[" + Pairs(d + "item.bmp", d + "hover.bmp", d + "selected.bmp", d + media, 150, top) + "]";
    };
    ASSERT_TRUE(player.Start(std::string(kEmptyMenu) + item("pipe.wav", 20) + item("tone.wav", 60)))
        << player.exit_report;
    // The first paint is slow under the sanitizers.
    ASSERT_TRUE(player.WaitForPixel(kPipe, kItem, 15000)) << "the items are not shown";
    ASSERT_TRUE(client.WaitFor([this] { return !Status().empty(); }, 10000)) << "the player is not on the bus";
  }
  void TearDown() override { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

  // The player's PlaybackStatus, "" without an answer; `took`: how long the
  // answer took.
  std::string Status(Clock::duration* took = nullptr) {
    const auto start = Clock::now();
    GVariant* value = client.Get(kName, kPlayerInterface, "PlaybackStatus");
    if (took) *took = Clock::now() - start;
    if (!value) return "";
    std::string status = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    return status;
  }
  bool WaitForStatus(const std::string& status, int ms) {
    return client.WaitFor([&] { return Status() == status; }, ms);
  }
  // The answer to a property read comes at once while the open waits.
  void ExpectQuickStatus(const std::string& status) {
    Clock::duration took{};
    EXPECT_EQ(Status(&took), status);
    EXPECT_LT(took, milliseconds(100)) << "a property read took "
                                       << std::chrono::duration_cast<milliseconds>(took).count() << " ms";
  }
  void MovePointerTo(WindowPoint at) {
    player.Xdotool({"mousemove", std::to_string(player.geometry.x + at.x), std::to_string(player.geometry.y + at.y)});
  }
  // The current time shows 1 s.
  bool WaitForOneSecond(int ms) { return player.WaitForPicture(Element::kCurrentTime, 1, ms, kSecondsUnits); }

  PrivateBus bus;
  RealPlayer player;
  BusClient client{bus.Address(), [] {}};
  std::filesystem::path pipe;
};

TEST_F(WaitingOpen, WindowAndDesktopGoOnAnotherItemWinsAndClosingDoesNotWait) {
  player.Click(kPipe);  // no writer ever comes to the pipe
  // Drawn after the choice, while the open waits: the chosen slot, the start
  // look (nothing plays), and the other item's hover look under the pointer.
  EXPECT_TRUE(player.WaitForPixel(kPipe, kSelected, 3000)) << "the window is not drawn while the open waits";
  EXPECT_EQ(player.PixelOf(Element::kPlay), PictureColour(Element::kPlay, kIdleLook));
  EXPECT_EQ(player.PixelOf(Element::kStop), PictureColour(Element::kStop, kActiveLook));
  MovePointerTo(kTone);
  EXPECT_TRUE(player.WaitForPixel(kTone, kHover, 3000)) << "the pointer's move is not drawn";
  // Nothing plays meanwhile, and the desktop is told so at once.
  for (int read = 0; read < 3; ++read) ExpectQuickStatus("Stopped");

  player.Click(kTone);
  EXPECT_TRUE(WaitForStatus("Playing", 5000)) << "the other item does not play";
  EXPECT_TRUE(WaitForOneSecond(4000)) << "no 1 s on the time display";

  // The pipe again, then the close button while its open waits.
  player.Click(kPipe);
  EXPECT_TRUE(WaitForStatus("Stopped", 3000));
  ExpectQuickStatus("Stopped");
  const auto closed = Clock::now();
  player.ClickElement(Element::kClose);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
  EXPECT_LT(Clock::now() - closed, milliseconds(1000)) << "closing waited for the open";
}

// Writes `bytes` into the pipe once a reader has it open and `delay` has
// passed; false when no reader came within 20 s.
bool WriteWhenRead(const std::filesystem::path& pipe, const std::vector<char>& bytes, milliseconds delay) {
  std::this_thread::sleep_for(delay);
  int fd = -1;
  for (int tries = 0; tries < 200 && fd < 0; ++tries) {
    // Without a reader a writer's open fails (ENXIO) rather than waiting.
    fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) std::this_thread::sleep_for(milliseconds(100));
  }
  if (fd < 0) return false;
  fcntl(fd, F_SETFL, 0);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  close(fd);
  return written == bytes.size();
}

TEST_F(WaitingOpen, APipeWhoseWriterComesLatePlaysOnceItWrites) {
  const auto wav = player.skin.dir.path() / "written.wav";
  WriteToneWav(wav, 4000, 8000);
  std::ifstream file(wav, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  bool wrote = false;
  std::thread writer([&] { wrote = WriteWhenRead(pipe, bytes, milliseconds(2000)); });

  const auto chosen = Clock::now();
  player.Click(kPipe);
  EXPECT_TRUE(player.WaitForPixel(kPipe, kSelected, 1500)) << "the window is not drawn while the open waits";
  if (Clock::now() - chosen < milliseconds(1800)) {
    ExpectQuickStatus("Stopped");
    EXPECT_EQ(player.PixelOf(Element::kPlay), PictureColour(Element::kPlay, kIdleLook))
        << "Playing shown before anything plays";
  }

  EXPECT_TRUE(WaitForStatus("Playing", 10000)) << "the pipe's media does not play once written: " << Status();
  EXPECT_TRUE(WaitForOneSecond(4000)) << "no 1 s on the time display";
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 1000));
  writer.join();
  EXPECT_TRUE(wrote);

  player.ClickElement(Element::kClose);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

}  // namespace
}  // namespace testing_support
