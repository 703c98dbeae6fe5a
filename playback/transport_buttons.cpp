/*
 * Mirrors the playback model on three lit buttons. An object registers itself as an observer when
 * built, and on a state change turns the new state into three flags, one per button.
 */
#include "playback/transport_buttons.h"

namespace playback {

TransportLooks LooksOf(PlaybackState state) {
  switch (state) {
    case PlaybackState::kPlaying: return {true, false, false};
    case PlaybackState::kPaused: return {false, true, false};
    case PlaybackState::kStopped: return {false, true, true};
    // Idle shares the last return with any value outside the enum, so such a value lights stop
    // alone.
    case PlaybackState::kIdle: break;
  }
  return {false, false, true};
}

TransportButtons::TransportButtons(PlaybackModel& model, skin::SkinButton& play, skin::SkinButton& pause,
                                   skin::SkinButton& stop)
    : model_(model), play_(play), pause_(pause), stop_(stop) {
  model_.AddObserver(*this);
}

// The model must outlive this object, which unregisters here so that no notification reaches a
// destroyed observer.
TransportButtons::~TransportButtons() { model_.RemoveObserver(*this); }

// Every button draws its look, also one that stays: a look painted over
// itself changes nothing.
void TransportButtons::PlaybackChanged(const PlaybackSnapshot& now, PlaybackChanges changes) {
  if (!changes.Has(PlaybackChange::kState)) return;
  const TransportLooks looks = LooksOf(now.state);
  play_.SetActive(looks.play);
  pause_.SetActive(looks.pause);
  stop_.SetActive(looks.stop);
}

}  // namespace playback
