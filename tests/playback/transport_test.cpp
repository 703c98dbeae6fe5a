// The transport state table: every state and event, with the model's state,
// the pictures, the media commands, the ticks and the error boxes that follow.
#include <functional>

#include "support/player/playback_fixture.h"

namespace testing_support {
namespace {

using skin::Element;

// Slot n plays kMusic[n - 1].
const std::vector<std::string> kMusic = {"a.wav",   "b.wav",    "zero.wav",    "instant.wav",
                                         "bad.wav", "slow.wav", "slow bad.wav"};
constexpr int kA = 1, kB = 2, kZero = 3, kInstant = 4, kBad = 5, kSlow = 6, kSlowBad = 7;
const char kBadText[] = "The file cannot be played.";
const char kBadBox[] = "Cannot play \"bad.wav\": The file cannot be played.";
const char kSlowBadBox[] = "Cannot play \"slow bad.wav\": The file cannot be played.";

void Prepare(PlaybackPlayer& p) {
  p.media.Add("a.wav", 10'000);
  p.media.Add("b.wav", 75'000);
  p.media.Add("zero.wav", 0);
  p.media.Set("instant.wav", {.length = 4'000, .ends_on_play = true});
  p.media.AddFailing("bad.wav", kBadText);
  // Opens that wait in the background until the test ends them.
  p.media.Set("slow.wav", {.length = 20'000, .waits = true});
  p.media.Set("slow bad.wav", {.failure = kBadText, .waits = true});
}

// The opens waiting in the background end, and the event loop brings their
// outcome.
const Step kOpensEnd = [](PlaybackPlayer& p) {
  p.media.FinishOpens();
  p.Pump();
};

const Step kEndOfMedia = [](PlaybackPlayer& p) { p.Tick(100'000); };
const Step kOneTick = [](PlaybackPlayer& p) { p.Tick(); };
// A stop press that arrives while a tick runs, once the media has reached
// its end: the tick handles it between placing the thumb and the rest.
const Step kStopInsideTick = [](PlaybackPlayer& p) {
  p.media.OnNextPosition([&p] {
    const ImageView* stop = p.Main().Image(Element::kStop);
    p.player.display.Click(p.Window(), stop->Left() + 2, stop->Top() + 2);
  });
  p.Tick(100'000);
};
// A click on an item that arrives while a tick runs at the media's end.
Step ChooseInsideTickAtEnd(int slot) {
  return [=](PlaybackPlayer& p) {
    p.media.OnNextPosition([&p, slot] { p.QueueChoice(slot); });
    p.Tick(100'000);
  };
}
// With the default skin and a.wav the thumb moves 0.01 pixel a millisecond:
// grabbed 2 pixels in and moved 20 pixels right from 1,000 ms it stands for
// 3,000 ms.
const Step kDragThumb = [](PlaybackPlayer& p) {
  const ImageView* thumb = p.Main().Image(Element::kThumb);
  const int x = thumb->Left() + 2;
  const int y = thumb->Top() + 4;
  auto& display = p.player.display;
  display.Push({platform::DisplayEvent::Kind::kMouseDown, p.Window(), MouseButton::kLeft, x, y, false});
  display.Move(p.Window(), x + 20, y);
  display.Push({platform::DisplayEvent::Kind::kMouseUp, p.Window(), MouseButton::kLeft, x + 20, y, false});
  p.Pump();
};
// A press near the track's right end: the thumb goes to the end, the media
// seeks to its length.
const Step kTrackAtEnd = [](PlaybackPlayer& p) {
  const ImageView* track = p.Main().Image(Element::kTrack);
  p.ClickAt(track->Left() + track->Width() - 2, track->Top() + 4);
};

// The thumb dragged to the track's right end (offset 100) and released.
const Step kDragThumbToEnd = [](PlaybackPlayer& p) {
  const ImageView* thumb = p.Main().Image(Element::kThumb);
  const int x = thumb->Left() + 2;
  const int y = thumb->Top() + 4;
  const int to = x + 100 - p.ThumbOffset();
  auto& display = p.player.display;
  display.Push({platform::DisplayEvent::Kind::kMouseDown, p.Window(), MouseButton::kLeft, x, y, false});
  display.Move(p.Window(), to, y);
  display.Push({platform::DisplayEvent::Kind::kMouseUp, p.Window(), MouseButton::kLeft, to, y, false});
  p.Pump();
};

const Step kIdle = [](PlaybackPlayer&) {};
const Step kPlaying = Then(Choose(kA), [](PlaybackPlayer& p) { p.Tick(1'000); });
const Step kPaused = Then(kPlaying, kPause);
const Step kStopped = Then(kPlaying, kStop);
const Step kPausedAtEnd = Then(kPlaying, kEndOfMedia);
const Step kPausedAfterDrag = Then(kPaused, kDragThumb);
const Step kStoppedAfterDrag = Then(kStopped, kDragThumb);
const Step kFailedOpen = Then(kPlaying, Choose(kBad));
const Step kWaiting = Then(kPlaying, Choose(kSlow));

// Checks a row makes beyond the common columns.
using Check = std::function<void(PlaybackPlayer&)>;
Check PositionIs(int ms) {
  return [=](PlaybackPlayer& p) { EXPECT_EQ(p.Playback().Position(), ms); };
}
Check AtStartShowing(const char* time) {
  return [=](PlaybackPlayer& p) {
    EXPECT_EQ(p.ThumbOffset(), 0);
    EXPECT_EQ(p.CurrentTime(), time);
  };
}
Check AtEndShowing(const char* time) {
  return [=](PlaybackPlayer& p) {
    EXPECT_EQ(p.ThumbOffset(), 100);  // the right end of the track
    EXPECT_EQ(p.CurrentTime(), time);
  };
}
// What the player shows before anything was chosen.
const Check kStartShown = [](PlaybackPlayer& p) {
  EXPECT_FALSE(p.Main().Image(Element::kThumb)->Visible());
  EXPECT_EQ(p.CurrentTime(), "00 00 00");
  EXPECT_EQ(p.TotalTime(), "00 00 00");
  EXPECT_EQ(p.Playback().Length(), 0);
  EXPECT_FALSE(p.Playback().IsOpen());
};
// While an open waits: the start look, and nothing that could pretend to
// play.
const Check kWaitingShown = [](PlaybackPlayer& p) {
  kStartShown(p);
  EXPECT_TRUE(p.Playback().Opening());
  EXPECT_EQ(p.media.OpenDevices(), 0);
};
// What is left once a late open's outcome was dropped.
const Check kLateOpenDropped = [](PlaybackPlayer& p) {
  EXPECT_FALSE(p.Playback().Opening());
  EXPECT_EQ(p.media.WaitingOpens(), 0);
};
Check StillPlaying() {
  return [](PlaybackPlayer& p) { EXPECT_TRUE(p.Playback().MediaPlaying()); };
}

struct Row {
  const char* from_name;
  Step from;
  const char* event_name;
  Step event;
  Look to;
  std::vector<std::string> media;  // commands of the event, in order
  bool timer;
  std::vector<std::string> boxes;  // shown during the event
  Check more;
};

TEST(TransportTest, StateTable) {
  using V = std::vector<std::string>;
  const V none;
  const Look kIdleLook = Look::kIdle, kPlayingLook = Look::kPlaying, kPausedLook = Look::kPaused,
             kStoppedLook = Look::kStopped;
  const Row rows[] = {
      // Before any item: nothing to act on.
      {"Idle", kIdle, "play press", kPlay, kIdleLook, none, false, none, nullptr},
      {"Idle", kIdle, "right play press", PressOn(Element::kPlay, MouseButton::kRight), kIdleLook, none, false,
       none, nullptr},
      {"Idle", kIdle, "pause press", kPause, kIdleLook, none, false, none, nullptr},
      {"Idle", kIdle, "stop press", kStop, kIdleLook, none, false, none, nullptr},

      // Choosing an item plays it from the start, whatever the state.
      {"Idle", kIdle, "item chosen", Choose(kA), kPlayingLook, V{"open a.wav", "play"}, true, none,
       [](PlaybackPlayer& p) {
         EXPECT_TRUE(p.Main().Image(Element::kThumb)->Visible());
         EXPECT_EQ(p.TotalTime(), "00 00 10");
         EXPECT_EQ(p.CurrentTime(), "00 00 00");
         EXPECT_EQ(p.Playback().Length(), 10'000);  // the track's scale
       }},
      {"Playing", kPlaying, "same item chosen", Choose(kA), kPlayingLook, V{"close", "open a.wav", "play"}, true,
       none, PositionIs(0)},
      // The thumb and the current time wait for the first tick.
      {"Paused", kPaused, "other item chosen", Choose(kB), kPlayingLook, V{"close", "open b.wav", "play"}, true, none,
       [](PlaybackPlayer& p) {
         EXPECT_EQ(p.TotalTime(), "00 01 15");
         EXPECT_EQ(p.CurrentTime(), "00 00 01");
         EXPECT_EQ(p.ThumbOffset(), 10);
         // The display still counts second 1 as shown, so the first tick
         // redraws it.
         p.Tick();
         EXPECT_EQ(p.CurrentTime(), "00 00 00");
       }},
      {"Stopped", kStopped, "item chosen", Choose(kA), kPlayingLook, V{"close", "open a.wav", "play"}, true, none,
       nullptr},

      // The end found right after play: paused, yet the timer runs.
      // At 0 of 0 the media stands at its end, so play rewinds first.
      {"Idle", kIdle, "item of length 0 chosen", Choose(kZero), kPausedLook,
       V{"open zero.wav", "seek 0", "play", "stop"}, true, none, nullptr},
      {"Playing", kPlaying, "item ending on play chosen", Choose(kInstant), kPausedLook,
       V{"close", "open instant.wav", "play", "stop"}, true, none,
       [](PlaybackPlayer& p) { EXPECT_EQ(p.TotalTime(), "00 00 04"); }},
      {"Paused by the end at start", Choose(kZero), "tick", kOneTick, kPausedLook, none, true, none, nullptr},
      {"Paused by the end at start", Choose(kInstant), "play press", kPlay, kPlayingLook, V{"seek 0", "play"}, true,
       none, nullptr},

      {"Playing", kPlaying, "play press", kPlay, kPlayingLook, none, true, none, nullptr},
      {"Playing", kPlaying, "pause press", kPause, kPausedLook, V{"stop"}, false, none, PositionIs(1'000)},
      {"Playing", kPlaying, "right pause press", PressOn(Element::kPause, MouseButton::kRight), kPausedLook,
       V{"stop"}, false, none, nullptr},
      {"Playing", kPlaying, "middle pause press", PressOn(Element::kPause, MouseButton::kMiddle), kPausedLook,
       V{"stop"}, false, none, nullptr},
      {"Playing", kPlaying, "end of media", kEndOfMedia, kPausedLook, V{"stop"}, false, none,
       [](PlaybackPlayer& p) {
         EXPECT_EQ(p.ThumbOffset(), 100);  // the right end of the track
         EXPECT_EQ(p.CurrentTime(), "00 00 10");
       }},
      {"Playing", kPlaying, "stop press", kStop, kStoppedLook, V{"stop", "seek 0"}, true, none,
       AtStartShowing("00 00 00")},
      {"Playing", kPlaying, "middle stop press", PressOn(Element::kStop, MouseButton::kMiddle), kStoppedLook,
       V{"stop", "seek 0"}, true, none, nullptr},
      // The tick's later steps see what the stop left, not the end it saw.
      {"Playing", kPlaying, "stop press inside a tick at the end", kStopInsideTick, kStoppedLook,
       V{"stop", "seek 0"}, true, none, AtStartShowing("00 00 00")},
      // ... and the new media, not the one the tick began with.
      {"Playing", Choose(kA), "same item chosen inside a tick at the end", ChooseInsideTickAtEnd(kA), kPlayingLook,
       V{"close", "open a.wav", "play"}, true, none, nullptr},

      {"Paused", kPaused, "play press", kPlay, kPlayingLook, V{"play"}, true, none, PositionIs(1'000)},
      {"Paused", kPaused, "right play press", PressOn(Element::kPlay, MouseButton::kRight), kPlayingLook,
       V{"play"}, true, none, nullptr},
      {"Paused at the end", kPausedAtEnd, "play press", kPlay, kPlayingLook, V{"seek 0", "play"}, true, none,
       [](PlaybackPlayer& p) {
         p.Tick();
         EXPECT_EQ(p.ThumbOffset(), 3);
         EXPECT_EQ(p.CurrentTime(), "00 00 00");
       }},
      {"Paused", kPaused, "pause press", kPause, kPausedLook, none, false, none, nullptr},
      {"Paused", kPaused, "stop press", kStop, kStoppedLook, V{"stop", "seek 0"}, false, none,
       AtStartShowing("00 00 00")},
      {"Paused in remaining mode", Then(kPaused, PressOn(Element::kTimeMode)), "stop press", kStop, kStoppedLook,
       V{"stop", "seek 0"}, false, none, AtStartShowing("00 00 10")},

      {"Stopped", kStopped, "play press", kPlay, kPlayingLook, V{"play"}, true, none, PositionIs(0)},
      {"Stopped", kStopped, "pause press", kPause, kStoppedLook, none, true, none, nullptr},
      {"Stopped", kStopped, "stop press", kStop, kStoppedLook, none, true, none, nullptr},
      {"Stopped, track pressed at the end", Then(kStopped, kTrackAtEnd), "tick finding the end", kOneTick,
       kStoppedLook, none, true, none, nullptr},

      // A released thumb plays, and the state says so.
      {"Paused", kPaused, "thumb dragged", kDragThumb, kPlayingLook, V{"seek 3000", "play"}, true, none,
       StillPlaying()},
      {"Stopped", kStopped, "thumb dragged", kDragThumb, kPlayingLook, V{"seek 2000", "play"}, true, none,
       StillPlaying()},
      {"Playing", kPlaying, "thumb dragged", kDragThumb, kPlayingLook, V{"seek 3000", "play"}, true, none,
       StillPlaying()},
      {"Paused after a drag", kPausedAfterDrag, "pause press", kPause, kPausedLook, V{"stop"}, false, none,
       [](PlaybackPlayer& p) { EXPECT_FALSE(p.Playback().MediaPlaying()); }},
      {"Paused after a drag", kPausedAfterDrag, "play press", kPlay, kPlayingLook, none, true, none,
       StillPlaying()},
      {"Paused after a drag", kPausedAfterDrag, "end of media", kEndOfMedia, kPausedLook, V{"stop"}, false, none,
       nullptr},
      {"Paused after a drag", kPausedAfterDrag, "stop press", kStop, kStoppedLook, V{"stop", "seek 0"}, true, none,
       AtStartShowing("00 00 00")},

      // A seek that lands on the end while playing ends the piece as its
      // natural end does; play then starts again from the beginning.
      {"Playing", kPlaying, "track pressed at the end", kTrackAtEnd, kPausedLook, V{"seek 10000", "stop"}, false,
       none, AtEndShowing("00 00 10")},
      {"Playing", kPlaying, "thumb released at the end", kDragThumbToEnd, kPausedLook, V{"seek 10000", "stop"},
       false, none, AtEndShowing("00 00 10")},
      {"Paused", kPaused, "thumb released at the end", kDragThumbToEnd, kPausedLook, V{"seek 10000", "stop"}, false,
       none,
       AtEndShowing("00 00 10")},
      {"Track pressed at the end", Then(kPlaying, kTrackAtEnd), "play press", kPlay, kPlayingLook,
       V{"seek 0", "play"}, true, none, PositionIs(0)},

      // A failed open leaves the start look, no media and no ticks; the
      // presses do nothing until an item opens.
      {"Idle", kIdle, "item failing to open", Choose(kBad), kIdleLook, V{"open bad.wav"}, false, V{kBadBox},
       kStartShown},
      {"Playing", kPlaying, "item failing to open", Choose(kBad), kIdleLook, V{"close", "open bad.wav"}, false,
       V{kBadBox},
       [](PlaybackPlayer& p) {
         kStartShown(p);
         EXPECT_EQ(p.media.OpenDevices(), 0);
       }},
      {"Playing", Choose(kA), "failing item chosen inside a tick at the end", ChooseInsideTickAtEnd(kBad), kIdleLook,
       V{"close", "open bad.wav"}, false, V{kBadBox}, kStartShown},
      {"Failed open", kFailedOpen, "ticks", Then(kOneTick, kOneTick), kIdleLook, none, false, none, kStartShown},
      {"Failed open", kFailedOpen, "pause press", kPause, kIdleLook, none, false, none, kStartShown},
      {"Failed open", kFailedOpen, "stop press", kStop, kIdleLook, none, false, none, kStartShown},
      {"Failed open", kFailedOpen, "play press", kPlay, kIdleLook, none, false, none, kStartShown},
      {"Failed open", kFailedOpen, "track press", kTrackAtEnd, kIdleLook, none, false, none, kStartShown},
      {"Failed open", kFailedOpen, "item chosen", Choose(kA), kPlayingLook, V{"open a.wav", "play"}, true, none,
       [](PlaybackPlayer& p) { EXPECT_TRUE(p.Main().Image(Element::kThumb)->Visible()); }},

      // An open that waits: the window goes on with the start look; play and
      // pause do nothing, stop gives it up, another item wins over it, and
      // its outcome, once it comes, counts only while it is still the open
      // waited for; then it plays as a quick open does.
      {"Playing", kPlaying, "slow item chosen", Choose(kSlow), kIdleLook, V{"close", "open slow.wav"}, false, none,
       kWaitingShown},
      {"Idle", kIdle, "slow item chosen", Choose(kSlow), kIdleLook, V{"open slow.wav"}, false, none, kWaitingShown},
      {"Waiting", kWaiting, "its open ends", kOpensEnd, kPlayingLook, V{"play"}, true, none,
       [](PlaybackPlayer& p) {
         EXPECT_TRUE(p.Main().Image(Element::kThumb)->Visible());
         EXPECT_EQ(p.TotalTime(), "00 00 20");
         EXPECT_EQ(p.Playback().Length(), 20'000);
         EXPECT_FALSE(p.Playback().Opening());
         p.Tick(1'000);
         EXPECT_EQ(p.CurrentTime(), "00 00 01");
         EXPECT_EQ(p.ThumbOffset(), 5);
       }},
      {"Waiting", Then(kIdle, Choose(kSlowBad)), "its open fails", kOpensEnd, kIdleLook, none, false, V{kSlowBadBox},
       kStartShown},
      {"Waiting", kWaiting, "ticks", Then(kOneTick, kOneTick), kIdleLook, none, false, none, kWaitingShown},
      {"Waiting", kWaiting, "play press", kPlay, kIdleLook, none, false, none, kWaitingShown},
      {"Waiting", kWaiting, "pause press", kPause, kIdleLook, none, false, none, kWaitingShown},
      {"Waiting", kWaiting, "track press", kTrackAtEnd, kIdleLook, none, false, none, kWaitingShown},
      {"Waiting", kWaiting, "stop press", kStop, kIdleLook, none, false, none,
       [](PlaybackPlayer& p) {
         kStartShown(p);
         EXPECT_FALSE(p.Playback().Opening());
       }},
      {"Waiting", kWaiting, "other item chosen", Choose(kA), kPlayingLook, V{"open a.wav", "play"}, true, none,
       [](PlaybackPlayer& p) { EXPECT_EQ(p.TotalTime(), "00 00 10"); }},
      {"Waiting, then stopped", Then(kWaiting, kStop), "the late open ends", kOpensEnd, kIdleLook, V{"close"}, false,
       none,
       [](PlaybackPlayer& p) {
         kStartShown(p);
         kLateOpenDropped(p);
         EXPECT_EQ(p.media.OpenDevices(), 0);
       }},
      {"Waiting, then another item", Then(kWaiting, Choose(kA)), "the late open ends", kOpensEnd, kPlayingLook,
       V{"close"}, true, none,
       [](PlaybackPlayer& p) {
         kLateOpenDropped(p);
         EXPECT_EQ(p.media.OpenDevices(), 1);
         EXPECT_EQ(p.Playback().Item(), "a.wav");
         EXPECT_EQ(p.TotalTime(), "00 00 10");
       }},
      {"Waiting, then a failing item", Then(kWaiting, Choose(kBad)), "the late open ends", kOpensEnd, kIdleLook,
       V{"close"}, false, none, kStartShown},
      // Two opens wait; only the later one's outcome counts.
      {"Waiting, then the slow item again", Then(kWaiting, Choose(kSlow)), "both opens end", kOpensEnd,
       kPlayingLook, V{"close", "play"}, true, none,
       [](PlaybackPlayer& p) {
         kLateOpenDropped(p);
         EXPECT_EQ(p.media.OpenDevices(), 1);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.from_name) + " | " + row.event_name);
    PlaybackPlayer p(LeafMenu(kMusic));
    Prepare(p);
    row.from(p);
    p.media.ClearLog();
    const std::size_t boxes_before = p.Boxes().size();
    row.event(p);
    EXPECT_STREQ(LookName(p.ModelLook()), LookName(row.to));
    EXPECT_STREQ(LookName(p.PictureLook()), LookName(row.to));
    EXPECT_EQ(p.media.Log(), row.media);
    EXPECT_EQ(p.TimerOn(), row.timer);
    EXPECT_EQ(V(p.Boxes().begin() + static_cast<std::ptrdiff_t>(boxes_before), p.Boxes().end()), row.boxes);
    if (row.more) row.more(p);
  }
}

// The item comes from the level on show, and its media file name is handed
// over as the menu gives it (in UTF-8, whatever the menu file's own encoding).
TEST(TransportTest, ItemComesFromTheLevelOnShowWithItsNameAsItStands) {
  const std::string stored = "sub dir/\xcf\xe5\xf1\xed\xff.WAV";  // Windows-1251, with a blank
  const std::string name = "sub dir/Песня.WAV";
  PlaybackPlayer p(MenuText(MenuItem(0, "a.wav") + MenuItem(1, "", MenuItem(2, "b.wav") + MenuItem(3, stored))));
  p.media.Add("a.wav", 10'000);
  p.media.Add("b.wav", 75'000);
  p.media.Add(name, 5'000);
  p.Choose(2);  // opens the level below
  EXPECT_TRUE(p.media.Log().empty());
  p.Choose(2);
  EXPECT_EQ(p.media.Log(), (std::vector<std::string>{"open " + name, "play"}));
  EXPECT_EQ(p.Playback().Item(), name);
  EXPECT_EQ(p.TotalTime(), "00 00 05");
  EXPECT_STREQ(LookName(p.PictureLook()), "Playing");
}

// The whole life of one media through the event loop: the timer's ticks move
// the thumb and the time until the end pauses it; play starts it over.
TEST(TransportTest, TicksFollowPlaybackUntilTheEnd) {
  PlaybackPlayer p(LeafMenu(kMusic));
  Prepare(p);
  p.Choose(kA);
  const struct {
    int advance;
    int thumb;
    const char* time;
    bool timer;
  } steps[] = {
      {300, 3, "00 00 00", true},    {700, 10, "00 00 01", true},   {4'500, 55, "00 00 05", true},
      {4'200, 97, "00 00 09", true}, {600, 100, "00 00 10", false}, {5'000, 100, "00 00 10", false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.advance);
    p.Tick(s.advance);
    EXPECT_EQ(p.ThumbOffset(), s.thumb);
    EXPECT_EQ(p.CurrentTime(), s.time);
    EXPECT_EQ(p.TimerOn(), s.timer);
  }
  EXPECT_STREQ(LookName(p.PictureLook()), "Paused");
  // The timer is off: the next tick comes 300 ms after the play press.
  p.Press(p.Main().Image(Element::kPlay));
  p.Tick(299);
  EXPECT_EQ(p.ThumbOffset(), 100);
  p.Tick(1);
  EXPECT_EQ(p.ThumbOffset(), 3);
  EXPECT_EQ(p.media.Log().back(), "play");
}

// Each tick ends before the next begins, the input that waited at its first
// step handled in between: here the first step takes 700 ms, so the next
// tick is due before the first has ended, and a press on the time-mode
// button waits.
TEST(TransportTest, TicksNeverRunInsideEachOther) {
  struct TickSteps : playback::PlaybackObserver {
    void PlaybackChanged(const playback::PlaybackSnapshot& now, playback::PlaybackChanges changes) override {
      if (changes.Has(playback::PlaybackChange::kPosition)) {
        EXPECT_FALSE(in_tick) << "a tick began inside another, at " << now.position;
        in_tick = true;
        steps.push_back("place " + std::to_string(now.position));
      }
      if (changes.Has(playback::PlaybackChange::kTime)) {
        in_tick = false;
        steps.push_back("show the time");
      }
    }
    bool in_tick = false;
    std::vector<std::string> steps;
  } watcher;
  PlaybackPlayer p(LeafMenu(kMusic));
  Prepare(p);
  p.Playback().AddObserver(watcher);
  p.Choose(kA);
  p.media.OnNextPosition([&p] {
    p.player.display.Advance(700);
    const ImageView* mode = p.Main().Image(Element::kTimeMode);
    p.player.display.Click(p.Window(), mode->Left() + 2, mode->Top() + 2);
  });
  p.Tick();
  p.Playback().RemoveObserver(watcher);
  EXPECT_EQ(watcher.steps, (std::vector<std::string>{"place 1000", "show the time", "place 1000", "show the time"}));
  EXPECT_EQ(p.CurrentTime(), "00 00 09");  // remaining, from the first tick on
}

TEST(TransportTest, ShutdownWhilePlayingClosesTheMediaAndStopsTheTicks) {
  PlaybackPlayer p(LeafMenu(kMusic));
  Prepare(p);
  p.Choose(kA);
  p.player.run->Shutdown();
  EXPECT_EQ(p.media.OpenDevices(), 0);
  EXPECT_EQ(p.media.Log().back(), "close");
  p.player.display.Advance(1'000);
  p.player.run->Application().RunPending();  // no timer, no tick left
  EXPECT_TRUE(p.Boxes().empty());
}

// Closing the player gives up an open that waits; its outcome, should it
// still come, finds nobody and is dropped.
TEST(TransportTest, ShutdownWhileAnOpenWaitsGivesItUp) {
  PlaybackPlayer p(LeafMenu(kMusic));
  Prepare(p);
  p.Choose(kSlow);
  p.player.run->Shutdown();
  p.media.FinishOpens();
  p.player.run->Application().RunPending();
  EXPECT_EQ(p.media.OpenDevices(), 0);
  EXPECT_EQ(p.media.Log().back(), "close");
  EXPECT_TRUE(p.Boxes().empty());
}

}  // namespace
}  // namespace testing_support
