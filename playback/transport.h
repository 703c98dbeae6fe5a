#pragma once
// Play, pause and stop; the start of a chosen item; the playback tick.
//
// The state is what the three buttons show lit:
//
//   state     play  pause  stop
//   Idle       -     -      lit    at start, nothing chosen
//   Playing   lit    -      -
//   Paused     -    lit     -
//   Stopped    -    lit    lit
//
// and the presses that change it (any other press does nothing):
//
//   press   from               to        media
//   play    Paused, Stopped    Playing   play, tick on   (needs a chosen item)
//   pause   Playing            Paused    stop, tick off  (also at the end)
//   stop    Playing, Paused    Stopped   stop, seek to 0, one tick at once
//   item    any                Playing   close, open, play, tick on
#include <cstdint>
#include <functional>
#include <string>

#include "platform/media/media_player.h"
#include "platform/ui/application.h"
#include "platform/ui/timer.h"
#include "playback/seek_track.h"
#include "playback/time_display.h"
#include "skin/skin_button.h"

namespace playback {

enum class TransportState { kIdle, kPlaying, kPaused, kStopped };
enum class TransportPress { kPlay, kPause, kStop };

struct TransportLooks {
  bool play;
  bool pause;
  bool stop;
};
TransportLooks LooksOf(TransportState state);
// Where `press` leads from `from`; `from` itself when it does nothing.
TransportState NextState(TransportState from, TransportPress press);

struct TransportButtons {
  skin::SkinButton& play;
  skin::SkinButton& pause;
  skin::SkinButton& stop;
};

class Transport {
 public:
  Transport(platform::TApplication& application, const TransportButtons& buttons, platform::TMediaPlayer& media,
            platform::TTimer& timer, SeekTrack& track, TimeDisplays& times);

  TransportState State() const { return state_; }
  // Draws the start looks (Idle).
  void ShowStart() { ShowState(TransportState::kIdle); }

  void Play();
  void Pause();
  void Stop();
  // Opens and plays `media` (a name as the menu gives it). Raises the media
  // system's error after the looks have turned to Playing.
  void PlayItem(const std::string& media);
  // On each timer tick: the thumb and the time follow the media, pending
  // events are handled, and the end of the media pauses.
  void Tick();

  // Told after every change of state or of the item.
  std::function<void()> OnChange;

 private:
  void ShowLooks(TransportState state);
  void ShowState(TransportState state);
  bool Allowed(TransportPress press) const { return NextState(state_, press) != state_; }

  platform::TApplication& application_;
  TransportButtons buttons_;
  platform::TMediaPlayer& media_;
  platform::TTimer& timer_;
  SeekTrack& track_;
  TimeDisplays& times_;
  TransportState state_ = TransportState::kIdle;
};

}  // namespace playback
