#include "app/player_run.h"

#include "app/cover_art.h"
#include "app/desktop_controls.h"
#include "app/kiosk.h"
#include "app/main_window.h"
#include "app/splash_window.h"
#include "menu/menu_loader.h"
#include "menu/menu_model.h"
#include "platform/files/files.h"
#include "platform/graphics/picture_loader.h"

namespace app {

namespace {

// The picture file at the path was not found and the program will be closed.
const char kMissingBefore[] = "графический файл по пути ";
const char kMissingAfter[] = " не найден приложение будет закрыто";

// Runs a step of start-up; what it raises goes on naming `context` where
// it names no place of its own. An error from outside the family goes on as
// one of it with the same text, so that its place is reported too.
template <class Step>
void ReportingPlace(const platform::ErrorContext& context, const Step& step) {
  try {
    platform::WithContext(context, step);
  } catch (const platform::Exception&) {
    throw;
  } catch (const std::exception& error) {
    throw platform::Exception(error.what(), context);
  }
}

}  // namespace

PlayerRun::PlayerRun(platform::Display& display, platform::MediaSystem& media, platform::ShellOpener& shell,
                     PlayerOptions options)
    : application_(display),
      shell_(shell),
      options_(std::move(options)),
      playback_(application_, media),
      splash_timer_(application_, [this] { EndSplash(); }) {}

PlayerRun::~PlayerRun() { Shutdown(); }

// The menu first, then the skin, then the windows on screen; the splash runs
// at the main window's first paint.
bool PlayerRun::Start() {
  const std::string menu_file = options_.program_dir + "tree.ini";
  try {
    ReportingPlace(platform::ErrorContext::InFile(menu_file), [&] {
      main_window_ = std::make_unique<MainWindow>(application_, playback_, shell_, options_.program_dir,
                                                  options_.kiosk ? Kiosk::kPolicy : WindowPolicy{});
      menu_ = std::make_unique<menu::MenuModel>(menu::LoadMenuKeepingFiles(menu_file, options_.base_folder));
      main_window_->AttachMenu(*menu_);
    });
  } catch (const std::exception& error) {
    // The menu could not be read or parsed: nothing has been shown yet.
    ended_by_fault_ = true;
    application_.HandleException(error);
    main_window_.reset();
    return false;
  }
  try {
    // A fault not on a line of its own is the skin file's.
    ReportingPlace(platform::ErrorContext::InFile(options_.program_dir + "player.ini"), [this] { ReadSkin(); });
  } catch (const std::exception& error) {
    // After the missing-picture boxes the user already knows the program
    // closes; the load that fails next would only repeat it.
    if (!application_.Terminated()) application_.HandleException(error);
    ended_by_fault_ = true;
    Shutdown();
    return false;
  }
  // The missing-picture boxes end the program once the rest is read.
  if (application_.Terminated()) ended_by_fault_ = true;
  try {
    subscriptions_.push_back(main_window_->Painting().Subscribe([this] {
      if (!splash_begun_) {
        BeginSplash();
      } else {
        AfterFirstFrame();
      }
    }));
    main_window_->Show();
    splash_ = std::make_unique<SplashWindow>(application_, *main_window_);
    // A splash that stays a while is the player on screen meanwhile.
    subscriptions_.push_back(splash_->Painting().Subscribe([this] {
      if (splash_lasts_) AfterFirstFrame();
    }));
    splash_->Open();
  } catch (const std::exception& error) {
    // Without its windows (the window system refused them) the program
    // could only wait unseen.
    ended_by_fault_ = true;
    application_.HandleException(error);
    application_.Terminate();
  }
  if (options_.desktop_controls) {
    desktop_ = std::make_unique<DesktopControls>(
        application_, playback_, *menu_, [this] { Raise(); }, options_.bus_address,
        options_.cache_folder ? *options_.cache_folder : CacheFolder(), options_.base_folder);
  }
  if (options_.kiosk) {
    kiosk_ = std::make_unique<Kiosk>(application_, playback_, *menu_, options_.idle_seconds);
  }
  return true;
}

// The skin file gives the window its size and background; every picture is
// checked before the elements are made and drawn.
void PlayerRun::ReadSkin() {
  const std::string& folder = options_.program_dir;
  skin_file_ = std::make_unique<skin::SkinFile>(skin::SkinFile::Load(folder + "player.ini"));
  const skin::Size size = skin_file_->WindowSize();
  main_window_->SetWidth(size.width);
  main_window_->SetHeight(size.height);
  // Every picture line, then the background, so a line that cannot be read
  // is named on standard error.
  const std::vector<std::string> names = skin_file_->PictureNames();
  const std::string background = skin_file_->Picture(skin::Element::kBackground);
  // A missing background is left to the picture check, which reports it in
  // line order with the others.
  if (platform::FileExists(folder + background))
    main_window_->Image(skin::Element::kBackground)->LoadPicture(folder + background);
  CheckPictures(names);
  for (int line = skin::kFirstPlaceLine; line <= skin::kLastPlaceLine; ++line) skin_file_->Number(line);
  main_window_->TakeSkin(*skin_file_);
}

// One box per missing file, in line order, each asking the program to end.
void PlayerRun::CheckPictures(const std::vector<std::string>& names) {
  const std::string& folder = options_.program_dir;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (!platform::FileExists(folder + name)) {
      application_.ShowError(kMissingBefore + folder + name + kMissingAfter,
                             skin_file_->ContextOf(skin::kFirstPictureLine + static_cast<int>(i)));
      application_.Terminate();
    }
  }
}

// The main window hides while the splash shows for the skin's time, and the
// loop goes on meanwhile; a splash that cannot be shown is reported and the
// main window comes at once. A splash of no time is not painted, as nobody
// could see it: the main window comes at once, and the picture is only
// checked once it is on screen.
void PlayerRun::BeginSplash() {
  splash_begun_ = true;
  main_window_->Hide();
  if (SplashOfNoTime()) {
    splash_unchecked_ = true;
    EndSplash();
    // The paint that began the splash goes on to paint the main window.
    AfterFirstFrame();
    return;
  }
  try {
    if (splash_) {
      ReportingPlace(SplashPictureLine(), [this] {
        splash_->Picture().LoadPicture(options_.program_dir + skin_file_->Picture(skin::Element::kSplash));
      });
    }
    const int splash_ms = skin_file_->SplashTime();
    splash_lasts_ = true;
    splash_timer_.StartOnce(splash_ms);
  } catch (const std::exception& error) {
    application_.HandleException(error);
    EndSplash();
  }
}

// The line of the splash picture, which a fault of the picture is on.
platform::ErrorContext PlayerRun::SplashPictureLine() const { return skin_file_->ContextOf(skin::kFirstPictureLine); }

// A time that cannot be read is reported after the picture, as in a splash
// that lasts.
bool PlayerRun::SplashOfNoTime() const {
  try {
    return skin_file_->SplashTime() == 0;
  } catch (const std::exception&) {
    return false;
  }
}

// What the first window does not need waits until it is on screen (the
// task posted here runs after the paint that called this). Finding the
// session bus may start other programs, such as a bus launcher.
void PlayerRun::AfterFirstFrame() {
  if (first_frame_seen_) return;
  first_frame_seen_ = true;
  application_.Post([this] {
    if (desktop_) desktop_->Connect();
    if (splash_unchecked_ && skin_file_) {
      splash_unchecked_ = false;
      try {
        ReportingPlace(SplashPictureLine(), [this] {
          platform::LoadPictureFile(options_.program_dir + skin_file_->Picture(skin::Element::kSplash));
        });
      } catch (const std::exception& error) {
        application_.HandleException(error);
      }
    }
  });
}

void PlayerRun::EndSplash() {
  main_window_->Show();
  main_window_->BringToFront();
  if (splash_) splash_->Hide();
}

// During the splash, the splash is what the user sees of the player.
void PlayerRun::Raise() {
  if (splash_ && splash_->Visible()) {
    splash_->BringToFront();
    return;
  }
  main_window_->Show();
  main_window_->BringToFront();
}

void PlayerRun::Shutdown() {
  subscriptions_.clear();
  kiosk_.reset();
  desktop_.reset();
  splash_timer_.SetEnabled(false);
  splash_.reset();
  if (main_window_) {
    main_window_->Hide();
    main_window_->Destroy();
  }
  playback_.Close();
  main_window_.reset();
  menu_.reset();
  skin_file_.reset();
}

int RunPlayer(platform::Display& display, platform::MediaSystem& media, platform::ShellOpener& shell,
              const PlayerOptions& options) {
  PlayerRun run(display, media, shell, options);
  if (!run.Start()) return kFaultExitStatus;
  run.RunLoop();
  run.Shutdown();
  return run.EndedByFault() ? kFaultExitStatus : 0;
}

}  // namespace app
