#pragma once
// The player's transport offered to the desktop: media keys, the desktop's
// media controls, the lock screen's play button. Every call goes through the
// playback model as the matching press on the window does, and the desktop
// is told what the model tells.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/mpris/mpris_service.h"
#include "platform/ui/application.h"
#include "playback/playback_model.h"

namespace app {

class DesktopControls : public platform::MprisPlayer, public playback::PlaybackObserver {
 public:
  // `raise` brings the player to the front; `bus_address` empty: the
  // session bus.
  DesktopControls(platform::TApplication& application, playback::PlaybackModel& playback, std::function<void()> raise,
                  const std::string& bus_address);
  ~DesktopControls() override;
  DesktopControls(const DesktopControls&) = delete;
  DesktopControls& operator=(const DesktopControls&) = delete;

  // The bus name owned, or "" when there is no bus.
  std::string WaitUntilReady() { return service_->WaitUntilReady(); }

  void Raise() override;
  void Quit() override;
  void Play() override;
  void Pause() override;
  void PlayPause() override;
  void Stop() override;
  void Seek(std::int64_t offset_us) override;
  void SetPosition(const std::string& track_id, std::int64_t position_us) override;
  std::int64_t PositionUs() override;
  platform::MprisState State() override;
  bool ShowsMessage() override;

  void Changed() override { service_->StateChanged(); }
  void Seeked(int position) override;

 private:
  std::string TrackId();

  platform::TApplication& application_;
  playback::PlaybackModel& playback_;
  std::function<void()> raise_;
  std::string last_item_;  // the media name the track number was given for
  int track_number_ = 0;
  std::unique_ptr<platform::MprisService> service_;
};

// file:// and the absolute path, escaped where a URI needs it.
std::string FileUri(const std::string& path);

}  // namespace app
