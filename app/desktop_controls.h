#pragma once
// The player's transport offered to the desktop: media keys, the desktop's
// media controls, the lock screen's play button. Every call goes through the
// same code as the matching press on the window.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/mpris/mpris_service.h"

namespace app {

class MainWindow;

class DesktopControls : public platform::MprisPlayer {
 public:
  // `bus_address` empty: the session bus.
  DesktopControls(MainWindow& window, const std::string& bus_address);
  ~DesktopControls() override;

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

 private:
  std::string TrackId();

  MainWindow& window_;
  std::string last_item_;  // the media name the track number was given for
  int track_number_ = 0;
  std::unique_ptr<platform::MprisService> service_;
};

// file:// and the absolute path, escaped where a URI needs it.
std::string FileUri(const std::string& path);

}  // namespace app
