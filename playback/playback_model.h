#pragma once
// The playback model: the transport state, the chosen item and its media,
// the playback tick and the seek rules. It knows no window: the window's
// buttons, thumb and time displays, the desktop controls and tests watch it
// through PlaybackObserver, and every change of its state is made here.
//
//   state     meaning
//   Idle      at start, nothing chosen
//   Playing
//   Paused    by the pause press or the end of the media
//   Stopped   by the stop press
//
// The presses that change it (any other press does nothing):
//
//   press   from               to        media
//   play    Paused, Stopped    Playing   play, ticks on   (needs a chosen item)
//   pause   Playing            Paused    stop, ticks off  (also at the end)
//   stop    Playing, Paused    Stopped   stop, seek to 0, one tick at once
//   item    any                Playing   close, open, play, ticks on
//
// An item whose media fails to open leaves the start: Idle, no media, no
// ticks, length 0, and the presses do nothing until an item opens.
//
// A media opens in the background; until it has opened the window and the
// desktop are answered as usual. Meanwhile nothing plays and nothing shows
// that it does: the model is Idle with the start look (the slot shows the
// choice), the thumb is hidden and the times show zero; play and pause do
// nothing, stop gives the open up, and another item gives it up for its
// own. Once it opens it plays, as a quick open does. A media system that
// opens at once (the scripted one of the tests) goes through none of this. A thumb
// released after a drag plays, so it leads to Playing; a seek that lands on
// the end of a playing media ends it as its natural end does (Paused).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/media_device.h"
#include "platform/media/media_player.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/timer.h"
#include "playback/background_open.h"

namespace playback {

enum class PlaybackState { kIdle, kPlaying, kPaused, kStopped };
enum class PlaybackPress { kPlay, kPause, kStop };

// Where `press` leads from `from`; `from` itself when it does nothing.
PlaybackState NextState(PlaybackState from, PlaybackPress press);

// What the model is at one of its changes.
struct PlaybackSnapshot {
  PlaybackState state = PlaybackState::kIdle;
  std::string item;  // the media name chosen last, as the menu gives it; "" before
  int length = 0;    // ms, of the open media; 0 without one
  // ms: where the media stands, with kPosition, kSeeked or kTime; otherwise
  // the last place told for the item (0 before).
  int position = 0;
  double volume = 1;
  bool opening = false;  // the chosen item's media is still opening
};

// What one change did; a change may do several of these at once.
enum class PlaybackChange : unsigned {
  // The transport state changed; also while an item starts, before its
  // media opens.
  kState = 1u << 0,
  // An item was chosen; its media opens next.
  kChosen = 1u << 1,
  // The chosen item's media opened and plays, of `length` ms.
  kOpened = 1u << 2,
  // The media stands at `position`: the first step of a tick, or a seek to
  // a time from outside the window.
  kPosition = 1u << 3,
  // The second step of a tick, once the input that waited at the first has
  // been handled: `position` is the time as the media has it now.
  kTime = 1u << 4,
  // The media was moved to `position`.
  kSeeked = 1u << 5,
  // The chosen item's media failed to open, or its open was given up: back
  // to the start look.
  kFailed = 1u << 6,
  // The chosen item's media takes a while to open: nothing plays meanwhile
  // (the state has gone back to Idle).
  kOpenWaits = 1u << 7,
  // The loudness changed.
  kVolume = 1u << 8,
  // The change is over as the world outside the window sees it: a press, the
  // loudness, an item that opened, failed or waits. The steps before it
  // (an item chosen, its media opened) are on the way there.
  kSettled = 1u << 9,
};

class PlaybackChanges {
 public:
  // Implicit: one change is a set of one.
  constexpr PlaybackChanges(PlaybackChange change) : bits_(static_cast<unsigned>(change)) {}
  constexpr bool Has(PlaybackChange change) const { return (bits_ & static_cast<unsigned>(change)) != 0; }
  constexpr PlaybackChanges operator|(PlaybackChanges other) const { return PlaybackChanges(bits_ | other.bits_); }
  friend constexpr bool operator==(PlaybackChanges, PlaybackChanges) = default;

 private:
  constexpr explicit PlaybackChanges(unsigned bits) : bits_(bits) {}
  unsigned bits_;
};

constexpr PlaybackChanges operator|(PlaybackChange a, PlaybackChange b) { return PlaybackChanges(a) | b; }

// Told of the model's changes on the GUI thread, as they happen, each with
// the model as it is then. A change the model makes in steps is told step
// by step, in its order. An observer that raises ends the operation there,
// as a failing media command does; the observers after it are not told.
class PlaybackObserver {
 public:
  virtual ~PlaybackObserver() = default;
  virtual void PlaybackChanged(const PlaybackSnapshot& now, PlaybackChanges changes) = 0;
};

class PlaybackModel {
 public:
  PlaybackModel(platform::EventLoop& application, platform::MediaSystem& media);
  PlaybackModel(const PlaybackModel&) = delete;
  PlaybackModel& operator=(const PlaybackModel&) = delete;

  // Observers are told in the order they were added. They come and go
  // between notifications, never while one is told.
  void AddObserver(PlaybackObserver& observer);
  void RemoveObserver(PlaybackObserver& observer);

  PlaybackState State() const { return state_; }
  // The media name of the item chosen last, as the menu gives it; "" before.
  const std::string& Item() const { return item_; }
  bool IsOpen() const { return media_.IsOpen(); }
  // The chosen item's media is still opening.
  bool Opening() const { return opening_.Waiting(); }
  // The length in ms of the open media; 0 without one.
  int Length() const { return length_; }
  // The open media's position in ms; 0 without one.
  int Position() { return media_.Position(); }
  // The media is playing now, whatever the state says.
  bool MediaPlaying() { return media_.IsPlaying(); }
  // The open media's title from its tags (UTF-8); "" without one.
  std::string Title() { return media_.Title(); }
  // The tick runs every 300 ms.
  bool Ticking() const { return ticks_.Enabled(); }

  // The presses. Without an open media they do nothing.
  void Play();
  void Pause();
  void Stop();
  // Pause when playing, play otherwise.
  void PlayPause();
  // Loudness 0..1 (clamped), kept for every item of the run.
  double Volume() const { return media_.Volume(); }
  void SetVolume(double level);
  // Opens and plays `item` (a media name as the menu gives it). A media that
  // cannot open leaves the model at its start and raises MediaError
  // `Cannot play "item": reason`: from here when it failed at once, else
  // from the event loop's task that brings the outcome.
  void Choose(const std::string& item);
  // Both steps of a tick at once, as the stop press runs them: the position
  // is told, the time is told, and the end of the media pauses.
  void Tick();

  // A seek from the track: the ticks are held off while the media moves to
  // `target` ms (none: nothing to seek to), and it plays on if it played.
  // The ticks run afterwards.
  void SeekHoldingTicks(std::optional<int> target);
  // The end of a thumb drag: the media moves to `target` ms (none: nothing
  // to seek to), the ticks run, and it plays, whatever the state.
  void SeekAndPlay(std::optional<int> target);
  // A seek to `ms` from outside the window, clamped to the media, by the
  // track's rules; only with a media open and of some length. The position
  // is told as a tick tells it.
  void SeekTo(std::int64_t ms);

  // Closes the media and stops the ticks, at the end of the program; an
  // open still waiting is given up, not waited for.
  void Close();

 private:
  void BeginTick();
  void EndTick();
  void SetState(PlaybackState state);
  bool Allowed(PlaybackPress press) const { return NextState(state_, press) != state_; }
  bool AtEnd();
  void SeekMedia(int target);
  void Opened(const std::string& item, platform::OpenResult result);
  void BackToStart();
  void EndAt(int length);
  void HoldingTicks(const std::function<void()>& seek);
  void Tell(PlaybackChanges changes);
  void TellPosition(int position);
  void TellTime();

  platform::MediaPlayer media_;
  BackgroundOpen opening_;
  platform::Timer ticks_;
  std::vector<PlaybackObserver*> observers_;
  PlaybackState state_ = PlaybackState::kIdle;
  std::string item_;
  int length_ = 0;
  int told_position_ = 0;  // the snapshot's position
};

}  // namespace playback
