#pragma once
// The player's transport offered to the desktop: media keys, the desktop's
// media controls, the lock screen's play button. Every call goes through the
// playback model as the matching press on the window does, and the desktop
// is told each settled change of the model, each seek, and each level the
// menu shows (another level has other items to go to next). Next and
// Previous walk the leaves of the menu level on show as clicks on their
// slots would.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "menu/menu_model.h"
#include "platform/mpris/mpris_service.h"
#include "platform/ui/event_loop.h"
#include "playback/playback_model.h"

namespace app {

class DesktopControls : public platform::MprisPlayer, public playback::PlaybackObserver, public menu::MenuObserver {
 public:
  // `raise` brings the player to the front; `bus_address` empty: the
  // session bus. The item pictures shown beside a track go to
  // `cache_folder` ("": none are shown). Nothing is offered on the bus
  // until Connect().
  DesktopControls(platform::EventLoop& application, playback::PlaybackModel& playback, menu::MenuModel& menu,
                  std::function<void()> raise, const std::string& bus_address, std::string cache_folder);
  ~DesktopControls() override;
  DesktopControls(const DesktopControls&) = delete;
  DesktopControls& operator=(const DesktopControls&) = delete;

  // Starts offering the transport on the bus, in the background; once is
  // enough. The player does it when its window is on screen, as finding
  // the bus may start other programs.
  void Connect();
  // The bus name owned, or "" when there is no bus; connects first if need be.
  std::string WaitUntilReady();

  void Raise() override;
  void Quit() override;
  void Play() override;
  void Pause() override;
  void PlayPause() override;
  void Stop() override;
  void Seek(std::int64_t offset_us) override;
  void SetPosition(const std::string& track_id, std::int64_t position_us) override;
  void Next() override { menu_.ChooseLeaf(1); }
  void Previous() override { menu_.ChooseLeaf(-1); }
  void OpenFile(const std::string& path) override { playback_.Choose(path); }
  void SetVolume(double volume) override;
  std::int64_t PositionUs() override;
  platform::MprisState State() override;
  bool ShowsMessage() override;

  void PlaybackChanged(const playback::PlaybackSnapshot& now, playback::PlaybackChanges changes) override;
  void LevelShown() override { Refresh(); }

 private:
  // The desktop asks for the state again and is told what differs.
  void Refresh();
  std::string TrackId();
  std::string ArtUrl();

  platform::EventLoop& application_;
  playback::PlaybackModel& playback_;
  menu::MenuModel& menu_;
  std::function<void()> raise_;
  std::string bus_address_;
  std::string cache_folder_;
  const menu::MenuNode* art_item_ = nullptr;  // the item art_url_ was made for
  std::string art_url_;
  std::string last_item_;  // the media name the track number was given for
  int track_number_ = 0;
  std::unique_ptr<platform::MprisService> service_;  // from Connect()
};

// file:// and the absolute path, escaped where a URI needs it.
std::string FileUri(const std::string& path);

}  // namespace app
