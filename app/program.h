#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/display/display.h"
#include "platform/media/media_device.h"
#include "platform/ui/application.h"

namespace app {

class MainWindow;
class SplashWindow;

// One run of the player: start-up, the event loop, and shutdown when the
// object goes away. Tests drive it step by step on the in-memory display.
class PlayerRun {
 public:
  PlayerRun(platform::Display& display, platform::MediaSystem& media);
  // Over the skin in `program_dir` (Windows-1251, with its trailing
  // separator) instead of the executable's folder.
  PlayerRun(platform::Display& display, platform::MediaSystem& media, std::string program_dir);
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

 private:
  platform::TApplication application_;
  platform::MediaSystem& media_;
  std::optional<std::string> program_dir_;
  std::unique_ptr<MainWindow> main_window_;
  std::unique_ptr<SplashWindow> splash_;
};

// The whole run on a display and a media system. Returns the exit code.
int RunPlayer(platform::Display& display, platform::MediaSystem& media);

}  // namespace app
