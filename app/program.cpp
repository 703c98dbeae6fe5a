#include "app/program.h"

#include "app/desktop_controls.h"
#include "app/main_window.h"
#include "app/splash_window.h"

namespace app {

PlayerRun::PlayerRun(platform::Display& display, platform::MediaSystem& media, PlayerOptions options)
    : application_(display), media_(media), options_(std::move(options)) {}

PlayerRun::~PlayerRun() { Shutdown(); }

bool PlayerRun::Start() {
  try {
    main_window_ = std::make_unique<MainWindow>(application_, media_, options_.program_dir);
  } catch (const std::exception& error) {
    // The menu could not be read or parsed: nothing has been shown yet.
    application_.HandleException(error);
    return false;
  }
  try {
    main_window_->Create();
  } catch (const std::exception& error) {
    // After the missing-picture boxes the user already knows the program
    // closes; the load that fails next would only repeat it.
    if (!application_.Terminated()) application_.HandleException(error);
    Shutdown();
    return false;
  }
  try {
    main_window_->Show();
    splash_ = std::make_unique<SplashWindow>(application_, *main_window_);
    main_window_->SetSplash(splash_.get());
    splash_->Open();
  } catch (const std::exception& error) {
    // Without its windows (the window system refused them) the program
    // could only wait unseen.
    application_.HandleException(error);
    application_.Terminate();
  }
  if (options_.desktop_controls) desktop_ = std::make_unique<DesktopControls>(*main_window_, options_.bus_address);
  return true;
}

void PlayerRun::Shutdown() {
  desktop_.reset();
  if (main_window_) main_window_->SetSplash(nullptr);
  splash_.reset();
  if (main_window_) {
    main_window_->Hide();
    main_window_->Destroy();
    main_window_.reset();
  }
}

int RunPlayer(platform::Display& display, platform::MediaSystem& media, const PlayerOptions& options) {
  PlayerRun run(display, media, options);
  if (!run.Start()) return 1;
  run.RunLoop();
  run.Shutdown();
  return 0;
}

}  // namespace app
