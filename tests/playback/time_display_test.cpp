// The two time displays, read through the colours of their twelve digit
// images (digit d shows SkinColour(17 + d)).
#include <optional>

#include "support/player/playback_fixture.h"

namespace testing_support {
namespace {

using skin::Element;

// Plays one media to `position` and lets one tick show it. Remaining mode is
// switched on at `switch_at`, after a tick has shown the elapsed time there.
TEST(TimeDisplayTest, ValuesAsBothDisplaysShowThem) {
  const struct {
    const char* what;
    MediaScript media;
    int position;
    std::optional<int> switch_at;
    const char* current;
    const char* total;
  } cases[] = {
      {"hours, minutes, seconds", {.length = 3'725'000}, 3'725'000, std::nullopt, "01 02 05", "01 02 05"},
      {"seconds truncated", {.length = 1'999}, 1'999, std::nullopt, "00 00 01", "00 00 01"},
      {"last second of a minute", {.length = 59'999}, 59'999, std::nullopt, "00 00 59", "00 00 59"},
      {"a whole minute", {.length = 60'000}, 60'000, std::nullopt, "00 01 00", "00 01 00"},
      {"hours wrap at 60", {.length = 219'600'000}, 219'600'000, std::nullopt, "01 00 00", "01 00 00"},
      {"remaining", {.length = 10'500}, 500, 0, "00 00 10", "00 00 10"},
      // A media that plays past the length it reports.
      {"remaining below zero", {.length = 9'000, .plays_for = 20'000}, 10'500, 2'000, "00 00 00", "00 00 09"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlaybackPlayer p(LeafMenu({"m.wav"}));
    p.media.Set("m.wav", c.media);
    p.Choose(1);
    EXPECT_EQ(p.TotalTime(), c.total);
    EXPECT_EQ(p.CurrentTime(), "00 00 00");  // until the first tick
    int now = 0;
    if (c.switch_at) {
      if (*c.switch_at > 0) p.Tick(*c.switch_at);
      now = *c.switch_at;
      p.Press(p.Main().Image(Element::kTimeMode));
    }
    p.Tick(c.position - now);
    EXPECT_EQ(p.CurrentTime(), c.current);
    EXPECT_EQ(p.TotalTime(), c.total);
    EXPECT_TRUE(p.Boxes().empty());
  }
}

// The display is redrawn only when its whole seconds change: a mark painted
// over a digit stays until then.
TEST(TimeDisplayTest, RedrawnOncePerWholeSecond) {
  PlaybackPlayer p(LeafMenu({"m.wav"}));
  p.media.Add("m.wav", 60'000);
  p.Choose(1);
  ImageView* units = p.Main().ImagesOf(Element::kCurrentTime)[5];
  // The bottom row keeps the key colour that makes the image transparent.
  const platform::Picture mark = platform::AllocatePicture(units->Width(), units->Height() - 1, 0xFF123456u);
  const struct {
    int at;
    bool redrawn;
    const char* shown;
  } ticks[] = {{1'200, true, "00 00 01"}, {1'500, false, nullptr}, {2'100, true, "00 00 02"},
               {2'400, false, nullptr},   {2'999, false, nullptr}, {3'299, true, "00 00 03"}};
  int now = 0;
  for (const auto& t : ticks) {
    SCOPED_TRACE(t.at);
    units->DrawOnSurface(mark);
    p.Tick(t.at - now);
    now = t.at;
    if (t.redrawn) {
      EXPECT_EQ(p.CurrentTime(), t.shown);
    } else {
      EXPECT_EQ(p.ShownInside(units), 0x123456u);
    }
  }
}

TEST(TimeDisplayTest, ModeSwitchWhileTheTimerIsOffChangesOnlyTheButton) {
  PlaybackPlayer p(LeafMenu({"m.wav"}));
  p.media.Add("m.wav", 10'000);
  p.Choose(1);
  p.Tick(3'000);
  p.Press(p.Main().Image(Element::kPause));
  ASSERT_FALSE(p.TimerOn());
  const auto before = p.Main().Frame();

  p.Press(p.Main().Image(Element::kTimeMode), MouseButton::kRight);
  EXPECT_EQ(p.ShownInside(p.Main().Image(Element::kTimeMode)), SkinColour(13));  // remaining
  p.Tick(5'000);
  EXPECT_EQ(p.CurrentTime(), "00 00 03");
  // Nothing but the button's picture differs.
  const auto after = p.Main().Frame();
  const ImageView* plus = p.Main().Image(Element::kTimeMode);
  for (int y = 0; y < p.Main().Height(); ++y) {
    for (int x = 0; x < p.Main().Width(); ++x) {
      if (plus->Bounds().Contains(x, y)) continue;
      const std::size_t i = static_cast<std::size_t>(y) * p.Main().Width() + x;
      ASSERT_EQ(after[i], before[i]) << x << "," << y;
    }
  }

  // The first tick after play shows the remaining time: 10,000 - 3,300.
  p.Press(p.Main().Image(Element::kPlay));
  p.Tick();
  EXPECT_EQ(p.CurrentTime(), "00 00 06");
  p.Press(p.Main().Image(Element::kTimeMode), MouseButton::kMiddle);
  EXPECT_EQ(p.ShownInside(p.Main().Image(Element::kTimeMode)), SkinColour(12));  // elapsed
}

// A press waiting when the tick begins is handled before the display is
// refreshed, so it shows in that same tick.
TEST(TimeDisplayTest, ModePressDuringATickShowsInThatTick) {
  PlaybackPlayer p(LeafMenu({"m.wav"}));
  p.media.Add("m.wav", 10'000);
  p.Choose(1);
  p.Tick(1'000);
  ASSERT_EQ(p.CurrentTime(), "00 00 01");
  p.media.OnNextPosition([&p] {
    const ImageView* plus = p.Main().Image(Element::kTimeMode);
    p.player.display.Click(p.Window(), plus->Left() + 2, plus->Top() + 2);
  });
  p.Tick(300);
  EXPECT_EQ(p.ShownInside(p.Main().Image(Element::kTimeMode)), SkinColour(13));
  EXPECT_EQ(p.CurrentTime(), "00 00 08");  // 10,000 - 1,300
}

TEST(TimeDisplayTest, TotalTimeFollowsTheLastStartedMediaAndTheModeStays) {
  PlaybackPlayer p(LeafMenu({"a.wav", "b.wav"}));
  p.media.Add("a.wav", 10'000);
  p.media.Add("b.wav", 75'000);
  p.Choose(1);
  p.Tick(2'000);
  p.Press(p.Main().Image(Element::kStop));
  EXPECT_EQ(p.TotalTime(), "00 00 10");
  p.Press(p.Main().Image(Element::kTimeMode));
  p.Choose(2);
  EXPECT_EQ(p.TotalTime(), "00 01 15");
  EXPECT_EQ(p.ShownInside(p.Main().Image(Element::kTimeMode)), SkinColour(13));
  p.Tick();
  EXPECT_EQ(p.CurrentTime(), "00 01 14");  // 75,000 - 300
}

// Digits are drawn over the image without resizing or clearing it: a larger
// digit is cut to digit 0's size, a smaller one leaves the earlier digit
// showing around it.
TEST(TimeDisplayTest, DigitsOfOtherSizesKeepTheSizeOfDigitZero) {
  PlaybackPlayer p(LeafMenu({"m.wav"}), DefaultSkinLines(), {{17, {6, 9}}, {18, {3, 4}}, {25, {9, 9}}});
  p.media.Add("m.wav", 88'000);
  p.Choose(1);
  EXPECT_EQ(p.TotalTime(), "00 01 28");
  const ImageView* eight = p.Main().ImagesOf(Element::kTotalTime)[5];
  EXPECT_EQ(eight->Width(), 6);
  EXPECT_EQ(eight->Height(), 9);
  // Beyond the image's bounds the background shows, not the rest of the 8.
  EXPECT_EQ(p.player.display.PixelAt(p.Window(), eight->Left() + 7, eight->Top() + 2), SkinColour(2));
  // The small 1 lies over the 0 drawn at start.
  const ImageView* one = p.Main().ImagesOf(Element::kTotalTime)[3];
  EXPECT_EQ(p.player.display.PixelAt(p.Window(), one->Left() + 4, one->Top() + 6), SkinColour(17));
}

}  // namespace
}  // namespace testing_support
