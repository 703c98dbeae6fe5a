// The track and its thumb: scale, placement, presses on the track and drags
// of the thumb, on a track 200 pixels wide with a thumb 10 pixels wide.
#include <optional>

#include "support/player/playback_fixture.h"

namespace testing_support {
namespace {

using skin::Element;

// The track at (50, 180); the window is centred on the 1920 x 1080 screen.
constexpr int kLo = 50;
constexpr int kTrackY = 184;  // a row through the track and the thumb
constexpr int kWindowLeft = (1920 - 300) / 2;
constexpr int kWindowTop = (1080 - 200) / 2;

std::vector<std::string> TrackLines() {
  auto lines = DefaultSkinLines();
  lines[39] = std::to_string(kLo);
  lines[40] = "180";
  return lines;
}

class TrackPlayer : public PlaybackPlayer {
 public:
  explicit TrackPlayer(Size track = {200, 8}, Size thumb = {10, 12})
      : PlaybackPlayer(LeafMenu({"long.wav", "short.wav", "zero.wav", "bad.wav"}), TrackLines(),
                       {{14, track}, {15, thumb}}) {
    media.Add("long.wav", 95'000);
    media.Add("short.wav", 95);
    media.Add("zero.wav", 0);
    media.AddFailing("bad.wav", "cannot open");
  }
  // The pointer moves to client (x, y) with the left button held.
  void MoveTo(int x, int y) {
    player.display.Move(Window(), x, y);
    Pump();
  }
  void Button(platform::DisplayEvent::Kind kind, int x, int y, MouseButton button = MouseButton::kLeft) {
    player.display.Push({kind, Window(), button, x, y, false});
    Pump();
  }
};
constexpr int kLong = 1, kShort = 2, kZero = 3, kBad = 4;

TEST(TrackTest, ScaleAndPlaceFollowThePosition) {
  TrackPlayer p;
  p.Choose(kLong);
  EXPECT_EQ(p.Playback().Length(), 95'000);  // 190 pixels of travel: 0.002 a millisecond
  EXPECT_TRUE(p.Main().Image(Element::kThumb)->Visible());
  p.Tick(47'500);
  EXPECT_EQ(p.ThumbOffset(), 95);
  p.Tick(499);  // 47,999 ms: 95.998 pixels, cut toward zero
  EXPECT_EQ(p.ThumbOffset(), 95);
}

TEST(TrackTest, PressOnTheTrackCentresTheThumbThereAndSeeks) {
  const struct {
    const char* what;
    int slot;
    bool pause_first;
    MouseButton button;
    int x;  // within the track
    int offset;
    std::vector<std::string> media;
  } cases[] = {
      {"left of the start", kLong, false, MouseButton::kLeft, 3, 0, {"seek 0", "play"}},
      {"at the start", kLong, false, MouseButton::kLeft, 5, 0, {"seek 0", "play"}},
      {"inside", kLong, false, MouseButton::kLeft, 60, 55, {"seek 27500", "play"}},
      {"one short of the end", kLong, false, MouseButton::kLeft, 194, 189, {"seek 94500", "play"}},
      // Landing on the end while playing ends the piece, as its natural end.
      {"at the end", kLong, false, MouseButton::kLeft, 195, 190, {"seek 95000", "stop"}},
      {"right of the end", kLong, false, MouseButton::kLeft, 199, 190, {"seek 95000", "stop"}},
      {"paused: no play", kLong, true, MouseButton::kLeft, 60, 55, {"seek 27500"}},
      // Without capture the release lands on the thumb, now under the
      // pointer; it ends no drag, so it neither seeks nor plays.
      {"right button", kLong, false, MouseButton::kRight, 60, 55, {"seek 27500", "play"}},
      {"right button, paused", kLong, true, MouseButton::kRight, 60, 55, {"seek 27500"}},
      {"middle button, paused", kLong, true, MouseButton::kMiddle, 60, 55, {"seek 27500"}},
      // Two pixels a millisecond: half milliseconds round to the even one.
      {"2.5 ms rounds down", kShort, false, MouseButton::kLeft, 10, 5, {"seek 2", "play"}},
      {"3.5 ms rounds up", kShort, false, MouseButton::kLeft, 12, 7, {"seek 4", "play"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TrackPlayer p;
    p.Choose(c.slot);
    if (c.pause_first) p.Press(p.Main().Image(Element::kPause));
    p.media.ClearLog();
    p.ClickAt(kLo + c.x, kTrackY, c.button);
    EXPECT_EQ(p.ThumbOffset(), c.offset);
    EXPECT_EQ(p.media.Log(), c.media);
    const bool ended = !c.pause_first && c.offset == 190;
    EXPECT_EQ(p.TimerOn(), !ended);
    EXPECT_STREQ(LookName(p.PictureLook()), c.pause_first || ended ? "Paused" : "Playing");
  }
}

// With no scale there is nothing to seek to; the press still moves the thumb
// once it shows. Before any media, and after a failed open, the thumb is
// hidden and nothing happens.
TEST(TrackTest, PressWithoutAScale) {
  const struct {
    const char* what;
    std::optional<int> slot;
    int offset;
    bool timer;
  } cases[] = {
      {"before any media", std::nullopt, 0, false},
      {"after a failed first open", kBad, 0, false},
      {"media of length 0", kZero, 55, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TrackPlayer p;
    if (c.slot) p.Choose(*c.slot);
    const std::size_t boxes = p.Boxes().size();
    p.media.ClearLog();
    p.ClickAt(kLo + 60, kTrackY);
    EXPECT_EQ(p.ThumbOffset(), c.offset);
    p.Tick();
    EXPECT_EQ(p.Playback().Length(), 0);
    EXPECT_TRUE(p.media.Log().empty());
    EXPECT_EQ(p.TimerOn(), c.timer);
    EXPECT_EQ(p.Boxes().size(), boxes);
  }
}

TEST(TrackTest, ThumbIsCentredOnTheTrackCuttingHalvesTowardZero) {
  const struct {
    int thumb_height, track_height, top;  // top relative to the track's
  } cases[] = {{7, 12, 2}, {9, 12, 1}, {13, 8, -2}, {12, 8, -2}, {8, 8, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.thumb_height << " on " << c.track_height);
    TrackPlayer p({200, c.track_height}, {10, c.thumb_height});
    EXPECT_EQ(p.Main().Image(Element::kThumb)->Top() - p.Main().Image(Element::kTrack)->Top(), c.top);
    EXPECT_EQ(p.ThumbOffset(), 0);
    EXPECT_FALSE(p.Main().Image(Element::kThumb)->Visible());
  }
}

// A thumb wider than its track has no allowed place (lo > hi): each bound
// is tested against the unclamped target, so the later one wins.
TEST(TrackTest, ThumbWiderThanTheTrack) {
  const struct { int x, offset; } cases[] = {{0, 0}, {4, -2}, {9, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    TrackPlayer p({8, 8}, {10, 12});
    p.Choose(kLong);
    // The thumb covers the track, so the press is handed to the track as the
    // window hands one on.
    p.Main().Image(Element::kTrack)->Pressed().Raise(MouseButton::kLeft, c.x, 2);
    EXPECT_EQ(p.ThumbOffset(), c.offset);
  }
}

// The grabbed point follows the pointer inside the range; outside it the
// thumb stays where it was; a tick puts it back at the playback position;
// the pointer is held on the row where the drag began.
TEST(TrackTest, DragFollowsThePointerAndSeeksOnRelease) {
  TrackPlayer p;
  p.Choose(kLong);
  const int row = kWindowTop + kTrackY;
  p.Button(platform::DisplayEvent::Kind::kMouseDown, kLo + 5, kTrackY);  // 5 pixels into the thumb
  p.media.ClearLog();

  const struct {
    const char* what;
    int x, y;  // client point; x < 0: a tick instead
    int offset;
  } steps[] = {
      {"down and right", 150, 190, 95},    {"up and right", 230, 170, 175},
      {"a tick at 300 ms", -1, 0, 0},      {"the next move", 235, kTrackY, 180},
      {"past the end", 260, kTrackY, 180}, {"further past, off the row", 280, 150, 180},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.x < 0) {
      p.Tick();
    } else {
      p.player.display.warps.clear();
      p.MoveTo(s.x, s.y);
      EXPECT_EQ(p.player.display.CursorPos().x, kWindowLeft + s.x);
      EXPECT_EQ(p.player.display.CursorPos().y, row);
      if (s.y != kTrackY) {
        ASSERT_FALSE(p.player.display.warps.empty());
        EXPECT_EQ(p.player.display.warps.back().y, row);
      } else {
        EXPECT_TRUE(p.player.display.warps.empty()) << "a move on the row moved the pointer";
      }
    }
    EXPECT_EQ(p.ThumbOffset(), s.offset);
  }
  EXPECT_TRUE(p.media.Log().empty());  // nothing seeks before the release

  p.Button(platform::DisplayEvent::Kind::kMouseUp, 280, kTrackY);
  EXPECT_EQ(p.media.Log(), (std::vector<std::string>{"seek 90000", "play"}));
  EXPECT_TRUE(p.TimerOn());
  // The drag is over: another release on the thumb seeks nothing.
  p.media.ClearLog();
  p.Button(platform::DisplayEvent::Kind::kMouseUp, kLo + 185, kTrackY, MouseButton::kRight);
  EXPECT_TRUE(p.media.Log().empty());
  // Moves without a drag leave the thumb and the pointer alone.
  p.player.display.warps.clear();
  p.MoveTo(kLo + 185, 150);
  EXPECT_EQ(p.ThumbOffset(), 180);
  EXPECT_TRUE(p.player.display.warps.empty());
}

TEST(TrackTest, ReleaseOnTheThumbPlaysAndShowsPlayingEvenWhenPaused) {
  TrackPlayer p;
  p.Choose(kLong);
  p.Tick(47'500);
  p.Press(p.Main().Image(Element::kPause));
  ASSERT_FALSE(p.TimerOn());
  p.media.ClearLog();
  p.ClickAt(kLo + 95 + 5, kTrackY);  // on the thumb
  EXPECT_EQ(p.media.Log(), (std::vector<std::string>{"seek 47500", "play"}));
  EXPECT_TRUE(p.TimerOn());
  EXPECT_TRUE(p.Playback().MediaPlaying());
  EXPECT_STREQ(LookName(p.PictureLook()), "Playing");
  EXPECT_STREQ(LookName(p.ModelLook()), "Playing");
  p.media.ClearLog();
  p.Press(p.Main().Image(Element::kPause));
  EXPECT_EQ(p.media.Log(), (std::vector<std::string>{"stop"}));
  EXPECT_FALSE(p.Playback().MediaPlaying());
}

// Without the capture that the left button brings, a drag could outlive its
// button; other buttons seek on the thumb but drag nothing.
TEST(TrackTest, OtherButtonsDoNotDragTheThumb) {
  TrackPlayer p;
  p.Choose(kLong);
  p.media.ClearLog();
  p.Button(platform::DisplayEvent::Kind::kMouseDown, kLo + 5, kTrackY, MouseButton::kRight);
  p.MoveTo(kLo + 8, kTrackY + 2);  // still over the thumb
  EXPECT_EQ(p.ThumbOffset(), 0);
  EXPECT_TRUE(p.player.display.warps.empty());
  p.Button(platform::DisplayEvent::Kind::kMouseUp, 200, 100, MouseButton::kRight);  // away from the thumb
  p.MoveTo(kLo + 8, kTrackY);
  EXPECT_EQ(p.ThumbOffset(), 0);
  EXPECT_TRUE(p.media.Log().empty());

  p.ClickAt(kLo + 5, kTrackY, MouseButton::kMiddle);
  EXPECT_EQ(p.media.Log(), (std::vector<std::string>{"seek 0", "play"}));
  // The release ended the drag: another release on the thumb seeks nothing.
  p.media.ClearLog();
  p.Button(platform::DisplayEvent::Kind::kMouseUp, kLo + 5, kTrackY, MouseButton::kRight);
  EXPECT_TRUE(p.media.Log().empty());
}

}  // namespace
}  // namespace testing_support
