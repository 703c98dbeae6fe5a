#pragma once
// The player started on the in-memory display with scripted media and a
// stand-in menu, and the small vocabulary the playback tests share.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/player.h"
#include "app/player_state.h"
#include "support/menu_stand_in.h"
#include "support/scripted_media.h"
#include "support/skin_fixture.h"

namespace testing_support {

// The four transport states, read from the flags or from the pictures.
enum class Look { kIdle, kPlaying, kPaused, kStopped, kOther };
const char* LookName(Look look);

class PlaybackPlayer {
 public:
  // Writes the skin (with `sizes` for chosen picture lines) and starts.
  explicit PlaybackPlayer(const std::vector<std::string>& lines = DefaultSkinLines(),
                          const std::map<int, Size>& sizes = {});

  TForm1& Main() { return *player.run->MainWindow(); }
  int Window() { return Main().WindowId(); }

  // Hangs the items under the current level; slot n plays music[n - 1].
  void Menu(const std::vector<std::string>& music) { GiveMenuItems(Main(), music); }
  void Choose(int slot) {
    ChooseItem(Main(), slot);
    Pump();
  }
  // A press and release of `button` inside the image, handled at once.
  void Press(const TImage* image, MouseButton button = MouseButton::kLeft);
  // A press and release at client point (x, y).
  void ClickAt(int x, int y, MouseButton button = MouseButton::kLeft);
  // Moves the clock and runs what became due (at most one tick).
  void Tick(int ms = 300) {
    player.display.Advance(ms);
    Pump();
  }
  void Pump() { player.Pump(); }

  Look FlagLook() const;
  Look PictureLook();
  // The colour the window presents inside the image.
  std::uint32_t ShownInside(const TImage* image);
  // "hh mm ss" as the six images of a display show it; '?' for no digit.
  std::string CurrentTime() {
    return DigitsShown({Main().hhim, Main().lhim, Main().hmim, Main().lmim, Main().hsim, Main().lsim});
  }
  std::string TotalTime() {
    return DigitsShown({Main().hhimo, Main().lhimo, Main().hmimo, Main().lmimo, Main().hsimo, Main().lsimo});
  }
  int ThumbOffset() { return Main().Image_begun->Left() - Main().PolosaImage->Left(); }
  bool TimerOn() { return Main().Timer1->Enabled(); }
  const std::vector<std::string>& Boxes() const { return player.display.Boxes(); }

  PlayerFixture player;
  ScriptedMediaSystem media{player.display};

 private:
  std::string DigitsShown(const std::vector<const TImage*>& images);
};

}  // namespace testing_support
