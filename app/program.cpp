#include "app/program.h"

#include <memory>

#include "app/player.h"
#include "app/player_state.h"
#include "app/zastavka.h"
#include "platform/ui/application.h"

namespace {

// Shutdown: the splash window first, then the main window.
void Shutdown(std::unique_ptr<TForm2>& splash, std::unique_ptr<TForm1>& main_window) {
  splash.reset();
  if (main_window) {
    main_window->Hide();
    main_window->FormDestroy();
    main_window.reset();
  }
}

}  // namespace

int RunPlayer(platform::Display& display, platform::MediaSystem& media) {
  ResetModuleState();
  platform::TApplication application(display);

  std::unique_ptr<TForm1> main_window;
  try {
    main_window = std::make_unique<TForm1>(application, media);
  } catch (const std::exception& error) {
    // The menu could not be read or parsed: nothing has been shown yet.
    application.HandleException(error);
    return 1;
  }

  std::unique_ptr<TForm2> splash;
  try {
    main_window->FormCreate();
  } catch (const std::exception& error) {
    // After the missing-picture boxes the user already knows the program
    // closes; the load that fails next would only repeat it.
    if (!application.Terminated()) application.HandleException(error);
    Shutdown(splash, main_window);
    return 1;
  }

  try {
    main_window->Show();
    splash = std::make_unique<TForm2>(application);
    splash->FormCreate();
  } catch (const std::exception& error) {
    application.HandleException(error);
  }

  application.Run();
  Shutdown(splash, main_window);
  return 0;
}
