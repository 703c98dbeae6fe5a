#pragma once
// One run of the player: start-up in its order, the splash, the event loop
// and shutdown. It owns the playback model, the windows, the menu and the
// desktop controls; tests and tools drive it step by step on the in-memory
// display and watch the model and the windows.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/media/media_device.h"
#include "platform/shell/shell_open.h"
#include "platform/ui/event.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/timer.h"
#include "playback/playback_model.h"
#include "skin/skin_file.h"

namespace menu {
class MenuModel;
}

namespace app {

class DesktopControls;
class Kiosk;
class MainWindow;
class SplashWindow;

struct PlayerOptions {
  // The folder of the skin, the menu and the help page (with its
  // trailing separator): the executable's for the player itself.
  std::string program_dir;
  // The folder the menu's relative picture and media names are read from
  // (with its trailing separator): the skin's folder, or the folder the
  // player was started in. Empty: the working folder, for tests and tools
  // that stand in it.
  std::string base_folder;
  // Offer the transport to the desktop's media controls over D-Bus.
  bool desktop_controls = false;
  std::string bus_address;  // empty: the session bus
  // Where the desktop's item pictures go; unset: the user's cache folder.
  std::optional<std::string> cache_folder;
  // A public place's player: see Kiosk.
  bool kiosk = false;
  int idle_seconds = 120;
};

class PlayerRun {
 public:
  PlayerRun(platform::Display& display, platform::MediaSystem& media, platform::ShellOpener& shell,
            PlayerOptions options);
  ~PlayerRun();
  PlayerRun(const PlayerRun&) = delete;
  PlayerRun& operator=(const PlayerRun&) = delete;

  // Builds and shows the windows. False when start-up ended the program
  // (the error has been shown); the windows are gone then.
  bool Start();
  void RunLoop() { application_.Run(); }
  void Shutdown();

  platform::EventLoop& Application() { return application_; }
  playback::PlaybackModel& Playback() { return playback_; }
  // From Start() to Shutdown().
  MainWindow* Main() const { return main_window_.get(); }
  menu::MenuModel* Menu() const { return menu_.get(); }
  SplashWindow* Splash() const { return splash_.get(); }
  DesktopControls* Desktop() const { return desktop_.get(); }
  Kiosk* KioskMode() const { return kiosk_.get(); }
  // The run ends (or ended) because of a fault: a menu or skin that cannot
  // be read, a missing picture, windows the system refused.
  bool EndedByFault() const { return ended_by_fault_; }

 private:
  void ReadSkin();
  // `names`: the skin pictures in line order.
  void CheckPictures(const std::vector<std::string>& names);
  void BeginSplash();
  void EndSplash();
  bool SplashOfNoTime() const;
  platform::ErrorContext SplashPictureLine() const;
  void AfterFirstFrame();
  void Raise();

  platform::EventLoop application_;
  platform::ShellOpener& shell_;
  PlayerOptions options_;
  playback::PlaybackModel playback_;
  std::unique_ptr<skin::SkinFile> skin_file_;
  std::unique_ptr<MainWindow> main_window_;
  std::unique_ptr<menu::MenuModel> menu_;
  std::unique_ptr<SplashWindow> splash_;
  platform::Timer splash_timer_;
  bool splash_begun_ = false;
  bool splash_lasts_ = false;      // its time is more than 0 ms
  bool splash_unchecked_ = false;  // a splash of no time: its picture is not loaded yet
  bool first_frame_seen_ = false;
  std::unique_ptr<DesktopControls> desktop_;
  std::unique_ptr<Kiosk> kiosk_;
  bool ended_by_fault_ = false;
  // The run's handlers on its windows' and menu's events.
  std::vector<platform::Subscription> subscriptions_;
};

// The exit status of every run the player ends because of a fault.
inline constexpr int kFaultExitStatus = 1;

// The whole run on a display, a media system and a shell. Returns the exit
// code.
int RunPlayer(platform::Display& display, platform::MediaSystem& media, platform::ShellOpener& shell,
              const PlayerOptions& options);

}  // namespace app
