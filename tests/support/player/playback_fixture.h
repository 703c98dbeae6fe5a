#pragma once
// The player started on the in-memory display with scripted media and a
// menu of plain items, and the small vocabulary the playback tests share.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "support/player/scripted_media.h"
#include "support/player/skin_fixture.h"

namespace testing_support {

using platform::ImageView;
using platform::MouseButton;

// The four transport states, read from the model or from the pictures.
enum class Look { kIdle, kPlaying, kPaused, kStopped, kOther };
const char* LookName(Look look);

// Menu text: an item at place `place` (0, 1, ..: a row above the transport
// buttons) playing `music`, with `children` as its sub-items; and a whole
// menu of such items under a bare root.
std::string MenuItem(int place, const std::string& music, const std::string& children = "");
std::string MenuText(const std::string& items);
// A menu of leaves only: slot n plays music[n - 1].
std::string LeafMenu(const std::vector<std::string>& music);

class PlaybackPlayer {
 public:
  // Writes the skin (with `sizes` for chosen picture lines), the menu and its
  // pictures, and starts.
  explicit PlaybackPlayer(const std::string& menu_text, const std::vector<std::string>& lines = DefaultSkinLines(),
                          const std::map<int, Size>& sizes = {}, const app::PlayerOptions& options = {});

  app::MainWindow& Main() { return *player.run->Main(); }
  playback::PlaybackModel& Playback() { return player.run->Playback(); }
  int Window() { return Main().WindowId(); }

  // A click on slot `slot` (from 1) of the level on show.
  void Choose(int slot) { Press(Main().Slots()[slot - 1]); }
  // Queues that click without handling it.
  void QueueChoice(int slot);
  // A press and release of `button` inside the image, handled at once.
  void Press(const ImageView* image, MouseButton button = MouseButton::kLeft);
  // A press and release at client point (x, y).
  void ClickAt(int x, int y, MouseButton button = MouseButton::kLeft);
  // Moves the clock and runs what became due (at most one tick).
  void Tick(int ms = 300) {
    player.display.Advance(ms);
    Pump();
  }
  void Pump() { player.Pump(); }

  Look ModelLook();
  Look PictureLook();
  // The colour the window presents inside the image.
  std::uint32_t ShownInside(const ImageView* image);
  // "hh mm ss" as the six images of a display show it; '?' for no digit.
  std::string CurrentTime() { return DigitsShown(Main().ImagesOf(skin::Element::kCurrentTime)); }
  std::string TotalTime() { return DigitsShown(Main().ImagesOf(skin::Element::kTotalTime)); }
  int ThumbOffset() {
    return Main().Image(skin::Element::kThumb)->Left() - Main().Image(skin::Element::kTrack)->Left();
  }
  bool TimerOn() { return Playback().Ticking(); }
  const std::vector<std::string>& Boxes() const { return player.display.Boxes(); }

  PlayerFixture player;
  ScriptedMediaSystem media{player.display};

 private:
  std::string DigitsShown(std::span<ImageView* const> images);
};

// Steps that tables of cases build their states and events from.
using Step = std::function<void(PlaybackPlayer&)>;
// `first`, then `second`.
Step Then(Step first, Step second);
// A press on one of the window's images.
Step PressOn(skin::Element element, MouseButton button = MouseButton::kLeft);
// A click on slot `slot` (from 1).
Step Choose(int slot);
inline const Step kPlay = PressOn(skin::Element::kPlay);
inline const Step kPause = PressOn(skin::Element::kPause);
inline const Step kStop = PressOn(skin::Element::kStop);

}  // namespace testing_support
