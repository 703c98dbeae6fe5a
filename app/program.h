#pragma once
#include <memory>

#include "platform/display/display.h"
#include "platform/media/media_device.h"
#include "platform/ui/application.h"

class TForm1;
class TForm2;

// One run of the player: start-up, the event loop, and shutdown when the
// object goes away. Tests drive it step by step on the in-memory display.
class PlayerRun {
 public:
  PlayerRun(platform::Display& display, platform::MediaSystem& media);
  ~PlayerRun();
  PlayerRun(const PlayerRun&) = delete;
  PlayerRun& operator=(const PlayerRun&) = delete;

  // Builds and shows the windows. False when start-up ended the program
  // (the error has been shown); the windows are gone then.
  bool Start();
  void RunLoop() { application_.Run(); }
  void Shutdown();

  platform::TApplication& Application() { return application_; }
  TForm1* MainWindow() const { return main_window_.get(); }
  TForm2* Splash() const { return splash_.get(); }

 private:
  platform::TApplication application_;
  platform::MediaSystem& media_;
  std::unique_ptr<TForm1> main_window_;
  std::unique_ptr<TForm2> splash_;
};

// The whole run on a display and a media system. Returns the exit code.
int RunPlayer(platform::Display& display, platform::MediaSystem& media);
