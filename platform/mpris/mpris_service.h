#pragma once
// The player on the session bus as the desktop's media controls expect it
// (MPRIS 2: org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player on
// /org/mpris/MediaPlayer2). The bus is served by a thread of its own that
// sleeps in its main loop; every call is handed to the GUI thread, which
// answers it, so the player's objects are only ever touched there.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What the desktop is shown of the player.
struct MprisState {
  std::string playback_status = "Stopped";  // "Playing", "Paused" or "Stopped"
  bool has_track = false;                   // the rest means nothing without
  std::string track_id;                     // a D-Bus object path
  std::int64_t length_us = 0;
  std::string title;  // UTF-8
  std::string url;
  std::string art_url;  // a file:// URL of the item's picture, or ""
  bool can_play = false;
  bool can_pause = false;
  bool can_seek = false;
  bool can_go_next = false;
  bool can_go_previous = false;
  double volume = 1.0;  // 0..1

  bool operator==(const MprisState&) const = default;
};

// The player's side. Called on the GUI thread only.
class MprisPlayer {
 public:
  virtual ~MprisPlayer() = default;
  virtual void Raise() = 0;
  virtual void Quit() = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void PlayPause() = 0;
  virtual void Stop() = 0;
  virtual void Seek(std::int64_t offset_us) = 0;
  virtual void SetPosition(const std::string& track_id, std::int64_t position_us) = 0;
  virtual void Next() = 0;
  virtual void Previous() = 0;
  // A local file the desktop asked to play (a file:// URI made a path).
  virtual void OpenFile(const std::string& path) = 0;
  virtual void SetVolume(double volume) = 0;
  virtual std::int64_t PositionUs() = 0;
  virtual MprisState State() = 0;
  // True while the player shows a message the person must answer first:
  // property reads are still answered, every other call is refused at once.
  virtual bool ShowsMessage() { return false; }
};

struct MprisIdentity {
  std::string name;           // the bus name's last part: org.mpris.MediaPlayer2.<name>
  std::string identity;       // shown to people
  std::string desktop_entry;  // the .desktop file's name without ".desktop"
  std::vector<std::string> uri_schemes;
  std::vector<std::string> mime_types;
};

class MprisService {
 public:
  using Post = std::function<void(std::function<void()>)>;

  // Connects to the bus at `address` (empty: the session bus) and owns
  // org.mpris.MediaPlayer2.<name>, or, when another player has it,
  // <that>.instance<pid>. Calls reach `player` through `post`, which must run
  // a task on the GUI thread, also while the player shows a message, and
  // drop the tasks still on their way once this service is gone (a call
  // dropped so is answered with an error). Without a bus the player goes on
  // without it, and says so once on standard error.
  MprisService(MprisPlayer& player, Post post, MprisIdentity identity, std::string address = "");
  // Gives up the name and ends the thread; calls still on their way are
  // answered with an error.
  ~MprisService();
  MprisService(const MprisService&) = delete;
  MprisService& operator=(const MprisService&) = delete;

  // GUI thread: tells the desktop what changed since the last call.
  void StateChanged();
  // GUI thread: the position jumped (a seek).
  void Seeked(std::int64_t position_us);

  // Waits until the name is owned or the bus is known to be missing; the
  // name owned, or "" without a bus.
  std::string WaitUntilReady();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
