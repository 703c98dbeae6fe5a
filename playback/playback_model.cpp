#include "playback/playback_model.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/errors.h"

namespace playback {

namespace {

constexpr int kTickMs = 300;

struct Transition {
  PlaybackPress press;
  PlaybackState from;
  PlaybackState to;
};

constexpr Transition kTransitions[] = {
    {PlaybackPress::kPlay, PlaybackState::kPaused, PlaybackState::kPlaying},
    {PlaybackPress::kPlay, PlaybackState::kStopped, PlaybackState::kPlaying},
    {PlaybackPress::kPause, PlaybackState::kPlaying, PlaybackState::kPaused},
    {PlaybackPress::kStop, PlaybackState::kPlaying, PlaybackState::kStopped},
    {PlaybackPress::kStop, PlaybackState::kPaused, PlaybackState::kStopped},
};

}  // namespace

PlaybackState NextState(PlaybackState from, PlaybackPress press) {
  for (const Transition& t : kTransitions) {
    if (t.press == press && t.from == from) return t.to;
  }
  return from;
}

PlaybackModel::PlaybackModel(platform::EventLoop& application, platform::MediaSystem& media)
    : media_(media), opening_(application, media), ticks_(application) {
  ticks_.SetInterval(kTickMs);
  ticks_.OnTimer = [this](platform::Timer*) { BeginTick(); };
  ticks_.OnAfterInput = [this](platform::Timer*) { EndTick(); };
}

void PlaybackModel::AddObserver(PlaybackObserver& observer) { observers_.push_back(&observer); }

void PlaybackModel::RemoveObserver(PlaybackObserver& observer) { std::erase(observers_, &observer); }

void PlaybackModel::Tell(PlaybackChanges changes) {
  const PlaybackSnapshot now{state_, item_, length_, told_position_, media_.Volume(), opening_.Waiting()};
  for (PlaybackObserver* observer : observers_) observer->PlaybackChanged(now, changes);
}

void PlaybackModel::SetState(PlaybackState state) {
  state_ = state;
  Tell(PlaybackChange::kState | PlaybackChange::kSettled);
}

// The end is the position equal to the length, both asked afresh, the
// position first: the input handled within a tick may have changed them.
bool PlaybackModel::AtEnd() {
  const int position = media_.Position();
  const int length = media_.Length();
  return position == length;
}

void PlaybackModel::Play() {
  if (!Allowed(PlaybackPress::kPlay) || !media_.IsOpen()) return;
  SetState(PlaybackState::kPlaying);
  media_.Play();
  ticks_.SetEnabled(true);
}

void PlaybackModel::Pause() {
  if (!Allowed(PlaybackPress::kPause) || !media_.IsOpen()) return;
  SetState(PlaybackState::kPaused);
  media_.Stop();
  ticks_.SetEnabled(false);
}

void PlaybackModel::Stop() {
  if (opening_.Waiting()) {
    opening_.GiveUp();
    BackToStart();
    return;
  }
  if (!Allowed(PlaybackPress::kStop) || !media_.IsOpen()) return;
  SetState(PlaybackState::kStopped);
  media_.Stop();
  media_.Seek(0);
  // Brings the thumb and the time to the start even while the ticks are off.
  Tick();
}

void PlaybackModel::PlayPause() {
  if (state_ == PlaybackState::kPlaying) {
    Pause();
  } else {
    Play();
  }
}

void PlaybackModel::SetVolume(double level) {
  const double before = media_.Volume();
  media_.SetVolume(level);
  if (media_.Volume() != before) Tell(PlaybackChange::kVolume | PlaybackChange::kSettled);
}

// The desktop is told once the item is open (or has failed to open), not on
// the way; an open that waits tells it that nothing plays meanwhile.
void PlaybackModel::Choose(const std::string& item) {
  state_ = PlaybackState::kPlaying;
  item_ = item;
  told_position_ = 0;
  Tell(PlaybackChange::kState | PlaybackChange::kChosen);
  media_.Close();
  std::optional<platform::OpenResult> result =
      opening_.Start(item, [this, item](platform::OpenResult outcome) { Opened(item, std::move(outcome)); });
  if (result) {
    Opened(item, std::move(*result));
    return;
  }
  // Nothing plays until it has opened, and nothing shows that it does.
  ticks_.SetEnabled(false);
  length_ = 0;
  state_ = PlaybackState::kIdle;
  Tell(PlaybackChange::kState | PlaybackChange::kOpenWaits | PlaybackChange::kSettled);
}

void PlaybackModel::Opened(const std::string& item, platform::OpenResult result) {
  if (result.error) {
    try {
      std::rethrow_exception(result.error);
    } catch (const platform::MediaError& error) {
      BackToStart();
      throw platform::MediaError("Cannot play \"" + item + "\": " + error.what());
    } catch (...) {
      BackToStart();
      throw;
    }
  }
  media_.Take(std::move(result.device));
  // An open that waited left the start look meanwhile.
  PlaybackChanges opened = PlaybackChange::kOpened;
  if (state_ != PlaybackState::kPlaying) {
    state_ = PlaybackState::kPlaying;
    opened = opened | PlaybackChange::kState;
  }
  media_.Play();
  length_ = media_.Length();
  Tell(opened);
  if (AtEnd()) Pause();
  ticks_.SetEnabled(true);
  Tell(PlaybackChange::kSettled);
}

// Nothing is left that could pretend to play.
void PlaybackModel::BackToStart() {
  ticks_.SetEnabled(false);
  length_ = 0;
  state_ = PlaybackState::kIdle;
  told_position_ = 0;
  Tell(PlaybackChange::kState | PlaybackChange::kFailed | PlaybackChange::kSettled);
}

void PlaybackModel::TellPosition(int position) {
  told_position_ = position;
  Tell(PlaybackChange::kPosition);
}

// The time is asked afresh: the input handled within a tick may have moved
// the media.
void PlaybackModel::TellTime() {
  told_position_ = media_.Position();
  Tell(PlaybackChange::kTime);
}

// A seek onto the end of a playing media: the thumb and the time go to the
// end and the piece ends as at its natural end.
void PlaybackModel::EndAt(int length) {
  TellPosition(length);
  TellTime();
  if (state_ == PlaybackState::kPlaying) {
    Pause();
  } else {
    media_.Stop();
    ticks_.SetEnabled(false);
    SetState(PlaybackState::kPaused);
  }
}

// The first step of a timer tick. After a failed open the ticks may still
// run; a closed media has no position, and asking it would raise on every
// tick.
void PlaybackModel::BeginTick() {
  if (!media_.IsOpen()) return;
  TellPosition(media_.Position());
  ticks_.ContinueAfterInput();
}

// The second step: the input handled since the first may have stopped the
// media, chosen another item or failed to open one.
void PlaybackModel::EndTick() {
  if (!media_.IsOpen()) return;
  TellTime();
  if (AtEnd()) Pause();
}

void PlaybackModel::Tick() {
  if (!media_.IsOpen()) return;
  TellPosition(media_.Position());
  EndTick();
}

void PlaybackModel::SeekMedia(int target) {
  media_.Seek(target);
  told_position_ = target;
  Tell(PlaybackChange::kSeeked);
}

// No tick comes while the media moves, and playback goes on if it was
// playing.
void PlaybackModel::HoldingTicks(const std::function<void()>& seek) {
  const bool playing = media_.IsPlaying();
  ticks_.SetEnabled(false);
  seek();
  if (playing && AtEnd()) {
    EndAt(media_.Length());
    return;
  }
  if (playing) media_.Play();
  ticks_.SetEnabled(true);
}

void PlaybackModel::SeekHoldingTicks(std::optional<int> target) {
  if (!media_.IsOpen()) return;
  HoldingTicks([this, target] {
    if (target) SeekMedia(*target);
  });
}

// The release always plays, so the state says Playing; landing on the end
// ends the piece instead.
void PlaybackModel::SeekAndPlay(std::optional<int> target) {
  if (!media_.IsOpen()) return;
  if (target) SeekMedia(*target);
  if (AtEnd()) {
    EndAt(media_.Length());
    return;
  }
  ticks_.SetEnabled(true);
  media_.Play();
  if (state_ != PlaybackState::kPlaying) SetState(PlaybackState::kPlaying);
}

void PlaybackModel::SeekTo(std::int64_t ms) {
  if (length_ <= 0 || !media_.IsOpen()) return;
  HoldingTicks([this, ms] {
    const int target = static_cast<int>(std::clamp<std::int64_t>(ms, 0, media_.Length()));
    media_.Seek(target);
    told_position_ = target;
    Tell(PlaybackChange::kPosition | PlaybackChange::kSeeked);
  });
}

void PlaybackModel::Close() {
  opening_.GiveUp();
  ticks_.SetEnabled(false);
  media_.Close();
}

}  // namespace playback
