#pragma once
// The play, pause and stop buttons show the playback state, lit as:
//
//   state     play  pause  stop
//   Idle       -     -      lit
//   Playing   lit    -      -
//   Paused     -    lit     -
//   Stopped    -    lit    lit
#include "playback/playback_model.h"
#include "skin/skin_button.h"

namespace playback {

struct TransportLooks {
  bool play;
  bool pause;
  bool stop;
};
TransportLooks LooksOf(PlaybackState state);

class TransportButtons : public PlaybackObserver {
 public:
  TransportButtons(PlaybackModel& model, skin::SkinButton& play, skin::SkinButton& pause, skin::SkinButton& stop);
  ~TransportButtons() override;
  TransportButtons(const TransportButtons&) = delete;
  TransportButtons& operator=(const TransportButtons&) = delete;

  // Draws the looks of each new state.
  void PlaybackChanged(const PlaybackSnapshot& now, PlaybackChanges changes) override;

 private:
  PlaybackModel& model_;
  skin::SkinButton& play_;
  skin::SkinButton& pause_;
  skin::SkinButton& stop_;
};

}  // namespace playback
