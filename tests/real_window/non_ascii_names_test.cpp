// The real player in a program folder whose path holds letters outside
// Windows-1251, playing media whose names hold them too, from a UTF-8 menu
// (after the byte order mark) and from a Windows-1251 one.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text/file_text.h"
#include "real_window/real_player.h"
#include "support/menu_test_support.h"
#include "support/tone_wav.h"

namespace testing_support {
namespace {

using skin::Element;
using skin::kActiveLook;

constexpr std::uint32_t kItem = RealPlayer::kItemColour;
// The menus' items, 40 x 20 at (150, 20) and at (200, 20), and a point of each.
constexpr WindowPoint kFirst{160, 30};
constexpr WindowPoint kSecond{210, 30};

// Waits until the units digit of the total time, which shows the length in
// seconds, shows `seconds`.
bool WaitForLength(RealPlayer& player, int seconds, int ms) {
  return player.WaitForPicture(Element::kTotalTime, seconds, ms, kSecondsUnits);
}

void WriteTone(const TempDir& dir, const std::string& name, int ms) {
  std::filesystem::create_directories((dir.path() / name).parent_path());
  WriteToneWav(dir.path() / name, ms, 8000);
}

TEST(NonAsciiNames, Utf8MenuPlaysTheFileItNamesBesideANeighbourThatDiffersInAnAccent) {
  RealPlayer player("Été");
  const std::string dir = player.skin.dir.dir();
  ASSERT_NE(dir.find("Été"), std::string::npos);
  WriteTone(player.skin.dir, "josé/Été.wav", 2000);
  WriteTone(player.skin.dir, "josè/Été.wav", 5000);
  player.skin.dir.Write("item.bmp", MakeKeyedBmp(40, 20, kItem));
  // Names are taken from the working folder, the root folder here; the
  // second is written as on Windows, in another case.
  const std::string item = dir + "item.bmp";
  const std::string menu = std::string(platform::kUtf8ByteOrderMark) + kEmptyMenu + "[" +
                           Pairs(item, item, item, dir + "josé/Été.wav", 150, 20) + "]" + "[" +
                           Pairs(item, item, item, dir + "JOSÈ\\ÉTÉ.WAV", 200, 20) + "]";
  ASSERT_TRUE(player.Start(menu)) << player.exit_report;
  ASSERT_TRUE(player.WaitForPixel(kFirst, kItem, 15000)) << "the items are not shown";

  player.Click(kFirst);
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 5000)) << "josé/Été.wav does not play";
  EXPECT_TRUE(WaitForLength(player, 2, 3000)) << "not the 2 s file of josé/";
  player.Click(kSecond);
  EXPECT_TRUE(WaitForLength(player, 5, 5000)) << "not the 5 s file of josè/";
  EXPECT_EQ(player.PixelOf(Element::kPlay), PictureColour(Element::kPlay, kActiveLook)) << "josè/Été.wav does not play";

  player.ClickElement(Element::kClose);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

TEST(NonAsciiNames, Windows1251MenuPlaysInAProgramFolderOutsideIt) {
  RealPlayer player("Été");
  WriteTone(player.skin.dir, "Песни/Ёлка.wav", 4000);
  player.skin.dir.Write("item.bmp", MakeKeyedBmp(40, 20, kItem));
  // "песни\ЁЛКА.WAV" in Windows-1251, relative to the program folder, where
  // the player is started this time.
  const std::string media = "\xef\xe5\xf1\xed\xe8\\\xa8\xcb\xca\xc0.WAV";
  ASSERT_TRUE(
      player.Start(std::string(kEmptyMenu) + "[" + Pairs("item.bmp", "item.bmp", "item.bmp", media, 150, 20) + "]",
                   player.skin.dir.path().string()))
      << player.exit_report;
  ASSERT_TRUE(player.WaitForPixel(kFirst, kItem, 15000)) << "the item is not shown";

  player.Click(kFirst);
  EXPECT_TRUE(player.WaitForPicture(Element::kPlay, kActiveLook, 5000)) << "Песни/Ёлка.wav does not play";
  EXPECT_TRUE(WaitForLength(player, 4, 3000)) << "not the 4 s file";

  player.ClickElement(Element::kClose);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

}  // namespace
}  // namespace testing_support
