#include "playback/transport.h"

namespace playback {

namespace {

struct Transition {
  TransportPress press;
  TransportState from;
  TransportState to;
};

constexpr Transition kTransitions[] = {
    {TransportPress::kPlay, TransportState::kPaused, TransportState::kPlaying},
    {TransportPress::kPlay, TransportState::kStopped, TransportState::kPlaying},
    {TransportPress::kPause, TransportState::kPlaying, TransportState::kPaused},
    {TransportPress::kStop, TransportState::kPlaying, TransportState::kStopped},
    {TransportPress::kStop, TransportState::kPaused, TransportState::kStopped},
};

// The end is the position equal to the length. Both are asked afresh, the
// position first, because a nested handler may have changed the media.
bool AtEnd(platform::TMediaPlayer& media) {
  const int position = media.Position();
  const int length = media.Length();
  return position == length;
}

}  // namespace

TransportLooks LooksOf(TransportState state) {
  switch (state) {
    case TransportState::kPlaying:
      return {true, false, false};
    case TransportState::kPaused:
      return {false, true, false};
    case TransportState::kStopped:
      return {false, true, true};
    case TransportState::kIdle:
      break;
  }
  return {false, false, true};
}

TransportState NextState(TransportState from, TransportPress press) {
  for (const Transition& t : kTransitions) {
    if (t.press == press && t.from == from) return t.to;
  }
  return from;
}

Transport::Transport(platform::TApplication& application, const TransportButtons& buttons,
                     platform::TMediaPlayer& media, platform::TTimer& timer, SeekTrack& track, TimeDisplays& times)
    : application_(application), buttons_(buttons), media_(media), timer_(timer), track_(track), times_(times) {}

// Every button draws its look, also one that stays: a look painted over
// itself changes nothing.
void Transport::ShowLooks(TransportState state) {
  state_ = state;
  const TransportLooks looks = LooksOf(state);
  buttons_.play.SetActive(looks.play);
  buttons_.pause.SetActive(looks.pause);
  buttons_.stop.SetActive(looks.stop);
}

void Transport::ShowState(TransportState state) {
  ShowLooks(state);
  if (OnChange) OnChange();
}

void Transport::Play() {
  if (!Allowed(TransportPress::kPlay) || media_.FileName.empty()) return;
  ShowState(TransportState::kPlaying);
  media_.Play();
  timer_.SetEnabled(true);
}

void Transport::Pause() {
  if (!Allowed(TransportPress::kPause)) return;
  ShowState(TransportState::kPaused);
  media_.Stop();
  timer_.SetEnabled(false);
}

void Transport::Stop() {
  if (!Allowed(TransportPress::kStop)) return;
  ShowState(TransportState::kStopped);
  media_.Stop();
  media_.Seek(0);
  // Brings the thumb and the display to the start even while the timer is off.
  Tick();
}

// Told of once the item is open (or has failed to open), not on the way.
void Transport::PlayItem(const std::string& media) {
  ShowLooks(TransportState::kPlaying);
  track_.ShowThumb();
  media_.Close();
  media_.FileName = media;
  try {
    media_.Open();
  } catch (...) {
    if (OnChange) OnChange();  // the item changed even though it did not open
    throw;
  }
  media_.Play();
  const int length = media_.Length();
  track_.Scale(length);
  times_.ShowLength(length);
  if (AtEnd(media_)) Pause();
  timer_.SetEnabled(true);
  if (OnChange) OnChange();
}

void Transport::Tick() {
  // After a failed open the timer may still run; a closed media has no
  // position to show, and asking it would raise on every tick.
  if (!media_.IsOpen()) return;
  track_.PlaceThumb(media_.Position());
  application_.ProcessMessages();
  // A handler run just now may have opened another media or failed to.
  if (!media_.IsOpen()) return;
  times_.Refresh(media_);
  if (AtEnd(media_)) Pause();
}

}  // namespace playback
