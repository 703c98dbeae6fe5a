// The largest window a player.ini can ask for, shown by the real player:
// its memory stays bounded, the splash included.
#include <gtest/gtest.h>

#include <chrono>

#include "real_window/real_player.h"
#include "support/player/skin_fixture.h"

namespace testing_support {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // their shadow memory and allocators inflate the figure
#else
constexpr bool kSanitized = false;
#endif

TEST(LargeWindow, TheLargestSkinWindowStaysUnder300MB) {
  if (kSanitized) GTEST_SKIP() << "memory is not measured under the sanitizers";
  RealPlayer player;
  std::vector<std::string> lines = DefaultSkinLines();
  lines[0] = "1500";  // the splash shows for a while, as large as the window
  lines[67] = "40836";
  lines[68] = "61612";
  player.skin.WriteSkin(lines);
  ASSERT_TRUE(player.Start(kEmptyMenu)) << player.exit_report;
  // Through the splash to the main window again, with its background drawn.
  const std::uint32_t background = PictureColour(skin::Element::kBackground);
  ASSERT_TRUE(player.WaitForPixel(5, 5, background, 15000)) << "no background";
  // The splash begins with the main window's first paint and lasts the
  // skin's 1.5 s; the background shows before and after it alike, and a
  // screenshot of this window on a busy machine may take long enough to
  // miss the splash, so time is all that tells "after". Wait it out.
  WaitWithoutMarker(std::chrono::milliseconds(2500));
  EXPECT_TRUE(player.WaitForPixel(5, 5, background, 15000)) << "no background after the splash";
  const long peak_kb = player.PeakRssKb();
  ASSERT_GT(peak_kb, 0);
  RecordProperty("peak_rss_kb", std::to_string(peak_kb));
  EXPECT_LT(peak_kb, 300 * 1024) << "peak RSS " << peak_kb / 1024 << " MB";
  player.ClickElement(skin::Element::kClose);
  EXPECT_TRUE(player.WaitForCleanExit(5000)) << player.exit_report;
}

}  // namespace
}  // namespace testing_support
