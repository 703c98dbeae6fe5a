#pragma once
#include <memory>
#include <string>

#include "platform/display/display.h"
#include "platform/media/media_device.h"
#include "platform/ui/application.h"

namespace app {

class DesktopControls;
class MainWindow;
class SplashWindow;

struct PlayerOptions {
  // Offer the transport to the desktop's media controls over D-Bus.
  bool desktop_controls = false;
  std::string bus_address;  // empty: the session bus
  // The skin's folder (with its trailing separator); empty:
  // the executable's folder.
  std::string program_dir;
};

// One run of the player: start-up, the event loop, and shutdown when the
// object goes away. Tests drive it step by step on the in-memory display.
class PlayerRun {
 public:
  PlayerRun(platform::Display& display, platform::MediaSystem& media, PlayerOptions options = {});
  ~PlayerRun();
  PlayerRun(const PlayerRun&) = delete;
  PlayerRun& operator=(const PlayerRun&) = delete;

  // Builds and shows the windows. False when start-up ended the program
  // (the error has been shown); the windows are gone then.
  bool Start();
  void RunLoop() { application_.Run(); }
  void Shutdown();

  platform::TApplication& Application() { return application_; }
  MainWindow* Main() const { return main_window_.get(); }
  SplashWindow* Splash() const { return splash_.get(); }
  DesktopControls* Desktop() const { return desktop_.get(); }

 private:
  platform::TApplication application_;
  platform::MediaSystem& media_;
  PlayerOptions options_;
  std::unique_ptr<MainWindow> main_window_;
  std::unique_ptr<SplashWindow> splash_;
  std::unique_ptr<DesktopControls> desktop_;
};

// The whole run on a display and a media system. Returns the exit code.
int RunPlayer(platform::Display& display, platform::MediaSystem& media, const PlayerOptions& options = {});

}  // namespace app
