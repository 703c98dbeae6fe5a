// The player's keys on the in-memory display: each acts exactly as the
// control it stands for, and the window's keys close the player only
// through the one close path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support/player/playback_fixture.h"

namespace testing_support {
namespace {

using skin::Element;

using platform::Key;
// Sends key events to a complete player on the in-memory display and checks what the player, its
// window and its media log make of them. The first test runs two like players side by side, one
// given the key and one the matching press, and compares their state and picture; the later ones
// check positions, volumes, the end of the program and the help page. The helper that sends a key
// also pumps the display, so the checks can follow at once. Times are in milliseconds, this media
// length included.
constexpr int kLength = 60'000;

// The caller owns the player, and a test can hold two at once. Both files have the same length, so
// either item gives the same times.
std::unique_ptr<PlaybackPlayer> StartPlayer() {
  auto player = std::make_unique<PlaybackPlayer>(LeafMenu({"music/m.wav", "music/n.wav"}));
  player->media.Add("music/m.wav", kLength);
  player->media.Add("music/n.wav", kLength);
  return player;
}

// Pumps before it returns, so the key has taken effect by then. The modifiers come before the
// character here, the other way round from app::ActionForKey.
void PressKey(PlaybackPlayer& p, Key key, int modifiers = 0, char32_t character = 0) {
  p.player.display.PressKey(p.Window(), key, modifiers, character);
  p.Pump();
}

Step KeyStep(Key key, int modifiers = 0) {
  return [=](PlaybackPlayer& p) { PressKey(p, key, modifiers); };
}

Step CharacterStep(char32_t character) {
  return [=](PlaybackPlayer& p) { PressKey(p, Key::kCharacter, 0, character); };
}

const Step kNothing = [](PlaybackPlayer&) {};

// Gives both players the same setup and time, then one the key and the other the press. A row
// fails if look, timer, media log, shown time or picture differs.
TEST(KeyboardTest, EachKeyActsAsTheMatchingPress) {
  const Step space = CharacterStep(' ');
  const Step s = CharacterStep('s');
  const Step time_mode = PressOn(Element::kTimeMode);
  const struct {
    const char* what;
    Step setup;
    Step key;
    Step press;
  } cases[] = {
      {"Space with nothing chosen", kNothing, space, kPlay},
      {"s with nothing chosen", kNothing, s, kStop},
      {"Space while playing", Choose(1), space, kPause},
      {"Space while paused", Then(Choose(1), kPause), space, kPlay},
      {"Space while stopped", Then(Choose(1), kStop), space, kPlay},
      {"s while playing", Choose(1), s, kStop},
      {"s while paused", Then(Choose(1), kPause), s, kStop},
      {"the Play key while playing", Choose(1), KeyStep(Key::kMediaPlay), kPause},
      {"the Play key while paused", Then(Choose(1), kPause), KeyStep(Key::kMediaPlay), kPlay},
      {"the Pause key while playing", Choose(1), KeyStep(Key::kMediaPause), kPause},
      {"the Pause key while stopped", Then(Choose(1), kStop), KeyStep(Key::kMediaPause), kPause},
      {"the Stop key while playing", Choose(1), KeyStep(Key::kMediaStop), kStop},
      {"t while playing", Choose(1), CharacterStep('t'), time_mode},
      {"t back to time played", Then(Choose(1), CharacterStep('t')), CharacterStep('t'), time_mode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto keyed = StartPlayer();
    auto pressed = StartPlayer();
    for (PlaybackPlayer* p : {keyed.get(), pressed.get()}) {
      c.setup(*p);
      p->Tick(1'300);
      // Drops what the setup logged, so the logs hold the key's or the press's commands alone.
      p->media.ClearLog();
    }
    c.key(*keyed);
    c.press(*pressed);
    EXPECT_STREQ(LookName(keyed->ModelLook()), LookName(pressed->ModelLook()));
    EXPECT_STREQ(LookName(keyed->PictureLook()), LookName(pressed->PictureLook()));
    EXPECT_EQ(keyed->TimerOn(), pressed->TimerOn());
    EXPECT_EQ(keyed->media.Log(), pressed->media.Log());
    EXPECT_EQ(keyed->CurrentTime(), pressed->CurrentTime());
    // EXPECT_TRUE on the comparison keeps a failure from printing two whole frames.
    EXPECT_TRUE(keyed->Main().Frame() == pressed->Main().Frame()) << "the windows differ";
  }
}

// Five seconds either way, clamped to the media, as a press on the track
// seeks: nothing while the thumb is hidden, playback goes on if it played,
// and the end ends the piece.
TEST(KeyboardTest, ShiftArrowsSeekFiveSecondsByTheTracksRules) {
  auto p = StartPlayer();
  PressKey(*p, Key::kRight, platform::kShift);
  EXPECT_TRUE(p->media.Log().empty()) << "the thumb is hidden before the first item";

  p->Choose(1);
  p->Tick(1'300);
  const ImageView* track = p->Main().Image(Element::kTrack);
  const ImageView* thumb = p->Main().Image(Element::kThumb);
  // The thumb's left edge travels the track's width less the thumb's own, so that is the distance
  // which stands for the 60,000 ms.
  const double pixels_per_ms = static_cast<double>(track->Width() - thumb->Width()) / kLength;
  const struct {
    const char* what;
    Key key;
    int position;
    const char* look;
  } steps[] = {
      {"on", Key::kRight, 6'300, "Playing"},
      {"back", Key::kLeft, 1'300, "Playing"},
      {"back past the start", Key::kLeft, 0, "Playing"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // The clock stands still between steps, so the positions are exact: 1,300 + 5,000 = 6,300,
    // back to 1,300, then -3,700 clamped to 0.
    PressKey(*p, step.key, platform::kShift);
    EXPECT_EQ(p->Playback().Position(), step.position);
    EXPECT_EQ(p->ThumbOffset(), static_cast<int>(std::trunc(step.position * pixels_per_ms)));
    EXPECT_STREQ(LookName(p->ModelLook()), step.look);
    EXPECT_TRUE(p->Playback().MediaPlaying());
  }
  p->Press(p->Main().Image(Element::kPause));
  PressKey(*p, Key::kRight, platform::kShift);
  EXPECT_EQ(p->Playback().Position(), 5'000);
  EXPECT_FALSE(p->Playback().MediaPlaying()) << "a paused piece stays paused";
  p->Press(p->Main().Image(Element::kPlay));
  // From 58,000 five seconds on would be 63,000; the position stops at 60,000, and reaching the
  // end leaves the Paused look with the timer off.
  p->Playback().SeekTo(kLength - 2'000);
  PressKey(*p, Key::kRight, platform::kShift);
  EXPECT_EQ(p->Playback().Position(), kLength);
  EXPECT_STREQ(LookName(p->ModelLook()), "Paused");
  EXPECT_FALSE(p->TimerOn());
}

// Whole tenths from full loudness, kept for the next item; the media hears
// of a change only.
TEST(KeyboardTest, PlusAndMinusChangeTheVolumeByTenths) {
  auto p = StartPlayer();
  p->Choose(1);
  p->media.ClearLog();
  PressKey(*p, Key::kCharacter, 0, '+');
  EXPECT_EQ(p->Playback().Volume(), 1.0);
  EXPECT_TRUE(p->media.Log().empty()) << "already at full";
  PressKey(*p, Key::kCharacter, 0, '-');
  PressKey(*p, Key::kKeypadMinus);
  EXPECT_EQ(p->media.Log(), (std::vector<std::string>{"volume 90%", "volume 80%"}));
  p->media.ClearLog();
  // The volume goes to the newly opened media before play, so the second item starts at 80% and
  // not at full.
  p->Choose(2);
  EXPECT_EQ(p->media.Log(), (std::vector<std::string>{"close", "open music/n.wav", "volume 80%", "play"}));
  // Eight presses go from 80% to 0 and the other four must change nothing. The exact 0.0 also
  // rules out a remainder left by repeated subtraction.
  for (int i = 0; i < 12; ++i) PressKey(*p, Key::kCharacter, 0, '-');
  EXPECT_EQ(p->Playback().Volume(), 0.0);
  PressKey(*p, Key::kCharacter, platform::kShift, '=');  // '+' on a US keyboard
  PressKey(*p, Key::kKeypadPlus);
  EXPECT_DOUBLE_EQ(p->Playback().Volume(), 0.2);
}

TEST(KeyboardTest, CtrlQClosesThroughTheCloseButtonsPath) {
  {
    auto p = StartPlayer();
    PressKey(*p, Key::kCharacter, 0, 'q');
    EXPECT_FALSE(p->player.run->Application().Terminated());
    PressKey(*p, Key::kCharacter, platform::kCtrl, 'q');
    EXPECT_TRUE(p->player.run->Application().Terminated());
  }
  // Where the window's rules refuse a close, Ctrl+Q is refused as the close
  // button is.
  app::PlayerOptions kiosk;
  kiosk.kiosk = true;
  PlaybackPlayer p(LeafMenu({"music/m.wav"}), DefaultSkinLines(), {}, kiosk);
  p.Pump();
  PressKey(p, Key::kCharacter, platform::kCtrl, 'q');
  EXPECT_FALSE(p.player.run->Application().Terminated());
  p.Press(p.Main().Image(Element::kClose));
  EXPECT_FALSE(p.player.run->Application().Terminated());
}

TEST(KeyboardTest, F1OpensTheHelpPageAsTheHelpButtonDoes) {
  auto keyed = StartPlayer();
  auto pressed = StartPlayer();
  PressKey(*keyed, Key::kF1);
  pressed->Press(pressed->Main().Image(Element::kHelp));
  // Either the page opens or a box comes up, and just one of the two happens; the next checks hold
  // the button to the same outcome.
  EXPECT_EQ(keyed->player.shell.opened.size() + keyed->Boxes().size(), 1u);
  EXPECT_EQ(keyed->player.shell.opened.size(), pressed->player.shell.opened.size());
  EXPECT_EQ(keyed->Boxes().size(), pressed->Boxes().size());
}

}  // namespace
}  // namespace testing_support
